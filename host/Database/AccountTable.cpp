#include "host/Database/AccountTable.h"

#include "platform/data/Recordset.h"

BOOL CAccountTable::Add(const CString& sName, long& nNewID)
{
    return RunWrite(
        [&]() -> BOOL
        {
            CString s = sName;
            if (s.Trim().IsEmpty())
                return Fail("请输入账户的名称。");
            m_conn.Execute("INSERT INTO Account (sName) VALUES (?1)", {CDbVariant(s)});
            nNewID = static_cast<long>(m_conn.GetLastInsertId());
            return TRUE;
        });
}

int CAccountTable::Delete(long nID)
{
    return RunWrite(
        [&]() -> BOOL
        {
            CRecordset rs;
            rs.Open("SELECT sName FROM Account WHERE nID=?1", m_conn, {CDbVariant(nID)});
            if (rs.IsEOF())
                return Fail("要删除的账户不存在。");
            const CString sName = rs.GetString("sName");
            rs.Close();
            rs.Open("SELECT COUNT(*) AS nCount FROM InOut WHERE nAccountID=?1", m_conn, {CDbVariant(nID)});
            const long nCount = rs.GetLong("nCount");
            rs.Close();
            if (nCount > 0)
                return Fail(CString::Formatted("账户“%s”中还有 %ld 笔收支记录，不能删除。请先删除这些记录。",
                                               sName.GetString(), nCount));
            // An investment's opening movement names its account; without movements none can, but a
            // damaged store could still hold an investment whose opening row is gone.
            rs.Open("SELECT Invest.nID FROM Invest LEFT JOIN InOut ON Invest.nInID=InOut.nID "
                    "WHERE InOut.nAccountID=?1 LIMIT 1",
                    m_conn, {CDbVariant(nID)});
            if (!rs.IsEOF())
                return Fail(CString::Formatted("账户“%s”仍被投资使用，不能删除。", sName.GetString()));
            rs.Close();
            m_conn.Execute("DELETE FROM Account WHERE nID=?1", {CDbVariant(nID)});
            return TRUE;
        });
}

CString CAccountTable::GetName(long nID)
{
    CRecordset rs;
    rs.Open("SELECT sName FROM Account WHERE nID=?1", m_conn, {CDbVariant(nID)});
    return rs.IsEOF() ? CString() : rs.GetString("sName");
}
