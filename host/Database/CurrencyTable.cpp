/*
 * Maintains the currencies and their dated exchange rates, and keeps two rules between them:
 * setting a new main currency takes the flag from the old one, and the main currency has no rates.
 * CheckMainChange and CheckRate guard the second rule from opposite sides, so a change to one
 * needs a look at the other. The writing methods run their checks and statements in one RunWrite
 * callback and refuse through Fail. Finding the main currency and the rate for a day is left to
 * CCurrencyRates.
 */
#include "host/Database/CurrencyTable.h"

#include "host/Database/MovementLedger.h"
#include "host/PubModule/VX.h"
#include "platform/data/Recordset.h"
#include "store/DateNumber.h"
#include "store/CurrencyRates.h"

long CCurrencyTable::GetMainCurrencyID()
{
    return CCurrencyRates(m_conn).GetMainCurrencyID();
}

// Checks trimmed copies and leaves the record alone, so Add and Change have to trim again before
// storing. Only the name must be unique; two currencies may share a sign. nSelfID keeps a currency
// from clashing with itself, and -1 is passed for a new one.
BOOL CCurrencyTable::CheckCurrency(const CCurrencyRecord& record, long nSelfID)
{
    CString name = record.sName, sign = record.sSign;
    if (name.Trim().IsEmpty())
        return Fail("请输入币种的名称。");
    if (sign.Trim().IsEmpty())
        return Fail("请输入币种的符号。");
    if (record.nShowFormat < VX::ShowSignBefore || record.nShowFormat > VX::ShowNoSign)
        return Fail("币种的显示格式无效。");
    CRecordset rs;
    rs.Open("SELECT nID FROM Currency WHERE sName=?1 AND nID<>?2", m_conn,
            {CDbVariant(name), CDbVariant(nSelfID)});
    if (!rs.IsEOF())
        return Fail(CString::Formatted("已有名为“%s”的币种，请换一个名称。", name.GetString()));
    return TRUE;
}

// Refuses as soon as the books hold a single movement, whichever currency it is in. nNewMainID is
// the currency about to become main, or -1 when it has no row yet and so cannot have rates.
BOOL CCurrencyTable::CheckMainChange(long nNewMainID)
{
    CRecordset rs;
    rs.Open("SELECT COUNT(*) AS n FROM InOut", m_conn, CDbParams{});
    const long nMoves = rs.GetLong("n");
    rs.Close();
    if (nMoves > 0)
        return Fail(CString::Formatted(
            "账本中已有 %ld 笔收支记录，不能更换主币种：所有换算成主币种的金额都会随之改变。", nMoves));
    if (nNewMainID >= 0)
    {
        rs.Open("SELECT COUNT(*) AS n FROM CurrencyRate WHERE nCurrID=?1", m_conn, {CDbVariant(nNewMainID)});
        if (rs.GetLong("n") > 0)
            return Fail("该币种已有汇率记录，主币种不能有汇率。请先删除它的汇率，再把它设为主币种。");
    }
    return TRUE;
}

BOOL CCurrencyTable::Add(const CString& sName, const CString& sSign, short nShowFormat, BOOL bMain,
                         long& nNewID)
{
    return RunWrite(
        [&]() -> BOOL
        {
            const CCurrencyRecord record{-1, sName, sSign, nShowFormat, bMain};
            if (!CheckCurrency(record, -1))
                return FALSE;
            CString name = sName, sign = sSign;
            name.Trim();
            sign.Trim();
            // The check is needed only when a main currency is being replaced; the first one can
            // be added without it.
            if (bMain && GetMainCurrencyID() >= 0)
            {
                if (!CheckMainChange(-1))
                    return FALSE;
                // The old flag is cleared before the new row goes in; after the insert this
                // statement would clear the new flag as well.
                m_conn.Execute("UPDATE Currency SET bMain=0 WHERE bMain<>0");
            }
            m_conn.Execute("INSERT INTO Currency (sName, sSign, nShowFormat, bMain) VALUES (?1, ?2, ?3, ?4)",
                           {CDbVariant(name), CDbVariant(sign), CDbVariant(static_cast<int>(nShowFormat)),
                            CDbVariant(bMain ? 1 : 0)});
            nNewID = static_cast<long>(m_conn.GetLastInsertId());
            return TRUE;
        });
}

