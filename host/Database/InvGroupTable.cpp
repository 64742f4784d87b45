#include "host/Database/InvGroupTable.h"

#include "host/Database/InvestTable.h"
#include "host/Database/RateBook.h"
#include "platform/OleDateTime.h"
#include "platform/data/Recordset.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// The investments of group ?1 and of every group below it. substr() rather than LIKE, so that no
// character of a grade code can act as a wildcard.
#define GROUP_INVESTS_SQL                                                                                    \
    "SELECT DISTINCT InvAtGroup.nInvID FROM InvAtGroup WHERE InvAtGroup.nGroupID IN ("                       \
    "SELECT g2.nID FROM InvGroup g1 JOIN InvGroup g2 "                                                       \
    "ON substr(COALESCE(g2.sGrade,''), 1, length(COALESCE(g1.sGrade,'')))=COALESCE(g1.sGrade,'') "           \
    "WHERE g1.nID=?1)"

// Each (account, currency) of the group's investments with its balance on date ?2.
const char* const kGroupValuesSql =
    "SELECT p.nAccountID, p.nCurrID, (SELECT s.nSurplus FROM InOut s WHERE s.nAccountID=p.nAccountID "
    "AND s.nCurrID=p.nCurrID AND s.nDate<=?2 ORDER BY s.nDate DESC, s.nSerial DESC LIMIT 1) AS nSurplus "
    "FROM (SELECT DISTINCT o.nAccountID, o.nCurrID FROM Invest i JOIN InOut o ON i.nInID=o.nID "
    "WHERE i.nID IN (" GROUP_INVESTS_SQL ")) p";

long Today()
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    return now.GetYear() * 10000L + now.GetMonth() * 100L + now.GetDay();
}

CDecimal ToDecimal(__int128 value, int nScale)
{
    CDecimal dec;
    dec.bNegative = value < 0;
    const unsigned __int128 mag = value < 0 ? -static_cast<unsigned __int128>(value) : value;
    dec.nLo64 = static_cast<std::uint64_t>(mag);
    dec.nHi32 = static_cast<std::uint32_t>(mag >> 64);
    dec.nScale = static_cast<std::uint8_t>(nScale);
    return dec;
}
} // namespace

long CInvGroupTable::GetRootID()
{
    CRecordset rs;
    rs.Open("SELECT nID FROM InvGroup WHERE COALESCE(sGrade,'')='' ORDER BY nID LIMIT 1", m_conn,
            CDbParams{});
    return rs.IsEOF() ? -1 : rs.GetLong("nID");
}

BOOL CInvGroupTable::Add(long nParentID, const CString& sName, long& nNewID)
{
    return RunWrite(
        [&]() -> BOOL
        {
            CString name = sName;
            if (name.Trim().IsEmpty())
                return Fail("请输入分组的名称。");
            CRecordset rs;
            rs.Open("SELECT sGrade FROM InvGroup WHERE nID=?1", m_conn, {CDbVariant(nParentID)});
            if (rs.IsEOF())
                return Fail("上级分组不存在。");
            const CString sParent = rs.GetString("sGrade");
            rs.Close();
            rs.Open("SELECT sGrade FROM InvGroup WHERE length(sGrade)=?2 AND substr(sGrade,1,length(?1))=?1",
                    m_conn, {CDbVariant(sParent), CDbVariant(sParent.GetLength() + 2)});
            int nMax = 0;
            for (; !rs.IsEOF(); rs.MoveNext())
                nMax = std::max(nMax, std::atoi(rs.GetString("sGrade").Right(2)));
            rs.Close();
            if (nMax >= 99)
                return Fail("该分组下的子分组已达上限（99 个）。");
            const CString sGrade = sParent + CString::Formatted("%02d", nMax + 1);
            m_conn.Execute("INSERT INTO InvGroup (sName, sGrade) VALUES (?1, ?2)",
                           {CDbVariant(name), CDbVariant(sGrade)});
            nNewID = static_cast<long>(m_conn.GetLastInsertId());
            return TRUE;
        });
}

CString CInvGroupTable::GetName(long nID)
{
    CRecordset rs;
    rs.Open("SELECT sName FROM InvGroup WHERE nID=?1", m_conn, {CDbVariant(nID)});
    return rs.IsEOF() ? CString() : rs.GetString("sName");
}

bool CInvGroupTable::GetInvestDateBound(long nID, long& nFirst, long& nLast)
{
    return CInvestTable::ReadDateBound(m_conn, GROUP_INVESTS_SQL, {CDbVariant(nID)}, nFirst, nLast);
}

void CInvGroupTable::GetGroupAllInvestAccountID(long nID, CList<long, long>& listAccountID)
{
    listAccountID.RemoveAll();
    CRecordset rs;
    rs.Open("SELECT DISTINCT o.nAccountID FROM Invest i JOIN InOut o ON i.nInID=o.nID "
            "WHERE i.nID IN (" GROUP_INVESTS_SQL ") ORDER BY o.nAccountID",
            m_conn, {CDbVariant(nID)});
    for (; !rs.IsEOF(); rs.MoveNext())
        listAccountID.AddTail(rs.GetLong("nAccountID"));
}

bool CInvGroupTable::SumConvertedValue(long nID, long nDate, __int128& total)
{
    const CRateBook rates(m_conn);
    CRecordset rs;
    rs.Open(kGroupValuesSql, m_conn, {CDbVariant(nID), CDbVariant(nDate)});
    total = 0;
    bool bAny = false;
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        bAny = true;
        const CDbVariant surplus = rs.GetCollect("nSurplus");
        if (surplus.IsNull()) // no movement yet on that date
            continue;
        total += static_cast<__int128>(surplus.AsLong()) * rates.GetRate(rs.GetLong("nCurrID"), nDate);
    }
    return bAny;
}

double CInvGroupTable::GetGroupAllInvestSurplusMoney(long nID, long nDate)
{
    __int128 total = 0;
    SumConvertedValue(nID, nDate, total);
    return static_cast<double>(total) / 1e8;
}

CDbVariant CInvGroupTable::GetTotalMoney(long nID)
{
    __int128 total = 0;
    if (!SumConvertedValue(nID, Today(), total))
        return CDbVariant::MakeNull();
    return CDbVariant(ToDecimal(total, 8));
}
