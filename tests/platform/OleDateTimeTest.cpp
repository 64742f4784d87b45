/*
 * Checks the date type against known calendar facts, a walk over two centuries, impossible input
 * and the system clock. Fields go in through the constructor or SetDate, which also settle the
 * status; the getters then hand the fields back, or -1 if the date is invalid. The value itself is
 * m_dt, a count of days from 30 December 1899 with the time of day as the fraction. Dates at
 * midnight are therefore whole numbers and can be compared exactly.
 */
#include "platform/OleDateTime.h"

#include <gtest/gtest.h>

#include <ctime>

namespace
{
COleDateTime Date(int y, int m, int d)
{
    return COleDateTime(y, m, d, 0, 0, 0);
}
} // namespace

struct DayCase
{
    int y, m, d;
    int nDayOfYear;
    int nDayOfWeek; // 1 = Sunday
};

TEST(COleDateTimeTest, DayOfYearAndDayOfWeek)
{
    // The cases crowd around the leap day: 15 March 2004 is 31 + 29 + 15 = 75. 1 March is day 61
    // in 2000 but day 60 in 1900, since a century year is a leap year only if 400 divides it.
    const DayCase cases[] = {
        {2005, 1, 1, 1, 7},   {2005, 12, 31, 365, 7}, {2004, 12, 31, 366, 6}, {2004, 12, 30, 365, 5},
        {2004, 3, 15, 75, 2}, {2004, 2, 29, 60, 1},   {2005, 3, 1, 60, 3},    {2000, 3, 1, 61, 4},
        {1900, 3, 1, 60, 5},  {2024, 1, 1, 1, 2},     {1899, 12, 30, 364, 7}, {2100, 12, 31, 365, 6},
    };
    for (const DayCase& c : cases)
    {
        const COleDateTime t = Date(c.y, c.m, c.d);
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        ASSERT_EQ(t.GetStatus(), COleDateTime::valid);
        EXPECT_EQ(t.GetYear(), c.y);
        EXPECT_EQ(t.GetMonth(), c.m);
        EXPECT_EQ(t.GetDay(), c.d);
        EXPECT_EQ(t.GetDayOfYear(), c.nDayOfYear);
        EXPECT_EQ(t.GetDayOfWeek(), c.nDayOfWeek);
    }
}

TEST(COleDateTimeTest, SerialDaysAndTimeOfDay)
{
    EXPECT_EQ(Date(1899, 12, 30).m_dt, 0.0);
    // 1 January 1900 is day 2; the hundred years to 2000 add 36500 days and 24 leap days, which
    // makes 36526.
    EXPECT_EQ(Date(2000, 1, 1).m_dt, 36526.0);
    const COleDateTime t(2005, 6, 15, 12, 30, 15);
    EXPECT_EQ(t.GetHour(), 12);
    EXPECT_EQ(t.GetMinute(), 30);
    EXPECT_EQ(t.GetSecond(), 15);
    EXPECT_EQ(t.GetDay(), 15);
    // Most times have no exact binary fraction, so the getters have to round; at the last second
    // of the day, rounding too far would carry into the 16th.
    const COleDateTime last(2005, 6, 15, 23, 59, 59);
    EXPECT_EQ(last.GetDay(), 15);
    EXPECT_EQ(last.GetSecond(), 59);
}

TEST(COleDateTimeTest, EveryDayRoundTrips)
{
    // 1 January 1900 to 31 December 2100: consecutive serial days, the right fields and day of year.
    double dPrev = Date(1899, 12, 31).m_dt;
    for (int y = 1900; y <= 2100; ++y)
    {
        int nDayOfYear = 0;
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= COleDateTime::DaysInMonth(y, m); ++d)
            {
                const COleDateTime t = Date(y, m, d);
                // dPrev carries over from month to month and year to year, so the boundaries are
                // checked too. ASSERT stops at the first bad day instead of reporting thousands.
                ASSERT_EQ(t.m_dt, dPrev + 1) << y << "-" << m << "-" << d;
                ASSERT_EQ(t.GetYear(), y);
                ASSERT_EQ(t.GetMonth(), m);
                ASSERT_EQ(t.GetDay(), d);
                ASSERT_EQ(t.GetDayOfYear(), ++nDayOfYear);
                dPrev = t.m_dt;
            }
        // The counter now holds the sum of the month lengths, which ties DaysInMonth to
        // IsLeapYear.
        EXPECT_EQ(nDayOfYear, COleDateTime::IsLeapYear(y) ? 366 : 365) << y;
    }
}

TEST(COleDateTimeTest, ImpossibleDatesAreInvalid)
{
    struct Case
    {
        int y, m, d, h, min, s;
    };
    // Each case breaks a single limit. Year 99 is refused, not read as 1999.
    const Case cases[] = {
        {2005, 2, 30, 0, 0, 0}, {2005, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0}, {2005, 4, 31, 0, 0, 0},
        {2005, 13, 1, 0, 0, 0}, {2005, 0, 10, 0, 0, 0}, {2005, 1, 0, 0, 0, 0},  {2005, 1, 32, 0, 0, 0},
        {2005, 1, 1, 24, 0, 0}, {2005, 1, 1, 0, 60, 0}, {2005, 1, 1, 0, 0, 60}, {99, 1, 1, 0, 0, 0},
        {10000, 1, 1, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        const COleDateTime t(c.y, c.m, c.d, c.h, c.min, c.s);
        EXPECT_EQ(t.GetStatus(), COleDateTime::invalid) << c.y << "-" << c.m << "-" << c.d << " " << c.h;
        EXPECT_EQ(t.GetYear(), -1);
        EXPECT_EQ(t.GetDayOfYear(), -1);
        EXPECT_EQ(t.GetDayOfWeek(), -1);
    }
    COleDateTime t = Date(2005, 2, 28);
    // SetDate returns 1 on failure and 0 on success. A failed call leaves the object invalid, and
    // a later good date makes it valid again.
    EXPECT_EQ(t.SetDate(2005, 2, 30), 1);
    EXPECT_EQ(t.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(t.SetDate(2004, 2, 29), 0);
    EXPECT_EQ(t.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(t.GetDayOfYear(), 60);
}

TEST(COleDateTimeTest, CurrentTimeIsTheLocalClock)
{
    // The clock is read on both sides of the call, since a minute, day or year may turn in
    // between; a match with either reading passes.
    const std::time_t before = std::time(nullptr);
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(now.GetStatus(), COleDateTime::valid);
    std::tm a{}, b{};
    localtime_r(&before, &a);
    localtime_r(&after, &b);
    // tm_year counts from 1900 and tm_yday from zero, hence the additions.
    EXPECT_TRUE(now.GetYear() == a.tm_year + 1900 || now.GetYear() == b.tm_year + 1900);
    EXPECT_TRUE(now.GetDayOfYear() == a.tm_yday + 1 || now.GetDayOfYear() == b.tm_yday + 1);
    EXPECT_TRUE(now.GetMinute() == a.tm_min || now.GetMinute() == b.tm_min);
}

TEST(COleDateTimeTest, Ordering)
{
    EXPECT_LT(Date(2004, 12, 31), Date(2005, 1, 1));
    EXPECT_EQ(Date(2005, 1, 1), COleDateTime(2005, 1, 1, 0, 0, 0));
    // One second changes only the fraction, so equality must not stop at the date.
    EXPECT_NE(Date(2005, 1, 1), COleDateTime(2005, 1, 1, 0, 0, 1));
}
