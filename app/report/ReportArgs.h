#pragma once
// What a person asked invest-report for: the store, the view, its subject and period, and where the
// view goes. Parsing checks only the form of the words; whether a group, investment or period exists
// is for the store to say.

#include <optional>
#include <string>

enum class EReportView
{
    List,
    Detail,
    Yield,
    Summary,
    GroupYield,
    GroupSummary,
    Groups, // the store's groups with their ids and paths, read without the window
    Chart,  // an investment or a group
};

struct CReportPeriod
{
    int nYear = 0;
    int nMonth = 0; // 0: the whole year
};

struct CReportArgs
{
    std::string sStore;
    EReportView nView = EReportView::List;
    // A group (id or path of names) or an investment (id or name); empty: the root group.
    std::string sSubject;
    CReportPeriod period;
    std::string sXlsx;
    std::string sPdf;
    std::string sPng;
    std::string sSvg;  // chart only
    bool bTwr = false; // yield and group-yield: the time-weighted column
    // Date number (year × 10000 + month × 100 + day) the module takes as today; 0: the clock.
    long nToday = 0;
    bool bHelp = false;
};

// The arguments after the program's name. Answers the request, or leaves it empty and sets sError
// to a one-line reason.
std::optional<CReportArgs> ParseReportArgs(int argc, const char* const* argv, std::string& sError);

// "2024" or "2024-03" (years 1900 to 2199); false for anything else.
bool ParseReportPeriod(const std::string& sText, CReportPeriod& period);
// "YYYY-MM-DD", a real calendar date from 1900 to 2199; false otherwise.
bool ParseReportDate(const std::string& sText, long& nDate);

// The help text, in Chinese.
const char* ReportUsage();
