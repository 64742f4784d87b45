/*
 * Keeps the Account rows: adds, renames, deletes, looks up and lists them. The changes run as
 * callbacks of RunWrite, with their checks inside the same callback as the statement they guard,
 * and a refusal leaves through Fail with a text for the person. Whether an account belongs to an
 * investment is not stored with it but derived from the investment's opening movement, through one
 * query text shared by the lookup and the list.
 */
#include "host/Database/AccountTable.h"

#include "host/Database/NameRule.h"
#include "platform/data/Recordset.h"
#include "store/StoreSql.h"

namespace
{
// The accounts that an investment's opening movement names, with that investment.
const char* const kInvestAccountsSql =
    "SELECT InOut.nAccountID, Invest.nID AS nInvestID FROM " SQL_INVEST_OPENING
    " WHERE InOut.nID IS NOT NULL";
} // namespace

// Trims sName in place, so the caller must store the string it passed in, not its own original.
// nSelfID leaves the account itself out of the duplicate search: renaming account 7 to the name it
// already has passes, while -1 for a new account excludes no row.
BOOL CAccountTable::CheckName(long nSelfID, CString& sName)
{
    if (sName.Trim().IsEmpty())
        return Fail("请输入账户的名称。");
    const CString sFault = NameFault(sName.str(), "账户名称");
    if (!sFault.IsEmpty())
        return Fail(sFault);
    CRecordset rs;
    rs.Open("SELECT nID FROM Account WHERE sName=?1 AND nID<>?2", m_conn,
            {CDbVariant(sName), CDbVariant(nSelfID)});
    if (!rs.IsEOF())
        return Fail(CString::Formatted("已有名为“%s”的账户（或投资），请换一个名称。", sName.GetString()));
    return TRUE;
}

BOOL CAccountTable::Add(const CString& sName, long& nNewID)
{
    return RunWrite(
        [&]() -> BOOL
        {
            CString s = sName;
            if (!CheckName(-1, s))
                return FALSE;
            // Stores the trimmed copy. nNewID is set only after the insert, so a refusal leaves
            // the caller's variable as it was.
            m_conn.Execute("INSERT INTO Account (sName) VALUES (?1)", {CDbVariant(s)});
            nNewID = static_cast<long>(m_conn.GetLastInsertId());
            return TRUE;
        });
}

CString CAccountTable::WhyNotDelete(long nID)
{
    CRecordset rs;
    rs.Open("SELECT sName FROM Account WHERE nID=?1", m_conn, {CDbVariant(nID)});
    // Tested first because the later refusals quote the account's name.
    if (rs.IsEOF())
        return "要删除的账户不存在。";
    const CString sName = rs.GetString("sName");
    rs.Close();
    rs.Open("SELECT COUNT(*) AS nCount FROM InOut WHERE nAccountID=?1", m_conn, {CDbVariant(nID)});
    // COUNT(*) yields one row even when nothing matches, so no end test is needed before reading
    // it.
    const long nCount = rs.GetLong("nCount");
    rs.Close();
    if (nCount > 0)
        return CString::Formatted("账户“%s”中还有 %ld 笔收支记录，不能删除。请先删除这些记录。",
                                  sName.GetString(), nCount);
    // An investment's opening movement names its account; without movements none can, but a
    // damaged store could still hold an investment whose opening row is gone.
    rs.Open("SELECT Invest.nID FROM " SQL_INVEST_OPENING " WHERE InOut.nAccountID=?1 LIMIT 1", m_conn,
            {CDbVariant(nID)});
    if (!rs.IsEOF())
        return CString::Formatted("账户“%s”仍被投资使用，不能删除。", sName.GetString());
    return CString();
}

int CAccountTable::Delete(long nID)
{
    return RunWrite(
        [&]() -> BOOL
        {
            // Asked again here even if the caller asked before confirming, since a movement may
            // have been added in between.
            const CString sWhyNot = WhyNotDelete(nID);
            if (!sWhyNot.IsEmpty())
                return Fail(sWhyNot);
            m_conn.Execute("DELETE FROM Account WHERE nID=?1", {CDbVariant(nID)});
            return TRUE;
        });
}

BOOL CAccountTable::Rename(long nID, const CString& sName)
{
    return RunWrite(
        [&]() -> BOOL
        {
            CRecordset rs;
            rs.Open("SELECT nID FROM Account WHERE nID=?1", m_conn, {CDbVariant(nID)});
            // An UPDATE that matches no row is no error in SQL, so a missing account has to be
            // found beforehand to be reported.
            if (rs.IsEOF())
                return Fail("要改名的账户不存在。");
            rs.Close();
            CString s = sName;
            if (!CheckName(nID, s))
                return FALSE;
            m_conn.Execute("UPDATE Account SET sName=?1 WHERE nID=?2", {CDbVariant(s), CDbVariant(nID)});
            return TRUE;
        });
}

// The name is compared as given, without the trimming that CheckName does. The subquery must not
// yield a NULL account: NOT IN against a list holding NULL is never true, and no account would be
// found. The shared query's test on InOut.nID drops investments that have no opening movement.
long CAccountTable::FindPlainAccount(const CString& sName)
{
    CRecordset rs;
    rs.Open(CString::Formatted(
                "SELECT nID FROM Account WHERE sName=?1 AND nID NOT IN (SELECT nAccountID FROM (%s)) "
                "ORDER BY nID LIMIT 1",
                kInvestAccountsSql),
            m_conn, {CDbVariant(sName)});
    return rs.IsEOF() ? -1 : rs.GetLong("nID");
}

// MIN reduces several investments on one account to a single row: with investments 4 and 9 the
// record carries 4. An account without movements is still listed, with a count of 0.
void CAccountTable::GetAll(std::vector<CAccountRecord>& accounts)
{
    accounts.clear();
    CRecordset rs;
    rs.Open(
        CString::Formatted("SELECT Account.nID, Account.sName, "
                           "(SELECT MIN(nInvestID) FROM (%s) i WHERE i.nAccountID=Account.nID) AS nInvestID, "
                           "(SELECT COUNT(*) FROM InOut WHERE InOut.nAccountID=Account.nID) AS nMoves "
                           "FROM Account ORDER BY Account.sName, Account.nID",
                           kInvestAccountsSql),
        m_conn, CDbParams{});
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        // Read as a variant because the subquery gives NULL for an account no investment uses,
        // which is turned into -1. The values pushed below must follow the field order of
        // CAccountRecord.
        const CDbVariant inv = rs.GetCollect("nInvestID");
        accounts.push_back({rs.GetLong("nID"), rs.GetString("sName"), inv.IsNull() ? -1 : inv.AsLong(),
                            rs.GetLong("nMoves")});
    }
}

CString CAccountTable::GetName(long nID)
{
    CRecordset rs;
    rs.Open("SELECT sName FROM Account WHERE nID=?1", m_conn, {CDbVariant(nID)});
    return rs.IsEOF() ? CString() : rs.GetString("sName");
}
