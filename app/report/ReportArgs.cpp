/*
 * Turns the words of an invest-report command line into a CReportArgs, or into a one-line Chinese
 * reason for refusing them. ParseReportArgs first separates options from plain words, then reads
 * the plain words by position: store, command, subject, period. The command is looked up in
 * kViews, whose flags decide how many words may follow it. Checks that combine options with a view
 * come last, once both are known. No file is touched here, so a refusal costs nothing.
 */
#include "app/report/ReportArgs.h"

#include "platform/OleDateTime.h"

#include <cstdlib>
#include <vector>

namespace
{

// Reads exactly nCount decimal digits starting at nPos; signs and blanks are refused. The length
// is checked first, so the loop stays inside the text. On a bad character nValue holds a partial
// number, so callers must look at the result before using it. There is no overflow check: the
// callers here ask for at most four digits.
bool ParseDigits(const std::string& sText, size_t nPos, size_t nCount, int& nValue)
{
    if (nPos + nCount > sText.size())
        return false;
    nValue = 0;
    for (size_t i = nPos; i < nPos + nCount; ++i)
    {
        if (sText[i] < '0' || sText[i] > '9')
            return false;
        nValue = nValue * 10 + (sText[i] - '0');
    }
    return true;
}

// Both ends are included; the period and the date parser share these limits.
bool IsYearInRange(int nYear)
{
    return nYear >= 1900 && nYear <= 2199;
}

struct CViewName
{
    const char* pszName;
    EReportView nView;
    bool bSubjectRequired; // an investment must be named
    bool bPeriod;          // a period follows the subject
};

// Looked up by name, so the order of rows is free. The two flags drive the parsing of the words
// after the command: a new view needs a row here, and its flags must match what Show expects for
// it.
const CViewName kViews[] = {
    {"list", EReportView::List, false, false},
    {"detail", EReportView::Detail, true, false},
    {"yield", EReportView::Yield, true, false},
    {"summary", EReportView::Summary, true, true},
    {"group-yield", EReportView::GroupYield, false, false},
    {"group-summary", EReportView::GroupSummary, false, true},
    {"groups", EReportView::Groups, false, false},
    {"chart", EReportView::Chart, false, false},
};

} // namespace

bool ParseReportPeriod(const std::string& sText, CReportPeriod& period)
{
    int nYear = 0, nMonth = 0;
    // The length tells the two forms apart, so "2024" gives {2024, 0} and "2024-03" gives {2024,
    // 3}, while "2024-3" with its six characters fits neither. The output is assigned only after
    // all checks pass.
    if (sText.size() == 4 && ParseDigits(sText, 0, 4, nYear) && IsYearInRange(nYear))
    {
        period = CReportPeriod{nYear, 0};
        return true;
    }
    if (sText.size() == 7 && sText[4] == '-' && ParseDigits(sText, 0, 4, nYear) &&
        ParseDigits(sText, 5, 2, nMonth) && IsYearInRange(nYear) && nMonth >= 1 && nMonth <= 12)
    {
        period = CReportPeriod{nYear, nMonth};
        return true;
    }
    return false;
}

bool ParseReportDate(const std::string& sText, long& nDate)
{
    int nYear = 0, nMonth = 0, nDay = 0;
    if (sText.size() != 10 || sText[4] != '-' || sText[7] != '-' || !ParseDigits(sText, 0, 4, nYear) ||
        !ParseDigits(sText, 5, 2, nMonth) || !ParseDigits(sText, 8, 2, nDay) || !IsYearInRange(nYear))
        return false;
    // The digits alone would let 2023-02-29 through; the date class knows the calendar and reports
    // it as not valid.
    const COleDateTime date(nYear, nMonth, nDay, 0, 0, 0);
    if (date.GetStatus() != COleDateTime::valid)
        return false;
    // For 2024-03-05 this is 20240000 + 300 + 5 = 20240305, a number that sorts in date order.
    nDate = nYear * 10000L + nMonth * 100L + nDay;
    return true;
}

