// invest-report as a person runs it: the demo store's views as text, workbook and PDF, the same
// figures as the pages and invest-yield show, and every refusal with its exit code and the store
// left exactly as it was.

#include "app/common/StoreTool.h"
#include "app/yield/YieldCli.h"
#include "host/Database/InvGroupTable.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "tests/host/Export/XlsxReader.h"
#include "tests/support/PlantedStores.h"
#include "tests/support/YieldTables.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using outtest::Capture;
using outtest::Quote;
using outtest::ReadFile;

namespace
{

using Cells = std::vector<std::string>;

// Result of one run of the program. A code of -1 means that it did not exit normally, for example
// because a signal ended it, so it matches none of the codes the tests expect.
struct CRun
{
    int nCode = -1;
    std::string sOut;
    std::string sErr;
};

// Cuts a line at every tab and keeps empty cells, so n tabs give n + 1 cells: "a\t\tb" becomes
// "a", "", "b", and an empty line becomes one empty cell. The column counts and the separator row
// in the tests rely on this.
Cells SplitTabs(const std::string& sLine)
{
    Cells cells;
    size_t nStart = 0;
    while (true)
    {
        const size_t nTab = sLine.find('\t', nStart);
        // Without a further tab the length is npos, which takes the rest of the line as the last
        // cell.
        cells.push_back(sLine.substr(nStart, nTab == std::string::npos ? std::string::npos : nTab - nStart));
        if (nTab == std::string::npos)
            return cells;
        nStart = nTab + 1;
    }
}

// getline drops the line ends, so the newline after the last line adds no row, while a blank line
// within the text stays as a row with one empty cell.
std::vector<Cells> Rows(const std::string& sText)
{
    std::vector<Cells> rows;
    std::istringstream in(sText);
    std::string sLine;
    while (std::getline(in, sLine))
        rows.push_back(SplitTabs(sLine));
    return rows;
}

// All tests share one demo store, built once for the suite. Each test compares the store's bytes
// before and after itself, so a test may read the store and write other files beside it, but must
// leave the store alone.
class ReportCliTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string pattern = (fs::temp_directory_path() / "invest-report-test-XXXXXX").string();
        // mkdtemp replaces the six X in place, which is why the pattern is a writable string and
        // is read again afterwards as the folder's name.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        s_dir = pattern;
        s_store = (s_dir / "demo.invest").string();
        // The connection is local, so it is gone before the first SetUp reads the file's bytes and
        // before any other process opens the store.
        CConnection connection;
        CStoreTool::CreateEmpty(s_store.c_str(), connection);
        CStoreTool::FillDemo(connection);
    }
    static void TearDownTestSuite() { fs::remove_all(s_dir); }
    void SetUp() override
    {
        // The person's own settings stay out of the tests.
        setenv("XDG_CONFIG_HOME", (s_dir / "config").c_str(), 1);
        // Taken anew for each test, so that a test which did change the store fails alone and does
        // not drag the later ones with it.
        m_sStoreBytes = ReadFile(s_store);
    }
    // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps a failure from printing two whole
    // database files.
    void TearDown() override
    {
        // Nothing a report does changes the books.
        EXPECT_TRUE(ReadFile(s_store) == m_sStoreBytes);
    }

    // Runs the real program through the shell, with each word quoted so that spaces and non-ASCII
    // names arrive as one argument. Standard output is the captured text; standard error goes to a
    // file in the suite's folder, which the next run overwrites, so it is read before returning.
    static CRun Run(const std::vector<std::string>& words)
    {
        std::string sCommand = Quote(INVEST_REPORT_EXE);
        for (const std::string& w : words)
            sCommand += " " + Quote(w);
        const fs::path errFile = s_dir / "stderr.txt";
        int nStatus = -1;
        CRun run;
        run.sOut = Capture(sCommand + " 2>" + Quote(errFile.string()), &nStatus);
        // The status is in the form wait() gives, not the exit code itself: on Linux, exit code 2
        // arrives as 512. The initial -1 does not count as a normal exit either, so it ends as
        // code -1.
        run.nCode = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
        run.sErr = ReadFile(errFile);
        return run;
    }
    // Puts the demo store in front of the words. Cases that need another store, or none, call Run
    // directly.
    static CRun Report(std::vector<std::string> words)
    {
        words.insert(words.begin(), s_store);
        return Run(words);
    }
    // Calls invest-yield's entry function inside the test process, with the program name as the
    // first word, as main would get it. A failure code is recorded here, but the text is still
    // returned, so the caller's comparison runs as well.
    static std::string YieldCli(std::vector<std::string> words)
    {
        words.insert(words.begin(), "invest-yield");
        // The pointers lead into the strings of words, so that vector must be complete before this
        // loop and stay unchanged until the call returns.
        std::vector<const char*> argv;
        for (const std::string& w : words)
            argv.push_back(w.c_str());
        std::ostringstream out, err;
        EXPECT_EQ(RunInvestYield(static_cast<int>(argv.size()), argv.data(), out, err), 0) << err.str();
        return out.str();
    }
    // Lists each investment's id with the name of the account reached through its nInID. The order
    // by id makes front() the same investment in every test that needs just one. The left joins
    // keep an investment in the list even where no account is found.
    static std::vector<std::pair<long, std::string>> Investments()
    {
        CConnection connection;
        connection.Open(s_store.c_str(), {}, true);
        CRecordset rs;
        rs.Open("SELECT Invest.nID, Account.sName FROM (Invest LEFT JOIN InOut ON Invest.nInID=InOut.nID) "
                "LEFT JOIN Account ON InOut.nAccountID=Account.nID ORDER BY Invest.nID",
                connection, CDbParams{});
        std::vector<std::pair<long, std::string>> list;
        for (; !rs.IsEOF(); rs.MoveNext())
            list.emplace_back(rs.GetLong("nID"), rs.GetString("sName").str());
        return list;
    }
    static std::vector<long> Groups()
    {
        CConnection connection;
        connection.Open(s_store.c_str(), {}, true);
        CRecordset rs;
        rs.Open("SELECT nID FROM InvGroup ORDER BY sGrade", connection, CDbParams{});
        std::vector<long> list;
        for (; !rs.IsEOF(); rs.MoveNext())
            list.push_back(rs.GetLong("nID"));
        return list;
    }

    static inline fs::path s_dir;
    static inline std::string s_store;
    std::string m_sStoreBytes;
};

