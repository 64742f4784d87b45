#include "app/yield/YieldCli.h"

#include "store/Money.h"
#include "store/YieldCsv.h"
#include "engine/YieldJobs.h"
#include "app/yield/YieldMovement.h"
#include "app/yield/YieldReport.h"
#include "app/yield/YieldStore.h"
#include "app/yield/FileText.h"

#include "app/common/StoreOpening.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char* const kUsage =
    "用法：invest-yield 文件.csv\n"
    "      invest-yield --store 数据文件 [--group 分组]\n"
    "  --store 从投资数据文件读取每项投资及根分组（所有投资，按最新汇率折算为本位币）。\n"
    "  --group 只读取该分组（含其下各级分组）的投资，作为一个组合；分组为编号，或从根开始以 / 连接的\n"
    "          名称路径（如 \"股票/A股\"），与 invest-report 相同（invest-report 数据文件 groups 列出各分组）。\n"
    "  --jobs N 用 N 个线程计算（默认为处理器核数；结果与单线程完全相同）。\n"
    "  逐年计算每项投资及全部投资的年初金额、年末金额和年化收益率。\n"
    "  文件为 UTF-8（或 GBK）的 CSV，每行一笔：investment,kind,date,amount\n"
    "    kind    first（首次投资）、increase（追加）、decrease（赎回）、profit（收益）、loss（亏损）\n"
    "    date    YYYY-MM-DD\n"
    "    amount  金额，最多两位小数；decrease 写正数，loss 正负均记为亏损\n"
    "  第一行可以是表头 investment,kind,date,amount；空行和以 # 开头的行被忽略。\n"
    "退出码：0 成功；1 数据文件不是投资数据文件或读取出错；2 命令、文件或分组有误。\n";

constexpr int kExitUsage = 2;

constexpr int kExitBadInput = 2;

// The first movement of the pieces, nullptr when they hold none.
const CYieldMovement* FirstMovement(const CYieldMovementPieces& pieces)
{
    for (const std::vector<CYieldMovement>& piece : pieces)
        if (!piece.empty())
            return &piece.front();
    return nullptr;
}

// The first movement (in the file's order) whose currency is not that of first; nullptr when none.
const CYieldMovement* FirstOtherCurrency(const CYieldMovementPieces& pieces, const CYieldMovement& first,
                                         int nJobs)
{
    // Each piece looked through on its own; the lowest piece with another currency has the first.
    std::vector<const CYieldMovement*> found(pieces.size(), nullptr);
    RunYieldJobs(nJobs, static_cast<int>(pieces.size()),
                 [&](int i)
                 {
                     for (const CYieldMovement& m : pieces[static_cast<size_t>(i)])
                         if (m.sCurrency != first.sCurrency)
                         {
                             found[static_cast<size_t>(i)] = &m;
                             return;
                         }
                 });
    for (const CYieldMovement* p : found)
        if (p)
            return p;
    return nullptr;
}

} // namespace

const char* YieldUsage()
{
    return kUsage;
}

std::optional<CYieldArgs> ParseYieldArgs(int argc, const char* const* argv, std::string& sError)
{
    CYieldArgs args;
    std::vector<std::string> files;
    bool bGroup = false;
    bool bJobs = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string sArg = argv[i];
        if (sArg == "--store" && i + 1 < argc && args.sStore.empty())
        {
            args.sStore = argv[++i];
            continue;
        }
        if (sArg == "--group" && i + 1 < argc && !bGroup)
        {
            args.sGroup = argv[++i];
            if (args.sGroup.empty())
            {
                sError = "--group 需要一个分组（编号或名称路径）";
                return std::nullopt;
            }
            bGroup = true;
            continue;
        }
        if (sArg == "--jobs" && i + 1 < argc && !bJobs)
        {
            const std::string sJobs = argv[++i];
            // A number of workers: 1 to 1024.
            const bool bDigits = !sJobs.empty() && sJobs.size() <= 4 &&
                                 sJobs.find_first_not_of("0123456789") == std::string::npos;
            args.nJobs = bDigits ? std::stoi(sJobs) : 0;
            if (args.nJobs < 1 || args.nJobs > 1024)
            {
                sError = "线程数无效：" + sJobs + "（应为 1 到 1024 的整数）";
                return std::nullopt;
            }
            bJobs = true;
            continue;
        }
        if (sArg == "-h" || sArg == "--help")
        {
            args.bHelp = true;
            return args;
        }
        if (sArg.size() > 1 && sArg[0] == '-')
        {
            sError = "未知选项：" + sArg;
            return std::nullopt;
        }
        files.push_back(sArg);
    }
    if (bGroup && args.sStore.empty())
    {
        sError = "--group 须与 --store 同时给出";
        return std::nullopt;
    }
    if (!args.sStore.empty())
    {
        if (!files.empty())
        {
            sError = "--store 不能与 CSV 文件同时给出";
            return std::nullopt;
        }
        return args;
    }
    if (files.size() != 1)
    {
        sError = files.empty() ? "缺少文件名" : "只能给出一个文件";
        return std::nullopt;
    }
    args.sFile = files[0];
    return args;
}