BOOL CCurrencyTable::Change(const CCurrencyRecord& record)
{
    return RunWrite(
        [&]() -> BOOL
        {
            CRecordset rs;
            rs.Open("SELECT bMain FROM Currency WHERE nID=?1", m_conn, {CDbVariant(record.nID)});
            if (rs.IsEOF())
                return Fail("要修改的币种不存在。");
            // The stored flag is compared with the wanted one, giving three cases: main to not
            // main is refused, not main to main goes through CheckMainChange, and an unchanged
            // flag needs neither.
            const bool bWasMain = rs.GetLong("bMain") != 0;
            rs.Close();
            if (!CheckCurrency(record, record.nID))
                return FALSE;
            // Giving up the flag is refused because this call names no successor. To move it from
            // currency 1 to 2, change currency 2 with bMain set; the statement below then clears
            // it on 1.
            if (bWasMain && !record.bMain)
                return Fail("必须有一个主币种。要更换主币种，请把另一个币种设为主币种。");
            if (!bWasMain && record.bMain)
            {
                if (!CheckMainChange(record.nID))
                    return FALSE;
                m_conn.Execute("UPDATE Currency SET bMain=0 WHERE bMain<>0");
            }
            CString name = record.sName, sign = record.sSign;
            m_conn.Execute("UPDATE Currency SET sName=?1, sSign=?2, nShowFormat=?3, bMain=?4 WHERE nID=?5",
                           {CDbVariant(name.Trim()), CDbVariant(sign.Trim()),
                            CDbVariant(static_cast<int>(record.nShowFormat)),
                            CDbVariant(record.bMain ? 1 : 0), CDbVariant(record.nID)});
            return TRUE;
        });
}

// The main currency comes first, the others in order of id. FALSE means that the table holds no
// currency, not that reading failed.
BOOL CCurrencyTable::GetAll(std::vector<CCurrencyRecord>& currencies)
{
    currencies.clear();
    CRecordset rs;
    rs.Open("SELECT nID, sName, sSign, nShowFormat, bMain FROM Currency ORDER BY bMain DESC, nID", m_conn,
            CDbParams{});
    for (; !rs.IsEOF(); rs.MoveNext())
        currencies.push_back({rs.GetLong("nID"), rs.GetString("sName"), rs.GetString("sSign"),
                              rs.GetShort("nShowFormat"), rs.GetLong("bMain") != 0});
    return currencies.empty() ? FALSE : TRUE;
}

// nRateID selects how a rate on the same date is treated: negative skips the search, 0 lets any
// existing rate count as a duplicate, and a real id leaves that rate itself out. The caller must
// have no need of the old rate when it passes a negative value.
BOOL CCurrencyTable::CheckRate(long nCurrID, long nRateID, long nStartDate, long nRate)
{
    CRecordset rs;
    rs.Open("SELECT bMain FROM Currency WHERE nID=?1", m_conn, {CDbVariant(nCurrID)});
    if (rs.IsEOF())
        return Fail("所选的币种不存在。");
    const bool bMain = rs.GetLong("bMain") != 0;
    rs.Close();
    if (bMain)
        return Fail("主币种不需要汇率：其它币种的汇率都以主币种为单位。");
    // Validity is tested before the entry range, so a number that is no date at all gets its own
    // message, showing the raw number.
    if (!IsValidDateNumber(nStartDate))
        return Fail(CString::Formatted("汇率的起始日期 %ld 不是有效的日期。", nStartDate));
    if (!IsEntryDateNumber(nStartDate))
        return Fail("汇率的起始" + EntryDateRangeText());
    // The upper bound matters where long has 64 bits; it keeps the stored rate within a signed
    // 32-bit integer.
    if (nRate <= 0 || nRate > INT32_MAX)
        return Fail("汇率必须大于零，且不能超出可记录的范围。");
    if (nRateID >= 0)
    {
        rs.Open("SELECT nID FROM CurrencyRate WHERE nCurrID=?1 AND nStartDate=?2 AND nID<>?3", m_conn,
                {CDbVariant(nCurrID), CDbVariant(nStartDate), CDbVariant(nRateID)});
        if (!rs.IsEOF())
            return Fail(CString::Formatted("该币种在 %s 已有一个汇率，同一起始日期只能有一个汇率。",
                                           DateNumberText(nStartDate).GetString()));
    }
    return TRUE;
}

