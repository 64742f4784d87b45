/*
 * Checks dates held as one decimal number, year * 10000 + month * 100 + day, and their way to
 * COleDateTime and back. Bad input is expected to come out as an invalid status or as 0. The clock
 * test changes static state of COleDateTime, so it has to put that back before it ends.
 */
#include "store/DateNumber.h"

#include <gtest/gtest.h>

TEST(DateNumber, Validity)
{
    // 2000 is a leap year because 400 divides it, 1900 is not. The year limits show in 1000101
    // (year 100) against 990101 (year 99), and 99991231 against 100000101 (year 10000).
    const long valid[] = {20051231, 20240229, 20000229, 99991231, 1000101};
    const long invalid[] = {20230229, 19000229,  20051301, 20050100, 20050432,
                            0,        -20050101, 990101,   100000101};
    for (long n : valid)
        EXPECT_TRUE(IsValidDateNumber(n)) << n;
    for (long n : invalid)
        EXPECT_FALSE(IsValidDateNumber(n)) << n;
}

TEST(DateNumber, ToDateAndBack)
{
    COleDateTime date = DateNumberToDate(20051231);
    ASSERT_EQ(date.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(date.GetYear(), 2005);
    EXPECT_EQ(date.GetMonth(), 12);
    EXPECT_EQ(date.GetDay(), 31);
    EXPECT_EQ(DateToDateNumber(date), 20051231);
    // The time of day is dropped: one minute before midnight still gives the same day.
    EXPECT_EQ(DateToDateNumber(COleDateTime(2024, 2, 29, 23, 59, 0)), 20240229);
    EXPECT_EQ(DateNumberToDate(20230229).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(DateToDateNumber(DateNumberToDate(20230229)), 0);
    int y, m, d;
    SplitDateNumber(20240315, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20240315);
    EXPECT_EQ(MakeDateNumber(2024, 3, 15), 20240315);
    EXPECT_EQ(DateNumberYear(20240315), 2024);
}

TEST(DateNumber, LastDayOfMonth)
{
    struct Case
    {
        int year, month, last;
    };
    const Case cases[] = {{2024, 2, 29}, {2023, 2, 28},  {1900, 2, 28}, {2000, 2, 29},
                          {2023, 4, 30}, {2023, 12, 31}, {2023, 13, 0}, {2023, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(LastDayOfMonth(c.year, c.month), c.last) << c.year << "-" << c.month;
    EXPECT_EQ(LastDayOfMonthNumber(2024, 2), 20240229);
    EXPECT_EQ(LastDayOfMonthNumber(2023, 13), 0);
}

TEST(DateNumber, TodayFollowsTheOneClockAndTextHasFixedWidths)
{
    COleDateTime::SetCurrentTimeOverride(COleDateTime(2024, 2, 29, 23, 59, 59));
    EXPECT_EQ(TodayDateNumber(), 20240229);
    COleDateTime::SetCurrentTimeOverride(COleDateTime(1999, 1, 1, 0, 0, 0));
    EXPECT_EQ(TodayDateNumber(), 19990101);
    COleDateTime realClock;
    realClock.SetStatus(COleDateTime::null);
    // Setting a time with null status keeps the fixed 1999 time from staying in force for tests
    // that run later.
    COleDateTime::SetCurrentTimeOverride(realClock);
    EXPECT_EQ(TodayDateNumber(), DateToDateNumber(COleDateTime::GetCurrentTime()));
    EXPECT_EQ(DateNumberText(20050315).str(), "2005-03-15");
    // A three-digit year gives a seven-digit number; the text pads it to four digits.
    EXPECT_EQ(DateNumberText(9990101).str(), "0999-01-01");
}
