#include "host/Database/CurrencyTable.h"

#include "host/Database/MovementLedger.h"
#include "host/Database/RateBook.h"
#include "platform/data/Recordset.h"

long CCurrencyTable::GetMainCurrencyID()
{
    return CRateBook(m_conn).GetMainCurrencyID();
}

BOOL CCurrencyTable::Add(const CString& sName, const CString& sSign, short nShowFormat, BOOL bMain,
                         long& nNewID)
{
    return RunWrite(
        [&]() -> BOOL
        {
            CString name = sName, sign = sSign;
            if (name.Trim().IsEmpty())
                return Fail("请输入币种的名称。");
            if (sign.Trim().IsEmpty())
                return Fail("请输入币种的符号。");
            if (bMain)
                m_conn.Execute("UPDATE Currency SET bMain=0 WHERE bMain<>0");
            m_conn.Execute("INSERT INTO Currency (sName, sSign, nShowFormat, bMain) VALUES (?1, ?2, ?3, ?4)",
                           {CDbVariant(name), CDbVariant(sign), CDbVariant(static_cast<int>(nShowFormat)),
                            CDbVariant(bMain ? 1 : 0)});
            nNewID = static_cast<long>(m_conn.GetLastInsertId());
            return TRUE;
        });
}

BOOL CCurrencyTable::SetRate(long nCurrID, long nStartDate, long nRate)
{
    return RunWrite(
        [&]() -> BOOL
        {
            CRecordset rs;
            rs.Open("SELECT nID FROM Currency WHERE nID=?1", m_conn, {CDbVariant(nCurrID)});
            if (rs.IsEOF())
                return Fail("所选的币种不存在。");
            rs.Close();
            if (!ledger::IsDateNumber(nStartDate))
                return Fail(CString::Formatted("汇率的起始日期 %ld 不是有效的日期。", nStartDate));
            if (nRate <= 0 || !ledger::IsMoneyInRange(nRate))
                return Fail("汇率必须大于零，且不能超出可记录的范围。");
            m_conn.Execute("DELETE FROM CurrencyRate WHERE nCurrID=?1 AND nStartDate=?2",
                           {CDbVariant(nCurrID), CDbVariant(nStartDate)});
            m_conn.Execute("INSERT INTO CurrencyRate (nCurrID, nStartDate, nRate) VALUES (?1, ?2, ?3)",
                           {CDbVariant(nCurrID), CDbVariant(nStartDate), CDbVariant(nRate)});
            return TRUE;
        });
}

long CCurrencyTable::GetRate(long nCurrID, long nDate)
{
    return CRateBook(m_conn).GetRate(nCurrID, nDate);
}
