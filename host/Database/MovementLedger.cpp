/*
 * Changes rows of InOut and keeps the running balance stored in each, one series per account and
 * currency, ordered by date and serial. Insert, Update and Remove do not correct later balances;
 * they note through Touch the earliest date from which a series is stale. Recompute must therefore
 * follow the last change, and until then the balances of touched series are provisional. One pass
 * at the end replaces a recomputation per change.
 */
#include "host/Database/MovementLedger.h"

#include "platform/OleDateTime.h"
#include "platform/data/Recordset.h"
#include "store/DateNumber.h"
#include "store/Money.h"

#include <vector>

bool CMovementLedger::Read(long nID, CMovementRow& row) const
{
    CRecordset rs;
    rs.Open("SELECT nID, nType, nDate, nInOut, nSurplus, nSerial, nAccountID, nCurrID, sRemark "
            "FROM InOut WHERE nID=?1",
            m_conn, {CDbVariant(nID)});
    if (rs.IsEOF())
        return false;
    row.nID = rs.GetLong("nID");
    row.nType = rs.GetShort("nType");
    row.nDate = rs.GetLong("nDate");
    row.nInOut = MoneyField(rs, "nInOut").Hundredths();
    row.nSurplus = MoneyField(rs, "nSurplus").Hundredths();
    row.nSerial = rs.GetLong("nSerial");
    row.nAccountID = rs.GetLong("nAccountID");
    row.nCurrID = rs.GetLong("nCurrID");
    row.sRemark = rs.GetString("sRemark");
    return true;
}

// Serials count per day across accounts. A day without rows gives 0 + 1 = 1, and one whose highest
// serial is 7 gives 8.
long CMovementLedger::NextSerial(long nDate) const
{
    CRecordset rs;
    rs.Open("SELECT COALESCE(MAX(nSerial), 0) + 1 AS nNext FROM InOut WHERE nDate=?1", m_conn,
            {CDbVariant(nDate)});
    return rs.GetLong("nNext");
}

long CMovementLedger::TakeSerial(long nDate)
{
    if (!m_bCountSerials)
        return NextSerial(nDate);
    auto it = m_mapLastSerial.find(nDate);
    // When counting, a day is queried once. With 7 as its highest serial the counter starts at 8 -
    // 1 = 7 and hands out 8, then 9. Rows added to that day by other means afterwards would not be
    // noticed.
    if (it == m_mapLastSerial.end())
        it = m_mapLastSerial.emplace(nDate, NextSerial(nDate) - 1).first;
    return ++it->second;
}

long CMovementLedger::Insert(short nType, long nDate, long nInOut, long nAccountID, long nCurrID,
                             const CString& sRemark)
{
    const long nSerial = TakeSerial(nDate);
    // On an account of this run the movement is the latest of its series: its balance is the one
    // before plus the amount. One that would leave the range is left to Recompute, which says so.
    std::int64_t nSurplus = 0;
    bool bTouch = true;
    if (m_setAppended.count(nAccountID))
    {
        // A pair not seen before starts at 0. Amounts of 1000 and -300 store balances of 1000 and
        // 700, with no recomputation needed.
        std::int64_t& nBalance = m_mapBalance[{nAccountID, nCurrID}];
        // On leaving the range the account loses its shortcut: this row is stored with balance 0
        // and touched, and later ones are touched as well.
        if (CMoney::IsInRange(nBalance + nInOut))
        {
            nBalance += nInOut;
            nSurplus = nBalance;
            bTouch = false;
        }
        else
            m_setAppended.erase(nAccountID);
    }
    m_conn.Execute(
        "INSERT INTO InOut (nType, nDate, nInOut, nSurplus, nSerial, nAccountID, nCurrID, sRemark) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
        {CDbVariant(static_cast<int>(nType)), CDbVariant(nDate), CDbVariant(nInOut), CDbVariant(nSurplus),
         CDbVariant(nSerial), CDbVariant(nAccountID), CDbVariant(nCurrID), CDbVariant(sRemark)});
    // Has to be read before another insert on this connection replaces it.
    const long nID = static_cast<long>(m_conn.GetLastInsertId());
    if (bTouch)
        Touch(nAccountID, nCurrID, nDate);
    return nID;
}

void CMovementLedger::Update(long nID, long nDate, long nInOut, long nAccountID, long nCurrID,
                             const CString& sRemark)
{
    CMovementRow old;
    if (!Read(nID, old))
        return;
    // A movement that stays on its day keeps its place there; one that changes its date goes to
    // the end of the new day.
    const long nSerial = old.nDate == nDate ? old.nSerial : TakeSerial(nDate);
    m_conn.Execute("UPDATE InOut SET nDate=?1, nInOut=?2, nSerial=?3, nAccountID=?4, nCurrID=?5, sRemark=?6 "
                   "WHERE nID=?7",
                   {CDbVariant(nDate), CDbVariant(nInOut), CDbVariant(nSerial), CDbVariant(nAccountID),
                    CDbVariant(nCurrID), CDbVariant(sRemark), CDbVariant(nID)});
    // The series it leaves and the one it joins both become stale. If they are the same, Touch
    // keeps the earlier date: a move from day 20 to day 10 recomputes from 10.
    Touch(old.nAccountID, old.nCurrID, old.nDate);
    Touch(nAccountID, nCurrID, nDate);
}

