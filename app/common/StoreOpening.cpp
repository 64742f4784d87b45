/*
 * Opens stores and turns failures into messages in Chinese. OpenToolStore looks at the path first,
 * opens it through OpenPersonStore or the plainer OpenStoreFile, and has StoreOpenProblem word the
 * error that comes back. OpenPersonStore adds the version and integrity checks to OpenStoreFile.
 * SQLite's extended codes are judged by their low byte, so the program's own STORE_E_ codes have
 * to be told apart from them first.
 */
#include "app/common/StoreOpening.h"

#include "app/common/InvestPaths.h"
#include "platform/data/Connection.h"
#include "platform/data/StoreError.h"
#include "store/Schema.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <system_error>

bool IsStoreLockCode(int nCode)
{
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5,
    // which is SQLITE_BUSY.
    const int nPrimary = nCode & 0xff;
    // STORE_E_NOTSTORE is not one of SQLite's codes, so its low byte must not be read as one.
    return nCode != STORE_E_NOTSTORE && (nPrimary == SQLITE_BUSY || nPrimary == SQLITE_LOCKED);
}

bool IsStoreDamageCode(int nCode)
{
    const int nPrimary = nCode & 0xff;
    // Covers the extended forms as well: SQLITE_CORRUPT_INDEX, 779, has the low byte 11,
    // SQLITE_CORRUPT.
    return nCode != STORE_E_NOTSTORE && (nPrimary == SQLITE_CORRUPT || nPrimary == SQLITE_NOTADB);
}

CString StoreLockedMessage(const CString& sPath)
{
    return CString::Formatted(
        "数据文件“%s”正被另一个程序使用，现在无法打开。\r\n请先关闭使用它的程序，然后再试。",
        sPath.GetString());
}

CString StoreDamagedMessage(const CString& sPath)
{
    return CString::Formatted("数据文件“%s”已损坏，无法打开。文件没有被修改。\r\n以前的备份在“%s”中。",
                              sPath.GetString(), CInvestPaths::BackupDir().string().c_str());
}

CString StoreFileProblem(const CString& sPath)
{
    // With an error_code the calls below return false instead of throwing, so a path that cannot
    // be examined is reported like one that is missing.
    std::error_code ec;
    const std::filesystem::path file = sPath.str();
    if (!std::filesystem::exists(file, ec))
        return CString::Formatted("找不到数据文件“%s”。\r\n它可能已被移动、改名或删除。", sPath.GetString());
    // Links are followed: one that leads to a regular file passes, a folder or a device does not.
    if (!std::filesystem::is_regular_file(file, ec))
        return CString::Formatted("“%s”不是投资数据文件，无法打开。", sPath.GetString());
    return CString();
}

// The order of the tests matters: codes whose description is already a finished message come
// first, then lock and damage by primary code, then a file that is no store. What remains gets a
// general sentence with the error's description.
CString StoreOpenProblem(const CString& sPath, const CStoreError& error)
{
    // Our own codes first (their low byte means nothing to SQLite); their description is the message.
    if (error.Error() == STORE_E_DAMAGED || error.Error() == STORE_E_NEWER ||
        (error.Error() > 0 && (error.Error() & 0xff) == SQLITE_READONLY))
        return error.Description();
    if (IsStoreLockCode(error.Error()))
        return StoreLockedMessage(sPath);
    if (IsStoreDamageCode(error.Error()))
        return StoreDamagedMessage(sPath);
    if (error.Error() == STORE_E_NOTSTORE)
    {
        // The file may have gone or changed between the look and the open.
        const CString sProblem = StoreFileProblem(sPath);
        return !sProblem.IsEmpty() ? sProblem
                                   : CString::Formatted("“%s”不是投资数据文件，无法打开。文件没有被修改。",
                                                        sPath.GetString());
    }
    return CString::Formatted("无法打开数据文件“%s”：\r\n%s", sPath.GetString(),
                              error.Description().GetString());
}

bool OpenToolStore(const CString& sPath, CConnection& connection, bool bReadOnly, CString& sMessage,
                   bool bChecks)
{
    // An empty message means that the file may be tried; otherwise the open is skipped and the
    // message goes straight to the end.
    sMessage = StoreFileProblem(sPath);
    if (sMessage.IsEmpty())
    {
        try
        {
            if (bChecks)
                OpenPersonStore(connection, sPath, bReadOnly);
            else
                OpenStoreFile(connection, sPath, bReadOnly);
            // SQLite opens a file it may not write read-only without a word; a tool that is to write
            // says so now, before anything is read from the other files.
            if (!bReadOnly && sqlite3_db_readonly(connection.GetHandle(), "main") == 1)
            {
                // Closed before returning, so a caller who gets false holds no open store.
                connection.Close();
                sMessage = StoreMessageLine(
                    CString::Formatted("数据文件“%s”不能写入：%s。文件没有被修改。", sPath.GetString(),
                                       StoreWriteProblem(SQLITE_READONLY).GetString()));
                return false;
            }
            return true;
        }
        catch (const CStoreError& error)
        {
            // OpenStoreFile does not close the connection when it raises, so it is done here for
            // both ways of opening. Exceptions of other types pass through to the caller.
            connection.Close();
            sMessage = StoreOpenProblem(sPath, error);
        }
    }
    // Both failures meet here, the look at the path and the open itself.
    sMessage = StoreMessageLine(sMessage);
    return false;
}

