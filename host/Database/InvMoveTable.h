#pragma once
// CInvMoveTable: what the four link tables of an investment's later movements share. Each link row
// names the investment and its movement(s) on the investment's own account and currency:
//   CInvIncTable     InvInc    additional investment, type 521, stored positive
//   CInvDecTable     InvDec    withdrawal, type 522: negative on the investment's account and the
//                              same amount positive on the receiving account, in the same currency
//   CInvProfitTable  InvProfit profit, type 523, stored positive
//   CInvLossTable    InvLoss   loss, type 524, stored negative
// Amounts are entered as positive hundredths whatever the kind; the table gives them their sign.
// Every write is one unit (see CVXBaseTable), assigns serials and recomputes balances.

#include "host/Database/MovementLedger.h"
#include "host/Database/VXBaseTable.h"
#include "store/Money.h"
#include "store/Schema.h"

// One later movement of an investment as the entry dialogs enter and show it.
struct CInvMoveRecord
{
    long nInvID = -1;       // the investment
    long nDate = 0;         // date number, after the investment's first investment
    long nMoney = 0;        // amount in hundredths, above 0 (a profit may be 0); the kind gives the sign
    CString sRemark;        // the user's remark
    long nToAccountID = -1; // withdrawals only: the receiving account
};

class CInvMoveTable : public CVXBaseTable
{
public:
    // Adds the movement. Refused (FALSE, GetError()) when the investment does not exist, the date is
    // not a calendar date or not after the first investment, the amount is not above 0 (a profit: below
    // 0) or outside
    // 32-bit hundredths, a resulting balance would leave that range, or (withdrawals) the receiving
    // account is missing or is the investment's own account.
    BOOL Add(const CInvMoveRecord& record, long& nNewID);
    // The short form for the kinds without a receiving account.
    BOOL Add(long nInvID, long nDate, long nMoney, const CString& sRemark, long& nNewID);
    // Changes date, amount, remark (and the receiving account); the investment stays the link row's
    // own, whatever record.nInvID says. The same refusals as Add.
    BOOL Change(long nID, const CInvMoveRecord& record);
    BOOL Change(long nID, long nDate, long nMoney, const CString& sRemark);
    // Reads a link row into a record (amount positive); FALSE when there is none.
    BOOL Get(long nID, CInvMoveRecord& record);
    // Removes the link row and its movement(s) and recomputes the balances; nonzero when deleted.
    int Delete(long nID);

    using Kind = CInvMoveKind;

    // The checks of Add that need nothing of the store but the investment's opening movement (date,
    // amount, the receiving account not the investment's own); empty when the record passes them.
    CString ValuesFault(const CInvMoveRecord& record, const CMovementRow& opening) const;
    // The writes of Add, for a record that has passed its checks, on the investment's account and
    // currency, through the caller's ledger (which recomputes the balances afterwards). Answers the
    // link row's id.
    long Insert(const CInvMoveRecord& record, long nAccountID, long nCurrID, CMovementLedger& ledger);

    // The investment's booked value at the end of nDate (every movement of its own account in its currency
    // dated on or before it), leaving out the movement of the link row nExceptID (−1: none), as it stands
    // before this record is written. 0 when the investment is not there.
    CMoney ValueOn(long nInvID, long nDate, long nExceptID = -1);
    // The message that refuses a loss larger than the value it is booked on.
    static CString LossBeyondValueText(CMoney loss, long nDate, CMoney value);
    long GetType() const { return m_kind.nType; }

protected:
    CInvMoveTable(CConnection& connection, const Kind& kind) : CVXBaseTable(connection), m_kind(kind) {}

private:
    bool IsWithdrawal() const { return m_kind.pszPartnerCol != nullptr; }
    // nExceptID: the link row being changed (−1 for a new record).
    BOOL CheckRecord(const CInvMoveRecord& record, long nInvID, long nExceptID, long& nAccountID,
                     long& nCurrID);

    const Kind& m_kind;
};

class CInvIncTable : public CInvMoveTable
{
public:
    explicit CInvIncTable(CConnection& connection);
};

class CInvDecTable : public CInvMoveTable
{
public:
    explicit CInvDecTable(CConnection& connection);
    BOOL Add(long nInvID, long nDate, long nMoney, long nToAccountID, const CString& sRemark, long& nNewID);
    using CInvMoveTable::Add;
};

class CInvProfitTable : public CInvMoveTable
{
public:
    explicit CInvProfitTable(CConnection& connection);
};

class CInvLossTable : public CInvMoveTable
{
public:
    explicit CInvLossTable(CConnection& connection);
};
