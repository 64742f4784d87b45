/*
 * Writes and removes the movements of an account that belong to no investment, and totals
 * movements of one type over a period. Both writes run inside RunWrite and change the row through
 * CMovementLedger first; Recompute follows, and an error from it still refuses the change. The
 * totals only read: one sums the amounts of a single currency in SQL, the other converts row by
 * row and sums exact products, with the double version a plain division on top of it.
 */
#include "host/Database/InOutTable.h"

#include "host/Database/MovementLedger.h"
#include "platform/data/Recordset.h"
#include "store/Schema.h"
#include "store/DateNumber.h"
#include "store/Money.h"
#include "store/CurrencyRates.h"

namespace
{
bool IsInvestKind(short nType)
{
    return IsInvestMoveType(nType);
}
} // namespace

BOOL CInOutTable::Add(short nType, long nDate, long nAccountID, long nCurrID, long nMoney,
                      const CString& sRemark, long& nNewID)
{
    return RunWrite(
        [&]() -> BOOL
        {
            if (IsInvestKind(nType))
                return Fail("投资的收支记录请在投资中录入。");
            CRecordset rs;
            rs.Open("SELECT nID FROM Account WHERE nID=?1", m_conn, {CDbVariant(nAccountID)});
            if (rs.IsEOF())
                return Fail("所选的账户不存在。");
            rs.Close();
            rs.Open("SELECT nID FROM Currency WHERE nID=?1", m_conn, {CDbVariant(nCurrID)});
            if (rs.IsEOF())
                return Fail("所选的币种不存在。");
            rs.Close();
            // Two steps, so that the message fits the mistake: a number that is no calendar date
            // is named in the text, while a real date outside the dates open to entry gets the
            // permitted range.
            if (!IsValidDateNumber(nDate))
                return Fail(CString::Formatted("日期 %ld 不是有效的日期。", nDate));
            if (!IsEntryDateNumber(nDate))
                return Fail(EntryDateRangeText());
            if (nMoney == 0)
                return Fail("金额不能为零。");
            if (!CMoney::IsInRange(nMoney))
                return Fail("金额超出了可记录的范围。");
            CMovementLedger ledger(m_conn);
            const long nID = ledger.Insert(nType, nDate, nMoney, nAccountID, nCurrID, sRemark);
            CString strError;
            if (!ledger.Recompute(strError))
                return Fail(strError);
            nNewID = nID;
            return TRUE;
        });
}

int CInOutTable::Delete(long nID)
{
    return RunWrite(
        [&]() -> BOOL
        {
            CMovementLedger ledger(m_conn);
            CMovementRow row;
            // The row is read before anything is removed, because its stored type decides whether
            // it may be deleted here.
            if (!ledger.Read(nID, row))
                return Fail("要删除的收支记录不存在。");
            if (IsInvestKind(row.nType))
                return Fail("这是一笔投资的收支记录，请在投资中删除。");
            // Taking a movement out shifts the balances after it: +100, +50, -30 leave 100, 150,
            // 120, and without the +50 they leave 100, 70. Recompute therefore has to follow
            // Remove.
            ledger.Remove(nID);
            CString strError;
            if (!ledger.Recompute(strError))
                return Fail(strError);
            return TRUE;
        });
}

long CInOutTable::GetPeriodInOutTotalByType(const KSDatePeriod& period, long nAccountID, long nCurrID,
                                            short nType)
{
    long nFirst = 0, nLast = 0;
    if (!period.GetBounds(nFirst, nLast))
        return 0;
    // "+nType" keeps the planner on the account's own index: one account's month is a few rows,
    // one kind's month across the whole store can be thousands.
    CRecordset rs;
    // SUM over no rows is NULL, which COALESCE turns into 0. The amounts are added unconverted, so
    // the currency has to be fixed in the condition.
    rs.Open("SELECT COALESCE(SUM(nInOut), 0) AS nTotal FROM InOut WHERE nAccountID=?1 AND nCurrID=?2 "
            "AND nDate BETWEEN ?3 AND ?4 AND +nType=?5",
            m_conn,
            {CDbVariant(nAccountID), CDbVariant(nCurrID), CDbVariant(nFirst), CDbVariant(nLast),
             CDbVariant(static_cast<int>(nType))});
    // A sum of 32-bit amounts can leave the 32-bit range; read it exactly.
    return static_cast<long>(ledger::ToInt64(rs.GetCollect("nTotal")));
}

double CInOutTable::GetPeriodInOutConversionTotalByType(const KSDatePeriod& period,
                                                        const CList<long, long>& listAccountID, short nType)
{
    // Hundredths times millionths makes 1e8 parts to the unit: 100.00 at a rate of 7 is 10000 x
    // 7000000 = 7e10, which gives 700.
    return static_cast<double>(GetPeriodInOutConvertedTotalByType(period, listAccountID, nType)) / 1e8;
}

__int128 CInOutTable::GetPeriodInOutConvertedTotalByType(const KSDatePeriod& period,
                                                         const CList<long, long>& listAccountID, short nType)
{
    long nFirst = 0, nLast = 0;
    // An empty list must stop here, since it would leave the IN brackets below without an id.
    if (!period.GetBounds(nFirst, nLast) || listAccountID.IsEmpty())
        return 0;
    // Account ids are integers, so formatting them into the text cannot change what it does.
    CString sIDs;
    for (POSITION pos = listAccountID.GetHeadPosition(); pos;)
        sIDs.AppendFormat("%s%ld", sIDs.IsEmpty() ? "" : ",", listAccountID.GetNext(pos));
    const CCurrencyRates rates(m_conn);
    CRecordset rs;
    rs.Open(CString::Formatted("SELECT nDate, nInOut, nCurrID FROM InOut WHERE nAccountID IN (%s) "
                               "AND nDate BETWEEN ?1 AND ?2 AND nType=?3",
                               sIDs.GetString()),
            m_conn, {CDbVariant(nFirst), CDbVariant(nLast), CDbVariant(static_cast<int>(nType))});
    // Large amounts soon outgrow 64 bits: a movement near the 32-bit limit at a rate of 7 gives
    // about 1.5e16, and some 600 of those pass the 64-bit range.
    __int128 total = 0;
    for (; !rs.IsEOF(); rs.MoveNext())
        total += rates.ConvertInForceOn(MoneyField(rs, "nInOut"), rs.GetLong("nCurrID"), rs.GetLong("nDate"));
    return total;
}
