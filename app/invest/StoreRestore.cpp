#include "app/invest/StoreRestore.h"

#include "app/common/StoreOpening.h"
#include "app/invest/StoreBackup.h"
#include "engine/YieldJobs.h"
#include "host/Database/StoreCheck.h"
#include "platform/data/Recordset.h"
#include "platform/data/StoreError.h"
#include "store/Schema.h"

#include <sqlite3.h>

#include <algorithm>
#include <sys/stat.h>
#include <system_error>

namespace
{
long Count(CConnection& connection, const char* pszSql)
{
    CRecordset rs;
    rs.Open(pszSql, connection, CDbParams{});
    const long nCount = rs.IsEOF() ? 0 : static_cast<long>(rs.GetCollect(rs.GetFieldName(0)).AsInt64());
    rs.Close();
    return nCount;
}

std::time_t FileTime(const std::filesystem::path& file)
{
    struct stat st = {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_mtime : 0;
}

// What a person is told of a restore that SQLite could not write (nCode: its result).
CString RestoreFailure(int nCode)
{
    return CString::Formatted("无法恢复备份，数据文件保持原样：\r\n%s", StoreWriteProblem(nCode).GetString());
}

// Opens the copy read-only and checks it; bGood and sProblem say how it went.
void Examine(CBackupInfo& info, CConnection& connection)
{
    try
    {
        OpenPersonStore(connection, info.file.string().c_str(), true, true);
        info.nInvestments = Count(connection, "SELECT COUNT(*) FROM Invest");
        info.nMovements =
            Count(connection, CString::Formatted("SELECT COUNT(*) FROM InOut WHERE nType BETWEEN "
                                                 "%d AND %d",
                                                 INOUT_TYPE_FIRST_INVEST, INOUT_TYPE_LOSS)
                                  .GetString());
        info.sProblem = CStoreCheck::FirstProblem(connection);
        info.bGood = info.sProblem.IsEmpty();
    }
    catch (const CStoreError& error)
    {
        info.sProblem = error.Description();
    }
}
} // namespace

std::vector<CBackupInfo> CStoreRestore::List(const std::filesystem::path& dir,
                                             const std::filesystem::path& storePath)
{
    const std::vector<std::filesystem::path> files = CStoreBackup::List(dir, storePath);
    std::vector<CBackupInfo> copies(files.size());
    // Each copy is checked in full, which takes seconds on large books: the copies side by side, each on
    // a connection of its own.
    RunYieldJobs(DefaultYieldJobs(), static_cast<int>(files.size()),
                 [&](int i)
                 {
                     CBackupInfo& info = copies[static_cast<size_t>(i)];
                     info.file = files[static_cast<size_t>(i)];
                     std::error_code ec;
                     info.nBytes = std::filesystem::file_size(info.file, ec);
                     info.tMade = FileTime(info.file);
                     CConnection connection;
                     Examine(info, connection);
                 });
    // The list comes oldest first.
    std::reverse(copies.begin(), copies.end());
    return copies;
}

CString CStoreRestore::RefusalOf(const CBackupInfo& copy)
{
    return CString::Formatted("这个备份没有通过检查，不能用来恢复：\r\n%s", copy.sProblem.GetString());
}

bool CStoreRestore::Restore(CConnection& store, const CBackupInfo& copy, const std::filesystem::path& dir,
                            CString& sMessage)
{
    // Opened (and checked again) before the current state is copied: making that copy may prune the
    // oldest copies, and an open file stays readable after its name is gone.
    CBackupInfo source = copy;
    CConnection from;
    Examine(source, from);
    if (!source.bGood)
    {
        sMessage = RefusalOf(source);
        return false;
    }
    try
    {
        CStoreBackup::Make(store, dir);
    }
    catch (const CStoreError& error)
    {
        sMessage =
            CString::Formatted("无法先备份当前的数据，没有恢复：\r\n%s", error.Description().GetString());
        return false;
    }
    // SQLite's online backup writes the copy's pages into the store within one write transaction of
    // the store: a failure half way leaves the store as it was.
    sqlite3_backup* pBackup = sqlite3_backup_init(store.GetHandle(), "main", from.GetHandle(), "main");
    if (pBackup == nullptr)
    {
        sMessage = RestoreFailure(sqlite3_extended_errcode(store.GetHandle()));
        return false;
    }
    const int nStepResult = sqlite3_backup_step(pBackup, -1);
    const int nFinishResult = sqlite3_backup_finish(pBackup);
    if (nStepResult != SQLITE_DONE || nFinishResult != SQLITE_OK)
    {
        sMessage = RestoreFailure(nStepResult != SQLITE_DONE ? nStepResult : nFinishResult);
        return false;
    }
    return true;
}
