/*
 * Packs a calendar date into one decimal number and takes it apart again, so that dates compare
 * and sort as plain integers. IsValidDateNumber is the gate: the entry check and the conversion to
 * COleDateTime go through it, while MakeDateNumber, SplitDateNumber and DateNumberText work on the
 * digits unchecked. Zero stands for no date and fails the gate.
 */
#include "store/DateNumber.h"

bool IsValidDateNumber(long nDate)
{
    if (nDate <= 0)
        return false;
    int nYear, nMonth, nDay;
    SplitDateNumber(nDate, nYear, nMonth, nDay);
    // The year floor refuses shortened numbers: 991231 splits into year 99, month 12, day 31 and
    // fails here.
    return nYear >= 100 && nYear <= 9999 && COleDateTime::IsValidDate(nYear, nMonth, nDay);
}

bool IsEntryDateNumber(long nDate)
{
    return IsValidDateNumber(nDate) && nDate >= FIRST_ENTRY_DATE_NUMBER && nDate <= LAST_ENTRY_DATE_NUMBER;
}

CString EntryDateRangeText()
{
    return CString::Formatted("日期必须在 %s 至 %s 之间。",
                              DateNumberText(FIRST_ENTRY_DATE_NUMBER).GetString(),
                              DateNumberText(LAST_ENTRY_DATE_NUMBER).GetString());
}

long MakeDateNumber(int nYear, int nMonth, int nDay)
{
    return static_cast<long>(nYear) * 10000 + nMonth * 100 + nDay;
}

void SplitDateNumber(long nDate, int& nYear, int& nMonth, int& nDay)
{
    nYear = static_cast<int>(nDate / 10000);
    nMonth = static_cast<int>(nDate / 100 % 100);
    nDay = static_cast<int>(nDate % 100);
}

COleDateTime DateNumberToDate(long nDate)
{
    COleDateTime date;
    if (!IsValidDateNumber(nDate))
    {
        date.SetStatus(COleDateTime::invalid);
        return date;
    }
    int nYear, nMonth, nDay;
    SplitDateNumber(nDate, nYear, nMonth, nDay);
    date.SetDate(nYear, nMonth, nDay);
    return date;
}

long DateToDateNumber(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return 0;
    return MakeDateNumber(date.GetYear(), date.GetMonth(), date.GetDay());
}

long TodayDateNumber()
{
    return DateToDateNumber(COleDateTime::GetCurrentTime());
}

CString DateNumberText(long nDate)
{
    return CString::Formatted("%04ld-%02ld-%02ld", nDate / 10000, nDate / 100 % 100, nDate % 100);
}

int LastDayOfMonth(int nYear, int nMonth)
{
    return COleDateTime::DaysInMonth(nYear, nMonth);
}

long LastDayOfMonthNumber(int nYear, int nMonth)
{
    int nLast = LastDayOfMonth(nYear, nMonth);
    // Without the test, month 13 of 2005 would give 20051300, a number that looks like a date but
    // names none.
    return nLast == 0 ? 0 : MakeDateNumber(nYear, nMonth, nLast);
}
