/*
 * Creates, changes, reads and deletes investments, and answers questions about their dates and
 * market values. An investment is reached through its opening movement: ReadOpening goes from the
 * Invest row to the ledger and yields the account and currency that the balance queries filter on.
 * Writes run inside RunWrite, book their movements through a CMovementLedger and end with
 * Recompute, which refreshes the stored balances and can still refuse. GetSurplus and GetSurpluses
 * depend on that last step, because they read the stored nSurplus and do not add up amounts.
 */
#include "host/Database/InvestTable.h"

#include "host/Database/NameRule.h"
#include "platform/data/Recordset.h"
#include "platform/data/RowReader.h"
#include "store/Schema.h"
#include "store/DateNumber.h"
#include "store/StoreSql.h"
#include "store/Money.h"

#include <vector>

namespace
{
// Every movement of one investment apart from its opening: (movement id, is the receiving side of
// a withdrawal).
const char* const kLinkedMovementsSql =
    "SELECT m.nMoveID, 0 AS bReceiving FROM " SQL_INVEST_MOVES " AS m WHERE m.nInvID=?1 AND m.nYieldKind<>0 "
    "UNION ALL SELECT m.nYieldMoveID, 1 FROM " SQL_INVEST_MOVES " AS m WHERE m.nInvID=?1 AND m.nYieldKind=3";

// The query has to take the id as its only parameter, ?1; what it selects does not matter, only
// whether a row comes back.
bool Exists(CConnection& conn, const char* sql, long nID)
{
    CRecordset rs;
    rs.Open(sql, conn, {CDbVariant(nID)});
    return !rs.IsEOF();
}
} // namespace

// False covers two cases that callers cannot tell apart: there is no Invest row, or the ledger
// cannot read the movement it names.
bool CInvestTable::ReadOpening(CConnection& connection, long nInvID, CMovementRow& opening)
{
    CRecordset rs;
    rs.Open("SELECT nInID FROM Invest WHERE nID=?1", connection, {CDbVariant(nInvID)});
    if (rs.IsEOF())
        return false;
    const long nInID = rs.GetLong("nInID");
    rs.Close();
    return CMovementLedger(connection).Read(nInID, opening);
}

CString CInvestTable::ValuesFault(const CInvestRecord& record)
{
    CString sName = record.sName;
    // Trim works on the local copy in place, so a name of blanks counts as empty and NameFault
    // below judges the name in the trimmed form that Insert and Change store.
    if (sName.Trim().IsEmpty())
        return "请输入投资的名称。";
    const CString sFault = NameFault(sName.str(), "投资名称");
    if (!sFault.IsEmpty())
        return sFault;
    if (!IsValidDateNumber(record.nDate))
        return CString::Formatted("首次投资日期 %ld 不是有效的日期。", record.nDate);
    if (!IsEntryDateNumber(record.nDate))
        return "首次投资" + EntryDateRangeText();
    if (record.nMoney <= 0)
        return "首次投资金额必须大于零。";
    if (!CMoney::IsInRange(record.nMoney))
        return "首次投资金额超出了可记录的范围。";
    return CString();
}

BOOL CInvestTable::CheckRecord(const CInvestRecord& record)
{
    CString sName = record.sName;
    // ValuesFault makes this test again; having it here as well puts a missing name ahead of a
    // missing currency in the order of messages.
    if (sName.Trim().IsEmpty())
        return Fail("请输入投资的名称。");
    if (!Exists(m_conn, "SELECT nID FROM Currency WHERE nID=?1", record.nCurrID))
        return Fail("所选的币种不存在，请重新选择币种。");
    const CString sFault = ValuesFault(record);
    if (!sFault.IsEmpty())
        return Fail(sFault);
    // An empty list passes, as WriteGroups then chooses the group itself.
    for (POSITION pos = record.listGroupID.GetHeadPosition(); pos;)
    {
        const long nGroupID = record.listGroupID.GetNext(pos);
        if (!Exists(m_conn, "SELECT nID FROM InvGroup WHERE nID=?1", nGroupID))
            return Fail("所选的投资分组不存在，请重新选择分组。");
    }
    return TRUE;
}

