#include "platform/data/Profile.h"

#include "platform/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// One line of the file as it stands, with what it means; lines that are not sections or keys
// (comments, blanks, anything else) are kept as they are.
struct CIniLine
{
    enum Kind
    {
        Other,
        Section,
        Key,
    };
    Kind kind = Other;
    std::string text;  // without its line end
    std::string name;  // section or key name, trimmed
    std::string value; // key value, trimmed
};

struct CIniFile
{
    std::vector<CIniLine> lines;
    std::string eol = "\n";
    bool finalEol = true;
};

std::string Trim(const std::string& s)
{
    const char* blanks = " \t\r\n\v\f";
    size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

bool SameName(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

CIniLine ParseLine(const std::string& text)
{
    CIniLine line;
    line.text = text;
    std::string t = Trim(text);
    if (t.empty() || t[0] == ';')
        return line;
    if (t[0] == '[')
    {
        size_t close = t.find(']');
        line.kind = CIniLine::Section;
        line.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return line;
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos)
        return line;
    line.kind = CIniLine::Key;
    line.name = Trim(t.substr(0, eq));
    line.value = Trim(t.substr(eq + 1));
    return line;
}

// False only when the file exists but cannot be read; a missing file reads as empty.
bool ReadIni(const char* path, CIniFile& ini)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return errno == ENOENT;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string content = buffer.str();
    if (content.find("\r\n") != std::string::npos)
        ini.eol = "\r\n";
    ini.finalEol = content.empty() || content.back() == '\n';
    size_t start = 0;
    while (start < content.size())
    {
        size_t end = content.find('\n', start);
        std::string text = content.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        ini.lines.push_back(ParseLine(text));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

// Index of the first section line of that name, or -1. A byte-order mark before the first line is
// not part of the section name.
int FindSection(const CIniFile& ini, const char* section)
{
    for (size_t i = 0; i < ini.lines.size(); ++i)
    {
        const CIniLine& line = ini.lines[i];
        if (line.kind != CIniLine::Section)
            continue;
        if (SameName(line.name, section))
            return static_cast<int>(i);
    }
    return -1;
}

// One past the last line of the section that starts at index.
int SectionEnd(const CIniFile& ini, int index)
{
    int i = index + 1;
    while (i < static_cast<int>(ini.lines.size()) &&
           ini.lines[static_cast<size_t>(i)].kind != CIniLine::Section)
        ++i;
    return i;
}

int FindKey(const CIniFile& ini, int section, const char* key)
{
    int end = SectionEnd(ini, section);
    for (int i = section + 1; i < end; ++i)
    {
        const CIniLine& line = ini.lines[static_cast<size_t>(i)];
        if (line.kind == CIniLine::Key && SameName(line.name, key))
            return i;
    }
    return -1;
}

void StripBom(CIniFile& ini)
{
    if (!ini.lines.empty() && ini.lines[0].text.rfind("\xEF\xBB\xBF", 0) == 0)
    {
        CIniLine reparsed = ParseLine(ini.lines[0].text.substr(3));
        ini.lines[0].kind = reparsed.kind;
        ini.lines[0].name = reparsed.name;
        ini.lines[0].value = reparsed.value;
    }
}

// The value with one pair of matching quotes around it removed.
std::string Unquoted(const std::string& v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

DWORD CopyOut(const std::string& text, char* buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// A list of names, each ended by a null, the whole ended by a second null; truncated as Windows does.
DWORD CopyOutList(const std::vector<std::string>& names, char* buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    if (size == 1)
    {
        buffer[0] = '\0';
        return 0;
    }
    DWORD used = 0;
    for (const std::string& name : names)
    {
        for (char c : name)
        {
            if (used + 2 >= size)
            {
                buffer[used] = '\0';
                buffer[used + 1] = '\0';
                return size - 2;
            }
            buffer[used++] = c;
        }
        if (used + 2 >= size)
        {
            buffer[used] = '\0';
            buffer[used + 1] = '\0';
            return size - 2;
        }
        buffer[used++] = '\0';
    }
    buffer[used] = '\0';
    if (names.empty() && used + 1 < size)
        buffer[used + 1] = '\0';
    return used;
}

bool FindValue(const CIniFile& ini, const char* section, const char* key, std::string& value)
{
    int s = FindSection(ini, section);
    if (s < 0)
        return false;
    int k = FindKey(ini, s, key);
    if (k < 0)
        return false;
    value = Unquoted(ini.lines[static_cast<size_t>(k)].value);
    return true;
}

// The file a path names, through any symbolic links (so that a link stays a link when the file it
// names is replaced).
std::filesystem::path ResolveTarget(const std::string& requestedPath)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(requestedPath);
    for (int nHops = 0; nHops < 40 && fs::is_symlink(target, ec); ++nHops)
    {
        fs::path next = fs::read_symlink(target, ec);
        if (ec)
            break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

// Holds a lock on the settings file's folder for one read, change and replace (the file itself is
// replaced, so it cannot carry the lock, and a lock file would be one more file beside it). An
// advisory lock: every writer of this module takes it; it goes with the process, so a killed writer
// holds nothing.
class CWriteLock
{
public:
    explicit CWriteLock(const std::filesystem::path& target)
    {
        const std::filesystem::path folder = target.parent_path();
        std::error_code ec;
        if (!folder.empty())
            std::filesystem::create_directories(folder, ec);
        m_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            return;
        while (::flock(m_fd, LOCK_EX) != 0)
        {
            if (errno != EINTR)
            {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~CWriteLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    CWriteLock(const CWriteLock&) = delete;
    CWriteLock& operator=(const CWriteLock&) = delete;
    bool IsHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// A file that exists and may not be written: refused, as the system refuses it, rather than replaced.
bool IsReadOnly(const std::filesystem::path& target)
{
    struct stat st;
    if (::stat(target.c_str(), &st) != 0)
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0;
}

// Replaces the file in one step: a reader, or a crash at any moment, sees the old file or the new one.
bool ReplaceFile(const std::string& resolvedPath, const std::string& content)
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(resolvedPath).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, ec);
    CString sError;
    return CAtomicFile::WriteWhole(resolvedPath.c_str(), content, CAtomicFile::Replace, sError);
}

std::string Serialize(const CIniFile& ini)
{
    std::string out;
    for (size_t i = 0; i < ini.lines.size(); ++i)
    {
        out += ini.lines[i].text;
        if (i + 1 < ini.lines.size() || ini.finalEol)
            out += ini.eol;
    }
    return out;
}
} // namespace

DWORD GetPrivateProfileStringA(const char* lpAppName, const char* lpKeyName, const char* lpDefault,
                               char* lpReturnedString, DWORD nSize, const char* lpFileName)
{
    CIniFile ini;
    if (lpFileName)
        ReadIni(lpFileName, ini);
    StripBom(ini);
    if (!lpAppName)
    {
        std::vector<std::string> names;
        for (const CIniLine& line : ini.lines)
            if (line.kind == CIniLine::Section)
                names.push_back(line.name);
        return CopyOutList(names, lpReturnedString, nSize);
    }
    if (!lpKeyName)
    {
        std::vector<std::string> names;
        int s = FindSection(ini, lpAppName);
        if (s >= 0)
        {
            int end = SectionEnd(ini, s);
            for (int i = s + 1; i < end; ++i)
                if (ini.lines[static_cast<size_t>(i)].kind == CIniLine::Key)
                    names.push_back(ini.lines[static_cast<size_t>(i)].name);
        }
        return CopyOutList(names, lpReturnedString, nSize);
    }
    std::string value;
    if (!FindValue(ini, lpAppName, lpKeyName, value))
    {
        // Windows drops trailing blanks of the default.
        value = lpDefault ? lpDefault : "";
        while (!value.empty() && value.back() == ' ')
            value.pop_back();
    }
    return CopyOut(value, lpReturnedString, nSize);
}

UINT GetPrivateProfileIntA(const char* lpAppName, const char* lpKeyName, int nDefault, const char* lpFileName)
{
    if (!lpAppName || !lpKeyName || !lpFileName)
        return static_cast<UINT>(nDefault);
    CIniFile ini;
    ReadIni(lpFileName, ini);
    StripBom(ini);
    std::string value;
    // A key without a value counts as missing.
    if (!FindValue(ini, lpAppName, lpKeyName, value) || value.empty())
        return static_cast<UINT>(nDefault);
    // The leading number of the value: optional sign, then decimal digits or 0x, 0o, 0b with their
    // digits; a value without any gives 0.
    const char* p = value.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    unsigned base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        base = 16, p += 2;
    else if (p[0] == '0' && (p[1] == 'o' || p[1] == 'O'))
        base = 8, p += 2;
    else if (p[0] == '0' && (p[1] == 'b' || p[1] == 'B'))
        base = 2, p += 2;
    std::uint32_t result = 0;
    for (;; ++p)
    {
        unsigned digit;
        char c = *p;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        if (digit >= base)
            break;
        result = result * base + digit; // wraps as the system's 32-bit conversion does
    }
    return negative ? 0u - result : result;
}

namespace
{
// The read, change and replace of one write, under the lock.
BOOL WriteUnderLock(const char* lpAppName, const char* lpKeyName, const char* lpString,
                    const char* lpFileName)
{
    CIniFile ini;
    if (!ReadIni(lpFileName, ini))
        return FALSE;
    CIniFile names = ini;
    StripBom(names);
    for (size_t i = 0; i < ini.lines.size(); ++i)
    {
        ini.lines[i].kind = names.lines[i].kind;
        ini.lines[i].name = names.lines[i].name;
        ini.lines[i].value = names.lines[i].value;
    }

    int s = FindSection(ini, lpAppName);
    if (!lpKeyName)
    {
        if (s < 0)
            return TRUE;
        ini.lines.erase(ini.lines.begin() + s, ini.lines.begin() + SectionEnd(ini, s));
        return ReplaceFile(lpFileName, Serialize(ini)) ? TRUE : FALSE;
    }
    if (!lpString)
    {
        int k = s < 0 ? -1 : FindKey(ini, s, lpKeyName);
        if (k < 0)
            return TRUE;
        ini.lines.erase(ini.lines.begin() + k);
        return ReplaceFile(lpFileName, Serialize(ini)) ? TRUE : FALSE;
    }

    // A value cannot hold a line end: it would make lines of its own.
    if (std::strpbrk(lpString, "\r\n") || std::strpbrk(lpKeyName, "\r\n=") ||
        std::strpbrk(lpAppName, "\r\n]"))
        return FALSE;
    CIniLine newLine = ParseLine(std::string(lpKeyName) + "=" + lpString);
    if (s < 0)
    {
        // A new section goes at the end, after a blank line when the file has content.
        if (!ini.lines.empty() && !Trim(ini.lines.back().text).empty())
            ini.lines.push_back(ParseLine(""));
        ini.lines.push_back(ParseLine(std::string("[") + lpAppName + "]"));
        ini.lines.push_back(newLine);
        ini.finalEol = true;
    }
    else
    {
        int k = FindKey(ini, s, lpKeyName);
        if (k >= 0)
        {
            // Keep the key as it was spelled; only the value changes.
            newLine = ParseLine(ini.lines[static_cast<size_t>(k)].name + "=" + lpString);
            ini.lines[static_cast<size_t>(k)] = newLine;
        }
        else
        {
            // After the section's last key, before the blank lines or comments that close it.
            int end = SectionEnd(ini, s);
            int at = s + 1;
            for (int i = s + 1; i < end; ++i)
                if (ini.lines[static_cast<size_t>(i)].kind == CIniLine::Key)
                    at = i + 1;
            ini.lines.insert(ini.lines.begin() + at, newLine);
            if (at == static_cast<int>(ini.lines.size()) - 1)
                ini.finalEol = true;
        }
    }
    return ReplaceFile(lpFileName, Serialize(ini)) ? TRUE : FALSE;
}
} // namespace

BOOL WritePrivateProfileStringA(const char* lpAppName, const char* lpKeyName, const char* lpString,
                                const char* lpFileName)
{
    if (!lpAppName || !lpFileName || !*lpFileName)
        return FALSE;
    const std::filesystem::path target = ResolveTarget(lpFileName);
    // Two programs that change the file at once each read, change and replace it in turn, so that
    // neither change is lost.
    CWriteLock lock(target);
    if (!lock.IsHeld() || IsReadOnly(target))
        return FALSE;
    return WriteUnderLock(lpAppName, lpKeyName, lpString, target.c_str());
}
