/*
 * Edits, searches and formats byte-based text held in a std::string. The formatting calls all go
 * through FormatV. The cutting calls return new objects, while the replace, insert, delete, trim
 * and case calls change the text in place. In the cutting, searching and editing calls a position
 * outside the text is clamped or gives an empty result, -1 or no change, not an error.
 */
#include "platform/String.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

void CString::FormatV(const char* pszFormat, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures. It uses up the va_list it is given, so it gets the copy and
    // args stays fresh for the second pass.
    int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    if (n < 0)
    {
        m_str.clear();
        return;
    }
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), pszFormat, args);
    // The text is built in buf first, so an argument may point into this string's own text. The
    // extra byte for the terminator is not copied.
    m_str.assign(buf.data(), static_cast<size_t>(n));
}

void CString::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormat(const char* pszFormat, ...)
{
    CString tail;
    va_list args;
    va_start(args, pszFormat);
    tail.FormatV(pszFormat, args);
    va_end(args);
    // After a format failure tail is empty, so the existing text stays as it was.
    m_str += tail.m_str;
}

CString CString::Formatted(const char* pszFormat, ...)
{
    CString s;
    va_list args;
    va_start(args, pszFormat);
    s.FormatV(pszFormat, args);
    va_end(args);
    return s;
}

CString CString::Left(int nCount) const
{
    if (nCount <= 0)
        return CString();
    return CString(m_str.substr(0, static_cast<size_t>(nCount)));
}

CString CString::Right(int nCount) const
{
    if (nCount <= 0)
        return CString();
    if (static_cast<size_t>(nCount) >= m_str.size())
        return *this;
    return CString(m_str.substr(m_str.size() - static_cast<size_t>(nCount)));
}

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const
{
    // A negative start moves to 0 without shortening nCount: Mid(-2, 3) of "abcdef" is "abc". A
    // count past the end is cut by substr, so Mid(4, 10) is "ef".
    if (nFirst < 0)
        nFirst = 0;
    if (nCount <= 0 || static_cast<size_t>(nFirst) >= m_str.size())
        return CString();
    return CString(m_str.substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount)));
}

int CString::Find(const char* pszSub, int nStart) const
{
    // A start equal to the length is allowed: an empty pszSub then matches at the end.
    if (nStart < 0 || static_cast<size_t>(nStart) > m_str.size())
        return -1;
    size_t pos = m_str.find(pszSub ? pszSub : "", static_cast<size_t>(nStart));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0 || static_cast<size_t>(nStart) > m_str.size())
        return -1;
    size_t pos = m_str.find(ch, static_cast<size_t>(nStart));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const
{
    size_t pos = m_str.rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Replace(const char* pszOld, const char* pszNew)
{
    std::string from = pszOld ? pszOld : "";
    std::string to = pszNew ? pszNew : "";
    if (from.empty())
        return 0;
    int count = 0;
    size_t pos = 0;
    while ((pos = m_str.find(from, pos)) != std::string::npos)
    {
        m_str.replace(pos, from.size(), to);
        // Skips the new text so that it is not searched again: "a" to "aa" turns "aba" into
        // "aabaa" with a count of 2, instead of looping for ever.
        pos += to.size();
        ++count;
    }
    return count;
}

int CString::Insert(int nIndex, const char* psz)
{
    nIndex = std::clamp(nIndex, 0, GetLength());
    m_str.insert(static_cast<size_t>(nIndex), psz ? psz : "");
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    if (nIndex >= 0 && nCount > 0 && nIndex < GetLength())
        m_str.erase(static_cast<size_t>(nIndex), static_cast<size_t>(nCount));
    return GetLength();
}

CString& CString::TrimLeft()
{
    size_t i = 0;
    // isspace needs a value in the range of unsigned char; UTF-8 bytes from 0x80 up may be
    // negative as plain char.
    while (i < m_str.size() && std::isspace(static_cast<unsigned char>(m_str[i])))
        ++i;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimRight()
{
    size_t n = m_str.size();
    while (n > 0 && std::isspace(static_cast<unsigned char>(m_str[n - 1])))
        --n;
    m_str.erase(n);
    return *this;
}

CString& CString::Trim()
{
    return TrimRight().TrimLeft();
}

CString& CString::MakeUpper()
{
    // Bytes of multi-byte UTF-8 characters are 0x80 or higher and fall outside this range, so they
    // stay intact.
    for (char& c : m_str)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return *this;
}

CString& CString::MakeLower()
{
    for (char& c : m_str)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return *this;
}
