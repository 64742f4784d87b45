#include "app/invest/StoreBackup.h"

#include "platform/data/StoreError.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace
{
// Copies are named <store name>-<key of the store's full path>-<local time to the microsecond>.invest:
// the key keeps apart stores that share a file name, the fixed-width time sorts them by age.
std::string CopyPrefix(const std::filesystem::path& storePath)
{
    std::error_code ec;
    std::filesystem::path full = std::filesystem::weakly_canonical(storePath, ec);
    if (ec)
        full = std::filesystem::absolute(storePath);
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (unsigned char ch : full.string())
    {
        hash ^= ch;
        hash *= 16777619u;
    }
    char key[16];
    std::snprintf(key, sizeof key, "%08x", hash);
    return storePath.stem().string() + "-" + key + "-";
}

constexpr char kSuffix[] = ".invest";

std::string TimeStamp(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count() % 1000000;
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d-%06lld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<long long>(micros));
    return text;
}

[[noreturn]] void Fail(const std::filesystem::path& target, int rc, const char* pszDetail)
{
    throw CStoreError(rc, CString::Formatted("无法备份数据文件到“%s”：%s", target.string().c_str(),
                                             pszDetail ? pszDetail : sqlite3_errstr(rc)));
}

void CopyInto(sqlite3* pSource, const std::filesystem::path& target)
{
    sqlite3* pTarget = nullptr;
    int rc = sqlite3_open_v2(target.string().c_str(), &pTarget,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
    {
        std::string detail = pTarget ? sqlite3_errmsg(pTarget) : sqlite3_errstr(rc);
        sqlite3_close_v2(pTarget);
        Fail(target, rc, detail.c_str());
    }
    sqlite3_backup* pBackup = sqlite3_backup_init(pTarget, "main", pSource, "main");
    if (pBackup == nullptr)
    {
        std::string detail = sqlite3_errmsg(pTarget);
        rc = sqlite3_errcode(pTarget);
        sqlite3_close_v2(pTarget);
        Fail(target, rc, detail.c_str());
    }
    // All pages in one step: the copy is of one moment. Another program's write lock makes the step
    // answer busy; it is tried again for a few seconds, as long as a statement waits for a lock.
    for (int nTry = 0;; ++nTry)
    {
        rc = sqlite3_backup_step(pBackup, -1);
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && nTry < 50)
        {
            sqlite3_sleep(100);
            continue;
        }
        break;
    }
    sqlite3_backup_finish(pBackup);
    if (rc != SQLITE_DONE)
    {
        sqlite3_close_v2(pTarget);
        Fail(target, rc, nullptr);
    }
    rc = sqlite3_errcode(pTarget);
    std::string detail = sqlite3_errmsg(pTarget);
    if (sqlite3_close(pTarget) != SQLITE_OK && rc == SQLITE_OK)
        rc = SQLITE_IOERR;
    if (rc != SQLITE_OK)
        Fail(target, rc, detail.c_str());
}
} // namespace

std::filesystem::path CStoreBackup::Make(CConnection& store, const std::filesystem::path& dir, int nKeep)
{
    if (!store.IsOpen())
        throw CStoreError(STORE_E_CLOSED, "数据库连接未打开。");
    const std::filesystem::path storePath = store.GetPath().str();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        Fail(dir, SQLITE_CANTOPEN, ec.message().c_str());

    // A name no earlier copy has: two opens within one microsecond take the next free one, so that
    // the order of the names stays the order of the copies.
    const std::string prefix = CopyPrefix(storePath);
    auto when = std::chrono::system_clock::now();
    std::filesystem::path target;
    for (;;)
    {
        target = dir / (prefix + TimeStamp(when) + kSuffix);
        if (!std::filesystem::exists(target, ec))
            break;
        when += std::chrono::microseconds(1);
    }
    // Written under a hidden name and renamed when complete: a copy that broke off half way is never
    // taken for a backup, nor counted among the ones kept.
    const std::filesystem::path partial = dir / ("." + target.filename().string() + ".part");
    std::filesystem::remove(partial, ec);
    try
    {
        CopyInto(store.GetHandle(), partial);
    }
    catch (...)
    {
        std::filesystem::remove(partial, ec);
        throw;
    }
    std::filesystem::rename(partial, target, ec);
    if (ec)
    {
        std::filesystem::remove(partial, ec);
        Fail(target, SQLITE_IOERR, ec.message().c_str());
    }

    std::vector<std::filesystem::path> copies = List(dir, storePath);
    for (size_t i = 0; nKeep >= 0 && i + static_cast<size_t>(nKeep) < copies.size(); ++i)
        std::filesystem::remove(copies[i], ec);
    return target;
}

std::vector<std::filesystem::path> CStoreBackup::List(const std::filesystem::path& dir,
                                                      const std::filesystem::path& storePath)
{
    const std::string prefix = CopyPrefix(storePath);
    // prefix, then 8 + 1 + 6 + 1 + 6 characters of time, then the suffix
    const size_t nLength = prefix.size() + 22 + sizeof kSuffix - 1;
    std::vector<std::filesystem::path> copies;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    {
        const std::string name = entry.path().filename().string();
        if (name.size() == nLength && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - (sizeof kSuffix - 1), std::string::npos, kSuffix) == 0 &&
            entry.is_regular_file(ec))
            copies.push_back(entry.path());
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}