int RunInvestYield(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    std::string sArgError;
    const std::optional<CYieldArgs> parsed = ParseYieldArgs(argc, argv, sArgError);
    if (!parsed)
    {
        err << "invest-yield: " << sArgError << "\n" << kUsage;
        return kExitUsage;
    }
    if (parsed->bHelp)
    {
        out << kUsage;
        return 0;
    }
    const std::string& sStore = parsed->sStore;
    const std::string& sGroup = parsed->sGroup;
    const int nJobs = parsed->nJobs > 0 ? parsed->nJobs : DefaultYieldJobs();
    if (!sStore.empty())
    {
        std::vector<CYieldTable> tables;
        std::string sError;
        EStoreYieldFailure failure = EStoreYieldFailure::None;
        if (!ReadStoreYieldTables(sStore, sGroup, tables, sError, nJobs, &failure))
        {
            // A store that cannot be used is said as every tool says it; a group that is not there
            // is a mistake on the command line.
            if (failure == EStoreYieldFailure::Group)
            {
                err << "invest-yield: " << sError << "\n";
                return kExitBadInput;
            }
            err << sError << "\n";
            return kStoreExitCode;
        }
        std::ostringstream text;
        WriteYieldTables(text, tables, nJobs);
        out << text.str();
        out.flush();
        // The tables that could be made are printed; the damaged ones are named once more on the error
        // stream, and the run ends as one that did not fully succeed.
        bool bDamaged = false;
        for (const CYieldTable& table : tables)
            if (!table.sDamage.empty())
            {
                err << sStore << ": " << table.sName << "：数据已损坏：" << table.sDamage << "\n";
                bDamaged = true;
            }
        return out && !bDamaged ? 0 : 1;
    }
    const std::string& sFile = parsed->sFile;
    std::error_code ec;
    if (std::filesystem::is_directory(sFile, ec))
    {
        err << sFile << ": 无法读取：这是一个目录\n";
        return kExitBadInput;
    }
    // The movements stay in the pieces in which the workers read them; the text goes once they are read.
    CYieldMovementPieces pieces;
    CYieldCsvError error;
    ETextEncoding nEncoding = ETextEncoding::Utf8;
    {
        CFileText file;
        switch (file.Read(sFile, nJobs))
        {
        case CFileText::EResult::Read:
            break;
        case CFileText::EResult::CannotOpen:
            err << sFile << ": 无法打开文件：" << std::strerror(errno) << "\n";
            return kExitBadInput;
        case CFileText::EResult::ReadFailed:
            err << sFile << ": 读取失败：" << std::strerror(errno) << "\n";
            return kExitBadInput;
        }
        if (!ReadYieldCsvPieces(file.Text(), pieces, error, &nEncoding, nJobs))
        {
            err << sFile;
            if (error.nLine > 0)
                err << ":" << error.nLine;
            err << ": " << error.sText << "\n";
            return kExitBadInput;
        }
    }
    if (nEncoding == ETextEncoding::Gb18030)
        err << sFile << ": " << kGb18030ReadNote << "\n";

    // Without rates the portfolio cannot add up two currencies.
    const CYieldMovement* pFirst = FirstMovement(pieces);
    if (const CYieldMovement* pOther = pFirst ? FirstOtherCurrency(pieces, *pFirst, nJobs) : nullptr)
    {
        const CYieldMovement& first = *pFirst;
        err << sFile << ":" << pOther->nSource << ": 币种“" << pOther->sCurrency << "”与第 " << first.nSource
            << " 行的币种“" << first.sCurrency
            << "”不同：invest-yield 不换算币种，请把文件导入账本后用 invest-yield --store 计算\n";
        return kExitBadInput;
    }

    // A loss beyond the value is refused, a withdrawal beyond it read as a sale with a gain, as the books
    // take them.
    std::vector<CYieldMovementRefs> investments = GroupYieldMovementPieces(pieces, nJobs);
    std::vector<std::vector<CYieldMovement>> gains;
    if (!ApplyYieldValueRulesGrouped(investments, gains, error, nullptr, nJobs))
    {
        err << sFile << ":" << error.nLine << ": " << error.sText << "\n";
        return kExitBadInput;
    }
    // The gains said by the investments' names, and each investment's after its lines.
    std::vector<size_t> byName(investments.size());
    for (size_t i = 0; i < byName.size(); ++i)
        byName[i] = i;
    std::sort(byName.begin(), byName.end(),
              [&](size_t a, size_t b)
              { return investments[a].front()->sInvestment < investments[b].front()->sInvestment; });
    std::vector<std::string> gainNotes;
    for (size_t i : byName)
        for (const CYieldMovement& gain : gains[i])
            gainNotes.push_back(sFile + ":" + std::to_string(gain.nSource) + ": 警告：取现超过市值，差额 " +
                                CMoney(gain.nAmount).GroupedText().str() + " 读作当天的盈利");
    for (size_t i = 0; i < investments.size(); ++i)
        for (const CYieldMovement& gain : gains[i])
            investments[i].push_back(&gain);

    // Everything is computed and formatted before anything is printed, each table's text as soon as its
    // figures are known. The lines of the file are in order of their numbers, and an investment's first
    // movement is one of them.
    std::vector<CYieldNote> notes;
    std::vector<std::string> texts(investments.size() + 1);
    ComputeYieldTablesOf(
        std::move(investments), [](const CYieldMovement& m) { return static_cast<size_t>(m.nSource); },
        &notes, nJobs, [&](size_t i, const CYieldTable& table) { texts[i] = YieldTableText(table); });

    for (const std::string& sNote : gainNotes)
        err << sNote << "\n";
    for (const CYieldNote& note : notes)
        err << sFile << ":" << note.nSource << ": 警告：" << note.sText << "\n";
    WriteYieldTableTexts(out, texts);
    out.flush();
    FreeOrLeaveToExit(std::make_shared<CYieldMovementPieces>(std::move(pieces)));
    return out ? 0 : 1;
}
