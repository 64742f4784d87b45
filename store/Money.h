#pragma once
// CMoney: an amount of money as the store keeps it, in hundredths of the currency's unit, exact, in
// 64 bits. Amounts are added and compared as hundredths; they become a double of units only where a
// figure leaves for the yield engine or for a page's number format.

#include "platform/String.h"
#include "platform/data/Recordset.h"

#include <cstdint>

class CMoney
{
public:
    // The largest amount and balance the books hold: 999,999,999,999.99 (twelve digits before the
    // point), far beyond a household's wealth in any currency, and well inside what a double holds
    // to the cent, so that every figure the engine gets is the amount itself.
    static constexpr std::int64_t MAX_HUNDREDTHS = 99'999'999'999'999;

    constexpr CMoney() = default;
    constexpr explicit CMoney(std::int64_t nHundredths) : m_nHundredths(nHundredths) {}

    // A sum of hundredths times rates in millionths (a converted amount, exact in 128 bits) rounded
    // once to the cent, halves away from zero.
    static CMoney FromConverted(__int128 nHundredthsTimesMillionths);

    constexpr std::int64_t Hundredths() const { return m_nHundredths; }
    // Units as a double, for the yield engine and the pages' number formats: hundredths × 0.01.
    constexpr double ToUnits() const { return static_cast<double>(m_nHundredths) * 0.01; }
    // Within ±MAX_HUNDREDTHS.
    constexpr bool IsInRange() const { return IsInRange(m_nHundredths); }
    static constexpr bool IsInRange(std::int64_t n) { return n >= -MAX_HUNDREDTHS && n <= MAX_HUNDREDTHS; }
    constexpr bool IsZero() const { return m_nHundredths == 0; }

    // "1234.56", "-0.05": the form files and messages use, which reads back unchanged.
    CString PlainText() const;
    // "1,234.56": with thousands separators, as limits are shown in messages.
    CString GroupedText() const;
    // The largest amount as messages show it: "999,999,999,999.99".
    static CString MaxText();

    constexpr CMoney operator-() const { return CMoney(-m_nHundredths); }
    constexpr CMoney operator+(CMoney o) const { return CMoney(m_nHundredths + o.m_nHundredths); }
    constexpr CMoney operator-(CMoney o) const { return CMoney(m_nHundredths - o.m_nHundredths); }
    CMoney& operator+=(CMoney o)
    {
        m_nHundredths += o.m_nHundredths;
        return *this;
    }
    CMoney& operator-=(CMoney o)
    {
        m_nHundredths -= o.m_nHundredths;
        return *this;
    }
    constexpr auto operator<=>(const CMoney&) const = default;

private:
    std::int64_t m_nHundredths = 0;
};

// An amount or balance column of the current row, read in its full width.
inline CMoney MoneyField(const CRecordset& rs, const char* pszName)
{
    return CMoney(rs.GetCollect(pszName).AsInt64());
}
