#include "host/Export/CellFigure.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace
{
bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// Characters that belong to the figure itself or that mark a text as more than a figure, and so
// can never be part of a sign or unit around it.
bool IsAffixByte(unsigned char ch)
{
    if (ch >= 0x80)
        return true; // part of a non-ASCII character: "¥", "元", "€"
    if (IsDigit(static_cast<char>(ch)) || ch <= ' ' || ch == 0x7f)
        return false;
    switch (ch)
    {
    case '-':
    case '+':
    case '.':
    case ',':
    case '%':
    case '[':
    case ']':
    case '(':
    case ')':
    case '"':
    case '\\':
    case ';':
    case '@':
    case '*':
    case '_':
        return false;
    default:
        return true;
    }
}

// Takes a sign or unit of at most four characters at pos; empty when there is none.
std::string_view TakeAffix(std::string_view s, size_t& pos)
{
    const size_t nStart = pos;
    int nChars = 0;
    while (pos < s.size() && IsAffixByte(static_cast<unsigned char>(s[pos])))
    {
        if ((static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80)
            ++nChars;
        if (nChars > 4)
        {
            pos = nStart;
            return {};
        }
        ++pos;
    }
    return s.substr(nStart, pos - nStart);
}

size_t TakeBlanks(std::string_view s, size_t& pos)
{
    const size_t nStart = pos;
    while (pos < s.size() && s[pos] == ' ')
        ++pos;
    return pos - nStart;
}

// A sign the spreadsheet shows as it stands; anything else goes in quotes.
std::string FormatLiteral(std::string_view affix)
{
    if (affix == "$" || affix == "¥" || affix == "€" || affix == "£")
        return std::string(affix);
    return "\"" + std::string(affix) + "\"";
}
} // namespace

bool ParseCellFigure(const CString& sText, CCellFigure& figure)
{
    std::string_view s(sText.GetString(), static_cast<size_t>(sText.GetLength()));
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);

    size_t pos = 0;
    bool bNegative = false;
    if (pos < s.size() && s[pos] == '-')
    {
        bNegative = true;
        ++pos;
    }
    const std::string_view prefix = TakeAffix(s, pos);
    const size_t nPrefixBlanks = prefix.empty() ? 0 : TakeBlanks(s, pos);
    if (!prefix.empty() && !bNegative && pos < s.size() && s[pos] == '-')
    {
        bNegative = true; // "¥-12.00"
        ++pos;
    }

    // Whole part: plain digits, or groups of three behind a first group of one to three.
    std::string digits;
    bool bGrouped = false;
    while (pos < s.size() && IsDigit(s[pos]))
        digits += s[pos++];
    if (digits.empty())
        return false;
    if (pos < s.size() && s[pos] == ',')
    {
        if (digits.size() > 3)
            return false;
        while (pos < s.size() && s[pos] == ',')
        {
            ++pos;
            for (int i = 0; i < 3; ++i)
            {
                if (pos >= s.size() || !IsDigit(s[pos]))
                    return false;
                digits += s[pos++];
            }
        }
        if (pos < s.size() && IsDigit(s[pos]))
            return false;
        bGrouped = true;
    }
    const size_t nIntDigits = digits.size();

    int nDecimals = 0;
    std::string fraction;
    if (pos < s.size() && s[pos] == '.')
    {
        ++pos;
        while (pos < s.size() && IsDigit(s[pos]))
            fraction += s[pos++];
        if (fraction.empty())
            return false;
        nDecimals = static_cast<int>(fraction.size());
    }

    bool bPercent = false;
    std::string_view suffix;
    size_t nSuffixBlanks = 0;
    if (pos < s.size() && s[pos] == '%')
    {
        if (!prefix.empty())
            return false;
        bPercent = true;
        ++pos;
    }
    else if (prefix.empty())
    {
        const size_t nMark = pos;
        nSuffixBlanks = TakeBlanks(s, pos);
        suffix = TakeAffix(s, pos);
        if (suffix.empty())
            pos = nMark;
    }
    if (pos != s.size())
        return false;

    // More digits than a double keeps would change the figure.
    size_t nSignificant = 0;
    bool bLeading = true;
    for (char ch : digits + fraction)
    {
        if (bLeading && ch == '0')
            continue;
        bLeading = false;
        ++nSignificant;
    }
    if (nSignificant > 15)
        return false;

    std::string number = digits;
    if (!fraction.empty())
        number += "." + fraction;
    if (bPercent)
        number += "e-2"; // exact decimal shift: 12.34% is the double nearest 0.1234
    double dValue = std::strtod(number.c_str(), nullptr);
    if (bNegative && dValue != 0.0)
        dValue = -dValue;

    // Thousands separators as the text has them; an amount below 1000 looks the same either way,
    // so it takes the grouped form that its column's larger amounts have (percentages do not).
    std::string pattern = (bGrouped || (nIntDigits <= 3 && !bPercent)) ? "#,##0" : "0";
    if (nDecimals > 0)
        pattern += "." + std::string(static_cast<size_t>(nDecimals), '0');
    if (bPercent)
        pattern += "%";
    if (!prefix.empty())
        pattern = FormatLiteral(prefix) + (nPrefixBlanks > 0 ? " " : "") + pattern;
    if (!suffix.empty())
        pattern += (nSuffixBlanks > 0 ? " " : "") + FormatLiteral(suffix);

    figure.dValue = dValue;
    figure.sNumFormat = CString(pattern);
    return true;
}
