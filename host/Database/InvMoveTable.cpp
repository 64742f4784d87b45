/*
 * Records the later movements of an investment (purchases, withdrawals, profits and losses) as
 * link rows pointing to ledger movements, with one shared implementation steered by m_kind.
 * Amounts come in unsigned, take their sign on the way to the ledger, and Get turns them back. Add
 * and Change run inside RunWrite: CheckRecord finds the investment's account and currency, the
 * ledger writes the movements, and Recompute comes last because it refreshes the balances and can
 * still refuse. Delete takes the same course without the value checks. Insert and ValuesFault also
 * serve callers that bring their own ledger or opening movement.
 */
#include "host/Database/InvMoveTable.h"

#include "host/Database/InvestTable.h"
#include "host/Database/MovementLedger.h"
#include "platform/data/Recordset.h"
#include "store/DateNumber.h"
#include "store/Money.h"

// The base class keeps a reference to the kind, not a copy, so the object passed here has to
// outlive the table.
CInvIncTable::CInvIncTable(CConnection& connection) : CInvMoveTable(connection, INV_MOVE_INCREASE) {}
CInvDecTable::CInvDecTable(CConnection& connection) : CInvMoveTable(connection, INV_MOVE_DECREASE) {}
CInvProfitTable::CInvProfitTable(CConnection& connection) : CInvMoveTable(connection, INV_MOVE_PROFIT) {}
CInvLossTable::CInvLossTable(CConnection& connection) : CInvMoveTable(connection, INV_MOVE_LOSS) {}

// The short Add has no parameter for a receiving account: nToAccountID stays -1 there, and
// CheckRecord refuses a withdrawal whose receiving account it cannot find.
BOOL CInvDecTable::Add(long nInvID, long nDate, long nMoney, long nToAccountID, const CString& sRemark,
                       long& nNewID)
{
    CInvMoveRecord record;
    record.nInvID = nInvID;
    record.nDate = nDate;
    record.nMoney = nMoney;
    record.nToAccountID = nToAccountID;
    record.sRemark = sRemark;
    return CInvMoveTable::Add(record, nNewID);
}

BOOL CInvMoveTable::Add(long nInvID, long nDate, long nMoney, const CString& sRemark, long& nNewID)
{
    CInvMoveRecord record;
    record.nInvID = nInvID;
    record.nDate = nDate;
    record.nMoney = nMoney;
    record.sRemark = sRemark;
    return Add(record, nNewID);
}

// Loads the stored record first so that a withdrawal keeps its receiving account, which this form
// cannot name. A fresh record would carry -1 and be refused.
BOOL CInvMoveTable::Change(long nID, long nDate, long nMoney, const CString& sRemark)
{
    CInvMoveRecord record;
    if (!Get(nID, record))
        return FALSE;
    record.nDate = nDate;
    record.nMoney = nMoney;
    record.sRemark = sRemark;
    return Change(nID, record);
}

// Returns the first fault found, so the order of the tests decides which message the user sees.
CString CInvMoveTable::ValuesFault(const CInvMoveRecord& record, const CMovementRow& opening) const
{
    if (!IsValidDateNumber(record.nDate))
        return CString::Formatted("%s日期 %ld 不是有效的日期。", m_kind.pszWhat, record.nDate);
    if (!IsEntryDateNumber(record.nDate))
        return m_kind.pszWhat + EntryDateRangeText();
    // A movement of the opening's own day adds to it (two purchases on the first day).
    if (record.nDate < opening.nDate)
        return CString::Formatted("%s日期不能早于该投资的首次投资日期（%s）。", m_kind.pszWhat,
                                  DateNumberText(opening.nDate).GetString());
    // A profit of 0 records a valuation that found the value unchanged: it closes a period for the
    // yields although no money moved.
    if (record.nMoney < 0 || (record.nMoney == 0 && m_kind.nType != INOUT_TYPE_PROFIT))
        return CString::Formatted(
            m_kind.nType == INOUT_TYPE_PROFIT ? "%s金额不能小于零。" : "%s金额必须大于零。", m_kind.pszWhat);
    if (!CMoney::IsInRange(record.nMoney))
        return CString::Formatted("%s金额超出了可记录的范围。", m_kind.pszWhat);
    // Both halves of a withdrawal use the investment's currency, so on one and the same account
    // -5000 and +5000 would cancel and the withdrawal would leave the value unchanged.
    if (IsWithdrawal() && record.nToAccountID == opening.nAccountID)
        return "取现不能转入该投资自己的账户，请选择其它账户。";
    return CString();
}

