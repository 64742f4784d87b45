/*
 * Finds a group or investment by reading all rows into memory and comparing there. Both searches
 * try the text as an id first and then as a name, or for groups as a path of names walked down
 * from the root. The tree is held in sGrade: the root's is empty, and a child's is its parent's
 * with two characters more. ListStoreGroups uses the same rule to build its paths.
 */
#include "app/common/StoreSubject.h"

#include "platform/data/Recordset.h"
#include "store/Queries.h"

#include <cstdlib>
#include <vector>

namespace
{

// One group or investment copied out of the query; sGrade stays empty for investments.
struct CRow
{
    long nID;
    std::string sName;
    std::string sGrade;
};

// bGrade says whether the query has an sGrade column; the column is not asked for otherwise.
std::vector<CRow> ReadRows(CConnection& connection, const CString& sSql, bool bGrade)
{
    CRecordset rs;
    rs.Open(sSql, connection);
    std::vector<CRow> rows;
    while (!rs.IsEOF())
    {
        rows.push_back(CRow{rs.GetLong("nID"), rs.GetString("sName").GetString(),
                            bGrade ? rs.GetString("sGrade").GetString() : std::string()});
        rs.MoveNext();
    }
    rs.Close();
    return rows;
}

bool ParseId(const std::string& sText, long& nID)
{
    // Nine digits reach 999999999 at most, which fits a 32-bit long, so strtol cannot overflow.
    // Longer numbers, signs and blanks are left to be looked up as names.
    if (sText.empty() || sText.size() > 9)
        return false;
    for (char ch : sText)
        if (ch < '0' || ch > '9')
            return false;
    nID = std::strtol(sText.c_str(), nullptr, 10);
    return true;
}

// Empty parts are kept: "a//b" gives "a", "" and "b", and an empty text gives one empty part. The
// result therefore has at least one part, which FindStoreGroup depends on.
std::vector<std::string> SplitPath(const std::string& sText)
{
    std::vector<std::string> parts;
    size_t nStart = 0;
    while (true)
    {
        const size_t nSlash = sText.find('/', nStart);
        parts.push_back(
            sText.substr(nStart, nSlash == std::string::npos ? std::string::npos : nSlash - nStart));
        if (nSlash == std::string::npos)
            return parts;
        nStart = nSlash + 1;
    }
}

std::string Candidates(const std::vector<const CRow*>& rows)
{
    std::string sList;
    for (const CRow* pRow : rows)
        sList += (sList.empty() ? "" : "，") + std::string("编号 ") + std::to_string(pRow->nID);
    return sList;
}

} // namespace

CStoreSubject FindStoreGroup(CConnection& connection, const std::string& sText)
{
    // Stays unchanged for the whole call, because pRoot, pFound and matches point into it.
    const std::vector<CRow> groups = ReadRows(connection, QueryAllGroups(), true);
    CStoreSubject subject;
    const CRow* pRoot = nullptr;
    for (const CRow& row : groups)
        if (row.sGrade.empty())
            pRoot = &row;
    if (sText.empty())
    {
        if (!pRoot)
        {
            subject.sError = "数据文件中没有根分组";
            return subject;
        }
        return CStoreSubject{pRoot->nID, true, {}};
    }
    long nID = -1;
    if (ParseId(sText, nID))
    {
        // Digits that match no id fall through to the names, so a group called "2024" is found as
        // long as no group has the id 2024.
        for (const CRow& row : groups)
            if (row.nID == nID)
                return CStoreSubject{nID, true, {}};
    }

    std::string sGrade; // the root's
    const CRow* pFound = pRoot;
    for (const std::string& sName : SplitPath(sText))
    {
        // Looks at direct children alone: below grade "01", "0103" qualifies with two characters
        // more and the same beginning, while "010305" is two levels down and is left out.
        std::vector<const CRow*> matches;
        for (const CRow& row : groups)
            if (row.sName == sName && row.sGrade.size() == sGrade.size() + 2 &&
                row.sGrade.compare(0, sGrade.size(), sGrade) == 0)
                matches.push_back(&row);
        if (matches.empty())
        {
            subject.sError = "没有这个分组：" + sText;
            return subject;
        }
        // Takes no guess between siblings of one name; the message lists their ids, which can be
        // typed instead.
        if (matches.size() > 1)
        {
            subject.sError = "分组名称不唯一：" + sName + "（" + Candidates(matches) + "）";
            return subject;
        }
        // The next name is searched below this group.
        pFound = matches.front();
        sGrade = pFound->sGrade;
    }
    // pFound is set even without a root row, since the loop runs at least once and returns early
    // when nothing matches.
    return CStoreSubject{pFound->nID, true, {}};
}

CStoreSubject FindStoreInvestment(CConnection& connection, const std::string& sText)
{
    const std::vector<CRow> investments = ReadRows(connection, QueryAllInvestNames(), false);
    long nID = -1;
    if (ParseId(sText, nID))
    {
        for (const CRow& row : investments)
            if (row.nID == nID)
                return CStoreSubject{nID, true, {}};
    }
    std::vector<const CRow*> matches;
    // Compares the full text exactly, with no folding of case or trimming of blanks.
    for (const CRow& row : investments)
        if (row.sName == sText)
            matches.push_back(&row);
    CStoreSubject subject;
    if (matches.empty())
        subject.sError = "没有这项投资：" + sText;
    else if (matches.size() > 1)
        subject.sError = "投资名称不唯一：" + sText + "（" + Candidates(matches) + "）";
    else
        subject = CStoreSubject{matches.front()->nID, true, {}};
    return subject;
}

std::vector<CStoreGroupName> ListStoreGroups(CConnection& connection)
{
    // Ordered by grade, so that a group's parent (its grade less the last two characters) comes first.
    const std::vector<CRow> groups = ReadRows(connection, QueryAllGroups(), true);
    std::vector<CStoreGroupName> names;
    for (const CRow& row : groups)
    {
        std::string sPath;
        // names[k] describes groups[k], so the distance of parent from the start of names finds
        // its grade. For "0103" the parent's grade is "01". A group directly below the root has
        // two characters, gets no prefix, and its path starts with its own name.
        if (row.sGrade.size() > 2)
            for (const CStoreGroupName& parent : names)
                if (groups[&parent - names.data()].sGrade == row.sGrade.substr(0, row.sGrade.size() - 2))
                    sPath = parent.sPath + "/";
        if (!row.sGrade.empty())
            sPath += row.sName;
        // Added for the root too, with an empty path, so that the positions of both vectors stay
        // in step.
        names.push_back(CStoreGroupName{row.nID, row.sName, sPath});
    }
    return names;
}