namespace
{
// Replaces the memberships as a whole, so it serves a new investment, where the DELETE finds
// nothing, as well as a changed one.
void WriteGroups(CConnection& conn, long nInvID, const CList<long, long>& groups)
{
    conn.Execute("DELETE FROM InvAtGroup WHERE nInvID=?1", {CDbVariant(nInvID)});
    if (groups.IsEmpty())
    {
        // LIMIT 1 adds at most one membership, in the matching group with the lowest nID. If no
        // group matches, the SELECT yields no row and the investment ends up in no group, without
        // an error.
        conn.Execute("INSERT INTO InvAtGroup (nInvID, nGroupID) "
                     "SELECT ?1, nID FROM InvGroup WHERE sGrade='' OR sGrade IS NULL ORDER BY nID LIMIT 1",
                     {CDbVariant(nInvID)});
        return;
    }
    for (POSITION pos = groups.GetHeadPosition(); pos;)
    {
        const long nGroupID = groups.GetNext(pos);
        // A group named twice is one membership.
        conn.Execute("INSERT INTO InvAtGroup (nInvID, nGroupID) SELECT ?1, ?2 "
                     "WHERE NOT EXISTS (SELECT 1 FROM InvAtGroup WHERE nInvID=?1 AND nGroupID=?2)",
                     {CDbVariant(nInvID), CDbVariant(nGroupID)});
    }
}
} // namespace

// The order follows the ids: the opening movement needs the account's, the Invest row needs the
// movement's, and the memberships need the investment's. The caller must have checked the record
// and must run Recompute on the same ledger afterwards.
long CInvestTable::Insert(const CInvestRecord& record, CMovementLedger& ledger, long& nAccountID)
{
    CString sName = record.sName;
    sName.Trim();
    m_conn.Execute("INSERT INTO Account (sName) VALUES (?1)", {CDbVariant(sName)});
    // Read at once, because the inserts that follow replace the connection's last id.
    nAccountID = static_cast<long>(m_conn.GetLastInsertId());
    ledger.AppendTo(nAccountID);
    const long nInID = ledger.Insert(INOUT_TYPE_FIRST_INVEST, record.nDate, record.nMoney, nAccountID,
                                     record.nCurrID, record.sRemark);
    m_conn.Execute("INSERT INTO Invest (nInID, sRemark) VALUES (?1, ?2)",
                   {CDbVariant(nInID), CDbVariant(record.sRemark)});
    // Has to be taken before WriteGroups, which inserts rows of its own.
    const long nInvID = static_cast<long>(m_conn.GetLastInsertId());
    WriteGroups(m_conn, nInvID, record.listGroupID);
    return nInvID;
}

BOOL CInvestTable::Add(const CInvestRecord& record, long& nNewID)
{
    return RunWrite(
        [&]() -> BOOL
        {
            if (!CheckRecord(record))
                return FALSE;
            CMovementLedger ledger(m_conn);
            long nAccountID = -1;
            const long nInvID = Insert(record, ledger, nAccountID);
            CString strError;
            if (!ledger.Recompute(strError))
                return Fail(strError);
            // Assigned last, so a refusal by CheckRecord or Recompute leaves the caller's variable
            // untouched.
            nNewID = nInvID;
            return TRUE;
        });
}

