#pragma once
// Faults planted in a copy of a good store, as a fault probe plants them: written with SQLite
// directly, because no program of ours can make such a store.

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace planted
{
inline void Exec(const std::string& path, const char* pszSql)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, pszSql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

inline std::string Copy(const std::string& good, const std::string& path)
{
    std::filesystem::copy_file(good, path, std::filesystem::copy_options::overwrite_existing);
    return path;
}

// A schema version above any this program knows.
inline std::string NewerSchema(const std::string& good, const std::string& path)
{
    Exec(Copy(good, path), "PRAGMA user_version=99");
    return path;
}

// An index that no longer matches its table: what a flipped bit in an index page amounts to. The
// quick check passes it; the figures read through the index would change.
inline std::string BrokenIndex(const std::string& good, const std::string& path)
{
    Exec(Copy(good, path),
         "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql="
         "'CREATE INDEX InvProfit_Invest ON InvProfit (nInOutID)' WHERE name='InvProfit_Invest'");
    return path;
}

inline std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file of a folder with its size and a hash of its bytes, to show that a refusal changed none
// and left none behind (and to say which, in a line, when it did).
inline std::map<std::string, std::string> Folder(const std::filesystem::path& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
    {
        const std::string bytes = entry.is_regular_file() ? Bytes(entry.path().string()) : "<folder>";
        files[entry.path().filename().string()] =
            std::to_string(bytes.size()) + ":" + std::to_string(std::hash<std::string>()(bytes));
    }
    return files;
}
} // namespace planted
