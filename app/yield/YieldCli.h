#pragma once
// invest-yield: reads a CSV file of movements and prints, for each investment and then for all of them as
// one portfolio, the year-by-year values and annualised yields.
//
// Exit status: 0 when the tables were printed, 2 on a wrong command line, a file that cannot be read or a
// malformed line (reported as "<file>:<line>: <what is wrong>" on err, with nothing on out).

#include <optional>
#include <ostream>
#include <string>

// What a person asked invest-yield for. Parsing checks only the form of the words; whether the file,
// the store or the group is there is for the reading to say.
struct CYieldArgs
{
    std::string sFile;  // the movements file; empty with sStore
    std::string sStore; // --store: a store instead of a file
    std::string sGroup; // --group, with sStore only; empty: every investment and the root group
    int nJobs = 0;      // --jobs; 0: every core
    bool bHelp = false;
};

// The arguments after the program's name. Answers the request, or leaves it empty and sets sError
// to a one-line reason (without the program's name).
std::optional<CYieldArgs> ParseYieldArgs(int argc, const char* const* argv, std::string& sError);
// The help text, in Chinese.
const char* YieldUsage();

int RunInvestYield(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