BOOL CInvestTable::Change(long nID, const CInvestRecord& record)
{
    return RunWrite(
        [&]() -> BOOL
        {
            CMovementRow opening;
            // Tested before the record's values, so a vanished investment is reported as such and
            // not hidden behind a complaint about the input.
            if (!ReadOpening(m_conn, nID, opening))
                return Fail("要修改的投资记录不存在。");
            if (!CheckRecord(record))
                return FALSE;
            CMovementLedger ledger(m_conn);
            // The ids are gathered first and the inner block ends the recordset, so no query is
            // still reading the movements while the loop below updates them.
            std::vector<std::pair<long, bool>> linked;
            {
                CRecordset rs;
                rs.Open(kLinkedMovementsSql, m_conn, {CDbVariant(nID)});
                for (; !rs.IsEOF(); rs.MoveNext())
                    linked.emplace_back(rs.GetLong("nMoveID"), rs.GetLong("bReceiving") != 0);
            }
            for (const auto& [nMoveID, bReceiving] : linked)
            {
                CMovementRow row;
                if (!ledger.Read(nMoveID, row))
                    continue;
                // A movement on the new opening date itself is allowed; only an earlier one blocks
                // the change. The receiving side needs no test of its own, since CInvMoveTable
                // writes both halves of a withdrawal with the same date. A refusal here may follow
                // currency updates of earlier rows, so the loop has to stay inside the RunWrite
                // unit.
                if (!bReceiving && row.nDate < record.nDate)
                    return Fail(CString::Formatted("该投资在 %s 已有其它收支记录，首次投资日期不能晚于它。",
                                                   DateNumberText(row.nDate).GetString()));
                // Only the currency changes; the other values are passed back as read. Receiving
                // movements are included, so both halves of a withdrawal stay in one currency.
                if (row.nCurrID != record.nCurrID)
                    ledger.Update(row.nID, row.nDate, row.nInOut, row.nAccountID, record.nCurrID,
                                  row.sRemark);
            }
            CString sName = record.sName;
            sName.Trim();
            m_conn.Execute("UPDATE Account SET sName=?1 WHERE nID=?2",
                           {CDbVariant(sName), CDbVariant(opening.nAccountID)});
            // The opening keeps its account, so the investment stays tied to the same account
            // whatever else changes.
            ledger.Update(opening.nID, record.nDate, record.nMoney, opening.nAccountID, record.nCurrID,
                          record.sRemark);
            // The remark is stored twice, here and on the opening movement. Get reads the
            // movement's copy, so the two have to be written together.
            m_conn.Execute("UPDATE Invest SET sRemark=?1 WHERE nID=?2",
                           {CDbVariant(record.sRemark), CDbVariant(nID)});
            WriteGroups(m_conn, nID, record.listGroupID);
            CString strError;
            if (!ledger.Recompute(strError))
                return Fail(strError);
            return TRUE;
        });
}

BOOL CInvestTable::Get(long nID, CInvestRecord& record)
{
    CMovementRow opening;
    if (!ReadOpening(m_conn, nID, opening))
        return Fail("投资记录不存在。");
    record.sName = GetName(nID);
    record.nCurrID = opening.nCurrID;
    record.nDate = opening.nDate;
    // Taken over without a sign change, because Insert and Change store the opening amount as
    // entered, above 0.
    record.nMoney = opening.nInOut;
    record.sRemark = opening.sRemark;
    // Emptied first, or a record used before would keep its old groups and gain the new ones on
    // top.
    record.listGroupID.RemoveAll();
    CRecordset rs;
    rs.Open("SELECT nGroupID FROM InvAtGroup WHERE nInvID=?1 ORDER BY nGroupID", m_conn, {CDbVariant(nID)});
    for (; !rs.IsEOF(); rs.MoveNext())
        record.listGroupID.AddTail(rs.GetLong("nGroupID"));
    m_strError.Empty();
    return TRUE;
}