TEST_F(ReportCliTest, ListHasHeaderSeparatorAndTotalAsTheWindowShowsThem)
{
    const CRun run = Report({"list"});
    ASSERT_EQ(run.nCode, 0) << run.sErr;
    const std::vector<Cells> rows = Rows(run.sOut);
    // Header, separator and total are the least a list can have; the check also makes the index of
    // the last row but one valid.
    ASSERT_GE(rows.size(), 3u);
    const size_t nCols = rows.front().size();
    EXPECT_EQ(nCols, 4u);
    // The separator row has to be as wide as the others: with four columns it is a line of three
    // tabs, which SplitTabs turns into four empty cells.
    for (const Cells& row : rows)
        EXPECT_EQ(row.size(), nCols) << run.sOut;
    // The separator row above the total: an empty line of tabs.
    EXPECT_EQ(Rows(run.sOut)[rows.size() - 2], Cells(nCols, ""));
    EXPECT_EQ(rows.back()[0], "合 计");

    // A group by its path shows its own list, whose total row is that group's figure in its parent's.
    const CRun sub = Report({"list", rows[1][0]});
    ASSERT_EQ(sub.nCode, 0) << sub.sErr;
    EXPECT_EQ(Rows(sub.sOut).back()[1], rows[1][1]);
}

TEST_F(ReportCliTest, YieldViewsShowWhatInvestYieldPrints)
{
    // One call without a group prints the tables of all investments; they are looked up below by
    // account name, while the report is asked by id.
    const auto tables = yieldtext::ParseYieldTables(YieldCli({"--store", s_store}));
    for (const auto& [nID, sName] : Investments())
    {
        const CRun run = Report({"yield", std::to_string(nID)});
        ASSERT_EQ(run.nCode, 0) << sName << run.sErr;
        std::vector<Cells> rows = Rows(run.sOut);
        ASSERT_FALSE(rows.empty());
        rows.erase(rows.begin()); // the header
        ASSERT_TRUE(tables.count(sName)) << sName;
        EXPECT_EQ(rows, tables.at(sName)) << sName;
    }
    for (long nGroup : Groups())
    {
        // With --group exactly one table is expected, so its key does not matter and the first
        // entry is compared.
        const auto group =
            yieldtext::ParseYieldTables(YieldCli({"--store", s_store, "--group", std::to_string(nGroup)}));
        ASSERT_EQ(group.size(), 1u);
        const CRun run = Report({"group-yield", std::to_string(nGroup)});
        ASSERT_EQ(run.nCode, 0) << nGroup << run.sErr;
        std::vector<Cells> rows = Rows(run.sOut);
        rows.erase(rows.begin());
        EXPECT_EQ(rows, group.begin()->second) << nGroup;
    }
}

