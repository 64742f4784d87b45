/*
 * Runs the store command line: the arguments are checked first, and only a well-formed command
 * reaches the code that opens or makes a store. Import and export have functions of their own,
 * check is done in place, and create, demo and large share one call that makes the store and fills
 * it according to the command. Results go to the output stream, refusals to the error stream, and
 * the returned number is the exit status. Store errors and standard exceptions thrown by a command
 * end as one error line.
 */
#include "app/store/StoreCli.h"

#include "app/common/StoreOpening.h"
#include "app/common/StoreTool.h"
#include "host/Database/MovementImport.h"
#include "host/Database/MovementLedger.h"
#include "host/Database/StoreCheck.h"
#include "platform/AtomicFile.h"
#include "platform/data/StoreError.h"
#include "platform/data/StoreLock.h"
#include "store/Schema.h"
#include "store/DateNumber.h"
#include "store/YieldCsv.h"
#include "store/StoreErrorReport.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace
{
const char* const kUsage =
    "用法：\n"
    "  invest-store create 数据文件                   新建一个空的数据文件\n"
    "  invest-store demo 数据文件 [--today 日期]      新建示例数据，记录到“今天”之前的上一个月末\n"
    "                                                 （日期写作 YYYY-MM-DD，默认为今天）\n"
    "  invest-store large 数据文件 --investments 个数 --years 年数\n"
    "                                                 新建用于性能测试的大数据文件\n"
    "  invest-store check 数据文件                    检查余额、序号和关联记录\n"
    "  invest-store import 数据文件 收支文件.csv      把收支文件中的记录全部导入（有错则一笔不导）\n"
    "  invest-store export 数据文件 收支文件.csv      把所有投资的收支写成收支文件\n"
    "新建的文件和导出的收支文件若已存在，不会被覆盖。\n";

// Accepts a whole decimal number from 1 to nMax. The end pointer must have moved and stand on the
// terminator, so "" and "12x" are refused; a number too large for long comes back from strtol as
// the largest or smallest long and fails the range test. nValue is left as it was on failure.
bool ParseCount(const char* pszText, int nMax, int& nValue)
{
    char* pszEnd = nullptr;
    const long nCount = std::strtol(pszText, &pszEnd, 10);
    if (pszEnd == pszText || *pszEnd != '\0' || nCount < 1 || nCount > nMax)
        return false;
    nValue = static_cast<int>(nCount);
    return true;
}

// The store named on the command line; false, with the reason said as every tool says it, when it
// cannot be used.
bool OpenNamedStore(const CString& sPath, CConnection& connection, std::ostream& err, bool bReadOnly = false,
                    bool bChecks = true)
{
    CString sMessage;
    if (OpenToolStore(sPath, connection, bReadOnly, sMessage, bChecks))
        return true;
    err << sMessage.GetString() << "\n";
    return false;
}

// Takes the lock before the store is opened and, being declared first, gives it up last, after the
// connection has gone. Keep that order, or another writer could get in while this one still has
// the store open.
int RunImport(const CString& sPath, const CString& sCsv, std::ostream& out, std::ostream& err)
{
    // One writer per store: a window that has the store open holds it.
    CStoreLock lock;
    if (lock.Acquire(sPath) != CStoreLock::Taken)
    {
        err << lock.RefusalMessage(sPath).GetString() << "\n"
            << "没有导入任何记录。\n";
        return 1;
    }
    CConnection connection;
    if (!OpenNamedStore(sPath, connection, err))
        return kStoreExitCode;
    std::vector<CYieldMovement> movements;
    CString sError, sNote;
    // The whole movements file is read into memory before anything in the store is changed, so a
    // bad line ends the run here with the store's amounts and records untouched.
    if (!CMovementImport::ReadFile(sCsv, movements, sError, &sNote))
    {
        err << sError.GetString() << "\n";
        return 1;
    }
    if (!sNote.IsEmpty())
        out << sCsv.GetString() << ": " << sNote.GetString() << "\n";
    WidenStoreAmountRange(connection); // a store of an earlier version takes today's range first
    CMovementImport import(connection);
    CImportSummary summary;
    if (!import.Import(sCsv, movements, summary))
    {
        // A fault of the store (not of a line of the file) names the store, and says why first.
        if (import.GetStoreErrorCode() != 0)
            err << "无法导入到数据文件“" << sPath.GetString() << "”："
                << StoreWriteProblem(import.GetStoreErrorCode()).GetString() << "\n";
        else
            err << import.GetError().GetString() << "\n";
        err << "没有导入任何记录。\n";
        return 1;
    }
    out << "已导入：" << summary.nMovements << " 笔收支，新建投资 " << summary.nNewInvests << " 项";
    if (summary.nExistingInvests > 0)
        out << "，追加到已有投资 " << summary.nExistingInvests << " 项";
    if (summary.nImpliedProfits > 0)
        out << "，其中 " << summary.nImpliedProfits << " 笔盈利是超过市值的取现所含的收益";
    out << "（" << DateNumberText(summary.nFirstDate).GetString() << " 至 "
        << DateNumberText(summary.nLastDate).GetString() << "）。\n";
    return 0;
}

int RunExport(const CString& sPath, const CString& sCsv, std::ostream& out, std::ostream& err)
{
    CConnection connection;
    // Export only reads the store, so it opens it read-only and, unlike import, takes no lock
    // here.
    if (!OpenNamedStore(sPath, connection, err, true))
        return kStoreExitCode;
    // Never over anything: a file under the name, even one that appears while the export runs, is
    // kept, and what is written is whole or absent.
    CAtomicFile file(sCsv, CAtomicFile::Create);
    if (!file.IsOpen())
    {
        err << "错误：无法导出到“" << sCsv.GetString() << "”：" << file.GetError().GetString() << "\n";
        return 1;
    }
    int nLines = 0;
    CMovementImport exporter(connection);
    {
        // Written under the temporary name. The inner block closes the stream before Commit, so
        // the file is complete when it gets its final name.
        std::ofstream stream(file.GetTempPath().GetString(), std::ios::binary | std::ios::trunc);
        // The flush is part of the test because buffered output can fail only when it reaches the
        // disk. When the exporter itself has no error to tell, the stream failed, and that is
        // reported as a full disk.
        if (!exporter.Export(stream, nLines) || !stream.flush())
        {
            err << "错误：无法导出到“" << sCsv.GetString() << "”："
                << (exporter.GetError().IsEmpty() ? CAtomicFile::Reason(ENOSPC).GetString()
                                                  : exporter.GetError().GetString())
                << "\n";
            return 1;
        }
    }
    if (!file.Commit())
    {
        err << "错误：无法导出到“" << sCsv.GetString() << "”：" << file.GetError().GetString() << "\n";
        return 1;
    }
    out << "已导出：" << nLines << " 笔收支到 " << sCsv.GetString() << "\n";
    return 0;
}
} // namespace