// Sets the rate whether or not the date already has one, so CheckRate is told with -1 to skip the
// duplicate search.
BOOL CCurrencyTable::SetRate(long nCurrID, long nStartDate, long nRate)
{
    return RunWrite(
        [&]() -> BOOL
        {
            if (!CheckRate(nCurrID, -1, nStartDate, nRate))
                return FALSE;
            // Deleting first keeps one rate per currency and start date; for a new date it removes
            // nothing. The replacement is a new row, so a rate id read earlier should not be
            // relied on after this call.
            m_conn.Execute("DELETE FROM CurrencyRate WHERE nCurrID=?1 AND nStartDate=?2",
                           {CDbVariant(nCurrID), CDbVariant(nStartDate)});
            m_conn.Execute("INSERT INTO CurrencyRate (nCurrID, nStartDate, nRate) VALUES (?1, ?2, ?3)",
                           {CDbVariant(nCurrID), CDbVariant(nStartDate), CDbVariant(nRate)});
            return TRUE;
        });
}

// Unlike SetRate this refuses a date that already has a rate instead of replacing it.
BOOL CCurrencyTable::AddRate(long nCurrID, long nStartDate, long nRate, long& nNewID)
{
    return RunWrite(
        [&]() -> BOOL
        {
            // No rate has the id 0 (SQLite's row ids start at 1), so every existing rate counts.
            if (!CheckRate(nCurrID, 0, nStartDate, nRate))
                return FALSE;
            m_conn.Execute("INSERT INTO CurrencyRate (nCurrID, nStartDate, nRate) VALUES (?1, ?2, ?3)",
                           {CDbVariant(nCurrID), CDbVariant(nStartDate), CDbVariant(nRate)});
            nNewID = static_cast<long>(m_conn.GetLastInsertId());
            return TRUE;
        });
}

// Keeps the row and its id and changes only date and rate. The currency is read from the stored
// row, so a rate cannot be moved to another currency this way.
BOOL CCurrencyTable::ChangeRate(long nRateID, long nStartDate, long nRate)
{
    return RunWrite(
        [&]() -> BOOL
        {
            CRecordset rs;
            rs.Open("SELECT nCurrID FROM CurrencyRate WHERE nID=?1", m_conn, {CDbVariant(nRateID)});
            if (rs.IsEOF())
                return Fail("要修改的汇率不存在。");
            const long nCurrID = rs.GetLong("nCurrID");
            rs.Close();
            // The rate's own id is passed so that changing only the figure, with the date kept, is
            // not taken for a duplicate.
            if (!CheckRate(nCurrID, nRateID, nStartDate, nRate))
                return FALSE;
            m_conn.Execute("UPDATE CurrencyRate SET nStartDate=?1, nRate=?2 WHERE nID=?3",
                           {CDbVariant(nStartDate), CDbVariant(nRate), CDbVariant(nRateID)});
            return TRUE;
        });
}

BOOL CCurrencyTable::DeleteRate(long nRateID)
{
    return RunWrite(
        [&]() -> BOOL
        {
            CRecordset rs;
            rs.Open("SELECT nID FROM CurrencyRate WHERE nID=?1", m_conn, {CDbVariant(nRateID)});
            // A DELETE that matches nothing succeeds silently, so the row is looked up first to
            // tell the person that it is gone.
            if (rs.IsEOF())
                return Fail("要删除的汇率不存在。");
            rs.Close();
            m_conn.Execute("DELETE FROM CurrencyRate WHERE nID=?1", {CDbVariant(nRateID)});
            return TRUE;
        });
}

// Rates come in ascending order of start date. The list is left empty both for a currency without
// rates and for an id that does not exist.
void CCurrencyTable::GetRates(long nCurrID, std::vector<CCurrencyRateRecord>& rates)
{
    rates.clear();
    CRecordset rs;
    rs.Open("SELECT nID, nStartDate, nRate FROM CurrencyRate WHERE nCurrID=?1 ORDER BY nStartDate", m_conn,
            {CDbVariant(nCurrID)});
    for (; !rs.IsEOF(); rs.MoveNext())
        rates.push_back({rs.GetLong("nID"), rs.GetLong("nStartDate"), rs.GetLong("nRate")});
}

long CCurrencyTable::GetRate(long nCurrID, long nDate)
{
    return CCurrencyRates(m_conn).RateInForceOn(nCurrID, nDate);
}
