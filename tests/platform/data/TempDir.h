/*
 * Gives a test its own folder tied to the lifetime of one object, with helpers to read and write
 * whole files in binary mode.
 */
#pragma once
// A fresh folder per test, removed with everything in it afterwards.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <stdlib.h>

class CTempDir
{
public:
    CTempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "invest-test-XXXXXX").string();
        // mkdtemp overwrites the X's in place and returns the same buffer, so the name must be
        // copied before pattern goes out of scope.
        char* made = ::mkdtemp(pattern.data());
        m_path = made ? made : "";
    }
    ~CTempDir()
    {
        // The error_code overload reports a failed removal without throwing from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string File(const char* name) const { return (std::filesystem::path(m_path) / name).string(); }
    const std::string& Path() const { return m_path; }

    static std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteAll(const std::string& path, const std::string& content)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
    }

private:
    std::string m_path;
};