CString StoreWriteProblem(int nCode)
{
    const int nPrimary = nCode & 0xff;
    // The primary code picks the reason, so that SQLITE_IOERR_WRITE, 778, counts as SQLITE_IOERR,
    // 10; the code as given goes to sqlite3_errstr.
    const char* pszWhy = nPrimary == SQLITE_FULL       ? "磁盘已满"
                         : nPrimary == SQLITE_READONLY ? "数据文件是只读的，或没有写入它的权限"
                         : nPrimary == SQLITE_CANTOPEN ? "数据文件所在的文件夹不能写入（无法创建日志文件）"
                         : nPrimary == SQLITE_IOERR ? "读写数据文件时出错（磁盘已满或已损坏）"
                         : nPrimary == SQLITE_BUSY || nPrimary == SQLITE_LOCKED ? "数据文件正被另一个程序使用"
                                                                                : "数据文件无法写入";
    return CString::Formatted("%s（技术信息：%s）", pszWhy, sqlite3_errstr(nCode));
}

CString StoreMessageLine(const CString& sMessage)
{
    CString sLine = sMessage;
    sLine.Replace("\r\n", " ");
    return sLine;
}

namespace
{
// The first row of a pragma as text (empty for none); raises on an error.
std::string PragmaText(sqlite3* pDb, const char* pszSql, const CString& sPath)
{
    sqlite3_stmt* pStmt = nullptr;
    int nResult = sqlite3_prepare_v2(pDb, pszSql, -1, &pStmt, nullptr);
    std::string sText;
    if (nResult == SQLITE_OK)
    {
        nResult = sqlite3_step(pStmt);
        if (nResult == SQLITE_ROW && sqlite3_column_text(pStmt, 0) != nullptr)
            sText = reinterpret_cast<const char*>(sqlite3_column_text(pStmt, 0));
    }
    // Done before the result is judged, so that the throws below leak no statement; after a failed
    // prepare the pointer is null and this does nothing.
    sqlite3_finalize(pStmt);
    if (nResult == SQLITE_ROW || nResult == SQLITE_DONE)
        return sText;
    const int nPrimary = nResult & 0xff;
    if (nPrimary == SQLITE_CORRUPT || nPrimary == SQLITE_NOTADB)
        throw CStoreError(STORE_E_DAMAGED, StoreDamagedMessage(sPath));
    throw CStoreError(sqlite3_extended_errcode(pDb),
                      CString::Formatted("无法读取数据文件“%s”：%s", sPath.GetString(), sqlite3_errmsg(pDb)));
}
} // namespace

void CheckStoreIntegrity(CConnection& connection)
{
    const CString& sPath = connection.GetPath();
    // The argument 1 stops the check at the first problem, which is enough here; a sound database
    // answers with the single row "ok".
    if (PragmaText(connection.GetHandle(), "PRAGMA integrity_check(1)", sPath) != "ok")
        throw CStoreError(STORE_E_DAMAGED, StoreDamagedMessage(sPath));
}

void OpenStoreFile(CConnection& connection, const CString& sPath, bool bReadOnly)
{
    try
    {
        connection.Open(sPath, RequiredStoreTables(), bReadOnly);
    }
    catch (const CStoreError& error)
    {
        // A write that broke off left its journal; only a connection that may write can undo it.
        if (error.Error() == SQLITE_READONLY_RECOVERY || error.Error() == SQLITE_READONLY_ROLLBACK ||
            (bReadOnly && (error.Error() & 0xff) == SQLITE_READONLY))
            throw CStoreError(
                error.Error(),
                CString::Formatted("数据文件“%s”上次的写入被中断，需要先恢复：请用可以写入它的程序"
                                   "（例如 invest）打开它一次，然后再试。文件没有被修改。",
                                   sPath.GetString()));
        // Other errors keep their code and text, which StoreOpenProblem needs to tell them apart.
        throw;
    }
}

void OpenPersonStore(CConnection& connection, const CString& sPath, bool bReadOnly, bool bCheckIntegrity)
{
    OpenStoreFile(connection, sPath, bReadOnly);
    try
    {
        // The leading zero lets an empty answer be read as 0, where std::stoi would throw; "7"
        // becomes "07" and still gives 7.
        const int nVersion =
            std::stoi("0" + PragmaText(connection.GetHandle(), "PRAGMA user_version", sPath));
        // Tested before the integrity check, so a newer store is refused without all of it being
        // read. Older versions pass.
        if (nVersion > STORE_SCHEMA_VERSION)
            throw CStoreError(
                STORE_E_NEWER,
                CString::Formatted("数据文件“%s”由较新版本的程序创建（格式版本 %d，本程序只认识到 %d），"
                                   "无法打开。文件没有被修改。\r\n请使用新版本的程序打开它。",
                                   sPath.GetString(), nVersion, STORE_SCHEMA_VERSION));
        if (bCheckIntegrity)
            CheckStoreIntegrity(connection);
    }
    catch (...)
    {
        // The store was opened above, so any failure from there on has to close it before the
        // error goes on.
        connection.Close();
        throw;
    }
}
