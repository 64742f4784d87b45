#include "app/invest/HostStore.h"

#include "app/common/StoreOpening.h"
#include "app/common/StoreTool.h"
#include "host/Database/StoreSetup.h"
#include "platform/data/Recordset.h"
#include "platform/data/StoreError.h"
#include "store/DateNumber.h"
#include "store/Schema.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <vector>
#include <system_error>
#include <unistd.h>

namespace
{
// How long opening waits for another program's lock before it says the store is in use.
constexpr int kProbeTimeoutMs = 300;
constexpr int kWorkTimeoutMs = 5000;

} // namespace

bool CHostStore::Open(const CString& sPath, CConnection& connection, CString& sMessage, bool bReadOnly)
{
    sMessage = StoreFileProblem(sPath);
    if (!sMessage.IsEmpty())
        return false;
    if (::access(sPath.GetString(), bReadOnly ? R_OK : R_OK | W_OK) != 0)
    {
        sMessage = CString::Formatted("数据文件“%s”无法读写（没有权限或文件只读），无法打开。\r\n"
                                      "请检查文件的权限。",
                                      sPath.GetString());
        return false;
    }

    connection.SetBusyTimeout(kProbeTimeoutMs);
    try
    {
        // The full integrity check reads every page: the caller runs it (CheckStoreIntegrity) while
        // the window is shown, with writing held back until it passes.
        OpenPersonStore(connection, sPath, bReadOnly, false);
        // Another program that is writing holds the write lock; taking it for a moment and giving it
        // back at once writes nothing.
        if (!bReadOnly)
        {
            connection.BeginTrans();
            connection.RollbackTrans();
            // A store of an earlier version takes today's range of amounts before its first write.
            WidenStoreAmountRange(connection);
        }
    }
    catch (const CStoreError& error)
    {
        connection.Close();
        connection.SetBusyTimeout(kWorkTimeoutMs);
        sMessage = StoreOpenProblem(sPath, error);
        return false;
    }
    connection.SetBusyTimeout(kWorkTimeoutMs);
    return true;
}

bool CHostStore::CreateEmpty(const CString& sPath, CString& sMessage)
{
    return CStoreTool::MakeStore(sPath, nullptr, sMessage);
}

namespace
{
// A demo store that is damaged or half made (left by an older build, say) is of no use to anybody:
// it is set aside, never deleted, and made anew. One that another program holds locked is left alone.
bool IsDemoUnusable(const std::filesystem::path& file)
{
    try
    {
        CConnection connection;
        connection.Open(file.string().c_str(), RequiredStoreTables(), true);
        std::vector<CString> problems;
        return CStoreTool::Check(connection, problems) != 0;
    }
    catch (const CStoreError& error)
    {
        // SQLite's own codes carry the primary code in their low byte; the data access's codes do not.
        const bool bSqlite = error.Error() >= 0 && error.Error() < 0x10000;
        const int nPrimary = error.Error() & 0xff;
        return !bSqlite || (nPrimary != SQLITE_BUSY && nPrimary != SQLITE_LOCKED);
    }
}

// A demo made in an earlier month stops before the last month end: its latest year's yields and
// this year's overview would be empty. False when it cannot be read (then it is left as it is).
bool IsDemoBehind(const std::filesystem::path& file)
{
    try
    {
        CConnection connection;
        connection.Open(file.string().c_str(), RequiredStoreTables(), true);
        CRecordset rs;
        rs.Open("SELECT MAX(nDate) AS nLast FROM InOut", connection, CDbParams{});
        const CDbVariant last = rs.GetCollect("nLast");
        return !last.IsNull() && last.AsLong() < CStoreTool::DemoHistoryEnd(TodayDateNumber());
    }
    catch (const CStoreError&)
    {
        return false;
    }
}
} // namespace

bool CHostStore::EnsureDemo(const CString& sPath, CString& sMessage)
{
    std::error_code ec;
    const std::filesystem::path file = sPath.str();
    if (std::filesystem::exists(file, ec))
    {
        const bool bUnusable = IsDemoUnusable(file);
        if (!bUnusable && !IsDemoBehind(file))
            return true;
        // Set aside, never deleted: the person may have entered something of their own into it.
        const char* pszAside = bUnusable ? ".broken-" : ".old-";
        const std::time_t tNow = std::time(nullptr);
        char szStamp[32];
        std::strftime(szStamp, sizeof szStamp, "%Y%m%d%H%M%S", std::localtime(&tNow));
        std::string sAside = file.string() + pszAside + szStamp;
        for (int nCopy = 1; std::filesystem::exists(sAside, ec); ++nCopy)
            sAside = file.string() + pszAside + szStamp + "-" + std::to_string(nCopy);
        std::filesystem::rename(file, sAside, ec);
        if (ec)
        {
            sMessage = CString::Formatted("示例数据“%s”有问题，且无法移开：%s", sPath.GetString(),
                                          ec.message().c_str());
            return false;
        }
    }
    std::filesystem::create_directories(file.parent_path(), ec);
    CString sError;
    if (CStoreTool::MakeStore(
            sPath, [](CConnection& connection) { CStoreTool::FillDemo(connection); }, sError))
        return true;
    sMessage = CString::Formatted("无法创建示例数据：\r\n%s", sError.GetString());
    return false;
}
