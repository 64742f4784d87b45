#pragma once
// CAccountTable: the accounts of the household (Account): investments' own accounts, cash and bank
// accounts that receive withdrawals, and any other account of the books.

#include "host/Database/VXBaseTable.h"

#include <vector>

// One account as the set-up dialog lists it.
struct CAccountRecord
{
    long nID = -1;
    CString sName;
    long nInvestID = -1; // the investment whose own account it is, or -1
    long nMoveCount = 0; // movements on the account
};

class CAccountTable : public CVXBaseTable
{
public:
    using CVXBaseTable::CVXBaseTable;

    // Adds an account; refused for an empty name or the name of another account.
    BOOL Add(const CString& sName, long& nNewID);
    // Gives the account another name, with the refusals of Add. An investment's own account carries
    // the investment's name, so this renames the investment too.
    BOOL Rename(long nID, const CString& sName);
    // Removes the account. Refused, with the reason in GetError(), while any movement or investment
    // still uses it. Nonzero when deleted.
    int Delete(long nID);
    // Why Delete would refuse the account (no such account, movements on it, an investment's own),
    // or empty when it can go; asked before the person is asked to confirm. Raises CStoreError.
    CString WhyNotDelete(long nID);
    // Empty when there is no such account.
    CString GetName(long nID);
    // The first account of that name that is no investment's own account; -1 when there is none.
    long FindPlainAccount(const CString& sName);
    // Every account by name.
    void GetAll(std::vector<CAccountRecord>& accounts);

private:
    BOOL CheckName(long nSelfID, CString& sName);
};
