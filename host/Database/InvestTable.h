#pragma once
// CInvestTable: the investments (Invest). An investment owns an account of its own; its opening
// movement (type 520, Invest.nInID) fixes that account, the currency, the date and the amount of
// the first investment. Every later movement of the investment is a link row of InvInc, InvDec,
// InvProfit or InvLoss (see InvMoveTable.h).

#include "host/Database/MovementLedger.h"
#include "host/Database/VXBaseTable.h"
#include "platform/List.h"

#include <cstdint>
#include <functional>
#include <vector>

// What the investment dialog enters and shows.
struct CInvestRecord
{
    CString sName;                 // name of the investment's account, the name shown everywhere
    long nCurrID = -1;             // currency of the investment
    long nDate = 0;                // date number of the first investment
    long nMoney = 0;               // amount of the first investment, hundredths, above 0
    CString sRemark;               // remark of the investment and of its opening movement
    CList<long, long> listGroupID; // groups it belongs to; none means the root group
};

class CInvestTable : public CVXBaseTable
{
public:
    using CVXBaseTable::CVXBaseTable;

    // Creates the investment with a new account named sName, its opening movement and its group
    // memberships. Refused (FALSE, GetError()) for an empty name, a currency or group that does not
    // exist, a date that is not a calendar date, an amount not above 0 or outside 32-bit hundredths.
    BOOL Add(const CInvestRecord& record, long& nNewID);
    // Changes name, currency, date, amount, remark and groups. The currency changes for every movement
    // of the investment; the date must stay before every later movement of the investment.
    BOOL Change(long nID, const CInvestRecord& record);
    // Reads the investment into a record; FALSE when there is none.
    BOOL Get(long nID, CInvestRecord& record);
    // Removes the investment, its opening movement, every linked movement (both sides of a
    // withdrawal) with its link row, and its group memberships; balances are recomputed. The
    // investment's account stays: CAccountTable::Delete removes it. Nonzero when deleted.
    int Delete(long nID);

    // The name of the investment's account; empty when there is no such investment.
    CString GetName(long nID);
    // Earliest and latest date of the investment's own movements; false when it has none.
    bool GetInvestDateBound(long nID, long& nFirst, long& nLast);
    long GetAccountID(long nID);  // -1 when there is no such investment
    long GetCurrencyID(long nID); // -1 when there is no such investment
    // Market value on the date: the balance after the latest movement of the investment's account
    // in its currency on or before the date (by date, then serial); 0 before the first, hundredths.
    long GetSurplus(long nID, long nDate);
    // GetSurplus on every one of the dates (ascending), read in one pass over the account's movements.
    std::vector<long> GetSurpluses(long nID, const std::vector<long>& dates);

    // Earliest and latest date of the movements of the investments that the SQL text pszInvests
    // selects (one column of investment ids, with params bound); false when they have none.
    static bool ReadDateBound(CConnection& connection, const char* pszInvests, const CDbParams& params,
                              long& nFirst, long& nLast);
    // The balance of an account in a currency on each of the dates (ascending): that after its latest
    // movement on or before the date (by date, then serial), in hundredths, read in one pass over its
    // movements; onBalance(index of the date, balance) for every date that has one.
    static void ReadBalancesOn(CConnection& connection, long nAccountID, long nCurrID,
                               const std::vector<long>& dates,
                               const std::function<void(std::size_t, std::int64_t)>& onBalance);
    // The opening movement of an investment; false when there is no such investment.
    static bool ReadOpening(CConnection& connection, long nInvID, CMovementRow& opening);

    // The checks of Add that need nothing of the store (name, date, amount); empty when the record
    // passes them, else the reason.
    static CString ValuesFault(const CInvestRecord& record);
    // The writes of Add, for a record that has passed its checks: the account, the opening movement
    // through the caller's ledger (which recomputes the balances afterwards), the investment and its
    // groups. Answers the investment's id, and its account's in nAccountID.
    long Insert(const CInvestRecord& record, CMovementLedger& ledger, long& nAccountID);

private:
    BOOL CheckRecord(const CInvestRecord& record);
};
