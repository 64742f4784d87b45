/*
 * Converts field values between integer, double, text and exact decimal, raising a store error
 * instead of silently losing range. A variant's kind tag selects which stored field counts, and
 * each conversion switches on it. The integer conversions share one narrowing helper that takes
 * the target's limits, while decimal results come from the CDecimal factories. Decimal arithmetic
 * runs on a 128-bit integer, split into the 96-bit parts only for storage.
 */
#include "platform/data/DbVariant.h"

#include "platform/data/StoreError.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace
{
using u128 = unsigned __int128;

// The largest 96-bit integer, 2^96 - 1. The spare 32 bits of u128 let one more decimal digit be
// appended before the limit is checked.
const u128 g_maxDecimal = (static_cast<u128>(1) << 96) - 1;

u128 ToU128(const CDecimal& d)
{
    return (static_cast<u128>(d.nHi32) << 64) | d.nLo64;
}

// Keeps only the low 96 bits of v, so callers check against g_maxDecimal or otherwise bound the
// value first.
void SetU128(CDecimal& d, u128 v)
{
    d.nHi32 = static_cast<std::uint32_t>(v >> 64);
    d.nLo64 = static_cast<std::uint64_t>(v);
}

// Exact for n up to 38, the largest power of ten that fits 128 bits; a scale of at most 28 stays
// well inside.
u128 Pow10(int n)
{
    u128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Being noreturn, this and RaiseOverflow can end a switch case or a branch without a return after
// them.
[[noreturn]] void RaiseMismatch(const char* what)
{
    throw CStoreError(STORE_E_TYPEMISMATCH, CString::Formatted("数据类型不匹配：%s", what));
}

[[noreturn]] void RaiseOverflow()
{
    throw CStoreError(STORE_E_OVERFLOW, "数值超出允许的范围。");
}

std::string Trimmed(const CString& text)
{
    std::string s = text.str();
    const char* blanks = " \t\r\n";
    size_t first = s.find_first_not_of(blanks);
    // Blank text has no first character to cut from, so it gives an empty string; the number
    // parsers then reject it.
    if (first == std::string::npos)
        return std::string();
    size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

// Whole text as an integer or a double; false when it is not a number.
bool ParseNumber(const CString& text, bool& isInteger, std::int64_t& n, double& d)
{
    std::string s = Trimmed(text);
    if (s.empty())
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old value would make
    // a good number look out of range.
    errno = 0;
    char* end = nullptr;
    long long ll = std::strtoll(s.c_str(), &end, 10);
    // The whole text must be consumed: "12.5" stops at the point and goes on to strtod. An integer
    // too large for 64 bits also goes on, as a double.
    if (*end == '\0' && errno == 0)
    {
        isInteger = true;
        n = ll;
        return true;
    }
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    if (*end != '\0')
        return false;
    // Hexadecimal floats and the words inf and nan are not numbers that a store holds as text.
    for (char c : s)
        if (c == 'x' || c == 'X' || c == 'n' || c == 'N' || c == 'i' || c == 'I')
            return false;
    isInteger = false;
    d = v;
    return true;
}

// Rounds half to even, as the framework's variant does when it narrows a number.
std::int64_t RoundedInRange(double d, std::int64_t lo, std::int64_t hi)
{
    // Must come before the range test, because every comparison with NaN is false and it would
    // pass as in range.
    if (!std::isfinite(d))
        RaiseOverflow();
    // The range is tested after rounding: for a 16-bit target 32767.4 becomes 32767 and fits,
    // while 32767.5 becomes 32768 and overflows. Half to even relies on the default floating-point
    // rounding mode.
    double r = std::nearbyint(d);
    if (r < static_cast<double>(lo) || r > static_cast<double>(hi))
        RaiseOverflow();
    return static_cast<std::int64_t>(r);
}

std::int64_t DecimalRounded(const CDecimal& dec, std::int64_t lo, std::int64_t hi)
{
    u128 v = ToU128(dec);
    u128 p = Pow10(dec.nScale);
    u128 q = v / p;
    u128 r = v % p;
    // With scale 0, p is 1 and both half and r are 0, so without this test each odd integer would
    // look like a tie and be rounded up: 7 would become 8.
    if (dec.nScale > 0)
    {
        u128 half = p / 2;
        if (r > half || (r == half && (q & 1)))
            ++q;
    }
    // Lets a magnitude of 2^63 through, since it is valid when negative; the positive branch
    // refuses it. That one value is mapped directly to the minimum because it cannot be negated as
    // an int64.
    if (q > static_cast<u128>(std::numeric_limits<std::int64_t>::max()) + 1)
        RaiseOverflow();
    std::int64_t value;
    if (dec.bNegative)
        value = q == static_cast<u128>(std::numeric_limits<std::int64_t>::max()) + 1
                    ? std::numeric_limits<std::int64_t>::min()
                    : -static_cast<std::int64_t>(q);
    else
    {
        if (q > static_cast<u128>(std::numeric_limits<std::int64_t>::max()))
            RaiseOverflow();
        value = static_cast<std::int64_t>(q);
    }
    if (value < lo || value > hi)
        RaiseOverflow();
    return value;
}
} // namespace

// ---- CDecimal ----

CDecimal CDecimal::FromInt64(std::int64_t n)
{
    CDecimal d;
    d.bNegative = n < 0;
    // The magnitude of the smallest int64 does not fit an int64; compute it unsigned.
    std::uint64_t magnitude =
        n < 0 ? static_cast<std::uint64_t>(-(n + 1)) + 1 : static_cast<std::uint64_t>(n);
    d.nLo64 = magnitude;
    return d;
}

// The scale stays 2 even for whole amounts: 500 becomes 5.00, which operator== treats as different
// from 5.
CDecimal CDecimal::FromHundredths(std::int64_t hundredths)
{
    CDecimal d = FromInt64(hundredths);
    d.nScale = 2;
    return d;
}

// Takes the 15 digits from printf's text and turns the exponent into a scale. For 1234.5 the text
// is 1.23450000000000e+03, so digits is 123450000000000 and scale is 14 - 3 = 11; dropping ten
// zeros leaves 12345 with scale 1.
CDecimal CDecimal::FromDouble(double value)
{
    if (!std::isfinite(value))
        RaiseOverflow();
    CDecimal d;
    // Negative zero compares equal too, so it comes back as plain zero without a sign.
    if (value == 0.0)
        return d;
    // 15 significant digits: d.dddddddddddddde[+-]x
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string s(buf);
    size_t e = s.find('e');
    std::string mantissa = s.substr(0, 1) + s.substr(2, e - 2);
    int exponent = std::atoi(s.c_str() + e + 1);
    u128 digits = 0;
    for (char c : mantissa)
        digits = digits * 10 + static_cast<unsigned>(c - '0');
    int scale = 14 - exponent;
    if (scale < 0)
    {
        // Keeps the power of ten within 128 bits. The division below then tests the product before
        // it is formed, so the multiplication cannot wrap.
        if (-scale > 28)
            RaiseOverflow();
        u128 p = Pow10(-scale);
        if (digits > g_maxDecimal / p)
            RaiseOverflow();
        digits *= p;
        scale = 0;
    }
    while (scale > 28)
    {
        // Beyond the 28 places of the decimal: round the digits that drop off, half away from zero.
        u128 r = digits % 10;
        digits /= 10;
        if (r >= 5)
            ++digits;
        --scale;
    }
    // Only zeros after the point are dropped; 100 ends as 100 with scale 0, not as 1.
    while (scale > 0 && digits % 10 == 0)
    {
        digits /= 10;
        --scale;
    }
    // A tiny value such as 1e-40 loses all its digits above; returning the untouched d gives zero
    // without scale or sign.
    if (digits == 0)
        return d;
    SetU128(d, digits);
    d.nScale = static_cast<std::uint8_t>(scale);
    d.bNegative = value < 0;
    return d;
}

// Reads digit by digit without going through a double, so every digit is kept. Trailing zeros
// count as scale: "1.50" gives 150 with scale 2. A point may lead or end the text, but a second
// one or an exponent is a mismatch.
CDecimal CDecimal::FromString(const CString& text)
{
    std::string s = Trimmed(text);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    u128 digits = 0;
    int scale = 0;
    bool seenPoint = false;
    bool anyDigit = false;
    for (; i < s.size(); ++i)
    {
        char c = s[i];
        if (c == '.' && !seenPoint)
        {
            seenPoint = true;
            continue;
        }
        if (c < '0' || c > '9')
            RaiseMismatch("不是数字");
        anyDigit = true;
        digits = digits * 10 + static_cast<unsigned>(c - '0');
        // Checked after each digit, so digits is below 2^96 before the next multiplication by 10
        // and cannot overflow u128.
        if (digits > g_maxDecimal)
            RaiseOverflow();
        if (seenPoint)
            ++scale;
    }
    if (!anyDigit)
        RaiseMismatch("不是数字");
    if (scale > 28)
        RaiseOverflow();
    CDecimal d;
    SetU128(d, digits);
    d.nScale = static_cast<std::uint8_t>(scale);
    d.bNegative = negative && digits != 0;
    return d;
}

CString CDecimal::ToString() const
{
    u128 v = ToU128(*this);
    std::string digits;
    // Runs at least once, so that zero yields the digit "0".
    do
    {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v != 0);
    // Pads so that a digit stands before the point: 5 with scale 2 becomes "005" and then "0.05".
    if (static_cast<int>(digits.size()) <= nScale)
        digits.insert(0, static_cast<size_t>(nScale) + 1 - digits.size(), '0');
    if (nScale > 0)
        digits.insert(digits.size() - nScale, 1, '.');
    if (bNegative && !IsZero())
        digits.insert(digits.begin(), '-');
    return CString(digits);
}

double CDecimal::ToDouble() const
{
    // strtod rounds the exact decimal text correctly, which no sum of scaled parts does.
    return std::strtod(ToString().GetString(), nullptr);
}

// ---- CDbVariant ----

CDbVariant CDbVariant::MakeNull()
{
    CDbVariant v;
    v.m_kind = Null;
    return v;
}

// Each constructor fills only the field of its kind; the others keep their defaults, so read a
// field only after checking m_kind.
CDbVariant::CDbVariant(long long n) : m_kind(Integer), m_int(n) {}

CDbVariant::CDbVariant(double d) : m_kind(Double), m_double(d) {}

CDbVariant::CDbVariant(const CString& s) : m_kind(Text), m_text(s) {}

CDbVariant::CDbVariant(const char* psz) : m_kind(Text), m_text(psz) {}

CDbVariant::CDbVariant(const CDecimal& dec) : m_kind(Decimal), m_decimal(dec) {}

namespace
{
// Takes the fields as arguments because a free function cannot reach the variant's private
// members; v supplies only the kind. The result lies within lo..hi, so AsShort and AsLong can cast
// it without loss.
std::int64_t NarrowedInteger(const CDbVariant& v, std::int64_t n, double d, const CDecimal& dec,
                             const CString& text, std::int64_t lo, std::int64_t hi)
{
    switch (v.GetKind())
    {
    case CDbVariant::Integer:
        if (n < lo || n > hi)
            RaiseOverflow();
        return n;
    case CDbVariant::Double:
        return RoundedInRange(d, lo, hi);
    case CDbVariant::Decimal:
        return DecimalRounded(dec, lo, hi);
    case CDbVariant::Text:
    {
        bool isInteger = false;
        std::int64_t pn = 0;
        double pd = 0;
        if (!ParseNumber(text, isInteger, pn, pd))
            RaiseMismatch("文本不是数字");
        // Integer text skips the double path and so stays exact beyond 2^53; text such as "2.5" is
        // rounded like a double and gives 2.
        if (isInteger)
        {
            if (pn < lo || pn > hi)
                RaiseOverflow();
            return pn;
        }
        return RoundedInRange(pd, lo, hi);
    }
    case CDbVariant::Null:
        RaiseMismatch("字段为空值");
    case CDbVariant::Empty:
    default:
        RaiseMismatch("字段没有值");
    }
}
} // namespace

std::int16_t CDbVariant::AsShort() const
{
    return static_cast<std::int16_t>(NarrowedInteger(*this, m_int, m_double, m_decimal, m_text,
                                                     std::numeric_limits<std::int16_t>::min(),
                                                     std::numeric_limits<std::int16_t>::max()));
}

std::int32_t CDbVariant::AsLong() const
{
    return static_cast<std::int32_t>(NarrowedInteger(*this, m_int, m_double, m_decimal, m_text,
                                                     std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
}

std::int64_t CDbVariant::AsInt64() const
{
    return NarrowedInteger(*this, m_int, m_double, m_decimal, m_text,
                           std::numeric_limits<std::int64_t>::min(),
                           std::numeric_limits<std::int64_t>::max());
}

double CDbVariant::AsDouble() const
{
    switch (m_kind)
    {
    case Integer:
        // Integers beyond 2^53 in magnitude may be rounded to a nearby double.
        return static_cast<double>(m_int);
    case Double:
        return m_double;
    case Decimal:
        return m_decimal.ToDouble();
    case Text:
    {
        bool isInteger = false;
        std::int64_t n = 0;
        double d = 0;
        if (!ParseNumber(m_text, isInteger, n, d))
            RaiseMismatch("文本不是数字");
        return isInteger ? static_cast<double>(n) : d;
    }
    case Null:
        RaiseMismatch("字段为空值");
    case Empty:
    default:
        RaiseMismatch("字段没有值");
    }
}

// Does not raise on a missing value: null and empty both read as "", so a caller that must tell
// them apart from empty text checks the kind first.
CString CDbVariant::AsString() const
{
    switch (m_kind)
    {
    case Integer:
        return CString::Formatted("%lld", static_cast<long long>(m_int));
    case Double:
        return CString::Formatted("%.15g", m_double);
    case Decimal:
        return m_decimal.ToString();
    case Text:
        return m_text;
    case Null:
    case Empty:
    default:
        return CString();
    }
}

CDecimal CDbVariant::AsDecimal() const
{
    switch (m_kind)
    {
    case Integer:
        return CDecimal::FromInt64(m_int);
    case Double:
        return CDecimal::FromDouble(m_double);
    case Decimal:
        return m_decimal;
    case Text:
        // Text is parsed by FromString, not ParseNumber, so "1e5" is a mismatch here although
        // AsDouble accepts it.
        return CDecimal::FromString(m_text);
    case Null:
        RaiseMismatch("字段为空值");
    case Empty:
    default:
        RaiseMismatch("字段没有值");
    }
}

bool CDbVariant::operator==(const CDbVariant& o) const
{
    // No conversion between kinds: integer 1 and double 1.0 are unequal. Two nulls are equal here,
    // unlike in SQL.
    if (m_kind != o.m_kind)
        return false;
    switch (m_kind)
    {
    case Integer:
        return m_int == o.m_int;
    case Double:
        return m_double == o.m_double;
    case Text:
        return m_text == o.m_text;
    case Decimal:
        return m_decimal == o.m_decimal;
    case Empty:
    case Null:
    default:
        return true;
    }
}