void CMovementLedger::Remove(long nID)
{
    // Read before the delete, because the account, currency and date are needed to mark the
    // series. An unknown ID changes nothing.
    CMovementRow old;
    if (!Read(nID, old))
        return;
    m_conn.Execute("DELETE FROM InOut WHERE nID=?1", {CDbVariant(nID)});
    Touch(old.nAccountID, old.nCurrID, old.nDate);
}

void CMovementLedger::Touch(long nAccountID, long nCurrID, long nFromDate)
{
    auto key = std::make_pair(nAccountID, nCurrID);
    auto it = m_mapTouched.find(key);
    if (it == m_mapTouched.end())
        m_mapTouched.emplace(key, nFromDate);
    else if (nFromDate < it->second)
        it->second = nFromDate;
}

// Stops at the first series that leaves the range and keeps the marks. Series handled before it
// are already updated, so undoing them is up to the caller's transaction.
bool CMovementLedger::Recompute(CString& strError)
{
    for (const auto& [key, nFrom] : m_mapTouched)
        if (!RecomputeSeries(key.first, key.second, nFrom, strError))
            return false;
    m_mapTouched.clear();
    return true;
}

bool CMovementLedger::RecomputeSeries(long nAccountID, long nCurrID, long nFromDate, CString& strError)
{
    std::int64_t nBalance = 0;
    {
        CRecordset rs;
        // Starts from the last balance before the first stale day, or from 0 if there is none. The
        // strict comparison leaves that day to be recomputed as a whole.
        rs.Open("SELECT nSurplus FROM InOut WHERE nAccountID=?1 AND nCurrID=?2 AND nDate<?3 "
                "ORDER BY nDate DESC, nSerial DESC LIMIT 1",
                m_conn, {CDbVariant(nAccountID), CDbVariant(nCurrID), CDbVariant(nFromDate)});
        if (!rs.IsEOF())
            nBalance = MoneyField(rs, "nSurplus").Hundredths();
    }
    struct Change
    {
        long nID;
        std::int64_t nSurplus;
    };
    // Collected first and written after the query has closed, so the rows are not changed while
    // being read, and a series that leaves the range is not partly updated.
    std::vector<Change> changes;
    {
        CRecordset rs;
        rs.Open(
            "SELECT nID, nDate, nInOut, nSurplus FROM InOut WHERE nAccountID=?1 AND nCurrID=?2 AND nDate>=?3 "
            "ORDER BY nDate, nSerial",
            m_conn, {CDbVariant(nAccountID), CDbVariant(nCurrID), CDbVariant(nFromDate)});
        for (; !rs.IsEOF(); rs.MoveNext())
        {
            nBalance += MoneyField(rs, "nInOut").Hundredths();
            // Each balance on the way is checked, not just the last, and the ID of the offending
            // row is kept so that the caller can find its line.
            if (!CMoney::IsInRange(nBalance))
            {
                m_nOutOfRangeID = rs.GetLong("nID");
                strError.Format("%s 之后的账户余额将超出可记录的范围（%s），操作未执行。",
                                DateNumberText(rs.GetLong("nDate")).GetString(),
                                CMoney(nBalance).PlainText().GetString());
                return false;
            }
            // Only differing rows are written. From 500, amounts of 200 and -100 give 700 and 600;
            // if 700 is stored already, just the second row changes.
            if (rs.GetCollect("nSurplus").IsNull() || MoneyField(rs, "nSurplus").Hundredths() != nBalance)
                changes.push_back({rs.GetLong("nID"), nBalance});
        }
    }
    for (const Change& c : changes)
        m_conn.Execute("UPDATE InOut SET nSurplus=?1 WHERE nID=?2",
                       {CDbVariant(c.nSurplus), CDbVariant(c.nID)});
    return true;
}

namespace ledger
{
// Sign and magnitude are held apart, so -5 arrives as 5 with bNegative set. Only nLo64 is read, so
// the magnitude has to fit in it.
std::int64_t ToInt64(const CDbVariant& value)
{
    const CDecimal dec = value.AsDecimal();
    const auto nMagnitude = static_cast<std::int64_t>(dec.nLo64);
    return dec.bNegative ? -nMagnitude : nMagnitude;
}
} // namespace ledger
