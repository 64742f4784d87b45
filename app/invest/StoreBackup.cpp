#include "app/invest/StoreBackup.h"

#include "app/common/StoreOpening.h"
#include "platform/AtomicFile.h"
#include "platform/data/StoreError.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <system_error>

#include <sys/stat.h>

namespace
{
// Copies are named <store name>-<key of the store's full path>-<UTC time to the microsecond>Z.invest:
// the key keeps apart stores that share a file name, the fixed-width time sorts them by age whatever
// the time zone. A symbolic link and the file it names are one store: both the name and the key come
// from the file itself.
std::filesystem::path StoreFile(const std::filesystem::path& storePath)
{
    std::error_code ec;
    std::filesystem::path full = std::filesystem::weakly_canonical(storePath, ec);
    return ec ? std::filesystem::absolute(storePath) : full;
}

std::string CopyPrefix(const std::filesystem::path& storePath)
{
    const std::filesystem::path full = StoreFile(storePath);
    std::uint32_t nHash = 2166136261u; // FNV-1a
    for (unsigned char ch : full.string())
    {
        nHash ^= ch;
        nHash *= 16777619u;
    }
    char szKey[16];
    std::snprintf(szKey, sizeof szKey, "%08x", nHash);
    return full.stem().string() + "-" + szKey + "-";
}

constexpr char kSuffix[] = ".invest";

std::string TimeStamp(std::chrono::system_clock::time_point when)
{
    const std::time_t tSeconds = std::chrono::system_clock::to_time_t(when);
    const auto nMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count() % 1000000;
    std::tm utc{};
    ::gmtime_r(&tSeconds, &utc);
    char szText[64];
    std::snprintf(szText, sizeof szText, "%04d%02d%02d-%02d%02d%02d-%06lldZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<long long>(nMicros));
    return szText;
}

// The time a copy's name gives (read as UTC), from "YYYYMMDD-HHMMSS-uuuuuu".
std::chrono::system_clock::time_point StampTime(const std::string& sStamp)
{
    std::tm utc{};
    long long nMicros = 0;
    if (std::sscanf(sStamp.c_str(), "%4d%2d%2d-%2d%2d%2d-%6lld", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                    &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &nMicros) != 7)
        return {};
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    return std::chrono::system_clock::from_time_t(::timegm(&utc)) + std::chrono::microseconds(nMicros);
}

[[noreturn]] void Fail(const std::filesystem::path& target, int nResult, const char* pszDetail)
{
    throw CStoreError(nResult, CString::Formatted("无法备份数据文件到“%s”：%s", target.string().c_str(),
                                                  pszDetail ? pszDetail : sqlite3_errstr(nResult)));
}

void CopyInto(sqlite3* pSource, const std::filesystem::path& target)
{
    sqlite3* pTarget = nullptr;
    int nResult = sqlite3_open_v2(target.string().c_str(), &pTarget,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (nResult != SQLITE_OK)
    {
        std::string sDetail = pTarget ? sqlite3_errmsg(pTarget) : sqlite3_errstr(nResult);
        sqlite3_close_v2(pTarget);
        Fail(target, nResult, sDetail.c_str());
    }
    sqlite3_backup* pBackup = sqlite3_backup_init(pTarget, "main", pSource, "main");
    if (pBackup == nullptr)
    {
        std::string sDetail = sqlite3_errmsg(pTarget);
        nResult = sqlite3_errcode(pTarget);
        sqlite3_close_v2(pTarget);
        Fail(target, nResult, sDetail.c_str());
    }
    // All pages in one step: the copy is of one moment. Another program's write lock makes the step
    // answer busy; it is tried again for a few seconds, as long as a statement waits for a lock.
    for (int nTry = 0;; ++nTry)
    {
        nResult = sqlite3_backup_step(pBackup, -1);
        if ((nResult == SQLITE_BUSY || nResult == SQLITE_LOCKED) && nTry < 50)
        {
            sqlite3_sleep(100);
            continue;
        }
        break;
    }
    sqlite3_backup_finish(pBackup);
    if (nResult != SQLITE_DONE)
    {
        sqlite3_close_v2(pTarget);
        Fail(target, nResult, nullptr);
    }
    nResult = sqlite3_errcode(pTarget);
    std::string sDetail = sqlite3_errmsg(pTarget);
    if (sqlite3_close(pTarget) != SQLITE_OK && nResult == SQLITE_OK)
        nResult = SQLITE_IOERR;
    if (nResult != SQLITE_OK)
        Fail(target, nResult, sDetail.c_str());
}
} // namespace

std::filesystem::path CStoreBackup::Make(CConnection& store, const std::filesystem::path& dir, int nKeep)
{
    if (!store.IsOpen())
        throw CStoreError(STORE_E_CLOSED, "数据库连接未打开。");
    // Only a store that passes the full check is copied: a damaged store's copy would push a good
    // one out.
    CheckStoreIntegrity(store);
    const std::filesystem::path storePath = store.GetPath().str();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        Fail(dir, SQLITE_CANTOPEN, ec.message().c_str());

    // A name after every earlier copy's: the order of the names stays the order of the copies even
    // when the clock went back, so that the one just made is never the oldest.
    const std::vector<std::filesystem::path> before = List(dir, storePath);
    const std::string sPrefix = CopyPrefix(storePath);
    auto when = std::chrono::system_clock::now();
    if (!before.empty())
        when = std::max(when, StampTime(before.back().filename().string().substr(sPrefix.size())) +
                                  std::chrono::microseconds(1));
    const std::filesystem::path target = dir / (sPrefix + TimeStamp(when) + kSuffix);
    // Copies that a killed program left half made go now, whichever time they were named after, and
    // so do those of older versions of this program (".<name>.part").
    CAtomicFile::RemoveStaleIn(dir.string(), sPrefix, true);
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    {
        const std::string sName = entry.path().filename().string();
        if (sName.rfind("." + sPrefix, 0) == 0 && sName.size() > 5 &&
            sName.compare(sName.size() - 12, 12, ".invest.part") == 0)
            std::filesystem::remove(entry.path(), ec);
    }
    CAtomicFile file(target.string(), CAtomicFile::Create);
    if (!file.IsOpen())
        Fail(target, SQLITE_CANTOPEN, file.GetError().GetString());
    CopyInto(store.GetHandle(), file.GetTempPath().str());
    if (!file.Commit())
        Fail(target, SQLITE_IOERR, file.GetError().GetString());

    // The oldest go; the one just made is the newest, and every copy was of a store that passed.
    const size_t nKept = static_cast<size_t>(nKeep < 1 ? 1 : nKeep);
    std::vector<std::filesystem::path> copies = List(dir, storePath);
    for (size_t i = 0; i + nKept < copies.size(); ++i)
        if (copies[i] != target)
            std::filesystem::remove(copies[i], ec);
    return target;
}

void CStoreBackup::Copy(CConnection& store, const std::filesystem::path& target)
{
    if (!store.IsOpen())
        throw CStoreError(STORE_E_CLOSED, "数据库连接未打开。");
    CopyInto(store.GetHandle(), target);
}

bool CStoreBackup::IsCurrent(const std::filesystem::path& dir, const std::filesystem::path& storePath)
{
    const std::vector<std::filesystem::path> copies = List(dir, storePath);
    if (copies.empty())
        return false;
    const std::filesystem::path file = StoreFile(storePath);
    struct stat store, copy, wal;
    if (::stat(file.c_str(), &store) != 0 || ::stat(copies.back().c_str(), &copy) != 0)
        return false;
    // Changes still in a write-ahead log are not in the file's time.
    if (::stat((file.string() + "-wal").c_str(), &wal) == 0 && wal.st_size > 0)
        return false;
    const auto toNanoseconds = [](const auto& time)
    { return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec; };
    return store.st_size == copy.st_size && toNanoseconds(copy.st_mtim) > toNanoseconds(store.st_mtim);
}

std::vector<std::filesystem::path> CStoreBackup::List(const std::filesystem::path& dir,
                                                      const std::filesystem::path& storePath)
{
    const std::string sPrefix = CopyPrefix(storePath);
    // prefix, then 8 + 1 + 6 + 1 + 6 characters of time and a Z (UTC; older copies, in local time,
    // have none), then the suffix
    const size_t nLength = sPrefix.size() + 22 + sizeof kSuffix - 1;
    std::vector<std::filesystem::path> copies;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    {
        const std::string sName = entry.path().filename().string();
        const bool bLength =
            sName.size() == nLength || (sName.size() == nLength + 1 && sName[nLength - 7] == 'Z');
        if (bLength && sName.compare(0, sPrefix.size(), sPrefix) == 0 &&
            sName.compare(sName.size() - (sizeof kSuffix - 1), std::string::npos, kSuffix) == 0 &&
            entry.is_regular_file(ec))
            copies.push_back(entry.path());
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}
