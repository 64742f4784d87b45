#include "app/common/StoreOpening.h"

#include "app/common/InvestPaths.h"
#include "platform/data/Connection.h"
#include "store/Schema.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

bool IsStoreLockCode(int code)
{
    const int primary = code & 0xff;
    return code != STORE_E_NOTSTORE && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
}

bool IsStoreDamageCode(int code)
{
    const int primary = code & 0xff;
    return code != STORE_E_NOTSTORE && (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB);
}

CString StoreLockedMessage(const CString& path)
{
    return CString::Formatted(
        "数据文件“%s”正被另一个程序使用，现在无法打开。\r\n请先关闭使用它的程序，然后再试。",
        path.GetString());
}

CString StoreDamagedMessage(const CString& path)
{
    return CString::Formatted("数据文件“%s”已损坏，无法打开。文件没有被修改。\r\n以前的备份在“%s”中。",
                              path.GetString(), CInvestPaths::BackupDir().string().c_str());
}

CString StoreFileProblem(const CString& path)
{
    std::error_code ec;
    const std::filesystem::path file = path.str();
    if (!std::filesystem::exists(file, ec))
        return CString::Formatted("找不到数据文件“%s”。\r\n它可能已被移动、改名或删除。", path.GetString());
    if (!std::filesystem::is_regular_file(file, ec))
        return CString::Formatted("“%s”不是投资数据文件，无法打开。", path.GetString());
    return CString();
}

CString StoreOpenProblem(const CString& path, const CStoreError& error)
{
    if (IsStoreLockCode(error.Error()))
        return StoreLockedMessage(path);
    if (IsStoreDamageCode(error.Error()))
        return StoreDamagedMessage(path);
    if (error.Error() == STORE_E_NOTSTORE)
    {
        // The file may have gone or changed between the look and the open.
        const CString sProblem = StoreFileProblem(path);
        return !sProblem.IsEmpty()
                   ? sProblem
                   : CString::Formatted("“%s”不是投资数据文件，无法打开。文件没有被修改。", path.GetString());
    }
    return CString::Formatted("无法打开数据文件“%s”：\r\n%s", path.GetString(),
                              error.Description().GetString());
}

bool OpenToolStore(const CString& path, CConnection& connection, bool bReadOnly, CString& sMessage)
{
    sMessage = StoreFileProblem(path);
    if (sMessage.IsEmpty())
    {
        try
        {
            connection.Open(path, RequiredStoreTables(), bReadOnly);
            return true;
        }
        catch (const CStoreError& error)
        {
            connection.Close();
            sMessage = StoreOpenProblem(path, error);
        }
    }
    sMessage = StoreMessageLine(sMessage);
    return false;
}

CString StoreMessageLine(const CString& message)
{
    CString line = message;
    line.Replace("\r\n", " ");
    return line;
}
