#pragma once
// CAccountTable: the accounts of the household (Account): investments' own accounts, cash and bank
// accounts that receive withdrawals, and any other account of the books.

#include "host/Database/VXBaseTable.h"

class CAccountTable : public CVXBaseTable
{
public:
    using CVXBaseTable::CVXBaseTable;

    // Adds an account; refused for an empty name.
    BOOL Add(const CString& sName, long& nNewID);
    // Removes the account. Refused, with the reason in GetError(), while any movement or investment
    // still uses it. Nonzero when deleted.
    int Delete(long nID);
    // Empty when there is no such account.
    CString GetName(long nID);
};