int CInvestTable::Delete(long nID)
{
    return RunWrite(
        [&]() -> BOOL
        {
            CMovementRow opening;
            if (!ReadOpening(m_conn, nID, opening))
                return Fail("要删除的投资记录不存在。");
            CMovementLedger ledger(m_conn);
            // Collected before any row is deleted: once the link rows are gone, nothing ties these
            // movements to the investment any more.
            std::vector<long> moves;
            {
                CRecordset rs;
                rs.Open(kLinkedMovementsSql, m_conn, {CDbVariant(nID)});
                for (; !rs.IsEOF(); rs.MoveNext())
                    moves.push_back(rs.GetLong("nMoveID"));
            }
            for (long nMoveID : moves)
                ledger.Remove(nMoveID);
            // Link rows and memberships go before the Invest row they refer to. The statements
            // share one loop because each takes the investment's id as its single parameter.
            for (const char* sql :
                 {"DELETE FROM InvInc WHERE nInvID=?1", "DELETE FROM InvDec WHERE nInvID=?1",
                  "DELETE FROM InvProfit WHERE nInvID=?1", "DELETE FROM InvLoss WHERE nInvID=?1",
                  "DELETE FROM InvAtGroup WHERE nInvID=?1", "DELETE FROM Invest WHERE nID=?1"})
                m_conn.Execute(sql, {CDbVariant(nID)});
            // The id comes from the opening read at the start, as the Invest row that held it no
            // longer exists here.
            ledger.Remove(opening.nID);
            CString strError;
            if (!ledger.Recompute(strError))
                return Fail(strError);
            return TRUE;
        });
}

CString CInvestTable::GetName(long nID)
{
    CRecordset rs;
    rs.Open("SELECT Account.sName FROM " SQL_INVEST_OPENING
            " LEFT JOIN Account ON InOut.nAccountID=Account.nID WHERE Invest.nID=?1",
            m_conn, {CDbVariant(nID)});
    return rs.IsEOF() ? CString() : rs.GetString("sName");
}

bool CInvestTable::ReadDateBound(CConnection& connection, const char* pszInvests, const CDbParams& params,
                                 long& nFirst, long& nLast)
{
    // Every later movement of an investment is dated after its opening, so the earliest date is the
    // earliest opening. The latest is found on each investment's own account and currency, walking its
    // index from the end: the first of the investment's own kinds there (not the incoming side of
    // another investment's withdrawal, which is positive; household movements take no investment kind)
    // is its latest movement. Neither reads the investments' many movements one by one.
    CRecordset rs;
    // pszInvests is pasted in as the body of inv, so it must be a complete SELECT of one column.
    // The surrounding text adds no parameters, which leaves the fragment's own ?1, ?2 and so on
    // matching params. INOUT_TYPE_DECREASE is passed last because it fills the separate condition
    // that also asks for a negative amount.
    rs.Open(
        CString::Formatted(
            "WITH inv(nInvID) AS (%s), own AS (SELECT InOut.nAccountID, InOut.nCurrID, InOut.nDate FROM " SQL_INVEST_OPENING
            " WHERE InOut.nID IS NOT NULL AND Invest.nID IN (SELECT nInvID FROM inv)) "
            "SELECT MIN(own.nDate) AS nFirst, MAX((SELECT o.nDate FROM InOut o WHERE "
            "o.nAccountID=own.nAccountID AND o.nCurrID=own.nCurrID AND (o.nType IN (%d, %d, %d, %d) OR "
            "(o.nType=%d AND o.nInOut<0)) ORDER BY o.nDate DESC, o.nSerial DESC LIMIT 1)) AS nLast FROM own",
            pszInvests, INOUT_TYPE_FIRST_INVEST, INOUT_TYPE_INCREASE, INOUT_TYPE_PROFIT, INOUT_TYPE_LOSS,
            INOUT_TYPE_DECREASE),
        connection, params);
    // MIN and MAX without GROUP BY give one row even when own is empty, so the absence of
    // investments shows as a NULL nFirst, not as the end of the recordset.
    if (rs.IsEOF() || rs.GetCollect("nFirst").IsNull())
        return false;
    nFirst = rs.GetLong("nFirst");
    nLast = rs.GetLong("nLast");
    return true;
}

