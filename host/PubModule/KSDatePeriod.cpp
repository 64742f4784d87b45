/*
 * Works out the first and last day of the period that contains a given date. It starts from the
 * whole month, and each kind then widens the months or narrows the days. The outputs are written
 * only on success, so a caller must check the result before using them.
 */
#include "host/PubModule/KSDatePeriod.h"

#include "platform/OleDateTime.h"
#include "store/DateNumber.h"

bool KSDatePeriod::GetBounds(long& nFirst, long& nLast) const
{
    const int y = nYear, m = nMonth, d = nDay;
    if (!COleDateTime::IsValidDate(y, m, d))
        return false;
    int firstMonth = m, lastMonth = m, firstDay = 1, lastDay = COleDateTime::DaysInMonth(y, m);
    switch (nKind)
    {
    case KindYear:
        firstMonth = 1;
        lastMonth = 12;
        lastDay = 31;
        break;
    case KindHalfYear:
        firstMonth = m <= 6 ? 1 : 7;
        lastMonth = firstMonth + 5;
        lastDay = COleDateTime::DaysInMonth(y, lastMonth);
        break;
    case KindQuarter:
        // Integer division finds the quarter's start: month 8 gives 7 / 3 * 3 + 1 = 7, so the
        // quarter runs from July to September.
        firstMonth = (m - 1) / 3 * 3 + 1;
        lastMonth = firstMonth + 2;
        lastDay = COleDateTime::DaysInMonth(y, lastMonth);
        break;
    case KindMonth:
        break;
    case KindHalfMonth:
        if (d <= 15)
            lastDay = 15;
        else
            firstDay = 16;
        // For the second half lastDay keeps the month's real length, so 20 February gives the 16th
        // to the 28th or 29th.
        break;
    case KindTenDays:
        if (d <= 10)
            lastDay = 10;
        else if (d <= 20)
        {
            firstDay = 11;
            lastDay = 20;
        }
        else
            firstDay = 21;
        break;
    default:
        return false;
    }
    nFirst = MakeDateNumber(y, firstMonth, firstDay);
    nLast = MakeDateNumber(y, lastMonth, lastDay);
    return true;
}