std::optional<CReportArgs> ParseReportArgs(int argc, const char* const* argv, std::string& sError)
{
    CReportArgs args;
    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i)
    {
        const std::string sWord = argv[i];
        if (sWord == "--help" || sWord == "-h")
        {
            // Help ends the parsing at once, without a store or command; bad words after it are
            // not looked at, but one before it has already been refused.
            args.bHelp = true;
            return args;
        }
        // Stays null unless the word is one of the four file options, which then share the checks
        // below.
        std::string* pTarget = nullptr;
        if (sWord == "--xlsx")
            pTarget = &args.sXlsx;
        else if (sWord == "--pdf")
            pTarget = &args.sPdf;
        else if (sWord == "--png")
            pTarget = &args.sPng;
        else if (sWord == "--svg")
            pTarget = &args.sSvg;
        else if (sWord == "--twr")
        {
            args.bTwr = true;
            continue;
        }
        else if (sWord == "--today")
        {
            if (i + 1 >= argc || !ParseReportDate(argv[i + 1], args.nToday))
            {
                sError = "--today 需要一个 YYYY-MM-DD 形式的日期（1900 至 2199 年）";
                return std::nullopt;
            }
            ++i;
            continue;
        }
        else if (sWord.size() > 1 && sWord[0] == '-' && sWord != "-")
        {
            sError = "无法识别的选项：" + sWord;
            return std::nullopt;
        }
        if (pTarget)
        {
            // The next word is taken as the file name as it stands; an empty one is refused
            // because an empty string in CReportArgs means that the option was not given.
            if (i + 1 >= argc || std::string(argv[i + 1]).empty())
            {
                sError = sWord + " 需要一个文件名";
                return std::nullopt;
            }
            if (!pTarget->empty())
            {
                sError = sWord + " 只能给一次";
                return std::nullopt;
            }
            *pTarget = argv[++i];
            continue;
        }
        // Options may stand anywhere among the plain words, since only the plain words keep their
        // positions.
        words.push_back(sWord);
    }

    if (words.size() < 2)
    {
        sError = "缺少参数：invest-report STORE 命令 …（invest-report --help 列出用法）";
        return std::nullopt;
    }
    args.sStore = words[0];
    const CViewName* pView = nullptr;
    for (const CViewName& view : kViews)
        if (words[1] == view.pszName)
            pView = &view;
    if (!pView)
    {
        sError = "未知的命令：" + words[1] + "（invest-report --help 列出用法）";
        return std::nullopt;
    }
    args.nView = pView->nView;

    // What is left after store and command: at most a subject and, for the overviews, a period.
    std::vector<std::string> rest(words.begin() + 2, words.end());
    if (pView->bPeriod)
    {
        if (rest.empty())
        {
            sError = std::string("缺少期间：") + pView->pszName + " 需要年份（2024）或月份（2024-03）";
            return std::nullopt;
        }
        // The period is the last word, so it is taken off the end before the subject is counted.
        // "group-summary 股票 2024" leaves 股票 as the subject; "group-summary 2024" leaves none,
        // which means the root group.
        if (!ParseReportPeriod(rest.back(), args.period))
        {
            sError = "无法识别的期间：" + rest.back() + "（应为 2024 或 2024-03）";
            return std::nullopt;
        }
        rest.pop_back();
    }
    if (pView->nView == EReportView::Groups)
    {
        if (!rest.empty())
        {
            sError = "多余的参数：groups 列出所有分组，不需要参数";
            return std::nullopt;
        }
        if (!args.sXlsx.empty() || !args.sPdf.empty() || !args.sPng.empty())
        {
            sError = "groups 只输出文本，不能用 --xlsx、--pdf 或 --png";
            return std::nullopt;
        }
        return args;
    }
    // One word is needed where an investment must be named, otherwise none or one. "summary 2024"
    // fails here: 2024 has gone as the period and no subject remains.
    const size_t nMin = pView->bSubjectRequired ? 1 : 0;
    if (rest.size() < nMin || rest.size() > 1)
    {
        sError =
            std::string(rest.size() < nMin ? "缺少参数：" : "多余的参数：") + pView->pszName +
            (pView->bSubjectRequired ? " 需要一项投资（编号或名称）" : " 至多需要一个分组（编号或路径）");
        return std::nullopt;
    }
    if (!rest.empty())
        args.sSubject = rest.front();
    // The column is appended by YieldTextWithTwr, which works from the yearly yield page alone.
    if (args.bTwr && args.nView != EReportView::Yield && args.nView != EReportView::GroupYield)
    {
        sError = "--twr 只用于 yield 和 group-yield（时间加权收益率一列）";
        return std::nullopt;
    }
    if (!args.sSvg.empty() && args.nView != EReportView::Chart)
    {
        sError = "--svg 只用于 chart；其他视图可用 --png 保存图片";
        return std::nullopt;
    }
    if (args.nView == EReportView::Chart && !args.sXlsx.empty())
    {
        sError = "chart 是图表页，图表页的导出是图片，不能用 --xlsx；请用 --png 或 --svg";
        return std::nullopt;
    }
    // The overviews have no 打印 or 导出 button: say so before anything opens, rather than that the
    // file could not be written.
    if (pView->bPeriod && (!args.sXlsx.empty() || !args.sPdf.empty()))
    {
        sError = std::string(pView->pszName) + " 是月度/年度概况，概况页没有打印和导出，不能用 " +
                 (!args.sXlsx.empty() ? "--xlsx" : "--pdf") + "；可输出文本或用 --png 保存图片";
        return std::nullopt;
    }
    return args;
}