bool CInvestTable::GetInvestDateBound(long nID, long& nFirst, long& nLast)
{
    // A SELECT without a table turns the bound id into a set of one. An id that is not in Invest
    // then finds no opening, and the result is false.
    return ReadDateBound(m_conn, "SELECT ?1", {CDbVariant(nID)}, nFirst, nLast);
}

long CInvestTable::GetAccountID(long nID)
{
    CMovementRow opening;
    return ReadOpening(m_conn, nID, opening) ? opening.nAccountID : -1;
}

long CInvestTable::GetCurrencyID(long nID)
{
    CMovementRow opening;
    return ReadOpening(m_conn, nID, opening) ? opening.nCurrID : -1;
}

long CInvestTable::GetSurplus(long nID, long nDate)
{
    CMovementRow opening;
    if (!ReadOpening(m_conn, nID, opening))
        return 0;
    CRecordset rs;
    // Several movements can share a day, and the highest nSerial decides: with serials 4 and 5 on
    // the date asked for, the balance after 5 is returned.
    rs.Open("SELECT nSurplus FROM InOut WHERE nAccountID=?1 AND nCurrID=?2 AND nDate<=?3 "
            "ORDER BY nDate DESC, nSerial DESC LIMIT 1",
            m_conn, {CDbVariant(opening.nAccountID), CDbVariant(opening.nCurrID), CDbVariant(nDate)});
    // The 0 for a date before the first movement is the same as for an unknown investment, so
    // callers cannot tell the two apart.
    return rs.IsEOF() ? 0 : MoneyField(rs, "nSurplus").Hundredths();
}

std::vector<long> CInvestTable::GetSurpluses(long nID, const std::vector<long>& dates)
{
    // Starts at 0 throughout because ReadBalancesOn skips dates without a balance. Those dates,
    // and all of them for an unknown investment, therefore read 0 as in GetSurplus.
    std::vector<long> values(dates.size(), 0);
    CMovementRow opening;
    if (ReadOpening(m_conn, nID, opening))
        ReadBalancesOn(m_conn, opening.nAccountID, opening.nCurrID, dates,
                       [&](std::size_t i, std::int64_t nBalance)
                       { values[i] = static_cast<long>(nBalance); });
    return values;
}

// Walks movements and dates side by side, so both must be ascending; a date out of order would be
// given the balance of a later point. Take balances 100 and 150 on day 10 and 90 on day 20, with
// dates 5, 10, 15 and 20: day 5 is skipped, 10 and 15 get 150, and 20 gets 90.
void CInvestTable::ReadBalancesOn(CConnection& connection, long nAccountID, long nCurrID,
                                  const std::vector<long>& dates,
                                  const std::function<void(std::size_t, std::int64_t)>& onBalance)
{
    CRowReader rows(connection,
                    "SELECT nDate, nSurplus FROM InOut WHERE nAccountID=?1 AND nCurrID=?2 "
                    "ORDER BY nDate, nSerial",
                    {CDbVariant(nAccountID), CDbVariant(nCurrID)});
    std::size_t nNext = 0;
    std::int64_t nBalance = 0;
    bool bBalance = false;
    // Hands the current balance to the dates strictly before nDate. A date equal to nDate waits,
    // because more movements of that day may follow and the last one counts. nNext moves on even
    // without a balance, so a date is reported at most once.
    auto giveBefore = [&](std::int64_t nDate)
    {
        for (; nNext < dates.size() && dates[nNext] < nDate; ++nNext)
            if (bBalance)
                onBalance(nNext, nBalance);
    };
    while (rows.Next())
    {
        // Has to run before the balance is replaced: the waiting dates belong to the previous
        // movement.
        giveBefore(rows.GetInt64(0));
        // A NULL nSurplus switches reporting off until a movement with a balance follows, so the
        // older balance is not carried past it.
        bBalance = !rows.IsNull(1);
        nBalance = bBalance ? rows.GetInt64(1) : 0;
    }
    // Serves the dates on or after the last movement, which no further row would release.
    giveBefore(INT64_MAX);
}
