#include "store/DateNumber.h"

bool IsValidDateNumber(long dateNumber)
{
    if (dateNumber <= 0)
        return false;
    int y, m, d;
    SplitDateNumber(dateNumber, y, m, d);
    return y >= 100 && y <= 9999 && COleDateTime::IsValidDate(y, m, d);
}

bool IsEntryDateNumber(long dateNumber)
{
    return IsValidDateNumber(dateNumber) && dateNumber >= FIRST_ENTRY_DATE_NUMBER &&
           dateNumber <= LAST_ENTRY_DATE_NUMBER;
}

CString EntryDateRangeText()
{
    return CString::Formatted("日期必须在 %s 至 %s 之间。",
                              DateNumberText(FIRST_ENTRY_DATE_NUMBER).GetString(),
                              DateNumberText(LAST_ENTRY_DATE_NUMBER).GetString());
}

long MakeDateNumber(int year, int month, int day)
{
    return static_cast<long>(year) * 10000 + month * 100 + day;
}

void SplitDateNumber(long dateNumber, int& year, int& month, int& day)
{
    year = static_cast<int>(dateNumber / 10000);
    month = static_cast<int>(dateNumber / 100 % 100);
    day = static_cast<int>(dateNumber % 100);
}

COleDateTime DateNumberToDate(long dateNumber)
{
    COleDateTime date;
    if (!IsValidDateNumber(dateNumber))
    {
        date.SetStatus(COleDateTime::invalid);
        return date;
    }
    int y, m, d;
    SplitDateNumber(dateNumber, y, m, d);
    date.SetDate(y, m, d);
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

CString DateNumberText(long dateNumber)
{
    return CString::Formatted("%04ld-%02ld-%02ld", dateNumber / 10000, dateNumber / 100 % 100,
                              dateNumber % 100);
}

int LastDayOfMonth(int year, int month)
{
    return COleDateTime::DaysInMonth(year, month);
}

long LastDayOfMonthNumber(int year, int month)
{
    int last = LastDayOfMonth(year, month);
    return last == 0 ? 0 : MakeDateNumber(year, month, last);
}
