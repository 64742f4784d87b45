#pragma once
// Date numbers, the store's dates: year * 10000 + month * 100 + day (31 December 2005 is 20051231).

#include "platform/OleDateTime.h"
#include "platform/String.h"

// True for a calendar date (Gregorian leap years) in the years 100 to 9999.
bool IsValidDateNumber(long nDate);

// The dates a person may enter: a valid date from 1 January 1900 to 31 December 2199. Outside them
// the yields' growth over the years leaves the range of a double.
inline constexpr long FIRST_ENTRY_DATE_NUMBER = 19000101;
inline constexpr long LAST_ENTRY_DATE_NUMBER = 21991231;
bool IsEntryDateNumber(long nDate);
// "日期必须在 1900-01-01 至 2199-12-31 之间。": what a refused entry date is told.
CString EntryDateRangeText();

long MakeDateNumber(int nYear, int nMonth, int nDay);
// The parts as they stand, also for a number that is not a valid date.
void SplitDateNumber(long nDate, int& nYear, int& nMonth, int& nDay);
inline int DateNumberYear(long nDate)
{
    return static_cast<int>(nDate / 10000);
}

// Midnight of that date; a number that is not a valid date gives a date with status invalid.
COleDateTime DateNumberToDate(long nDate);
// The date number of the date's calendar day; 0 for a date that is not valid.
long DateToDateNumber(const COleDateTime& date);

// Today's date number, from the one clock (COleDateTime::GetCurrentTime, which tests can set).
long TodayDateNumber();
// "yyyy-mm-dd", the parts as they stand.
CString DateNumberText(long nDate);

// 28 to 31; 0 for a month outside 1..12.
int LastDayOfMonth(int nYear, int nMonth);
// The date number of the month's last day; 0 for a month outside 1..12.
long LastDayOfMonthNumber(int nYear, int nMonth);
