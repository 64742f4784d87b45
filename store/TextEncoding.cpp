/*
 * Decides whether a text is UTF-8 or GB18030 and turns the latter into UTF-8. One pass counts the
 * valid multi-byte sequences and the broken bytes, and only when the broken ones outnumber the
 * valid ones is a conversion through iconv tried. The caller's text is replaced only after the
 * whole of it has converted.
 */
#include "store/TextEncoding.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>

std::size_t Utf8SequenceLength(std::string_view s, std::size_t i)
{
    // Past the end this gives 0, which is no continuation byte, so a sequence cut short by the end
    // of the text yields length 0 without a bounds check in each branch.
    const auto byte = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    const unsigned c = byte(i);
    if (c < 0x80)
        return 1;
    const auto cont = [&](std::size_t k) { return (byte(k) & 0xC0) == 0x80; };
    // Starts at C2 because C0 and C1 could only begin overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF)
        return cont(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF)
    {
        // No overlong forms and no surrogates.
        const unsigned c1 = byte(i + 1);
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F))
            return 0;
        return cont(i + 1) && cont(i + 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4)
    {
        const unsigned c1 = byte(i + 1);
        // F0 followed by less than 90 would be overlong; F4 followed by more than 8F would lie
        // beyond U+10FFFF.
        if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
            return 0;
        return cont(i + 1) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    return 0;
}

namespace
{
bool ConvertFromGb18030(const std::string& sIn, std::string& sOut)
{
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    sOut.assign(sIn.size() * 2 + 16, '\0');
    char* pIn = const_cast<char*>(sIn.data());
    std::size_t nIn = sIn.size();
    char* pOut = sOut.data();
    std::size_t nOut = sOut.size();
    bool bOk = true;
    while (nIn > 0)
    {
        if (iconv(cd, &pIn, &nIn, &pOut, &nOut) != static_cast<std::size_t>(-1))
            continue;
        if (errno != E2BIG)
        {
            bOk = false; // a byte sequence GB18030 does not have, or one cut at the end
            break;
        }
        // Output full: iconv has moved both pointers past what it converted. The offset is taken
        // before the resize, which may move the buffer, and the loop then goes on from there.
        const std::size_t nDone = static_cast<std::size_t>(pOut - sOut.data());
        sOut.resize(sOut.size() * 2);
        pOut = sOut.data() + nDone;
        nOut = sOut.size() - nDone;
    }
    iconv_close(cd);
    if (bOk)
        sOut.resize(static_cast<std::size_t>(pOut - sOut.data()));
    return bOk;
}
} // namespace

CUtf8Count CountUtf8(std::string_view sText)
{
    CUtf8Count count;
    for (std::size_t i = 0; i < sText.size();)
    {
        // Runs of ASCII, the most of a movements file, eight bytes at a time.
        std::uint64_t nEight = 0;
        while (i + sizeof nEight <= sText.size() &&
               (std::memcpy(&nEight, sText.data() + i, sizeof nEight), (nEight & 0x8080808080808080ULL) == 0))
            i += sizeof nEight;
        if (i >= sText.size())
            break;
        if (static_cast<unsigned char>(sText[i]) < 0x80)
        {
            ++i;
            continue;
        }
        const std::size_t n = Utf8SequenceLength(sText, i);
        if (n == 0)
        {
            if (count.nBroken++ == 0)
                count.nFirstBad = i;
            // One byte only, so a valid sequence right after a broken byte is still found. E4 B8
            // 41 counts two broken bytes, then an ASCII letter.
            ++i;
            continue;
        }
        count.nValidWide += n > 1 ? 1 : 0;
        i += n;
    }
    return count;
}

bool DecodeToUtf8(std::string& sText, ETextEncoding& nRead, std::size_t& nBadOffset)
{
    // The GBK bytes D6 D0 CE C4 give 0 valid and 4 broken, so they are converted. Ten three-byte
    // characters with the last one cut to two bytes give 9 valid and 2 broken, so the text is
    // refused with nBadOffset 27.
    const CUtf8Count count = CountUtf8(sText);
    nRead = ETextEncoding::Utf8;
    nBadOffset = count.nFirstBad;
    const std::size_t nValidWide = count.nValidWide;
    const std::size_t nBroken = count.nBroken;
    if (nBroken == 0)
        return true;
    // In GBK text nearly every character is broken UTF-8; in UTF-8 that was cut, nearly none is.
    if (nValidWide >= nBroken)
        return false;
    std::string sConverted;
    if (!ConvertFromGb18030(sText, sConverted))
        return false;
    sText = std::move(sConverted);
    nRead = ETextEncoding::Gb18030;
    return true;
}
