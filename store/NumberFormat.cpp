/*
 * Builds number text from the magnitude first and puts the sign on last. FormatDouble lets
 * printf-style formatting round the value, while FormatDecimal produces the digits of a 96-bit
 * integer itself and places the point by the scale, so it does not round. Both share the helpers
 * for grouping and trimming, and YieldCellText puts a percentage from FormatDouble or a fixed text
 * into a cell.
 */
#include "store/NumberFormat.h"

#include <cmath>
#include <string>

namespace
{
// "," before every third digit left of the point (or of the end), never at the front.
void InsertThousands(std::string& sText)
{
    // Working leftwards from the point keeps the remaining insert positions valid: 1234567.8 gets
    // a comma at 4, then at 1.
    size_t nPoint = sText.find('.');
    int nEnd = static_cast<int>(nPoint == std::string::npos ? sText.size() : nPoint);
    for (int nAt = nEnd - 3; nAt > 0; nAt -= 3)
        sText.insert(static_cast<size_t>(nAt), 1, ',');
}

void TrimZeros(std::string& sText)
{
    // Without a point the zeros belong to the whole number, so 100 must stay 100.
    if (sText.find('.') == std::string::npos)
        return;
    while (!sText.empty() && sText.back() == '0')
        sText.pop_back();
    if (!sText.empty() && sText.back() == '.')
        sText.pop_back();
}

// Divides the 96-bit integer held in three 32-bit words (most significant first) by nDivisor in place;
// returns the remainder.
std::uint32_t DivideWords(std::uint32_t nWords[3], std::uint32_t nDivisor)
{
    std::uint64_t nRemainder = 0;
    for (int n = 0; n < 3; ++n)
    {
        // The carried remainder is below the divisor, so each quotient fits into 32 bits again.
        std::uint64_t nCurrent = (nRemainder << 32) | nWords[n];
        nWords[n] = static_cast<std::uint32_t>(nCurrent / nDivisor);
        nRemainder = nCurrent % nDivisor;
    }
    return static_cast<std::uint32_t>(nRemainder);
}
} // namespace

CString FormatDouble(double dValue, short nDecimals, bool bTrim, bool bThousands)
{
    bool bNegative = dValue < 0;
    if (bNegative)
        dValue = std::fabs(dValue);
    CString sFormatted;
    if (nDecimals >= 0)
    {
        CString sPattern;
        sPattern.Format("%%.%df", static_cast<int>(nDecimals));
        sFormatted.Format(sPattern.GetString(), dValue);
    }
    else
        sFormatted.Format("%f", dValue);
    std::string sText = sFormatted.str();
    if (bThousands)
        InsertThousands(sText);
    if (bTrim)
        TrimZeros(sText);
    // The sign waits until grouping is done: already in place, it would count as a digit and turn
    // -123 into -,123.
    if (bNegative)
        sText.insert(sText.begin(), '-');
    return CString(sText);
}

CString FormatDecimal(const CDecimal& decimal, short nDecimals, bool bTrim, bool bThousands)
{
    // Groups of four digits, the least significant first, by repeated division by 10000.
    std::uint32_t nWords[3] = {decimal.nHi32, static_cast<std::uint32_t>(decimal.nLo64 >> 32),
                               static_cast<std::uint32_t>(decimal.nLo64)};
    std::string sDigits;
    while (nWords[0] != 0 || nWords[1] != 0 || nWords[2] != 0)
    {
        std::uint32_t nGroup = DivideWords(nWords, 10000);
        // A group with more digits to its left needs its leading zeros: 10005 gives the remainder
        // 5, padded to 0005, then 1, which stays as it is.
        bool bInner = nWords[0] != 0 || nWords[1] != 0 || nWords[2] != 0;
        std::string sPart = std::to_string(nGroup);
        if (bInner)
            sPart.insert(0, 4 - sPart.size(), '0');
        sDigits.insert(0, sPart);
    }
    if (sDigits.empty())
        sDigits = "0";

    const int nScale = decimal.nScale;
    // Leaves at least one digit before the point: 5 with scale 2 becomes 005, then 0.05.
    if (static_cast<int>(sDigits.size()) <= nScale)
        sDigits.insert(0, static_cast<size_t>(nScale + 1) - sDigits.size(), '0');
    if (nScale != 0)
        sDigits.insert(sDigits.size() - static_cast<size_t>(nScale), 1, '.');
    if (bThousands)
        InsertThousands(sDigits);
    if (nDecimals >= 0)
    {
        if (nScale < nDecimals)
        {
            if (nScale == 0)
                sDigits += '.';
            sDigits.append(static_cast<size_t>(nDecimals - nScale), '0');
        }
        else if (nScale > nDecimals)
        {
            // Cutting 1.239 to two places drops one character; cutting it to none drops three and
            // leaves the point, which goes next.
            sDigits.erase(sDigits.size() - static_cast<size_t>(nScale - nDecimals));
            if (nDecimals == 0)
                sDigits.pop_back(); // the "."
        }
    }
    if (bTrim)
        TrimZeros(sDigits);
    if (decimal.bNegative)
        sDigits.insert(sDigits.begin(), '-');
    return CString(sDigits);
}

CString YieldCellText(double dYield, CInvestSerial::YieldOutcome outcome)
{
    switch (outcome)
    {
    case CInvestSerial::YieldOutcome::NothingToMeasure:
        return "-----";
    case CInvestSerial::YieldOutcome::NotComputable:
        return "无法计算";
    case CInvestSerial::YieldOutcome::AboveUpperBound:
        return "> 9,900.00%";
    case CInvestSerial::YieldOutcome::Solved:
        break;
    }
    // Reached for Solved; the other outcomes have returned above without looking at dYield.
    return FormatDouble(dYield * 100, 2, false, true) + "%";
}