int RunInvestStore(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))
    {
        out << kUsage;
        return 0;
    }
    // Past this test argv[1] and argv[2] both exist, which the two lines that read them rely on.
    if (argc < 3)
    {
        err << kUsage;
        return 2;
    }
    const std::string sCommand = argv[1];
    const CString sPath = argv[2];
    int nInvestments = 0, nYears = 0;
    long nToday = TodayDateNumber();
    // Plain demo has an argc of 3 and keeps today's date; anything longer must be exactly
    // "--today" and a valid date, making 5.
    if (sCommand == "demo" && argc != 3)
    {
        int nDate = 0;
        bool bFormOk = false;
        if (argc != 5 || std::string(argv[3]) != "--today" || !ParseYieldDate(argv[4], nDate, bFormOk))
        {
            err << kUsage;
            return 2;
        }
        nToday = nDate;
    }
    else if (sCommand == "large")
    {
        // Options are taken in pairs, in either order, and a repeated one overrides the earlier. A
        // count that ParseCount refuses falls through to the same message as an unknown option.
        for (int i = 3; i + 1 < argc; i += 2)
        {
            const std::string sOption = argv[i];
            if (sOption == "--investments" && ParseCount(argv[i + 1], 100000, nInvestments))
                continue;
            if (sOption == "--years" && ParseCount(argv[i + 1], 100, nYears))
                continue;
            err << "无法识别的参数：" << sOption << " " << argv[i + 1] << "\n" << kUsage;
            return 2;
        }
        // Zero still means "not given", since ParseCount never yields it. A full command has an
        // argc of 7; an even argc means a last word without a partner, which the loop above never
        // looked at.
        if (nInvestments == 0 || nYears == 0 || argc % 2 == 0)
        {
            err << kUsage;
            return 2;
        }
    }
    else if (sCommand == "import" || sCommand == "export")
    {
        if (argc != 4)
        {
            err << kUsage;
            return 2;
        }
    }
    else if (sCommand != "demo" && (argc != 3 || (sCommand != "create" && sCommand != "check")))
    {
        err << kUsage;
        return 2;
    }

    try
    {
        if (sCommand == "import")
            return RunImport(sPath, argv[3], out, err);
        if (sCommand == "export")
            return RunExport(sPath, argv[3], out, err);
        if (sCommand == "check")
        {
            // Read-only and without the checks of an open: what is wrong is what the check reports.
            CConnection connection;
            if (!OpenNamedStore(sPath, connection, err, true, false))
                return kStoreExitCode;
            std::vector<CString> problems;
            const int nProblems = CStoreTool::Check(connection, problems);
            for (const CString& sProblem : problems)
                out << sProblem.GetString() << "\n";
            std::vector<CString> warnings;
            // Warnings are printed after the problems but not counted: a store with warnings alone
            // still ends with 0.
            CStoreCheck::Warn(connection, warnings);
            for (const CString& sWarning : warnings)
                out << sWarning.GetString() << "\n";
            if (nProblems == 0)
            {
                out << "检查完毕：" << sPath.GetString() << " 没有发现问题。\n";
                return 0;
            }
            out << "检查完毕：" << sPath.GetString() << " 发现 " << nProblems << " 处问题。\n";
            return 1;
        }
        CString sError;
        // The callback fills the new store for demo and large; for create neither branch applies
        // and nothing is added.
        const bool bMade = CStoreTool::MakeStore(
            sPath,
            [&](CConnection& store)
            {
                if (sCommand == "demo")
                    CStoreTool::FillDemo(store, nToday);
                else if (sCommand == "large")
                    CStoreTool::FillLarge(store, nInvestments, nYears);
            },
            sError);
        if (!bMade)
        {
            err << "错误：" << sError.GetString() << "\n";
            return 1;
        }
        out << "已创建：" << sPath.GetString() << "\n";
        return 0;
    }
    catch (const CStoreError& e)
    {
        // Handlers are tried in order, so store errors get StoreErrorLine's wording here before
        // the general handler can take them.
        err << "错误：" << StoreErrorLine(e).GetString() << "\n";
        return 1;
    }
    catch (const std::exception& e)
    {
        err << "错误：" << e.what() << "\n";
        return 1;
    }
}
