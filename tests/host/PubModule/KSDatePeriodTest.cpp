/*
 * Checks that a date and a kind number give the first and last day of the period around it, as
 * yyyymmdd numbers, and that an impossible date or kind gives none.
 */
#include "host/PubModule/KSDatePeriod.h"

#include <gtest/gtest.h>

TEST(KSDatePeriodTest, EachKindIsTheWholePeriodThatHoldsTheDate)
{
    // Kinds 1 to 6 are year, half-year, quarter, month, half-month and ten-day part, whose third
    // part runs to the month's end. 15 and 16 April fall on either side of an edge, and February
    // is tried in 1900, no leap year, and in 2000.
    struct
    {
        int y, m, d, kind;
        long first, last;
    } cases[] = {
        {2005, 12, 31, 1, 20050101, 20051231}, {2005, 3, 15, 1, 20050101, 20051231},
        {2005, 6, 30, 2, 20050101, 20050630},  {2005, 7, 1, 2, 20050701, 20051231},
        {2005, 2, 10, 3, 20050101, 20050331},  {2005, 5, 31, 3, 20050401, 20050630},
        {2005, 12, 1, 3, 20051001, 20051231},  {2004, 2, 10, 4, 20040201, 20040229},
        {1900, 2, 1, 4, 19000201, 19000228},   {2000, 2, 1, 4, 20000201, 20000229},
        {2005, 4, 15, 5, 20050401, 20050415},  {2005, 4, 16, 5, 20050416, 20050430},
        {2005, 3, 10, 6, 20050301, 20050310},  {2005, 3, 11, 6, 20050311, 20050320},
        {2005, 3, 21, 6, 20050321, 20050331},  {2005, 2, 25, 6, 20050221, 20050228},
    };
    for (const auto& c : cases)
    {
        long first = 0, last = 0;
        ASSERT_TRUE(KSDatePeriod(c.y, c.m, c.d, c.kind).GetBounds(first, last))
            << c.y << c.m << c.d << c.kind;
        EXPECT_EQ(first, c.first) << c.kind << " " << c.m << "-" << c.d;
        EXPECT_EQ(last, c.last) << c.kind << " " << c.m << "-" << c.d;
    }
}

TEST(KSDatePeriodTest, AnImpossibleDateOrKindHoldsNoDate)
{
    // Kinds 0 and 7 lie just outside the valid range.
    long first = 0, last = 0;
    EXPECT_FALSE(KSDatePeriod(2005, 2, 29, 4).GetBounds(first, last));
    EXPECT_FALSE(KSDatePeriod(2005, 13, 1, 1).GetBounds(first, last));
    EXPECT_FALSE(KSDatePeriod(2005, 3, 1, 0).GetBounds(first, last));
    EXPECT_FALSE(KSDatePeriod(2005, 3, 1, 7).GetBounds(first, last));
}