// The chart view's series and the time-weighted column are those of the chart page: its years are the
// yield view's, each row of --twr is the yield row with the chart's time-weighted cell, and the picture
// is written as asked.
TEST_F(ReportCliTest, ChartViewAndTheTimeWeightedColumn)
{
    const std::string sName = Investments().front().second;
    const CRun yield = Report({"yield", sName});
    const CRun twr = Report({"yield", sName, "--twr"});
    const CRun chart = Report({"chart", sName});
    ASSERT_EQ(yield.nCode, 0) << yield.sErr;
    ASSERT_EQ(twr.nCode, 0) << twr.sErr;
    ASSERT_EQ(chart.nCode, 0) << chart.sErr;
    const std::vector<Cells> yieldRows = Rows(yield.sOut);
    const std::vector<Cells> twrRows = Rows(twr.sOut);
    // The chart's text: month ends, an empty line, then the table of years.
    const std::string sYears = chart.sOut.substr(chart.sOut.find("\n\n") + 2);
    // Only the part after the first empty line is split here, so row 0 is the header of the table
    // of years, not that of the month ends.
    const std::vector<Cells> chartRows = Rows(sYears);
    ASSERT_EQ(Rows(chart.sOut).front(), (Cells{"月末", "市值", "投入本金"}));
    ASSERT_EQ(chartRows.front(), (Cells{"年份", "年化收益率", "时间加权收益率"}));
    // One more line each: 成立以来.
    ASSERT_EQ(twrRows.size(), yieldRows.size() + 1);
    // Both sizes are asserted before the loop, since it indexes the three tables with the same i.
    ASSERT_EQ(chartRows.size(), yieldRows.size() + 1);
    // Starting at 0 compares the headers too: the yield header plus the chart's third heading must
    // be the --twr header. The extra last line lies beyond the loop and is checked after it.
    for (std::size_t i = 0; i < yieldRows.size(); ++i)
    {
        Cells expected = yieldRows[i];
        expected.push_back(chartRows[i][2]);
        EXPECT_EQ(twrRows[i], expected) << i;
    }
    // rfind with position 0 tests for a beginning: the label in the --twr table may go on after
    // these words, while the chart's must equal them.
    EXPECT_EQ(twrRows.back().front().rfind("成立以来", 0), 0u) << twr.sOut;
    EXPECT_EQ(chartRows.back().front(), "成立以来");

    const std::string sSvg = (s_dir / "chart.svg").string();
    // No investment is named here: the chart view also works without a subject.
    const CRun svg = Report({"chart", "--svg", sSvg});
    ASSERT_EQ(svg.nCode, 0) << svg.sErr;
    EXPECT_NE(ReadFile(sSvg).find("<svg"), std::string::npos);
}

TEST_F(ReportCliTest, DetailAndSummaryViews)
{
    const auto investments = Investments();
    ASSERT_FALSE(investments.empty());
    const std::string sName = investments.front().second;
    const CRun detail = Report({"detail", sName});
    ASSERT_EQ(detail.nCode, 0) << detail.sErr;
    const std::vector<Cells> rows = Rows(detail.sOut);
    ASSERT_GE(rows.size(), 2u);
    // Newest first: the dates of the rows never rise.
    for (size_t r = 2; r < rows.size(); ++r)
        EXPECT_GE(rows[r - 1][0], rows[r][0]);

    // The year's overview of the first full year of the investment: "-----" where nothing happened.
    const std::string sYear = rows.back()[0].substr(0, 4);
    const CRun year = Report({"summary", sName, std::to_string(std::stoi(sYear) + 1)});
    ASSERT_EQ(year.nCode, 0) << year.sErr;
    EXPECT_EQ(Rows(year.sOut).size(), 11u) << year.sOut; // header and ten figures
    const CRun month = Report({"summary", sName, std::to_string(std::stoi(sYear) + 1) + "-03"});
    ASSERT_EQ(month.nCode, 0) << month.sErr;
    EXPECT_EQ(Rows(month.sOut).size(), 9u) << month.sOut; // header and eight figures
    // A dash cell right before a line end shows that at least one figure of the month had nothing
    // to report.
    EXPECT_NE(month.sOut.find("\t-----\n"), std::string::npos) << month.sOut;
    EXPECT_NE(month.sOut, year.sOut);

    const CRun group = Report({"group-summary", std::to_string(std::stoi(sYear) + 1)});
    ASSERT_EQ(group.nCode, 0) << group.sErr;
    EXPECT_GE(Rows(group.sOut).size(), 11u) << group.sOut; // and other gains where the year needs them
}

