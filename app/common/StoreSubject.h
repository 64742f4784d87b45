#pragma once
// Finds the group or investment a person named on the command line, the same way in every tool: by
// its id, by the group's path of names from the root ("股票/A股"), or by the investment's name when
// that is unique. Only the store's rows are read; what the person typed never goes into a query.

#include <string>
#include <vector>

class CConnection;

struct CStoreSubject
{
    long nID = -1;
    bool bFound = false;
    // Why nothing was found (unknown, or ambiguous with the candidates listed), one line.
    std::string sError;
};

// Empty text: the root group.
CStoreSubject FindStoreGroup(CConnection& connection, const std::string& sText);
CStoreSubject FindStoreInvestment(CConnection& connection, const std::string& sText);

struct CStoreGroupName
{
    long nID = -1;
    std::string sName;
    // The path of names from the root that FindStoreGroup takes ("股票/A股"); empty for the root.
    std::string sPath;
};

// Every group, the root first, each followed by the groups below it.
std::vector<CStoreGroupName> ListStoreGroups(CConnection& connection);
