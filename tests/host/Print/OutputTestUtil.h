#pragma once
// Helpers for the output tests: a fresh folder per test, and running the command-line readers
// (pdftotext, unzip) whose output the tests check.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace outtest
{
// A folder of the test's own, removed with everything in it when the object goes.
class CTempFolder
{
public:
    explicit CTempFolder(const std::string& sName)
        : m_path(std::filesystem::temp_directory_path() /
                 ("invest-out-" + std::to_string(getpid()) + "-" + sName))
    {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~CTempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    operator const std::filesystem::path&() const { return m_path; }
    std::filesystem::path operator/(const std::string& s) const { return m_path / s; }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline std::string Quote(const std::string& s)
{
    std::string out = "'";
    for (char ch : s)
        out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

// Standard output of a shell command; the exit status in *pStatus.
inline std::string Capture(const std::string& sCommand, int* pStatus = nullptr)
{
    std::string out;
    FILE* pipe = ::popen(sCommand.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int nStatus = ::pclose(pipe);
    if (pStatus)
        *pStatus = nStatus;
    return out;
}

inline bool HaveTool(const std::string& sTool)
{
    int nStatus = -1;
    Capture("command -v " + sTool + " >/dev/null 2>&1", &nStatus);
    return nStatus == 0;
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Names in a folder, for "nothing else was left behind" checks.
inline int CountEntries(const std::filesystem::path& dir)
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}
} // namespace outtest