TEST_F(ReportCliTest, TodayMovesTheSummaryTreesLastYear)
{
    const std::string sName = Investments().front().second;
    // The same year is refused without --today and accepted once --today lies in it. The refusal
    // must name the year that was asked for.
    const CRun without = Report({"summary", sName, "2031"});
    EXPECT_EQ(without.nCode, 2);
    EXPECT_NE(without.sErr.find("2031"), std::string::npos) << without.sErr;
    const CRun with = Report({"summary", sName, "2031-06", "--today", "2031-07-01"});
    EXPECT_EQ(with.nCode, 0) << with.sErr;
}

TEST_F(ReportCliTest, WorkbookAndPdfHoldTheTextsCells)
{
    if (!outtest::HaveTool("unzip") || !outtest::HaveTool("pdftotext"))
        GTEST_SKIP() << "unzip and pdftotext are needed";
    for (const std::vector<std::string>& view :
         {std::vector<std::string>{"list"}, std::vector<std::string>{"group-yield"}})
    {
        const CRun text = Report(view);
        ASSERT_EQ(text.nCode, 0) << text.sErr;
        const fs::path xlsx = s_dir / (view[0] + ".xlsx");
        const fs::path pdf = s_dir / (view[0] + ".pdf");
        std::vector<std::string> words = view;
        words.insert(words.end(), {"--xlsx", xlsx.string(), "--pdf", pdf.string()});
        const CRun files = Report(words);
        ASSERT_EQ(files.nCode, 0) << files.sErr;
        // Once files are asked for, the table is no longer printed.
        EXPECT_TRUE(files.sOut.empty()) << files.sOut;

        outtest::XlsxBook book(xlsx);
        const std::string sPdf = Capture("pdftotext -layout " + Quote(pdf.string()) + " -");
        // Gathers the cells A1 to H200, one per line, so that a search cannot match across two
        // neighbouring cells.
        std::string sBookText;
        for (int r = 1; r <= 200; ++r)
            for (char c = 'A'; c <= 'H'; ++c)
                sBookText += book.Cell(std::string(1, c) + std::to_string(r)).sValue + "\n";
        for (const Cells& row : Rows(text.sOut))
            for (const std::string& cell : row)
            {
                if (cell.empty())
                    continue;
                // A figure may stand as a number in the workbook: compare its digits.
                std::string digits;
                for (char c : cell)
                    if ((c >= '0' && c <= '9') || c == '.')
                        digits += c;
                // Either the cell's exact text is in the workbook, or the digits before its
                // decimal point are: "1,234.50" is reduced to "1234.50" and then searched as
                // "1234". A cell without digits has to be found as it stands.
                const bool bInBook = sBookText.find(cell) != std::string::npos ||
                                     (!digits.empty() && sBookText.find(digits.substr(0, digits.find('.'))) !=
                                                             std::string::npos);
                EXPECT_TRUE(bInBook) << view[0] << ": " << cell;
                // pdftotext -layout pads with spaces to keep the columns, so spaces are removed
                // from both sides: "合 计" is searched as "合计".
                std::string sSpaced = cell;
                sSpaced.erase(std::remove(sSpaced.begin(), sSpaced.end(), ' '), sSpaced.end());
                std::string sPdfPlain = sPdf;
                sPdfPlain.erase(std::remove(sPdfPlain.begin(), sPdfPlain.end(), ' '), sPdfPlain.end());
                EXPECT_NE(sPdfPlain.find(sSpaced), std::string::npos) << view[0] << ": " << cell;
            }
    }
}

