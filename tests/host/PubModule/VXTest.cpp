/*
 * Checks how amounts, small whole numbers and yyyymmdd dates are turned into text or date objects,
 * mainly at their edges: rounding, signs, ranges and leap days.
 */
#include "host/PubModule/VX.h"

#include <gtest/gtest.h>

TEST(VXTest, CurrencyShowFormats)
{
    // A minus stands before the currency sign in formats 0 and 1, and format 4 leaves the sign
    // out. Grouping follows rounding, so 999.995 gains a comma.
    struct
    {
        short format;
        const char* sign;
        double amount;
        const char* text;
    } cases[] = {
        {0, "¥", 1234.56, "¥1,234.56"},
        {0, "¥", -1234.56, "-¥1,234.56"},
        {0, "$", 1234567.891, "$1,234,567.89"},
        {0, "¥", 0.0, "¥0.00"},
        {0, "¥", -0.001, "¥0.00"}, // rounds to zero: no minus
        {0, "¥", 999.995, "¥1,000.00"},
        {1, "HK$", 12.5, "HK$ 12.50"},
        {1, "HK$", -12.5, "-HK$ 12.50"},
        {2, "元", 100.0, "100.00元"},
        {3, "€", -0.5, "-0.50 €"},
        {4, "¥", -1234.0, "-1,234.00"},
        {99, "¥", 1.0, "¥1.00"}, // unknown formats show as format 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(VX::GetCurrencyShowStr(c.format, c.sign, c.amount), c.text) << c.format << " " << c.amount;
}

TEST(VXTest, ChineseNumerals)
{
    const char* months[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "十二"};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(VX::NumToChinese(m), months[m - 1]) << m;
    EXPECT_EQ(VX::NumToChinese(0), "零");
    EXPECT_EQ(VX::NumToChinese(20), "二十");
    EXPECT_EQ(VX::NumToChinese(31), "三十一");
    // Numbers just outside 0 to 99 give an empty text, not an error.
    EXPECT_EQ(VX::NumToChinese(-1), "");
    EXPECT_EQ(VX::NumToChinese(100), "");
}

TEST(VXTest, DateNumbers)
{
    const COleDateTime d = VX::NumToDate(20050315);
    ASSERT_EQ(d.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(d.GetYear(), 2005);
    EXPECT_EQ(d.GetMonth(), 3);
    EXPECT_EQ(d.GetDay(), 15);
    // The count starts at 1 on 1 January, so 15 March 2005 is day 74; in a leap year 29 February
    // is 31 + 29 = 60.
    EXPECT_EQ(d.GetDayOfYear(), 31 + 28 + 15);
    EXPECT_EQ(VX::NumToDate(20040229).GetDayOfYear(), 60);
    EXPECT_EQ(VX::NumToDate(20050229).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(VX::NumToDateString(20050315), "2005-03-15");
    EXPECT_EQ(VX::NumToDateString(19991231), "1999-12-31");
}
