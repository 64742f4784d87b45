#pragma once
// invest-yield: reads a CSV file of movements and prints, for each investment and then for all of them as
// one portfolio, the year-by-year values and annualised yields.
//
// Exit status: 0 when the tables were printed, 2 on a wrong command line, a file that cannot be read or a
// malformed line (reported as "<file>:<line>: <what is wrong>" on err, with nothing on out).

#include <ostream>

int RunInvestYield(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