TEST_F(ReportCliTest, RefusalsSayWhyInOneLineWithTheirCode)
{
    const fs::path notStore = s_dir / "notes.txt";
    {
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before it is read back and before the program runs.
        std::ofstream(notStore) << "这不是数据文件\n";
    }
    const std::string sNotStoreBytes = ReadFile(notStore);
    struct Case
    {
        std::vector<std::string> words;
        int nCode;
    };
    // In these cases code 2 stands for words that cannot be accepted, such as an unknown view,
    // subject, period or option for that view; code 1 stands for a store that cannot be read or an
    // output file that cannot be written.
    const std::vector<Case> cases = {
        {{s_store, "pie"}, 2},
        {{s_store, "list", "没有的分组"}, 2},
        {{s_store, "list", "99999"}, 2},
        {{s_store, "detail", "没有的投资"}, 2},
        {{s_store, "summary", Investments().front().second, "1901"}, 2},
        {{s_store, "summary", Investments().front().second, "2024-13"}, 2},
        {{s_store, "list", "--today", "2024-02-30"}, 2},
        {{notStore.string(), "list"}, 1},
        {{(s_dir / "missing.invest").string(), "list"}, 1},
        {{s_store, "list", "--xlsx", (s_dir / "no-such-folder" / "a.xlsx").string()}, 1},
        // The overviews have no print or export of their own.
        {{s_store, "summary", Investments().front().second, "2024", "--pdf", (s_dir / "o.pdf").string()}, 2},
        {{s_store, "group-summary", "2024-03", "--xlsx", (s_dir / "o.xlsx").string()}, 2},
    };
    for (const Case& c : cases)
    {
        const CRun run = Run(c.words);
        EXPECT_EQ(run.nCode, c.nCode) << c.words.back() << ": " << run.sErr;
        EXPECT_TRUE(run.sOut.empty()) << run.sOut;
        EXPECT_FALSE(run.sErr.empty()) << c.words.back();
    }
    EXPECT_EQ(ReadFile(notStore), sNotStoreBytes);
    // A refusal must not leave traces: neither the missing folder nor a new store under the
    // missing name may have been created, nor an output for the overviews.
    EXPECT_FALSE(fs::exists(s_dir / "no-such-folder"));
    EXPECT_FALSE(fs::exists(s_dir / "missing.invest"));
    EXPECT_FALSE(fs::exists(s_dir / "o.pdf"));
    EXPECT_FALSE(fs::exists(s_dir / "o.xlsx"));
    EXPECT_NE(Run({s_store, "group-summary", "2024", "--pdf", (s_dir / "o.pdf").string()})
                  .sErr.find("概况页没有打印和导出"),
              std::string::npos);

    // Help needs no store, counts as success and goes to standard output.
    const CRun help = Run({"--help"});
    EXPECT_EQ(help.nCode, 0);
    EXPECT_NE(help.sOut.find("用法"), std::string::npos);
}

} // namespace

// The planted faults of a fault probe: an output named like the store, another store, a device or a
// folder, and a damaged or too new store. Each is refused before anything is opened for writing,
// with its exit code and a message that says first what happened; every file stays as it was.
TEST_F(ReportCliTest, PlantedFaultsAreRefusedAndLeaveEveryFileAsItWas)
{
    // A folder of its own, because Run writes stderr.txt into the suite's folder each time, and
    // that would upset the comparison of the folder before and after.
    const fs::path dir = s_dir / "faults";
    fs::create_directories(dir / "folder");
    const std::string other = planted::Copy(s_store, (dir / "other.invest").string());
    const std::string newer = planted::NewerSchema(s_store, (dir / "newer.invest").string());
    const std::string broken = planted::BrokenIndex(s_store, (dir / "broken.invest").string());
    const std::string folder = (dir / "folder").string();
    // pszStarts must be the very beginning of the message, while pszSays may stand anywhere in it.
    struct Case
    {
        std::vector<std::string> words;
        int nCode;
        const char* pszStarts;
        const char* pszSays;
    } cases[] = {
        {{s_store, "list", "--png", s_store}, 2, "invest-report：不能写入“", "这是一个数据文件，不会被覆盖"},
        {{s_store, "group-yield", "--pdf", s_store}, 2, "invest-report：不能写入“", "这是一个数据文件"},
        {{s_store, "list", "--xlsx", other}, 2, "invest-report：不能写入“", "这是一个数据文件"},
        {{s_store, "list", "--png", "/dev/full"}, 2, "invest-report：不能写入“", "这不是普通文件"},
        {{s_store, "list", "--pdf", folder}, 2, "invest-report：不能写入“", "这是一个文件夹"},
        {{s_store, "list", "--xlsx", folder}, 2, "invest-report：不能写入“", "这是一个文件夹"},
        {{broken, "list"}, 1, "数据文件“", "已损坏"},
        {{newer, "group-yield"}, 1, "数据文件“", "较新版本"},
    };
    // Taken after the faults are planted and before the first run. The demo store lies outside
    // this folder; TearDown compares that one.
    const auto before = planted::Folder(dir);
    for (const Case& c : cases)
    {
        const CRun run = Run(c.words);
        EXPECT_EQ(run.nCode, c.nCode) << c.words[0] << " " << c.words.back();
        EXPECT_EQ(run.sErr.rfind(c.pszStarts, 0), 0u) << run.sErr;
        EXPECT_NE(run.sErr.find(c.pszSays), std::string::npos) << run.sErr;
        EXPECT_TRUE(run.sOut.empty()) << run.sOut;
    }
    EXPECT_EQ(planted::Folder(dir), before);
    // The device must still be a device: an output put in its place by renaming would have left a
    // regular file there.
    EXPECT_FALSE(fs::is_regular_file("/dev/full"));
}
