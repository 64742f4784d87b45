/*
 * Pins down how CDbVariant and CDecimal convert values and when they refuse. A conversion that
 * cannot give a faithful result raises a CStoreError, with a type mismatch for null or unreadable
 * text and an overflow for numbers outside the target's range. CodeOf turns those errors into
 * plain codes so that they can be compared.
 */
#include "platform/data/DbVariant.h"
#include "platform/data/StoreError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Returns 0 when nothing is thrown, so a conversion that wrongly succeeds fails the comparison
// with the expected code. Exceptions other than CStoreError pass through to the test framework.
std::int32_t CodeOf(const std::function<void()>& f)
{
    try
    {
        f();
    }
    catch (const CStoreError& e)
    {
        return e.Error();
    }
    return 0;
}
} // namespace

TEST(DbVariant, NarrowingRaisesOnNullAndOutOfRange)
{
    const CDbVariant null = CDbVariant::MakeNull();
    EXPECT_EQ(CodeOf([&] { null.AsShort(); }), STORE_E_TYPEMISMATCH);
    EXPECT_EQ(CodeOf([&] { null.AsLong(); }), STORE_E_TYPEMISMATCH);
    EXPECT_EQ(CodeOf([&] { null.AsDouble(); }), STORE_E_TYPEMISMATCH);
    EXPECT_EQ(CodeOf([&] { null.AsDecimal(); }), STORE_E_TYPEMISMATCH);
    EXPECT_EQ(CodeOf([&] { CDbVariant().AsLong(); }), STORE_E_TYPEMISMATCH);
    // Number text must be numeric to its end; leading digits are not enough.
    EXPECT_EQ(CodeOf([&] { CDbVariant("12abc").AsLong(); }), STORE_E_TYPEMISMATCH);

    EXPECT_EQ(CDbVariant(32767).AsShort(), 32767);
    EXPECT_EQ(CDbVariant(-32768).AsShort(), -32768);
    EXPECT_EQ(CodeOf([&] { CDbVariant(32768).AsShort(); }), STORE_E_OVERFLOW);
    EXPECT_EQ(CodeOf([&] { CDbVariant(-32769).AsShort(); }), STORE_E_OVERFLOW);
    EXPECT_EQ(CDbVariant(2147483647LL).AsLong(), 2147483647);
    EXPECT_EQ(CodeOf([&] { CDbVariant(2147483648LL).AsLong(); }), STORE_E_OVERFLOW);
    EXPECT_EQ(CodeOf([&] { CDbVariant(1e300).AsLong(); }), STORE_E_OVERFLOW);
    // NaN fails both "too small" and "too large" comparisons, so a narrowing that relied on those
    // alone would let it through.
    EXPECT_EQ(CodeOf([&] { CDbVariant(std::nan("")).AsLong(); }), STORE_E_OVERFLOW);
}

TEST(DbVariant, ConvertsBetweenKinds)
{
    // Text is the lenient target: null and a default value read as empty, while the numeric
    // conversions above raise.
    EXPECT_EQ(CDbVariant::MakeNull().AsString(), "");
    EXPECT_EQ(CDbVariant().AsString(), "");
    EXPECT_EQ(CDbVariant(-42).AsString(), "-42");
    EXPECT_EQ(CDbVariant(0.1).AsString(), "0.1");
    EXPECT_EQ(CDbVariant(" 520 ").AsShort(), 520);
    EXPECT_DOUBLE_EQ(CDbVariant("12.5").AsDouble(), 12.5);
    // Halves round to even, as the framework's variant narrows.
    EXPECT_EQ(CDbVariant(2.5).AsLong(), 2);
    EXPECT_EQ(CDbVariant(3.5).AsLong(), 4);
    EXPECT_EQ(CDbVariant(-2.5).AsLong(), -2);
    // 250 hundredths is 2.50, a half that goes to the even 2. -351 is -3.51, past the half, so it
    // goes to -4.
    EXPECT_EQ(CDbVariant(CDecimal::FromHundredths(250)).AsLong(), 2);
    EXPECT_EQ(CDbVariant(CDecimal::FromHundredths(-351)).AsLong(), -4);
}

TEST(Decimal, ExactForIntegersAndHundredths)
{
    // The magnitude 9223372036854775808 is one more than a signed 64-bit integer can hold, which
    // is why sign and magnitude are checked separately.
    CDecimal d = CDbVariant(std::numeric_limits<long long>::min()).AsDecimal();
    EXPECT_TRUE(d.bNegative);
    EXPECT_EQ(d.nLo64, 9223372036854775808ull);
    EXPECT_EQ(d.ToString(), "-9223372036854775808");

    CDecimal h = CDecimal::FromHundredths(123456);
    EXPECT_EQ(h.ToString(), "1234.56");
    EXPECT_EQ(h.nScale, 2);
    EXPECT_DOUBLE_EQ(h.ToDouble(), 1234.56);
    EXPECT_EQ(CDecimal::FromHundredths(-5).ToString(), "-0.05");
    // This is 2^96 - 1, the largest 96-bit magnitude, so its upper 32 bits are all set. The next
    // integer no longer fits and must overflow.
    EXPECT_EQ(CDecimal::FromString("79228162514264337593543950335").nHi32, 0xFFFFFFFFu);
    EXPECT_EQ(CodeOf([] { CDecimal::FromString("79228162514264337593543950336"); }), STORE_E_OVERFLOW);
    // A zero drops its minus sign but keeps its three decimal places.
    EXPECT_EQ(CDecimal::FromString("-0.000").ToString(), "0.000");
}

TEST(Decimal, FromDoubleKeepsFifteenDigits)
{
    struct Case
    {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1234.5678, "1234.5678"},         {-0.5, "-0.5"}, {0.1, "0.1"},
        {1234567.0, "1234567"},           {0.0, "0"},     {1e20, "100000000000000000000"},
        {1.0 / 3.0, "0.333333333333333"}, {-1e-30, "0"}, // below 28 places it rounds away to zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDecimal::FromDouble(c.value).ToString(), c.text) << c.value;
    // 1e30 is finite but above the 96-bit limit of about 7.9e28. Infinity must end in the same
    // error.
    EXPECT_EQ(CodeOf([] { CDecimal::FromDouble(1e30); }), STORE_E_OVERFLOW);
    EXPECT_EQ(CodeOf([] { CDecimal::FromDouble(INFINITY); }), STORE_E_OVERFLOW);
}