// Adds up the movements because a stored balance could not leave out the one that belongs to the
// record being changed.
CMoney CInvMoveTable::ValueOn(long nInvID, long nDate, long nExceptID)
{
    CMovementRow opening;
    if (!CInvestTable::ReadOpening(m_conn, nInvID, opening))
        return CMoney(0);
    // With -1, which stands for no movement, the condition nID<>?4 leaves nothing out. It stays -1
    // for a new record and also when the link row is not found.
    long nExceptMoveID = -1;
    if (nExceptID >= 0)
    {
        CRecordset rs;
        rs.Open(CString::Formatted("SELECT %s FROM %s WHERE nID=?1", m_kind.pszMoveCol, m_kind.pszTable),
                m_conn, {CDbVariant(nExceptID)});
        if (!rs.IsEOF())
            nExceptMoveID = rs.GetLong(m_kind.pszMoveCol);
    }
    CRecordset rs;
    // SUM over no rows is NULL, which COALESCE turns into 0, for instance on a date before the
    // opening. There is no filter on nType, so money received from another investment's withdrawal
    // counts as well.
    rs.Open("SELECT COALESCE(SUM(nInOut), 0) AS nValue FROM InOut WHERE nAccountID=?1 AND nCurrID=?2 AND "
            "nDate<=?3 AND nID<>?4",
            m_conn,
            {CDbVariant(opening.nAccountID), CDbVariant(opening.nCurrID), CDbVariant(nDate),
             CDbVariant(nExceptMoveID)});
    return MoneyField(rs, "nValue");
}

CString CInvMoveTable::LossBeyondValueText(CMoney loss, long nDate, CMoney value)
{
    return CString::Formatted("亏损金额 %s 大于该投资在 %s 的市值 %s：亏损不能超过市值。",
                              loss.GroupedText().GetString(), DateNumberText(nDate).GetString(),
                              value.GroupedText().GetString());
}

BOOL CInvMoveTable::CheckRecord(const CInvMoveRecord& record, long nInvID, long nExceptID, long& nAccountID,
                                long& nCurrID)
{
    CMovementRow opening;
    if (!CInvestTable::ReadOpening(m_conn, nInvID, opening))
        return Fail("所选的投资不存在。");
    // Filled before the remaining checks, so they hold values even after a refusal; Add and Change
    // use them only when the result is TRUE.
    nAccountID = opening.nAccountID;
    nCurrID = opening.nCurrID;
    const CString sFault = ValuesFault(record, opening);
    if (!sFault.IsEmpty())
        return Fail(sFault);
    // A loss takes away at most what is there: beyond it the books would hold a value below 0.
    if (m_kind.nType == INOUT_TYPE_LOSS)
    {
        // The limit is the value on the loss's own date without its old amount. With 100000
        // invested and a loss of 30000 on record, changing that loss to 90000 is measured against
        // 100000, not 70000, and passes. A loss of exactly 100000 passes too and leaves 0; 100001
        // is refused.
        const CMoney value = ValueOn(nInvID, record.nDate, nExceptID);
        if (record.nMoney > value.Hundredths())
            return Fail(LossBeyondValueText(CMoney(record.nMoney), record.nDate, value));
    }
    if (IsWithdrawal())
    {
        CRecordset rs;
        // ValuesFault sees only the record and the opening, so whether the receiving account
        // exists has to be looked up here.
        rs.Open("SELECT nID FROM Account WHERE nID=?1", m_conn, {CDbVariant(record.nToAccountID)});
        if (rs.IsEOF())
            return Fail("请选择接收取现金额的账户。");
    }
    return TRUE;
}

// The movements go in before the link row because the link row stores their ids. Balances are not
// brought up to date here: the caller has to run Recompute on the same ledger.
long CInvMoveTable::Insert(const CInvMoveRecord& record, long nAccountID, long nCurrID,
                           CMovementLedger& ledger)
{
    // The sign is applied here: a withdrawal of 5000 becomes -5000 on the investment's account,
    // and the second insert books +5000 on the receiving one with the same type, date, currency
    // and remark.
    const long nMoveID = ledger.Insert(m_kind.nType, record.nDate, m_kind.nSign * record.nMoney, nAccountID,
                                       nCurrID, record.sRemark);
    if (IsWithdrawal())
    {
        const long nInID = ledger.Insert(m_kind.nType, record.nDate, record.nMoney, record.nToAccountID,
                                         nCurrID, record.sRemark);
        m_conn.Execute("INSERT INTO InvDec (nInvID, nOutID, nInID) VALUES (?1, ?2, ?3)",
                       {CDbVariant(record.nInvID), CDbVariant(nMoveID), CDbVariant(nInID)});
    }
    else
    {
        m_conn.Execute(CString::Formatted("INSERT INTO %s (nInvID, %s) VALUES (?1, ?2)", m_kind.pszTable,
                                          m_kind.pszMoveCol),
                       {CDbVariant(record.nInvID), CDbVariant(nMoveID)});
    }
    // The link insert is the last one run, so this is the link row's id and not a movement's.
    // Another insert placed in between would change the answer.
    return static_cast<long>(m_conn.GetLastInsertId());
}

