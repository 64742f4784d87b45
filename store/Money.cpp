/*
 * Rounds converted sums to whole hundredths and writes amounts as text. Both text forms share one
 * helper that works on integers only, so no digit passes through a double.
 */
#include "store/Money.h"

#include "store/Schema.h"

#include <string>

namespace
{
CString Text(std::int64_t nHundredths, bool bGrouped)
{
    // Negating after the cast to unsigned keeps the lowest 64-bit value defined, as its magnitude
    // has no signed counterpart.
    const std::uint64_t nMagnitude = nHundredths < 0 ? 0 - static_cast<std::uint64_t>(nHundredths)
                                                     : static_cast<std::uint64_t>(nHundredths);
    std::string sWhole = std::to_string(nMagnitude / 100);
    if (bGrouped)
        for (int nAt = static_cast<int>(sWhole.size()) - 3; nAt > 0; nAt -= 3)
            sWhole.insert(static_cast<size_t>(nAt), 1, ',');
    return CString::Formatted("%s%s.%02llu", nHundredths < 0 ? "-" : "", sWhole.c_str(),
                              static_cast<unsigned long long>(nMagnitude % 100));
}
} // namespace

CMoney CMoney::FromConverted(__int128 nConverted)
{
    const __int128 nUnit = RATE_UNIT;
    // Half a unit is added to the magnitude because integer division cuts toward zero: with rates
    // in millionths, -2500000 becomes (2500000 + 500000) / 1000000 = 3, so -3.
    const __int128 nHalf = nUnit / 2;
    return CMoney(static_cast<std::int64_t>(nConverted < 0 ? -((-nConverted + nHalf) / nUnit)
                                                           : (nConverted + nHalf) / nUnit));
}

CString CMoney::PlainText() const
{
    return Text(m_nHundredths, false);
}

CString CMoney::GroupedText() const
{
    return Text(m_nHundredths, true);
}

CString CMoney::MaxText()
{
    return CMoney(MAX_HUNDREDTHS).GroupedText();
}