// One string literal joined from its pieces, so the pointer stays good for the whole run. The text
// ends with its own newline and the caller adds none.
const char* ReportUsage()
{
    return "用法：invest-report 数据文件 命令 [参数] [选项]\n"
           "\n"
           "以投资模块的主窗口（在屏幕外运行）显示一个视图，并输出该视图表格中的内容。\n"
           "\n"
           "命令：\n"
           "  list [分组]                  分组的投资列表（不指定分组时为全部投资）\n"
           "  detail 投资                  投资的明细\n"
           "  yield 投资                   投资的年化收益率\n"
           "  summary 投资 期间            投资的月度/年度概况，期间为年份（2024）或月份（2024-03）\n"
           "  group-yield [分组]           分组的年化收益率\n"
           "  group-summary [分组] 期间    分组的月度/年度概况\n"
           "  groups                       列出所有分组的编号、名称和路径（不打开窗口）\n"
           "  chart [投资|分组]            投资或分组的图表页（先按投资查找，再按分组；不指定时为根分组）\n"
           "\n"
           "分组：编号，或从根开始以 / 连接的名称路径（如 \"股票/A股\"）；不指定时为根分组。\n"
           "投资：编号，或名称（即其账户名称，须唯一；名称重复时列出各候选及其编号）。\n"
           "\n"
           "选项：\n"
           "  --xlsx 文件        像“导出”按钮一样把视图的表格导出为 Excel 工作簿（概况视图没有导出）\n"
           "  --pdf 文件         像“打印”按钮一样把视图的表格打印为 PDF（概况视图没有打印）\n"
           "  --png 文件         把显示该视图的整个主窗口保存为图片；chart 时像“导出”一样只保存图表\n"
           "  --svg 文件         （仅 chart）把图表保存为 SVG 矢量图\n"
           "  --twr              （仅 yield、group-yield）加一列时间加权收益率，并在末行给出成立以来的数字\n"
           "  --today YYYY-MM-DD 模块当作今天的日期（概况树的最后一年、记住的期间）\n"
           "  --help             显示本说明\n"
           "\n"
           "不给文件选项时，表格以 UTF-8 文本写到标准输出：每个表格行一行（含表头行，不含第 0 列），\n"
           "单元格之间以一个制表符分隔，文字与表格中显示的完全相同。说明和警告写到标准错误。\n"
           "chart 不给文件时输出它的数据：先是“月末、市值、投入本金”各行，空一行，再是“年份、年化收益率、\n"
           "时间加权收益率”各行。\n"
           "\n"
           "退出码：0 成功；1 数据文件不是投资数据文件或读取出错；2 命令、分组、投资、期间或日期有误。\n"
           "数据文件只以只读方式打开，不会被修改；输出文件要么完整写成，要么不留下。\n";
}
