#include "store/NumberFormat.h"

#include <cmath>
#include <string>

namespace
{
// "," before every third digit left of the point (or of the end), never at the front.
void InsertThousands(std::string& text)
{
    size_t point = text.find('.');
    int p = static_cast<int>(point == std::string::npos ? text.size() : point);
    for (int at = p - 3; at > 0; at -= 3)
        text.insert(static_cast<size_t>(at), 1, ',');
}

void TrimZeros(std::string& text)
{
    if (text.find('.') == std::string::npos)
        return;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
}

// Divides the 96-bit integer held in three 32-bit words (most significant first) by d in place;
// returns the remainder.
std::uint32_t DivideWords(std::uint32_t words[3], std::uint32_t d)
{
    std::uint64_t remainder = 0;
    for (int i = 0; i < 3; ++i)
    {
        std::uint64_t current = (remainder << 32) | words[i];
        words[i] = static_cast<std::uint32_t>(current / d);
        remainder = current % d;
    }
    return static_cast<std::uint32_t>(remainder);
}
} // namespace

CString FormatDouble(double value, short decimals, bool trim, bool thousands)
{
    bool negative = value < 0;
    if (negative)
        value = std::fabs(value);
    CString text;
    if (decimals >= 0)
    {
        CString pattern;
        pattern.Format("%%.%df", static_cast<int>(decimals));
        text.Format(pattern.GetString(), value);
    }
    else
        text.Format("%f", value);
    std::string s = text.str();
    if (thousands)
        InsertThousands(s);
    if (trim)
        TrimZeros(s);
    if (negative)
        s.insert(s.begin(), '-');
    return CString(s);
}

CString FormatDecimal(const CDecimal& value, short decimals, bool trim, bool thousands)
{
    // Groups of four digits, the least significant first, by repeated division by 10000.
    std::uint32_t words[3] = {value.nHi32, static_cast<std::uint32_t>(value.nLo64 >> 32),
                              static_cast<std::uint32_t>(value.nLo64)};
    std::string digits;
    while (words[0] != 0 || words[1] != 0 || words[2] != 0)
    {
        std::uint32_t group = DivideWords(words, 10000);
        bool inner = words[0] != 0 || words[1] != 0 || words[2] != 0;
        std::string part = std::to_string(group);
        if (inner)
            part.insert(0, 4 - part.size(), '0');
        digits.insert(0, part);
    }
    if (digits.empty())
        digits = "0";

    const int scale = value.nScale;
    if (static_cast<int>(digits.size()) <= scale)
        digits.insert(0, static_cast<size_t>(scale + 1) - digits.size(), '0');
    if (scale != 0)
        digits.insert(digits.size() - static_cast<size_t>(scale), 1, '.');
    if (thousands)
        InsertThousands(digits);
    if (decimals >= 0)
    {
        if (scale < decimals)
        {
            if (scale == 0)
                digits += '.';
            digits.append(static_cast<size_t>(decimals - scale), '0');
        }
        else if (scale > decimals)
        {
            digits.erase(digits.size() - static_cast<size_t>(scale - decimals));
            if (decimals == 0)
                digits.pop_back(); // the "."
        }
    }
    if (trim)
        TrimZeros(digits);
    if (value.bNegative)
        digits.insert(digits.begin(), '-');
    return CString(digits);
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
    return FormatDouble(dYield * 100, 2, false, true) + "%";
}
