/*
 * Converts between calendar fields and a serial day number whose fraction is the time of day.
 * SetDateTime checks the fields and packs them into m_dt; Split does the reverse, and the field
 * getters read their values from it. Both go through day counts relative to 1970, shifted by
 * kEpochOffset, which works out to -25569. The current time comes from the system clock unless a
 * valid override is stored.
 */
#include "platform/OleDateTime.h"

#include <cmath>
#include <ctime>

namespace
{
// Days from 1970-01-01 to the given proleptic Gregorian date (H. Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at its very end.
    y -= m <= 2;
    // Division truncates toward zero, so 399 is taken off a negative year to round down: -1 gives
    // era -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day within the March-based year, from 0. For 30 December 1899 this is 275 + 29 = 304; with
    // era 4 and yoe 299, doe is 109511 and the result is -25569.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of DaysFromCivil, with the same March-based year. From -25569 it gets era 4, doe 109511,
// yoe 299, doy 304 and mp 9, which is 30 December 1899.
void CivilFromDays(long long z, int& year, int& month, int& day)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days so that dividing by 365 gives the year. The last term matters on the
    // final day of an era: 146096 gives 399 with it and would give 400 without.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the following calendar year, undoing the shift in
    // DaysFromCivil.
    year = static_cast<int>(y + (month <= 2));
}

// 30 December 1899, day 0 of the serial date.
const long long kEpochOffset = DaysFromCivil(1899, 12, 30);
} // namespace

bool COleDateTime::IsLeapYear(int nYear)
{
    return (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
}

int COleDateTime::DaysInMonth(int nYear, int nMonth)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (nMonth < 1 || nMonth > 12)
        return 0;
    return nMonth == 2 && IsLeapYear(nYear) ? 29 : days[nMonth - 1];
}

bool COleDateTime::IsValidDate(int nYear, int nMonth, int nDay)
{
    // The month needs no test of its own: DaysInMonth gives 0 for one outside 1 to 12, and no day
    // passes both bounds.
    return nYear >= 100 && nYear <= 9999 && nDay >= 1 && nDay <= DaysInMonth(nYear, nMonth);
}

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime::COleDateTime(double dtSrc) : m_dt(dtSrc)
{
    // An infinity or NaN stays in m_dt, but the status keeps Split from converting it.
    if (!std::isfinite(dtSrc))
        m_status = invalid;
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    if (!IsValidDate(nYear, nMonth, nDay) || nHour < 0 || nHour > 23 || nMin < 0 || nMin > 59 || nSec < 0 ||
        nSec > 59)
    {
        m_dt = 0.0;
        m_status = invalid;
        return 1;
    }
    const long long days =
        DaysFromCivil(nYear, static_cast<unsigned>(nMonth), static_cast<unsigned>(nDay)) - kEpochOffset;
    // The time is added even when the day is negative, so m_dt grows steadily with time: 1 January
    // 1900 06:00 is 2.25 and 29 December 1899 06:00 is -0.75. Split relies on this when it takes
    // the floor.
    m_dt = static_cast<double>(days) + (nHour * 3600 + nMin * 60 + nSec) / 86400.0;
    m_status = valid;
    return 0;
}

bool COleDateTime::Split(Parts& parts) const
{
    if (m_status != valid)
        return false;
    // Round to the nearest second so that 23:59:59.9999 does not show as the day before.
    double whole = std::floor(m_dt);
    long long seconds = std::llround((m_dt - whole) * 86400.0);
    long long days = static_cast<long long>(whole);
    // Rounding can reach a full day: 2.999999999 gives 86400 seconds, which becomes 00:00:00 on
    // day 3.
    if (seconds >= 86400)
    {
        seconds -= 86400;
        ++days;
    }
    CivilFromDays(days + kEpochOffset, parts.year, parts.month, parts.day);
    parts.hour = static_cast<int>(seconds / 3600);
    parts.minute = static_cast<int>(seconds / 60 % 60);
    parts.second = static_cast<int>(seconds % 60);
    // 30 December 1899 was a Saturday (7).
    long long dow = (days % 7 + 7) % 7; // 0 = Saturday
    // Adding 7 above keeps days before the epoch in range: day -1 gives 6, a Friday.
    parts.dayOfWeek = static_cast<int>(dow == 0 ? 7 : dow);
    // Needs parts.year from CivilFromDays; the 1 added makes 1 January day 1.
    parts.dayOfYear = static_cast<int>(days + kEpochOffset - DaysFromCivil(parts.year, 1, 1)) + 1;
    return true;
}

int COleDateTime::GetYear() const
{
    Parts p;
    return Split(p) ? p.year : -1;
}
int COleDateTime::GetMonth() const
{
    Parts p;
    return Split(p) ? p.month : -1;
}
int COleDateTime::GetDay() const
{
    Parts p;
    return Split(p) ? p.day : -1;
}
int COleDateTime::GetHour() const
{
    Parts p;
    return Split(p) ? p.hour : -1;
}
int COleDateTime::GetMinute() const
{
    Parts p;
    return Split(p) ? p.minute : -1;
}
int COleDateTime::GetSecond() const
{
    Parts p;
    return Split(p) ? p.second : -1;
}
int COleDateTime::GetDayOfWeek() const
{
    Parts p;
    return Split(p) ? p.dayOfWeek : -1;
}
int COleDateTime::GetDayOfYear() const
{
    Parts p;
    return Split(p) ? p.dayOfYear : -1;
}

namespace
{
COleDateTime& CurrentTimeOverride()
{
    // Starts as null because a default COleDateTime is valid and would pin the clock to 30
    // December 1899.
    static COleDateTime s_override = []
    {
        COleDateTime none;
        none.m_status = COleDateTime::null;
        return none;
    }();
    return s_override;
}
} // namespace

void COleDateTime::SetCurrentTimeOverride(const COleDateTime& moment)
{
    CurrentTimeOverride() = moment;
}

COleDateTime COleDateTime::GetCurrentTime()
{
    if (CurrentTimeOverride().GetStatus() == valid)
        return CurrentTimeOverride();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_sec is 60 during a leap second, which the date type does not know.
    return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec > 59 ? 59 : local.tm_sec);
}
