#pragma once
// CInvGroupTable: the investment groups (InvGroup, grade codes of two characters per level; the
// root group has the empty grade) and what the pages ask about a group. A group's investments are
// those that belong to it or to any group below it, each counted once.

#include "host/Database/VXBaseTable.h"
#include "platform/List.h"
#include "platform/data/DbVariant.h"

class CInvGroupTable : public CVXBaseTable
{
public:
    using CVXBaseTable::CVXBaseTable;

    // The root group's id; -1 when the store has none.
    long GetRootID();
    // Adds a sub-group under the parent with the next free grade code. Refused for an empty name, a
    // missing parent, or a parent that already has 99 sub-groups.
    BOOL Add(long nParentID, const CString& sName, long& nNewID);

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
    // Today's market value as an exact decimal (hundredths times rate millionths, scale 8); null
    // when the group holds no investment.
    CDbVariant GetTotalMoney(long nID);

private:
    // Sum of hundredths x millionths over the group's investments on the date; false without any.
    bool SumConvertedValue(long nID, long nDate, __int128& total);
};
