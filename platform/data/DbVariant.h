#pragma once
// CDbVariant: one field value as the data access hands it over. It knows empty, null, integer,
// double, text and exact decimal (a 96-bit unsigned integer with a scale and a sign). Conversions to
// the caller's type raise a CStoreError when the value is null or does not fit, except that a null
// text reads as empty text.

#include "platform/String.h"

#include <cstdint>

struct CDecimal
{
    std::uint32_t nHi32 = 0; // bits 64..95 of the integer
    std::uint64_t nLo64 = 0; // bits 0..63
    std::uint8_t nScale = 0; // digits after the decimal point, 0..28
    bool bNegative = false;

    static CDecimal FromInt64(std::int64_t n);
    // An amount of the store (hundredths) as units: 123456 gives 1234.56 exactly.
    static CDecimal FromHundredths(std::int64_t hundredths);
    // Rounded to 15 significant digits, trailing zeros dropped. Raises STORE_E_OVERFLOW for a value
    // that is not finite or does not fit 96 bits.
    static CDecimal FromDouble(double d);
    // Plain decimal text ("-1234.5678", "+12", " 7 "); raises STORE_E_TYPEMISMATCH for anything else and
    // STORE_E_OVERFLOW beyond 96 bits or 28 digits after the point.
    static CDecimal FromString(const CString& text);

    double ToDouble() const;  // the nearest double
    CString ToString() const; // plain form, "-1234.5678"; zero never carries a sign
    bool IsZero() const { return nHi32 == 0 && nLo64 == 0; }

    // Same integer, scale and sign: 1.0 and 1 differ here, as they do in the variant.
    bool operator==(const CDecimal&) const = default;
};

class CDbVariant
{
public:
    enum Kind
    {
        Empty,
        Null,
        Integer,
        Double,
        Text,
        Decimal,
    };

    CDbVariant() = default; // empty
    static CDbVariant MakeNull();
    // long long, not std::int64_t: on this platform int64_t is long, and the two would clash.
    CDbVariant(long long n);
    CDbVariant(int n) : CDbVariant(static_cast<long long>(n)) {}
    CDbVariant(long n) : CDbVariant(static_cast<long long>(n)) {}
    CDbVariant(double d);
    CDbVariant(const CString& s);
    CDbVariant(const char* psz);
    CDbVariant(const CDecimal& dec);

    Kind GetKind() const { return m_kind; }
    bool IsEmpty() const { return m_kind == Empty; }
    bool IsNull() const { return m_kind == Null; }

    // Raise CStoreError (STORE_E_TYPEMISMATCH for null/empty or non-numeric text, STORE_E_OVERFLOW
    // out of range). Doubles convert to integers by rounding to nearest, as the framework's variant.
    std::int16_t AsShort() const;
    std::int32_t AsLong() const;
    std::int64_t AsInt64() const;
    double AsDouble() const;
    CString AsString() const;   // null and empty give ""; numbers in their plain decimal form
    CDecimal AsDecimal() const; // integers and decimals exactly; doubles to 15 significant digits

    bool operator==(const CDbVariant&) const;

private:
    Kind m_kind = Empty;
    std::int64_t m_int = 0;
    double m_double = 0.0;
    CString m_text;
    CDecimal m_decimal;
};
