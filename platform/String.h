/*
 * Wraps a std::string behind int lengths and positions and converts implicitly from and to C
 * strings. The constructors and operators that take a C string read null as empty text. The +
 * operators build a new string and += changes the left side. Equality, order and hash all read the
 * same m_str, so the type can serve as a key in ordered and hashed containers.
 */
#pragma once
// CString: the module's text type. It holds UTF-8; lengths and positions count bytes, as the
// framework's string counts its characters. Every text in the store and on screen is UTF-8.

#include <compare>
#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

class CString
{
public:
    CString() = default;
    CString(const char* psz) : m_str(psz ? psz : "") {}
    // Takes nLength bytes as they are, zero bytes included. A non-null pch must have that many
    // readable bytes, and nLength must not be negative.
    CString(const char* pch, int nLength) : m_str(pch ? std::string(pch, static_cast<size_t>(nLength)) : "")
    {
    }
    CString(const std::string& str) : m_str(str) {}
    CString(std::string&& str) : m_str(std::move(str)) {}
    CString(std::string_view str) : m_str(str) {}
    // A repeat count of zero or less gives an empty string.
    CString(char ch, int nRepeat = 1) : m_str(static_cast<size_t>(nRepeat > 0 ? nRepeat : 0), ch) {}

    // printf-style formatting; replaces the content.
    void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* pszFormat, va_list args);
    void AppendFormat(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    // A static function has no hidden this argument, hence positions 1 and 2 where the member
    // functions use 2 and 3.
    static CString Formatted(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and is
    // caught the same way.
    char GetAt(int nIndex) const { return m_str.at(static_cast<size_t>(nIndex)); }
    void SetAt(int nIndex, char ch) { m_str.at(static_cast<size_t>(nIndex)) = ch; }
    char operator[](int nIndex) const { return GetAt(nIndex); }

    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;

    // Byte position of the first match at or after nStart, or -1.
    int Find(const char* pszSub, int nStart = 0) const;
    int Find(char ch, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int Replace(const char* pszOld, const char* pszNew);
    int Insert(int nIndex, const char* psz);
    int Delete(int nIndex, int nCount = 1);

    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim();
    CString& MakeUpper(); // ASCII letters only
    CString& MakeLower();

    int Compare(const char* psz) const { return m_str.compare(psz ? psz : ""); }

    // The pointer belongs to this object: changing or destroying the string ends its validity.
    operator const char*() const { return m_str.c_str(); }
    const char* GetString() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

    CString& operator+=(const CString& s)
    {
        m_str += s.m_str;
        return *this;
    }
    CString& operator+=(const char* psz)
    {
        m_str += psz ? psz : "";
        return *this;
    }
    CString& operator+=(char ch)
    {
        m_str += ch;
        return *this;
    }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_str + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_str); }
    friend CString operator+(const CString& a, char b) { return CString(a.m_str + b); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.m_str == (b ? b : ""); }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b)
    {
        // Compares bytes as unsigned values, which for UTF-8 gives code point order, not a
        // language's alphabetical order.
        return a.m_str <=> b.m_str;
    }

private:
    std::string m_str;
};

template <> struct std::hash<CString>
{
    // Must hash the same text that operator== compares, so that equal strings have equal hashes.
    size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
