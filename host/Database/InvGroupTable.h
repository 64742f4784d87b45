#pragma once
// CInvGroupTable: the investment groups (InvGroup, grade codes of two characters per level; the
// root group has the empty grade) and what the pages ask about a group. A group's investments are
// those that belong to it or to any group below it, each counted once.

#include "host/Database/VXBaseTable.h"
#include "platform/List.h"
#include "platform/data/DbVariant.h"

#include <map>
#include <vector>

class CInvGroupTable : public CVXBaseTable
{
public:
    using CVXBaseTable::CVXBaseTable;

    // The root group's id; -1 when the store has none.
    long GetRootID();
    // Adds a sub-group under the parent with the next free grade code (after the last sibling, or
    // in a gap that a deleted sibling left once the last code 99 is taken). Refused for an empty
    // name, a name that a sibling already has, a missing parent, or a parent with 99 sub-groups.
    BOOL Add(long nParentID, const CString& sName, long& nNewID);
    // Gives the group another name; refused for the root group, a missing group, an empty name or the
    // name of a sibling.
    BOOL Rename(long nID, const CString& sName);
    // Removes a group that has no sub-groups. A group that investments belong to is removed only
    // with bLeaveInvestments: they stay in the other groups they belong to, and one that belonged
    // to this group only goes to the root group. No investment is ever deleted. Refused for the
    // root group and a missing group.
    BOOL Delete(long nID, BOOL bLeaveInvestments);
    // Puts an investment into a group, or takes it out. An investment taken out of its last group
    // goes to the root group; taking it out of the root group is refused while the root is its
    // only group, as every investment must belong somewhere to be seen.
    BOOL AddInvest(long nID, long nInvID);
    BOOL RemoveInvest(long nID, long nInvID);
    // The investments that belong to the group itself (not to the groups below it).
    int GetDirectInvestCount(long nID);
    // The number of sub-groups directly below the group.
    int GetChildCount(long nID);

    // Empty when there is no such group.
    CString GetName(long nID);
    // Earliest and latest date of the movements of the group's investments; false without any.
    bool GetInvestDateBound(long nID, long& nFirst, long& nLast);
    // Fills the list (after emptying it) with the accounts of the group's investments, each once,
    // in ascending order.
    void GetGroupAllInvestAccountID(long nID, CList<long, long>& listAccountID);
    // Market value of the group on the date in units of the main currency: each investment's account
    // balance in its currency on that date, converted with the rate in force on that date (an
    // account shared by two investments counts once).
    double GetGroupAllInvestSurplusMoney(long nID, long nDate);
    // The same value exact, in hundredths × rate millionths, before any rounding.
    __int128 GetGroupConvertedValue(long nID, long nDate);
    // GetGroupConvertedValue on every one of the dates (ascending), read in one pass over the
    // accounts' movements instead of one query per date; the accounts of a large group side by side on
    // read-only connections beside this one where it allows them (CConnection::CanReadBeside).
    std::vector<__int128> GetGroupConvertedValues(long nID, const std::vector<long>& dates);
    // Each investment of the group (and of the groups below it) with its market value on the date as the
    // list takes it (the balance of its own account, GetSurplus), exact and converted at the rate in
    // force on the date.
    std::map<long, __int128> GetInvestmentConvertedValues(long nID, long nDate);
    // The market value as the list's rows show it, as an exact decimal (hundredths times rate
    // millionths, scale 8): the balance after each investment's latest movement, a movement dated
    // after today included as the rows include it, converted at today's rates. Null when the group
    // holds no investment.
    CDbVariant GetTotalMoney(long nID);

private:
    struct CGroupRow
    {
        long nID = -1;
        CString sName;
        CString sGrade;
    };
    bool ReadGroup(long nID, CGroupRow& group);
    // Refuses a name that is empty or that another sub-group of the parent grade already has.
    BOOL CheckName(const CString& sParentGrade, long nSelfID, CString& sName);
    // Sum of hundredths x millionths over the group's investments on the date, converted at the
    // rates in force on nRateDate (0: the date itself); false without any.
    bool SumConvertedValue(long nID, long nDate, __int128& total, long nRateDate = 0);
};