BOOL CInvMoveTable::Add(const CInvMoveRecord& record, long& nNewID)
{
    return RunWrite(
        [&]() -> BOOL
        {
            long nAccountID = -1, nCurrID = -1;
            if (!CheckRecord(record, record.nInvID, -1, nAccountID, nCurrID))
                return FALSE;
            CMovementLedger ledger(m_conn);
            const long nLinkID = Insert(record, nAccountID, nCurrID, ledger);
            CString strError;
            if (!ledger.Recompute(strError))
                return Fail(strError);
            // Assigned only once Recompute has accepted the balances, so a refusal leaves the
            // caller's variable as it was.
            nNewID = nLinkID;
            return TRUE;
        });
}

BOOL CInvMoveTable::Get(long nID, CInvMoveRecord& record)
{
    CRecordset rs;
    rs.Open(CString::Formatted("SELECT * FROM %s WHERE nID=?1", m_kind.pszTable), m_conn, {CDbVariant(nID)});
    if (rs.IsEOF())
        return Fail(CString::Formatted("要处理的%s记录不存在。", m_kind.pszWhat));
    record.nInvID = rs.GetLong("nInvID");
    const long nMoveID = rs.GetLong(m_kind.pszMoveCol);
    // The caller may pass a record that was used before, so the old account is cleared. It also
    // stays -1 when the receiving movement cannot be read, which does not make Get fail.
    record.nToAccountID = -1;
    CMovementLedger ledger(m_conn);
    if (IsWithdrawal())
    {
        CMovementRow in;
        if (ledger.Read(rs.GetLong(m_kind.pszPartnerCol), in))
            record.nToAccountID = in.nAccountID;
    }
    CMovementRow row;
    if (!ledger.Read(nMoveID, row))
        return Fail(CString::Formatted("%s记录的收支数据已丢失。", m_kind.pszWhat));
    record.nDate = row.nDate;
    // Applying the sign a second time restores the entered amount: a loss stored as -5000 gives -1
    // * -5000 = 5000. This holds as long as nSign is 1 or -1.
    record.nMoney = m_kind.nSign * row.nInOut;
    record.sRemark = row.sRemark;
    m_strError.Empty();
    return TRUE;
}

BOOL CInvMoveTable::Change(long nID, const CInvMoveRecord& record)
{
    return RunWrite(
        [&]() -> BOOL
        {
            CRecordset rs;
            rs.Open(CString::Formatted("SELECT * FROM %s WHERE nID=?1", m_kind.pszTable), m_conn,
                    {CDbVariant(nID)});
            if (rs.IsEOF())
                return Fail(CString::Formatted("要修改的%s记录不存在。", m_kind.pszWhat));
            const long nInvID = rs.GetLong("nInvID");
            const long nMoveID = rs.GetLong(m_kind.pszMoveCol);
            // Only withdrawals name a partner column; for the other kinds pszPartnerCol is null
            // and must not be used to read a field.
            const long nInID = IsWithdrawal() ? rs.GetLong(m_kind.pszPartnerCol) : -1;
            rs.Close();
            long nAccountID = -1, nCurrID = -1;
            if (!CheckRecord(record, nInvID, nID, nAccountID, nCurrID))
                return FALSE;
            CMovementLedger ledger(m_conn);
            // The link row itself is not written, since it holds just the investment and the
            // movement ids. That relies on Update keeping those ids.
            ledger.Update(nMoveID, record.nDate, m_kind.nSign * record.nMoney, nAccountID, nCurrID,
                          record.sRemark);
            if (IsWithdrawal())
                ledger.Update(nInID, record.nDate, record.nMoney, record.nToAccountID, nCurrID,
                              record.sRemark);
            CString strError;
            if (!ledger.Recompute(strError))
                return Fail(strError);
            return TRUE;
        });
}

int CInvMoveTable::Delete(long nID)
{
    return RunWrite(
        [&]() -> BOOL
        {
            CRecordset rs;
            rs.Open(CString::Formatted("SELECT * FROM %s WHERE nID=?1", m_kind.pszTable), m_conn,
                    {CDbVariant(nID)});
            if (rs.IsEOF())
                return Fail(CString::Formatted("要删除的%s记录不存在。", m_kind.pszWhat));
            // The movement ids are taken from the link row, so they have to be read before it is
            // deleted below.
            const long nMoveID = rs.GetLong(m_kind.pszMoveCol);
            const long nInID = IsWithdrawal() ? rs.GetLong(m_kind.pszPartnerCol) : -1;
            rs.Close();
            CMovementLedger ledger(m_conn);
            ledger.Remove(nMoveID);
            if (IsWithdrawal())
                ledger.Remove(nInID);
            m_conn.Execute(CString::Formatted("DELETE FROM %s WHERE nID=?1", m_kind.pszTable),
                           {CDbVariant(nID)});
            CString strError;
            if (!ledger.Recompute(strError))
                return Fail(strError);
            return TRUE;
        });
}
