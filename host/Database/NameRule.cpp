/*
 * Walks a name one UTF-8 sequence at a time and answers the first fault, so length is judged only
 * after every character has passed.
 */
#include "host/Database/NameRule.h"

#include "store/TextEncoding.h"

CString NameFault(const std::string& sName, const char* pszWhat)
{
    if (sName.empty())
        return CString::Formatted("%s不能为空。", pszWhat);
    // Counts characters, not bytes: 100 Chinese characters of three bytes each still pass.
    int nChars = 0;
    for (std::size_t i = 0; i < sName.size(); ++nChars)
    {
        const std::size_t n = Utf8SequenceLength(sName, i);
        if (n == 0)
            return CString::Formatted("%s不是有效的 UTF-8 文字。", pszWhat);
        // U+0085 is C2 85 and is refused; U+00A0 is C2 A0 and passes.
        const unsigned char c = static_cast<unsigned char>(sName[i]);
        // C0 controls (a NUL, a line break, a tab), DEL and the C1 controls (U+0080..U+009F).
        if (c < 0x20 || c == 0x7F || (c == 0xC2 && static_cast<unsigned char>(sName[i + 1]) < 0xA0))
            return CString::Formatted("%s中不能有换行、制表符或其它控制字符。", pszWhat);
        i += n;
    }
    if (nChars > kMaxNameChars)
        return CString::Formatted("%s不能超过 %d 个字（现有 %d 个）。", pszWhat, kMaxNameChars, nChars);
    return CString();
}
