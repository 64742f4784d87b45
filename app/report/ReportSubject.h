#pragma once
// Finds the group or investment a person named on the command line: by its id, by the group's path
// of names from the root ("股票/A股"), or by the investment's name when that is unique. Only the
// store's rows are read; what the person typed never goes into a query.

#include <string>

class CConnection;

struct CReportSubject
{
    long nID = -1;
    bool bFound = false;
    // Why nothing was found (unknown, or ambiguous with the candidates listed), one line.
    std::string sError;
};

// Empty text: the root group.
CReportSubject FindReportGroup(CConnection& connection, const std::string& text);
CReportSubject FindReportInvestment(CConnection& connection, const std::string& text);
