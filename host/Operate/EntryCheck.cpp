/*
 * Turns typed text into whole numbers of the smallest unit, and such numbers back into text. Each
 * parser runs its input through Normalise, splits it character by character and returns the first
 * fault it meets; amounts and rates leave the decimal, sign and range rules to ScaledValue. The
 * output argument is written only on the way to Ok, so a caller must look at the result first.
 */
#include "host/Operate/EntryCheck.h"

#include "platform/OleDateTime.h"
#include "store/DateNumber.h"
#include "store/Money.h"

#include <cstdint>
#include <string>

namespace
{
// Full-width digits and marks to ASCII, everything else unchanged.
std::string Normalise(const CString& sText)
{
    const std::string& in = sText.str();
    std::string out;
    for (size_t i = 0; i < in.size(); ++i)
    {
        const unsigned char c0 = static_cast<unsigned char>(in[i]);
        // U+FF01..U+FF5E are EF BC 81..EF BD 9E; U+3000 (ideographic blank) is E3 80 80.
        if (c0 == 0xEF && i + 2 < in.size())
        {
            const unsigned char c1 = static_cast<unsigned char>(in[i + 1]);
            const unsigned char c2 = static_cast<unsigned char>(in[i + 2]);
            unsigned cp = 0;
            if (c1 == 0xBC && c2 >= 0x81 && c2 <= 0xBF)
                cp = 0xFF00u + (c2 - 0x80u);
            else if (c1 == 0xBD && c2 >= 0x80 && c2 <= 0x9E)
                cp = 0xFF40u + (c2 - 0x80u);
            if (cp != 0)
            {
                // Full-width forms follow the order of ASCII from "!" on: "１" is EF BC 91, which
                // gives cp 0xFF11 and then 0x31, the digit "1". Together with the loop's own ++i,
                // the step below passes all three bytes.
                out += static_cast<char>(cp - 0xFF01u + 0x21u);
                i += 2;
                continue;
            }
        }
        if (c0 == 0xE3 && i + 2 < in.size() && static_cast<unsigned char>(in[i + 1]) == 0x80 &&
            static_cast<unsigned char>(in[i + 2]) == 0x80)
        {
            out += ' ';
            i += 2;
            continue;
        }
        out += static_cast<char>(c0);
    }
    // Trimming comes after the conversion, so full-width blanks at the ends go too. Blanks inside
    // the text stay and make the parsers refuse it.
    size_t b = out.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    size_t e = out.find_last_not_of(" \t");
    return out.substr(b, e - b + 1);
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// The checks an amount and a rate share once their text is split at the point: at most nDecimals
// decimals ("12.500" is still two), at most nWholeDigits whole digits (leading zeros do not count),
// above zero, and a count of the smallest unit that fits 32 bits.
EAmountCheck ScaledValue(bool bNegative, std::string whole, std::string fraction, size_t nDecimals,
                         size_t nWholeDigits, std::int64_t nMax, long& nUnits)
{
    while (fraction.size() > nDecimals && fraction.back() == '0')
        fraction.pop_back();
    if (fraction.size() > nDecimals)
        return EAmountCheck::TooManyDecimals;
    // Pads on the right, since decimals count from the point: "5" with two decimals becomes "50".
    // An empty fraction becomes "00", which stoll below can read.
    fraction.resize(nDecimals, '0');
    const size_t nFirst = whole.find_first_not_of('0');
    whole = nFirst == std::string::npos ? std::string() : whole.substr(nFirst);
    // The length is checked before stoll, so a long run of digits cannot overflow or throw. A
    // negative number too long to convert is still NotPositive, the same answer a short one gets
    // below.
    if (whole.size() > nWholeDigits)
        return bNegative ? EAmountCheck::NotPositive : EAmountCheck::OutOfRange;
    std::int64_t nScale = 1;
    for (size_t i = 0; i < nDecimals; ++i)
        nScale *= 10;
    const std::int64_t nValue = (whole.empty() ? 0 : std::stoll(whole)) * nScale + std::stoll(fraction);
    if (bNegative || nValue == 0)
        return EAmountCheck::NotPositive;
    if (nValue > nMax)
        return EAmountCheck::OutOfRange;
    nUnits = static_cast<long>(nValue);
    return EAmountCheck::Ok;
}
} // namespace

EAmountCheck ParseEntryAmount(const CString& sText, long& nHundredths)
{
    const std::string s = Normalise(sText);
    if (s.empty())
        return EAmountCheck::Empty;
    size_t pos = 0;
    bool bNegative = false;
    if (s[pos] == '-' || s[pos] == '+')
    {
        bNegative = s[pos] == '-';
        ++pos;
    }
    std::string whole;
    while (pos < s.size() && IsDigit(s[pos]))
        whole += s[pos++];
    // The first group has one to three digits and each comma needs exactly three after it:
    // "1,234,567" passes, "1234,567", "1,23" and "1,2345" do not. The commas are dropped, so whole
    // holds digits alone.
    if (pos < s.size() && s[pos] == ',')
    {
        if (whole.empty() || whole.size() > 3)
            return EAmountCheck::NotNumber;
        while (pos < s.size() && s[pos] == ',')
        {
            ++pos;
            for (int i = 0; i < 3; ++i, ++pos)
                if (pos >= s.size() || !IsDigit(s[pos]))
                    return EAmountCheck::NotNumber;
                else
                    whole += s[pos];
            if (pos < s.size() && IsDigit(s[pos]))
                return EAmountCheck::NotNumber;
        }
    }
    std::string fraction;
    bool bPoint = false;
    if (pos < s.size() && s[pos] == '.')
    {
        bPoint = true;
        ++pos;
        while (pos < s.size() && IsDigit(s[pos]))
            fraction += s[pos++];
    }
    // Anything left over, such as a letter or a second point, spoils the whole text. One side of
    // the point may be missing: "5." is 500 hundredths and ".5" is 50, but "." or a lone sign is
    // refused.
    if (pos != s.size() || (whole.empty() && fraction.empty()) ||
        (bPoint && whole.empty() && fraction.empty()))
        return EAmountCheck::NotNumber;
    return ScaledValue(bNegative, whole, fraction, 2, 12, CMoney::MAX_HUNDREDTHS, nHundredths);
}

// Works like ParseEntryAmount but knows no thousands groups, so a comma is NotNumber. "7.1234"
// becomes 7123400.
EAmountCheck ParseEntryRate(const CString& sText, long& nMillionths)
{
    const std::string s = Normalise(sText);
    if (s.empty())
        return EAmountCheck::Empty;
    size_t pos = 0;
    const bool bNegative = s[0] == '-';
    if (s[0] == '-' || s[0] == '+')
        ++pos;
    std::string whole, fraction;
    while (pos < s.size() && IsDigit(s[pos]))
        whole += s[pos++];
    if (pos < s.size() && s[pos] == '.')
        for (++pos; pos < s.size() && IsDigit(s[pos]);)
            fraction += s[pos++];
    if (pos != s.size() || (whole.empty() && fraction.empty()))
        return EAmountCheck::NotNumber;
    // Four whole digits would reach 9999.999999, but the 32-bit limit stops a rate earlier, at
    // 2147.483647.
    return ScaledValue(bNegative, whole, fraction, 6, 4, INT32_MAX, nMillionths);
}

CString FormatEntryRate(long nMillionths)
{
    std::string s = CString::Formatted("%ld.%06ld", nMillionths / 1000000, nMillionths % 1000000).str();
    // The six padded decimals guarantee a point, so the erase cannot reach zeros of the whole
    // part: 10000000 goes from "10.000000" to "10." and then "10".
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
        s.pop_back();
    return CString(s.c_str());
}

EDateCheck ParseEntryDate(const CString& sText, long& nDate)
{
    std::string s = Normalise(sText);
    if (s.empty())
        return EDateCheck::Empty;
    int parts[3] = {0, 0, 0};
    int nDigits[3] = {0, 0, 0};
    if (s.size() == 8 && s.find_first_not_of("0123456789") == std::string::npos)
    {
        parts[0] = std::stoi(s.substr(0, 4));
        parts[1] = std::stoi(s.substr(4, 2));
        parts[2] = std::stoi(s.substr(6, 2));
        nDigits[0] = 4;
        nDigits[1] = nDigits[2] = 2;
    }
    else
    {
        // "2005年3月15日" reads as the same three numbers with marks between them.
        const std::string marks[] = {"年", "月", "日"};
        bool bChinese = s.find(marks[0]) != std::string::npos;
        size_t pos = 0;
        char chSeparator = 0;
        for (int n = 0; n < 3; ++n)
        {
            // Stopping after five digits keeps the int from overflowing, yet still lets the digit
            // count below show that a part is too long.
            while (pos < s.size() && IsDigit(s[pos]) && nDigits[n] < 5)
            {
                parts[n] = parts[n] * 10 + (s[pos++] - '0');
                ++nDigits[n];
            }
            if (nDigits[n] == 0)
                return EDateCheck::BadFormat;
            if (bChinese)
            {
                // The marks after year and month are required, while the last may be left off:
                // "2005年3月15" is accepted.
                if (s.compare(pos, marks[n].size(), marks[n]) == 0)
                    pos += marks[n].size();
                else if (n < 2)
                    return EDateCheck::BadFormat;
            }
            else if (n < 2)
            {
                if (pos >= s.size() || (s[pos] != '-' && s[pos] != '/' && s[pos] != '.'))
                    return EDateCheck::BadFormat;
                // The first separator sets the one expected next, so "2005-3/15" is BadFormat.
                if (chSeparator != 0 && s[pos] != chSeparator)
                    return EDateCheck::BadFormat;
                chSeparator = s[pos++];
            }
        }
        if (pos != s.size())
            return EDateCheck::BadFormat;
    }
    if (nDigits[0] != 4 || nDigits[1] > 2 || nDigits[2] > 2)
        return EDateCheck::BadFormat;
    if (!COleDateTime::IsValidDate(parts[0], parts[1], parts[2]))
        return EDateCheck::NotCalendarDate;
    nDate = MakeDateNumber(parts[0], parts[1], parts[2]);
    return EDateCheck::Ok;
}

CString FormatEntryAmount(long nHundredths)
{
    // The sign is written apart from the digits, because -5 / 100 is 0 and would lose it: -5 gives
    // "-0.05". Where long has 32 bits, the 64-bit copy also lets its lowest value be negated
    // without overflow.
    const std::int64_t n = nHundredths;
    const std::int64_t a = n < 0 ? -n : n;
    return CString::Formatted("%s%lld.%02lld", n < 0 ? "-" : "", static_cast<long long>(a / 100),
                              static_cast<long long>(a % 100));
}

CString FormatEntryDate(long nDate)
{
    return DateNumberText(nDate);
}

CString MaxEntryAmountText()
{
    return CMoney::MaxText();
}
