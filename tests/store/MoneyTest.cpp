/*
 * Checks money amounts kept as whole hundredths: their texts, their range limit, the rounding of
 * converted amounts and the step to double. Apart from that last step, expected values are exact
 * integers or strings.
 */
#include "store/Money.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Money, TextsAndTheRoundingOfConvertedAmounts)
{
    struct Case
    {
        std::int64_t n;
        const char* plain;
        const char* grouped;
    };
    // -5 shows that the sign survives a whole part of zero, and 2147483648 is one more than a
    // signed 32-bit integer holds.
    const Case cases[] = {
        {0, "0.00", "0.00"},
        {5, "0.05", "0.05"},
        {-5, "-0.05", "-0.05"},
        {123456, "1234.56", "1,234.56"},
        {-100000, "-1000.00", "-1,000.00"},
        {2147483648, "21474836.48", "21,474,836.48"},
        {CMoney::MAX_HUNDREDTHS, "999999999999.99", "999,999,999,999.99"},
        {-CMoney::MAX_HUNDREDTHS, "-999999999999.99", "-999,999,999,999.99"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CMoney(c.n).PlainText().str(), c.plain);
        EXPECT_EQ(CMoney(c.n).GroupedText().str(), c.grouped);
    }
    EXPECT_EQ(CMoney::MaxText().str(), "999,999,999,999.99");
    EXPECT_TRUE(CMoney(CMoney::MAX_HUNDREDTHS).IsInRange());
    // An amount beyond the limit can be constructed; IsInRange is what reports it.
    EXPECT_FALSE(CMoney(CMoney::MAX_HUNDREDTHS + 1).IsInRange());
    EXPECT_FALSE(CMoney(-CMoney::MAX_HUNDREDTHS - 1).IsInRange());

    // Hundredths × millionths: once to the cent, halves away from zero.
    struct Conversion
    {
        // The largest case is about 10^14 * 10^6 = 10^20, beyond the 9.2 * 10^18 of a signed
        // 64-bit integer.
        __int128 n;
        std::int64_t cents;
    };
    const Conversion conversions[] = {
        {0, 0},
        {499999, 0},
        {500000, 1},
        {-500000, -1},
        {-499999, 0},
        {1500000, 2},
        {-1500000, -2},
        {123 * 6500000, 800}, // 1.23 at 6.5 = 7.995
        {static_cast<__int128>(CMoney::MAX_HUNDREDTHS) * 1000000, CMoney::MAX_HUNDREDTHS},
    };
    // The cast serves the failure message alone, and the largest case does not fit it; the
    // comparison uses the full value.
    for (const Conversion& c : conversions)
        EXPECT_EQ(CMoney::FromConverted(c.n).Hundredths(), c.cents) << static_cast<long long>(c.n);
}

TEST(Money, UnitsAreTheDoubleThePagesAlwaysHad)
{
    // The figure the engine and the pages get is hundredths × 0.01, to the bit.
    for (std::int64_t n : {std::int64_t{1}, std::int64_t{-7}, std::int64_t{123456789},
                           std::int64_t{2147483647}, std::int64_t{-2147483648LL}, CMoney::MAX_HUNDREDTHS})
    {
        const double expected = static_cast<double>(n) * 0.01;
        const double got = CMoney(n).ToUnits();
        // Compares bytes because EXPECT_DOUBLE_EQ would let a difference in the last bits pass,
        // such as one from dividing by 100 instead.
        EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << n;
    }
    EXPECT_EQ((CMoney(150) + CMoney(-25) - CMoney(5)).Hundredths(), 120);
    EXPECT_LT(CMoney(-1), CMoney(0));
}
