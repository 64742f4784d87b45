#include "store/NumberFormat.h"

#include <gtest/gtest.h>

TEST(FormatDouble, Cases)
{
    struct Case
    {
        double value;
        short decimals;
        bool trim;
        bool thousands;
        const char* text;
    };
    const Case cases[] = {
        {1234567.891, 2, false, true, "1,234,567.89"},
        {1234567.891, 0, false, true, "1,234,568"},
        {12.5, 2, true, false, "12.5"},
        {12.0, 2, true, false, "12"},
        {-0.001, 2, false, false, "-0.00"}, // the sign stays on an all-zero text
        {0.5, -1, false, false, "0.500000"},
        {-1234.5, 2, false, true, "-1,234.50"},
        {999.999, 2, false, true, "1,000.00"}, // rounding adds a digit group
        {123.0, 2, false, true, "123.00"},     // no separator in front
        {100.0, 0, true, false, "100"},        // trim only touches a text with a point
        {0.0, 2, false, true, "0.00"},
        {1234.5, 3, true, true, "1,234.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDouble(c.value, c.decimals, c.trim, c.thousands), c.text)
            << c.value << " " << c.decimals << " " << c.trim << c.thousands;
}

TEST(FormatDecimal, Cases)
{
    struct Case
    {
        const char* value;
        short decimals;
        bool trim;
        bool thousands;
        const char* text;
    };
    const Case cases[] = {
        {"1234.5678", 2, false, true, "1,234.56"}, // cut, not rounded
        {"-0.5", 2, false, true, "-0.50"},
        {"1234567", 2, false, true, "1,234,567.00"},
        {"0", 2, false, true, "0.00"},
        {"0", -1, false, false, "0"},
        {"18446744073709551616", 0, false, true, "18,446,744,073,709,551,616"}, // 2^64
        {"79228162514264337593543950335", -1, false, false, "79228162514264337593543950335"},
        {"7922816251426433759354395.0335", 2, false, true, "7,922,816,251,426,433,759,354,395.03"},
        {"100000001", -1, false, false, "100000001"}, // inner groups keep their zeros
        {"10000", 2, false, true, "10,000.00"},
        {"0.0005", 2, false, false, "0.00"},
        {"0.05", 4, true, false, "0.05"},
        {"1.999", 0, false, false, "1"},
        {"1234.5", 2, true, true, "1,234.5"},
        {"-0.001", 2, false, false, "-0.00"},
        {"12.340", -1, false, false, "12.340"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDecimal(CDecimal::FromString(c.value), c.decimals, c.trim, c.thousands), c.text)
            << c.value;

    // As a group total arrives: a double turned into an exact decimal.
    EXPECT_EQ(FormatDecimal(CDecimal::FromDouble(1234.5678), 2, false, true), "1,234.56");
    EXPECT_EQ(FormatDecimal(CDecimal::FromHundredths(-123456), 2, false, true), "-1,234.56");
}

TEST(YieldCellText, PerCentWithTwoDecimalsAndGroupedThousands)
{
    const struct
    {
        double dYield;
        const char* pszText;
    } cases[] = {
        {0.1234, "12.34%"},   {12.5, "1,250.00%"}, {-0.05, "-5.00%"}, {0.0, "0.00%"}, // trailing zeros stay
        {-1.0, "-100.00%"},                                                           // everything lost
        {99.0, "9,900.00%"}, // the top of the search range
        {-0.00001, "-0.00%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(YieldCellText(c.dYield, CInvestSerial::YieldOutcome::Solved), c.pszText) << c.dYield;
}

// A year without a yield shows why, whatever number the bisection left in the record.
TEST(YieldCellText, YearsWithoutAYieldSayWhy)
{
    using O = CInvestSerial::YieldOutcome;
    const struct
    {
        double dYield;
        O outcome;
        const char* pszText;
    } cases[] = {
        {49.0, O::NothingToMeasure, "-----"}, {99.0, O::AboveUpperBound, "> 9,900.00%"},
        {-1.0, O::NotComputable, "无法计算"}, {99.0, O::NotComputable, "无法计算"},
        {-1.0, O::Solved, "-100.00%"}, // a true loss of everything
    };
    for (const auto& c : cases)
        EXPECT_EQ(YieldCellText(c.dYield, c.outcome), c.pszText) << static_cast<int>(c.outcome);
}
