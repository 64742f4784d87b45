/*
 * Runs invest-yield on CSV histories and checks exit code, standard output and error text, mostly
 * by calling RunInvestYield in-process with string streams. A few tests start the built program
 * through the shell instead, and others call the parser, the formatter and the table computation
 * directly. The expected figures come from literal tables, from the engine's series fed by hand,
 * or from the shared worked cases. A recurring check takes a run with one worker as the baseline
 * and wants the same bytes from several. Tests that use the fixture write into a folder of their
 * own, the others into temporary files named by process id.
 */
#include "app/yield/YieldCli.h"
#include "store/YieldCsv.h"
#include "app/yield/YieldMovement.h"
#include "app/yield/YieldReport.h"
#include "engine/YearUnitInvestSerial.h"
#include "engine/YearUnitMultiInvestSerial.h"
#include "tests/engine/YieldRuleCases.h"
#include "tests/support/YieldHistoryCsv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// What one run left behind, the same for a call in this process and for the started program, so
// that both can be checked alike.
struct CRun
{
    // -1 when the started program did not exit by itself, for example when a signal ended it; the
    // program's own codes seen here are 0 and 2.
    int nExit;
    std::string sOut;
    std::string sErr;
};

// Gives each test an empty folder, writes CSV text into it and runs the tool on the result. The
// folder goes away in TearDown, also after a failed assertion.
class YieldCliFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep tests apart that run at the same time in several
        // processes, since test runners may start one process per test.
        m_dir = fs::temp_directory_path() / ("invest-yield-test-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a run that was killed may have left a folder of this
        // very name; its files must not mix with the new ones.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Writes the bytes as they are and returns the full path. Binary mode matters to the tests on
    // line ends and encodings, which count on nothing being translated.
    std::string Write(const std::string& sName, const std::string& sText)
    {
        const fs::path p = m_dir / sName;
        // The stream is a temporary, so it is flushed and closed at the end of this statement; the
        // file is complete before a caller hands its path to a run.
        std::ofstream(p, std::ios::binary) << sText;
        return p.string();
    }

    // Calls the tool's entry point in this process, putting the program name in front as argv[0].
    static CRun Run(std::initializer_list<std::string> args)
    {
        // The pointers lead into the strings of args, which live until the caller's full
        // expression ends, long enough for the call below. No null pointer follows the last word:
        // the count alone bounds the list.
        std::vector<const char*> argv{"invest-yield"};
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        std::ostringstream out, err;
        const int nExit = RunInvestYield(static_cast<int>(argv.size()), argv.data(), out, err);
        return {nExit, out.str(), err.str()};
    }

    // Runs the tool on sText as its one file. Each call overwrites the same movements.csv, which
    // is fine for comparing two runs because CRun holds copies of the output.
    CRun RunText(const std::string& sText)
    {
        m_sFile = Write("movements.csv", sText);
        return Run({m_sFile});
    }

    fs::path m_dir;
    // Path of the file RunText wrote last. The tool's messages begin with it, so tests build the
    // expected text from it after the run; it is empty until RunText has been called.
    std::string m_sFile;
};

const char* const kGood = "investment,kind,date,amount\n"
                          "稳健基金,first,2005-01-01,1000.00\n"
                          "定期存款,first,2005-07-02,500\n"
                          "稳健基金,profit,2006-01-01,100.00\n";
} // namespace

TEST_F(YieldCliFile, GoodFilePrintsEveryInvestmentThenThePortfolio)
{
    // The portfolio's rate is solved over both investments, not averaged: for 2005 it is the y
    // with 1,000 × (1+y)^(364/365) + 500 × (1+y)^(182/365) = 1,599.71, which gives 8.03 %. For
    // 2006 it is 1,709.68 / 1,599.71 − 1 = 6.87 %. The deposit's own table stops at 2005, the year
    // of its last movement, yet its 500 still counts in the portfolio of 2006.
    const CRun r = RunText(kGood);
    EXPECT_EQ(r.nExit, 0);
    EXPECT_EQ(r.sErr, "");
    // 稳健基金 grows 10 % from the end of 1 January 2005 to the end of 1 January 2006: 1,000 × 1.1^(364/365)
    // at the end of 2005, and 1,100 × 1.1^(364/365) projected to the end of 2006.
    EXPECT_EQ(r.sOut, "稳健基金\n"
                      "年份  年初金额          年末金额  年化收益率\n"
                      "2005      0.00          1,099.71      10.00%\n"
                      "2006  1,099.71  [预计]  1,209.68      10.00%\n"
                      "\n"
                      "定期存款\n"
                      "年份  年初金额        年末金额  年化收益率\n"
                      "2005      0.00  [预计]  500.00       0.00%\n"
                      "\n"
                      "全部投资\n"
                      "年份  年初金额          年末金额  年化收益率\n"
                      "2005      0.00          1,599.71       8.03%\n"
                      "2006  1,599.71  [预计]  1,709.68       6.87%\n");
}

TEST_F(YieldCliFile, TablesAreTheEnginesRecords)
{
    // Goes past the command line: the text is read and computed directly, so that the unrounded
    // doubles can be compared instead of the printed figures.
    std::istringstream in(kGood);
    std::vector<CYieldMovement> movements;
    CYieldCsvError error;
    ASSERT_TRUE(ReadYieldCsv(in, movements, error));
    const std::vector<CYieldTable> tables = ComputeYieldTables(movements);
    // Two investments in the order of their first movement, then the portfolio as the last table;
    // the indexes 0 and 2 below rely on that.
    ASSERT_EQ(tables.size(), 3u);

    // Fed by hand as the pages do: amounts × 0.01, dates converted by the year-unit series.
    CYearUnitInvestSerial fund;
    // 100000 is 1,000.00 in hundredths. The product is written out because the comparison below is
    // exact and has to start from the same double.
    fund.AddItem(CInvestSerial::FirstInvest, COleDateTime(2005, 1, 1, 0, 0, 0), 100000 * 0.01);
    fund.AddItem(CInvestSerial::ProfitLoss, COleDateTime(2006, 1, 1, 0, 0, 0), 10000 * 0.01);
    fund.ComputeYieldList();
    CYearUnitMultiInvestSerial all;
    // The two serials must exist before items are added to them by index: 0 is the fund, 1 the
    // deposit. The items then follow in date order across both.
    all.AddInvestSerials(2);
    all.AddItem(0, CInvestSerial::FirstInvest, COleDateTime(2005, 1, 1, 0, 0, 0), 100000 * 0.01);
    all.AddItem(1, CInvestSerial::FirstInvest, COleDateTime(2005, 7, 2, 0, 0, 0), 50000 * 0.01);
    all.AddItem(0, CInvestSerial::ProfitLoss, COleDateTime(2006, 1, 1, 0, 0, 0), 10000 * 0.01);
    all.ComputeYieldList();

    // An assertion that stops the test, since the loop indexes the rows.
    ASSERT_EQ(tables[0].rows.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        // Equality without a tolerance is meant: the tables should carry the engine's own results,
        // not figures recomputed in another way that agree after rounding.
        EXPECT_EQ(tables[0].rows[i].nYear, fund.m_vecYield[i]->nYear);
        EXPECT_EQ(tables[0].rows[i].dEndMoney, fund.m_vecYield[i]->dEndMoney);
        EXPECT_EQ(tables[0].rows[i].dYield, fund.m_vecYield[i]->dYield);
    }
    EXPECT_EQ(tables[2].sName, "全部投资");
    ASSERT_EQ(tables[2].rows.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(tables[2].rows[i].dBeginMoney, all.m_vecYield[i]->dBeginMoney);
        EXPECT_EQ(tables[2].rows[i].dEndMoney, all.m_vecYield[i]->dEndMoney);
        EXPECT_EQ(tables[2].rows[i].dYield, all.m_vecYield[i]->dYield);
    }
}

TEST_F(YieldCliFile, HeaderByteOrderMarkAndLineEndsAreOptional)
{
    // The tables of the plain file are the yardstick; each variant below has to reproduce them
    // byte for byte.
    const std::string sPlain = RunText(kGood).sOut;
    std::string sNoHeader = kGood;
    // Cuts through the first line end, so the text begins directly with a movement.
    sNoHeader.erase(0, sNoHeader.find('\n') + 1);
    std::string sCrlf;
    for (char c : std::string(kGood))
        sCrlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Three variants: no header; a byte order mark with Windows line ends; and a comment, blank
    // lines and a line of spaces around the content. The mark stands directly before the header
    // word, so it must be dropped before the header is recognized.
    for (const std::string& sText :
         {sNoHeader, "\xEF\xBB\xBF" + sCrlf, "# 注释行\n\n" + std::string(kGood) + "\n  \n"})
    {
        const CRun r = RunText(sText);
        EXPECT_EQ(r.nExit, 0) << r.sErr;
        EXPECT_EQ(r.sOut, sPlain);
    }
}

TEST_F(YieldCliFile, ACurrencyColumnIsReadAndTwoCurrenciesAreRefused)
{
    const std::string sPlain = RunText(kGood).sOut;
    // One currency throughout, by name: the same tables.
    std::string sOne = "investment,kind,date,amount,currency\n";
    // Both texts share the five-column header and differ in a single currency, that of the
    // deposit.
    std::string sMixed = sOne;
    std::istringstream lines(kGood);
    std::string sLine;
    std::getline(lines, sLine);
    for (int n = 2; std::getline(lines, sLine); ++n)
    {
        sOne += sLine + ",人民币\n";
        sMixed += sLine + (n == 3 ? ",美元\n" : ",人民币\n");
    }
    CRun r = RunText(sOne);
    EXPECT_EQ(r.nExit, 0) << r.sErr;
    EXPECT_EQ(r.sOut, sPlain);
    // Without rates the portfolio cannot add two currencies up.
    r = RunText(sMixed);
    // Refused as a whole: although each investment has one currency and could have a table,
    // nothing is printed.
    EXPECT_EQ(r.nExit, 2);
    EXPECT_EQ(r.sOut, "");
    // rfind with start position 0 can match only at the very beginning, so comparing it with 0
    // tests for a prefix. The same form is used in the tests that follow.
    EXPECT_EQ(r.sErr.rfind(m_sFile + ":3: 币种“美元”与第 2 行的币种“人民币”不同", 0), 0u) << r.sErr;
}

TEST_F(YieldCliFile, LinesAreTakenInDateOrder)
{
    std::string sShuffled = "稳健基金,profit,2006-01-01,100.00\n"
                            "定期存款,first,2005-07-02,500\n"
                            "稳健基金,first,2005-01-01,1000.00\n";
    // The fund's profit stands two lines above the first investment it builds on. The empty error
    // output shows that date order was restored before movements ahead of a first investment were
    // looked for.
    const CRun r = RunText(sShuffled);
    EXPECT_EQ(r.nExit, 0);
    EXPECT_EQ(r.sErr, "");
    // The investments appear in the order of their first movement by date.
    EXPECT_EQ(r.sOut, RunText(kGood).sOut);
}

TEST_F(YieldCliFile, LossIsBookedAsLossWhateverItsSign)
{
    // Both amounts mean a loss of 100, leaving 900 of 1,000. The dates are the ends of two
    // successive years, so the yield for 2011 is the plain −10.00 % with no part of a year to
    // raise it to.
    const CRun negative = RunText("a,first,2010-12-31,1000\na,loss,2011-12-31,-100\n");
    const CRun positive = RunText("a,first,2010-12-31,1000\na,loss,2011-12-31,100\n");
    EXPECT_EQ(negative.nExit, 0);
    EXPECT_EQ(negative.sOut, positive.sOut);
    EXPECT_NE(negative.sOut.find("900.00"), std::string::npos);
    EXPECT_NE(negative.sOut.find("-10.00%"), std::string::npos);
}

TEST_F(YieldCliFile, DecreaseIsSubtracted)
{
    // 1,000 − 400.50 = 599.50. Without a profit or loss there is no growth, so the value projected
    // to the year's end is the same amount.
    const CRun r = RunText("a,first,2010-01-01,1000\na,decrease,2010-07-01,400.50\n");
    EXPECT_EQ(r.nExit, 0);
    EXPECT_NE(r.sOut.find("[预计]  599.50"), std::string::npos) << r.sOut;
}

TEST_F(YieldCliFile, RefusedMovementsAreWarnedAbout)
{
    const CRun r = RunText("a,increase,2009-05-01,10\n"
                           "a,first,2010-01-01,1000\n"
                           "a,profit,2010-01-01,5\n"
                           "a,first,2011-01-01,1\n"
                           "b,increase,2011-01-01,7\n");
    // Ignored movements are warnings, not errors: the tables are still printed and the code stays
    // 0.
    EXPECT_EQ(r.nExit, 0);
    const std::string f = m_sFile;
    // The profit of the first investment's own day is part of it: 1,005 from the start.
    EXPECT_EQ(r.sErr, f + ":1: 警告：早于“a”的首次投资，此行被忽略\n" + f +
                          ":4: 警告：“a”已有首次投资，此行被忽略\n" + f +
                          ":5: 警告：“b”没有首次投资（first），此行不参与计算\n");
    // An investment whose movements were all left out keeps its heading, with a note in place of
    // rows.
    EXPECT_NE(r.sOut.find("b\n（无年度记录）\n"), std::string::npos) << r.sOut;
    EXPECT_NE(r.sOut.find("[预计]  1,005.00"), std::string::npos) << r.sOut;
}

// One faulty line and the message it must cause. File name, line number and the closing newline
// are added by the test.
struct BadLine
{
    const char* what;
    const char* line;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadLine. Without it a failure would show the struct as raw bytes.
void PrintTo(const BadLine& b, std::ostream* os)
{
    *os << b.what;
}

// Carries the parameter only; it has no folder, so the test makes and removes its own file.
class YieldCliBadLine : public ::testing::TestWithParam<BadLine>
{
};

TEST_P(YieldCliBadLine, StopsWithFileLineAndReason)
{
    // Each parameter gives one run of this body. The file name holds just the process id, which is
    // enough because tests within one process run one after another and the file is removed each
    // time.
    const BadLine& b = GetParam();
    const fs::path p =
        fs::temp_directory_path() / ("invest-yield-bad-" + std::to_string(::getpid()) + ".csv");
    // The bad line is line 3, after the header and one good line.
    std::ofstream(p) << "investment,kind,date,amount\n"
                     << "a,first,2010-01-01,1000\n"
                     << b.line << "\n"
                     << "a,profit,2011-01-01,50\n";
    // Kept in a variable because argv stores a pointer into it that must stay valid during the
    // call.
    const std::string sFile = p.string();
    std::vector<const char*> argv{"invest-yield", sFile.c_str()};
    std::ostringstream out, err;
    const int nExit = RunInvestYield(2, argv.data(), out, err);
    fs::remove(p);
    // The good lines before and after the bad one change nothing: a single fault stops the run
    // before any table is printed.
    EXPECT_EQ(nExit, 2);
    EXPECT_EQ(out.str(), "") << "nothing that looks like a result";
    // The whole error text is compared, so a second message, such as one about the line after,
    // would fail too.
    EXPECT_EQ(err.str(), sFile + ":3: " + b.message + "\n");
}

// Some cases show how splitting comes before meaning. In 1,000.00 the comma makes five fields, so
// 000.00 lands in the currency column and the message is about that. A trailing comma gives an
// empty fourth field, hence an invalid amount and not a missing one. A loss may carry a minus
// sign, which is why the negative cases cover the other kinds.
INSTANTIATE_TEST_SUITE_P(
    YieldCli, YieldCliBadLine,
    ::testing::Values(
        BadLine{"too few fields", "a,profit,2010-05-01",
                "应有 4 或 5 个字段（投资,类型,日期,金额[,币种]），实际有 3 个"},
        BadLine{"too many fields", "a,profit,2010-05-01,1,美元,x",
                "应有 4 或 5 个字段（投资,类型,日期,金额[,币种]），实际有 6 个"},
        BadLine{"a thousands separator", "a,profit,2010-05-01,1,000.00",
                "币种无效：“000.00”（金额中不能有千位分隔符，或请给金额加引号）"},
        BadLine{"empty name", " ,profit,2010-05-01,1", "投资名称为空"},
        BadLine{"unknown kind", "a,dividend,2010-05-01,1",
                "类型无效：“dividend”（应为 first、increase、decrease、profit 或 loss）"},
        BadLine{"date in another form", "a,profit,2010/05/01,1", "日期无效：“2010/05/01”（应为 YYYY-MM-DD）"},
        BadLine{"date without leading zeros", "a,profit,2010-5-1,1",
                "日期无效：“2010-5-1”（应为 YYYY-MM-DD）"},
        BadLine{"impossible date", "a,profit,2005-02-30,1", "日期无效：“2005-02-30”（没有这一天）"},
        BadLine{"no leap day", "a,profit,2011-02-29,1", "日期无效：“2011-02-29”（没有这一天）"},
        BadLine{"amount not a number", "a,profit,2010-05-01,abc",
                "金额无效：“abc”（应为最多两位小数的数字，绝对值不超过 999,999,999,999.99）"},
        BadLine{"three decimals", "a,profit,2010-05-01,1.005",
                "金额无效：“1.005”（应为最多两位小数的数字，绝对值不超过 999,999,999,999.99）"},
        BadLine{"exponent", "a,profit,2010-05-01,1e3",
                "金额无效：“1e3”（应为最多两位小数的数字，绝对值不超过 999,999,999,999.99）"},
        BadLine{"empty amount", "a,profit,2010-05-01,",
                "金额无效：“”（应为最多两位小数的数字，绝对值不超过 999,999,999,999.99）"},
        BadLine{"beyond the range of hundredths", "a,increase,2010-05-01,1000000000000.00",
                "金额无效：“1000000000000.00”（应为最多两位小数的数字，绝对值不超过 999,999,999,999.99）"},
        BadLine{"negative profit", "a,profit,2010-05-01,-5", "金额不能为负数：“-5”（亏损请用 loss）"},
        BadLine{"negative decrease", "a,decrease,2010-05-01,-5", "金额不能为负数：“-5”（减少金额写正数）"},
        BadLine{"negative increase", "a,increase,2010-05-01,-5", "金额不能为负数：“-5”"},
        BadLine{"zero increase", "a,increase,2010-05-01,0.00", "金额不能为零：“0.00”"},
        BadLine{"unclosed quote", "\"a,profit,2010-05-01,5", "引号未闭合"}));

// What a spreadsheet program may have saved: GBK is read (and said so), anything else that is not
// UTF-8 is refused at the line of its first foreign byte, UTF-8 cut in a character included.
TEST_F(YieldCliFile, EncodingsAreReadOrRefusedAtTheirLine)
{
    // One valid line put in front, so that an expected line number of 2 shows that the position of
    // the fault is found, not merely the file.
    const std::string sGood = "a,first,2010-01-01,1000\n";
    // The UTF-16 text contains null bytes, so its length is passed: 2 bytes of mark and 4 of text
    // make 6. Its literal is in two parts because the letter a is a hexadecimal digit and would
    // otherwise be taken into the escape before it. In the Latin-1 case the byte E9 is followed by
    // a comma, which completes a character neither in UTF-8 nor in GBK.
    struct Case
    {
        const char* what;
        std::string text;
        int nExit;
        const char* err; // after "FILE"
        const char* out; // the output's first line
    } cases[] = {
        // "贵州茅台" in GBK.
        {"GBK", sGood + "\xB9\xF3\xD6\xDD\xC3\xA9\xCC\xA8,first,2010-01-01,1\n", 0,
         ": 文件是 GBK（GB18030）编码，已按此编码读取。\n", "a"},
        {"Latin-1", sGood + "Caf\xE9,first,2010-01-01,1\n", 2,
         ":2: 文件不是有效的 UTF-8 编码（也不是 GBK/GB18030）：请把文件另存为 UTF-8 的 CSV 文件\n", ""},
        {"UTF-8 cut in a character",
         "贵州茅台,first,2010-01-01,1000\n招商银行,first,2010-01-01,1\n\xE8\xB4,first,2010-01-01,1\n", 2,
         ":3: 文件不是有效的 UTF-8 编码（也不是 GBK/GB18030）：请把文件另存为 UTF-8 的 CSV 文件\n", ""},
        {"UTF-16",
         std::string("\xFF\xFE"
                     "a\0,\0",
                     6),
         2, ":1: 文件不是 UTF-8 编码（看来是 UTF-16）：请把文件另存为 UTF-8 的 CSV 文件\n", ""},
    };
    for (const Case& c : cases)
    {
        const CRun r = RunText(c.text);
        EXPECT_EQ(r.nExit, c.nExit) << c.what << ": " << r.sErr;
        // Reading GBK succeeds with code 0 but still leaves a note here, so a filled error stream
        // does not by itself mean failure.
        EXPECT_EQ(r.sErr, m_sFile + c.err) << c.what;
        // For an empty output find returns npos and substr gives the empty string, which is what
        // the refused cases expect.
        EXPECT_EQ(r.sOut.substr(0, r.sOut.find('\n')), c.out) << c.what;
    }
    // Run again to look at the second table: the name came in as GBK bytes and must be printed in
    // UTF-8.
    const CRun gbk = RunText(cases[0].text);
    EXPECT_NE(gbk.sOut.find("\n贵州茅台\n"), std::string::npos) << gbk.sOut;
}

TEST_F(YieldCliFile, QuotedFieldsMayHoldCommas)
{
    // The comma inside the quotes must not split the name, and the quotes are not part of it: both
    // lines have to lead to one investment, headed without them. A quoted amount is read as a
    // number all the same.
    const CRun r = RunText("\"基金, A类\",first,2010-01-01,\"1000\"\n\"基金, A类\",profit,2011-01-01,100\n");
    EXPECT_EQ(r.nExit, 0) << r.sErr;
    EXPECT_EQ(r.sOut.rfind("基金, A类\n", 0), 0u) << r.sOut;
}

// A pipe has no size to read in pieces: it is read to its end, and gives the tables of the same text in
// a file.
TEST_F(YieldCliFile, APipeIsReadToItsEnd)
{
    const std::string sText = YieldHistory::Generate(30, 5);
    const std::string sPipe = (m_dir / "pipe").string();
    ASSERT_EQ(::mkfifo(sPipe.c_str(), 0600), 0);
    // Opening a named pipe for writing blocks until someone opens it for reading, so the writer
    // needs a thread of its own while the tool reads on this one.
    std::thread writer([&] { std::ofstream(sPipe, std::ios::binary) << sText; });
    // Several workers are asked for on purpose: splitting the input needs a known size, which the
    // pipe cannot give.
    const CRun fromPipe = Run({"--jobs", "4", sPipe});
    writer.join();
    const CRun fromFile = Run({"--jobs", "4", Write("history.csv", sText)});
    ASSERT_EQ(fromFile.nExit, 0) << fromFile.sErr;
    EXPECT_EQ(fromPipe.nExit, 0) << fromPipe.sErr;
    EXPECT_EQ(fromPipe.sOut, fromFile.sOut);
}

TEST_F(YieldCliFile, MissingOrUnreadableFile)
{
    // The folder exists and the file does not, so the failure is that of the open itself; the
    // system's reason after the colon is not compared.
    const std::string sMissing = (m_dir / "nope.csv").string();
    CRun r = Run({sMissing});
    EXPECT_EQ(r.nExit, 2);
    EXPECT_EQ(r.sOut, "");
    EXPECT_EQ(r.sErr.rfind(sMissing + ": 无法打开文件：", 0), 0u) << r.sErr;

    // On Linux a folder can be opened for reading and fails only at the read, so it is a case
    // apart from the missing file and has a message that names it.
    r = Run({m_dir.string()});
    EXPECT_EQ(r.nExit, 2);
    EXPECT_EQ(r.sOut, "");
    EXPECT_NE(r.sErr.find("目录"), std::string::npos) << r.sErr;
}

// The words of the command line into the request, or the reason it is refused.
TEST(YieldCliArgs, ParsesTheRequestOrSaysWhy)
{
    // Refused cases give just the words and the reason; the defaults of the remaining members are
    // not looked at for them.
    struct Case
    {
        std::vector<const char*> args;
        const char* error; // empty: accepted
        std::string sFile = "", sStore = "", sGroup = "";
        // 0 stands for no --jobs on the command line and is not a value a user can pass: the
        // accepted range is 1 to 1024. A second --jobs is refused like an unknown option.
        int nJobs = 0;
    } cases[] = {
        {{"m.csv"}, "", "m.csv", "", "", 0},
        {{"--jobs", "3", "m.csv"}, "", "m.csv", "", "", 3},
        {{"--store", "s.invest", "--group", "股票/A股"}, "", "", "s.invest", "股票/A股", 0},
        {{}, "缺少文件名"},
        {{"a.csv", "b.csv"}, "只能给出一个文件"},
        {{"--group", "1", "m.csv"}, "--group 须与 --store 同时给出"},
        {{"--store", "s", "m.csv"}, "--store 不能与 CSV 文件同时给出"},
        {{"--store", "s", "--group", ""}, "--group 需要一个分组（编号或名称路径）"},
        {{"--jobs", "0", "m.csv"}, "线程数无效：0（应为 1 到 1024 的整数）"},
        {{"--jobs", "1025", "m.csv"}, "线程数无效：1025（应为 1 到 1024 的整数）"},
        {{"--jobs", "2", "--jobs", "3", "m.csv"}, "未知选项：--jobs"},
        {{"-x"}, "未知选项：-x"},
    };
    for (const Case& c : cases)
    {
        std::vector<const char*> argv{"invest-yield"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string sError;
        const std::optional<CYieldArgs> args =
            ParseYieldArgs(static_cast<int>(argv.size()), argv.data(), sError);
        // The text is compared in accepted cases too, where it must have stayed empty.
        EXPECT_EQ(sError, c.error) << argv.size();
        // Result and message go together: there is a request exactly when there is no reason for
        // refusal.
        EXPECT_EQ(args.has_value(), std::string(c.error).empty()) << c.error;
        if (args)
        {
            EXPECT_EQ(args->sFile, c.sFile);
            EXPECT_EQ(args->sStore, c.sStore);
            EXPECT_EQ(args->sGroup, c.sGroup);
            EXPECT_EQ(args->nJobs, c.nJobs);
        }
    }
}

TEST_F(YieldCliFile, CommandLine)
{
    // A missing file name shows the usage as an error, on the error stream with code 2. Asked for
    // with --help, the same word appears on standard output with code 0.
    CRun r = Run({});
    EXPECT_EQ(r.nExit, 2);
    EXPECT_EQ(r.sOut, "");
    EXPECT_NE(r.sErr.find("用法"), std::string::npos);
    r = Run({"a.csv", "b.csv"});
    EXPECT_EQ(r.nExit, 2);
    r = Run({"--frobnicate"});
    EXPECT_EQ(r.nExit, 2);
    EXPECT_NE(r.sErr.find("--frobnicate"), std::string::npos);
    r = Run({"--help"});
    EXPECT_EQ(r.nExit, 0);
    EXPECT_NE(r.sOut.find("用法"), std::string::npos);
    EXPECT_EQ(r.sErr, "");
}

TEST_F(YieldCliFile, EmptyFileHasAnEmptyPortfolio)
{
    // A header without movements is a valid file. With no investments the portfolio is the only
    // table, so no blank line comes before it.
    const CRun r = RunText("investment,kind,date,amount\n");
    EXPECT_EQ(r.nExit, 0);
    EXPECT_EQ(r.sOut, "全部投资\n（无年度记录）\n");
}

// ---- Parsing and formatting ----

TEST(YieldCliParse, AmountsAreExactHundredths)
{
    // The expected amount matters only when ok is true; the refused cases hold 0 as a filler.
    struct Case
    {
        const char* text;
        bool ok;
        long long hundredths;
    };
    // Hundredths are whole numbers, so the check is exact; in doubles 0.07 × 100 is
    // 7.000000000000001. The limit of 999,999,999,999.99 applies to the value, not to the number
    // of characters: leading zeros may exceed twelve digits. A point may lack digits before it but
    // not after it.
    const Case cases[] = {
        {"0", true, 0},
        {"1", true, 100},
        {"0.1", true, 10},
        {"0.07", true, 7},
        {"1.05", true, 105},
        {"-3", true, -300},
        {"+2.5", true, 250},
        {".5", true, 50},
        {"1234567.89", true, 123456789},
        {"21474836.48", true, 2147483648}, // beyond the 32 bits amounts once had
        {"999999999999.99", true, 99999999999999},
        {"-999999999999.99", true, -99999999999999},
        {"1000000000000.00", false, 0},
        {"000999999999999.99", true, 99999999999999},
        {"1.", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"1.234", false, 0},
        {"1,5", false, 0},
        {" 1", false, 0},
        {"9999999999999", false, 0},
        {"0x10", false, 0},
        {"1e2", false, 0},
        {"--1", false, 0},
    };
    for (const Case& c : cases)
    {
        // A start value that no case expects, so an accepted text whose result was never written
        // would be noticed.
        long long n = -1;
        EXPECT_EQ(ParseYieldAmount(c.text, n), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(n, c.hundredths) << c.text;
        }
    }
}

TEST(YieldCliParse, Dates)
{
    // The date comes back as one number, year × 10000 + month × 100 + day, so 2004-02-29 is
    // 20040229.
    int nDate = 0;
    // After a refusal this tells the two reasons apart: true when the text has the form YYYY-MM-DD
    // but names no real day, false when the form itself is wrong. The two messages for dates
    // depend on it.
    bool bForm = false;
    EXPECT_TRUE(ParseYieldDate("2004-02-29", nDate, bForm));
    EXPECT_EQ(nDate, 20040229);
    EXPECT_FALSE(ParseYieldDate("2005-02-29", nDate, bForm));
    EXPECT_TRUE(bForm);
    EXPECT_FALSE(ParseYieldDate("2005-13-01", nDate, bForm));
    EXPECT_TRUE(bForm);
    EXPECT_FALSE(ParseYieldDate("20050101", nDate, bForm));
    EXPECT_FALSE(bForm);
    EXPECT_FALSE(ParseYieldDate("2005-01-01x", nDate, bForm));
    EXPECT_FALSE(bForm);
}

TEST(YieldCliFormat, AmountsAndYieldsAsThePagesShowThem)
{
    EXPECT_EQ(FormatYieldAmount(123456789 * 0.01), "1,234,567.89");
    EXPECT_EQ(FormatYieldAmount(-1000), "-1,000.00");
    // Rounding can add a digit: 999.999 becomes 1,000.00, so the separators have to be set after
    // rounding.
    EXPECT_EQ(FormatYieldAmount(999.999), "1,000.00");
    EXPECT_EQ(FormatYieldAmount(100), "100.00");
    // Yields are fractions, with 1 meaning 100 %, and percentages get thousands separators too.
    EXPECT_EQ(FormatYieldPercent(0.1234), "12.34%");
    EXPECT_EQ(FormatYieldPercent(12.5), "1,250.00%");
    EXPECT_EQ(FormatYieldPercent(-0.05), "-5.00%");
    // A figure that rounds to zero has no minus; one that does not round to zero keeps it.
    EXPECT_EQ(FormatYieldAmount(-0.004), "0.00");
    // Just beyond half a hundredth, so it rounds away from zero and the minus has to stay.
    EXPECT_EQ(FormatYieldAmount(-0.005000001), "-0.01");
    EXPECT_EQ(FormatYieldPercent(-0.00001), "0.00%");
    EXPECT_EQ(FormatYieldPercent(-0.0001), "-0.01%");
    // Zero is a possible yield, so a year with nothing to measure must not be shown as 0.00%; the
    // outcome decides, not the number.
    EXPECT_EQ(FormatYieldPercent(0.0, CInvestSerial::YieldOutcome::NothingToMeasure), "-----");
    // Columns on a terminal, not bytes or characters: a Chinese character or full-width bracket
    // takes two. For the marked amount that is 1 + 4 + 1 for the mark, 2 spaces and 4 for the
    // number, 12 in all. The tables are aligned by this width.
    EXPECT_EQ(DisplayWidth("年份"), 4);
    EXPECT_EQ(DisplayWidth("[预计]  1.00"), 12);
    EXPECT_EQ(DisplayWidth("（无）"), 6);
}

TEST(YieldCliFormat, ProjectedMarkOnlyOnTheLastRow)
{
    std::ostringstream out;
    // Each row is year, value at the start, value at the end and yield.
    WriteYieldTables(out, {{"x", {{2001, 0, 1, 0}, {2002, 1, 2, 0}, {2003, 2, 3, 0}}, {}, {}}});
    const std::string s = out.str();
    // The first and the last occurrence coincide, so there is at most one mark. That would also
    // hold with none, and the check on the last row below rules that out.
    EXPECT_EQ(s.find("[预计]"), s.rfind("[预计]"));
    // The text ends with a newline; starting two characters from the end skips it and finds the
    // one in front of the last line.
    const std::string sLast = s.substr(s.rfind('\n', s.size() - 2) + 1);
    EXPECT_EQ(sLast.rfind("2003 ", 0), 0u) << s;
    EXPECT_NE(sLast.find("  [预计]  3.00  "), std::string::npos) << s;
}

// ---- The real program on the shipped example ----

namespace
{
// Starts the built program through the shell and collects code and both streams by way of
// temporary files. sArgs is shell text: callers put paths in single quotes themselves.
CRun RunProgram(const std::string& sArgs)
{
    const fs::path dir = fs::temp_directory_path();
    const std::string sOut = (dir / ("invest-yield-out-" + std::to_string(::getpid()))).string();
    const std::string sErr = sOut + ".err";
    // The quotes keep paths with spaces in one piece, and separate redirections keep warnings out
    // of the tables.
    const std::string sCommand =
        std::string("'") + INVEST_YIELD_EXE + "' " + sArgs + " >'" + sOut + "' 2>'" + sErr + "'";
    const int nStatus = std::system(sCommand.c_str());
    // Reads a file whole, byte for byte. Inserting an empty file's buffer sets the fail bit of s,
    // but its text is still the empty string, as a run without messages needs.
    auto slurp = [](const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // system returns a wait status, not the exit code, so it has to be unpacked. Both files are
    // read here, before they are removed.
    CRun r{WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1, slurp(sOut), slurp(sErr)};
    fs::remove(sOut);
    fs::remove(sErr);
    return r;
}
} // namespace

TEST(YieldCliProgram, RunsOnTheShippedExample)
{
    const std::string sExample = std::string(INVEST_EXAMPLES_DIR) + "/movements.csv";
    const CRun r = RunProgram("'" + sExample + "'");
    EXPECT_EQ(r.nExit, 0) << r.sErr;
    EXPECT_EQ(r.sErr, "");
    // The line end after each name ties it to a heading; the portfolio also needs one before it,
    // as it follows the other tables.
    for (const char* name :
         {"华夏成长混合基金\n", "招商证券股票账户\n", "工商银行定期存款\n", "凭证式国债\n", "\n全部投资\n"})
        EXPECT_NE(r.sOut.find(name), std::string::npos) << name;
    // Five tables, each with its last year projected; the example runs from 2012 to 2024.
    size_t nProjected = 0;
    // Counts the marks, moving one byte on after each hit so that the same one is not found again.
    // Four investments and the portfolio make five.
    for (size_t at = r.sOut.find("[预计]"); at != std::string::npos; at = r.sOut.find("[预计]", at + 1))
        ++nProjected;
    EXPECT_EQ(nProjected, 5u);
    // The portfolio is printed last, so the rest of the output from its heading on is its table
    // alone.
    const std::string sPortfolio = r.sOut.substr(r.sOut.find("\n全部投资\n"));
    EXPECT_NE(sPortfolio.find("\n2012 "), std::string::npos);
    EXPECT_NE(sPortfolio.find("\n2024 "), std::string::npos);
    // The same text as the in-process call.
    std::vector<const char*> argv{"invest-yield", sExample.c_str()};
    // The same file through the function call, to show that the program's main adds nothing to the
    // text and loses none of it.
    std::ostringstream out, err;
    EXPECT_EQ(RunInvestYield(2, argv.data(), out, err), 0);
    EXPECT_EQ(out.str(), r.sOut);
}

// The program leaves its working memory to the end of the process: from several workers it prints, on
// a history long enough to be read in pieces, what a call that frees everything prints from one.
TEST(YieldCliProgram, PrintsWhatTheCallPrintsOnALongHistory)
{
    const std::string sFile =
        (fs::temp_directory_path() / ("invest-yield-long-" + std::to_string(::getpid()) + ".csv")).string();
    std::ofstream(sFile, std::ios::binary) << YieldHistory::Generate(300, 20);
    const CRun r = RunProgram("--jobs 4 '" + sFile + "'");
    // One worker here against four in the program: the comparison covers the number of workers and
    // the way the process ends at once.
    std::vector<const char*> argv{"invest-yield", "--jobs", "1", sFile.c_str()};
    std::ostringstream out, err;
    EXPECT_EQ(RunInvestYield(static_cast<int>(argv.size()), argv.data(), out, err), 0);
    // Removed only now because both runs read the file.
    fs::remove(sFile);
    EXPECT_EQ(r.nExit, 0) << r.sErr;
    // Two empty outputs would be equal as well; this makes sure there was a long text to compare.
    EXPECT_GT(out.str().size(), 10000u);
    EXPECT_EQ(r.sOut, out.str());
    EXPECT_EQ(r.sErr, err.str());
}

TEST(YieldCliProgram, BadFileExitsWithStatusTwo)
{
    const fs::path p =
        fs::temp_directory_path() / ("invest-yield-prog-" + std::to_string(::getpid()) + ".csv");
    std::ofstream(p) << "a,first,2010-01-01,1000\na,profit,2010-02-30,5\n";
    const CRun r = RunProgram("'" + p.string() + "'");
    fs::remove(p);
    // Seen from outside the process: the code returned by the call must survive as the program's
    // exit status, with the message on the right stream.
    EXPECT_EQ(r.nExit, 2);
    EXPECT_EQ(r.sOut, "");
    EXPECT_EQ(r.sErr, p.string() + ":2: 日期无效：“2010-02-30”（没有这一天）\n");
}

// ---- the worked histories, as CSV files ----

namespace
{
// Runs the worked cases shared with the engine through CSV text and printed tables, so reading and
// formatting are checked against the same figures.
class YieldCliRules : public ::testing::TestWithParam<YieldRules::Case>
{
};

// The yield column as text. Words replace the number when there is none to show, and dYield is
// used just for a solved year.
std::string ExpectedYieldText(const YieldRules::Row& row)
{
    switch (row.outcome)
    {
    case YieldRules::Outcome::NothingToMeasure:
        return "-----";
    case YieldRules::Outcome::NotComputable:
        return "无法计算";
    case YieldRules::Outcome::AboveUpperBound:
        // The bound is shown as a percentage: 9,900 % is a yield of 99 as a fraction.
        return "> 9,900.00%";
    case YieldRules::Outcome::Solved:
        break;
    }
    return FormatYieldPercent(row.dYield);
}

// The lines of the table printed under sName: heading, column titles, rows, up to the blank line.
std::vector<std::string> TableLines(const std::string& sOut, const std::string& sName)
{
    std::vector<std::string> lines;
    std::istringstream in(sOut);
    std::string sLine;
    // The heading merely switches this on and is not returned, so element 0 is the line of column
    // titles and row i is element i + 1. An unknown name gives an empty result; the last table
    // ends with the text instead of a blank line.
    bool bIn = false;
    while (std::getline(in, sLine))
    {
        if (!bIn)
            bIn = sLine == sName;
        else if (sLine.empty())
            break;
        else
            lines.push_back(sLine);
    }
    return lines;
}
} // namespace

TEST_P(YieldCliRules, PrintsTheWorkedFigures)
{
    const YieldRules::Case& c = GetParam();
    std::string sCsv = "investment,kind,date,amount\n";
    for (const YieldRules::Movement& m : c.movements)
        sCsv += std::string(m.pszInvestment) + "," + m.pszKind + "," + m.pszDate + "," + m.pszAmount + "\n";
    const fs::path p =
        fs::temp_directory_path() / ("invest-yield-rules-" + std::to_string(::getpid()) + ".csv");
    // Each name, kind, date and amount goes in unquoted, so the worked cases must not contain
    // commas in them.
    std::ofstream(p, std::ios::binary) << sCsv;
    const std::string sFile = p.string();
    std::vector<const char*> argv{"invest-yield", sFile.c_str()};
    std::ostringstream out, err;
    const int nExit = RunInvestYield(2, argv.data(), out, err);
    fs::remove(p);
    // The file reads a loss beyond the value as the books do: refused, the value named.
    if (c.pszWhat == std::string("loss larger than the money in"))
    {
        EXPECT_EQ(nExit, 2);
        EXPECT_EQ(err.str(),
                  sFile + ":3: 亏损金额 1,500.00 大于“y1”在 2020-07-01 的市值 1,000.00：亏损不能超过市值\n");
        return;
    }
    ASSERT_EQ(nExit, 0) << err.str();
    // A withdrawal beyond the value is read as a sale with a gain, and said so; the figures are those of the
    // series, which closes the holding at 0 either way.
    std::istringstream notes(err.str());
    // Any line on the error stream has to be this warning; a case without such a withdrawal has no
    // lines and passes.
    for (std::string sNote; std::getline(notes, sNote);)
        EXPECT_NE(sNote.find(": 警告：取现超过市值，差额 "), std::string::npos) << sNote;

    for (const YieldRules::Table& want : c.expected())
    {
        SCOPED_TRACE(want.sName);
        const std::vector<std::string> lines = TableLines(out.str(), want.sName);
        // One line more than the rows, for the column titles. It stops the test on a mismatch
        // because lines[i + 1] is read below.
        ASSERT_EQ(lines.size(), want.rows.size() + 1) << out.str();
        for (size_t i = 0; i < want.rows.size(); ++i)
        {
            const YieldRules::Row& row = want.rows[i];
            const std::string& sLine = lines[i + 1];
            SCOPED_TRACE(sLine);
            EXPECT_EQ(sLine.rfind(std::to_string(row.nYear) + " ", 0), 0u);
            // The last year is a projection unless the holding was closed, in which case its end
            // value is known and carries no mark.
            const std::string sEnd =
                (i + 1 == want.rows.size() && !want.bClosed ? "[预计]  " : "") + FormatYieldAmount(row.dEnd);
            // The two spaces on either side are part of the search. Without them 0.00 would also
            // be found inside 1,100.00.
            EXPECT_NE(sLine.find("  " + FormatYieldAmount(row.dBegin) + "  "), std::string::npos);
            EXPECT_NE(sLine.find("  " + sEnd + "  "), std::string::npos);
            const std::string sYield = ExpectedYieldText(row);
            // Guards the subtraction below, which would wrap around for a line shorter than the
            // expected text.
            ASSERT_GE(sLine.size(), sYield.size());
            EXPECT_EQ(sLine.substr(sLine.size() - sYield.size()), sYield);
            // The yield must be a column of its own: 5.00% is also the end of 15.00%, and the
            // space in front tells them apart.
            EXPECT_EQ(sLine.substr(sLine.size() - sYield.size() - 1, 1), " ");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EngineCases, YieldCliRules, ::testing::ValuesIn(YieldRules::Cases()));

// ---- workers ----

// The same tables, byte for byte, whatever the number of workers: on the shipped example and on a
// generated history of 100 investments over 20 years (some valued on the day of a movement, some sold).
TEST_F(YieldCliFile, AnyNumberOfWorkersPrintsTheSame)
{
    const std::string sExample = std::string(INVEST_EXAMPLES_DIR) + "/movements.csv";
    const std::string sHistory = Write("history.csv", YieldHistory::Generate(100, 20));
    for (const std::string& sFile : {sExample, sHistory})
    {
        SCOPED_TRACE(sFile);
        const CRun one = Run({"--jobs", "1", sFile});
        ASSERT_EQ(one.nExit, 0) << one.sErr;
        // Rules out a match between outputs that are nearly empty.
        EXPECT_GT(one.sOut.size(), 1000u);
        // 64 is more workers than the example has tables, so some have nothing to do; 7 does not
        // divide the 100 investments evenly.
        for (const char* pszJobs : {"2", "7", "64"})
        {
            const CRun many = Run({"--jobs", pszJobs, sFile});
            EXPECT_EQ(many.nExit, 0);
            EXPECT_EQ(many.sOut, one.sOut) << pszJobs;
            EXPECT_EQ(many.sErr, one.sErr) << pszJobs;
        }
        EXPECT_EQ(Run({sFile}).sOut, one.sOut) << "the default: every core";
    }
}

// Warnings come out in line order from any number of workers.
TEST_F(YieldCliFile, WarningsInLineOrderWithWorkers)
{
    const std::string sFile = Write("notes.csv", "b,increase,2010-01-01,5\n"
                                                 "a,first,2010-01-01,100\n"
                                                 "a,first,2011-01-01,100\n"
                                                 "b,first,2010-06-01,100\n"
                                                 "c,profit,2012-01-01,1\n"
                                                 "a,increase,2009-01-01,1\n");
    const CRun one = Run({"--jobs", "1", sFile});
    const CRun many = Run({"--jobs", "8", sFile});
    EXPECT_EQ(many.sErr, one.sErr);
    EXPECT_EQ(many.sOut, one.sOut);
    const std::string p = sFile + ":";
    EXPECT_EQ(one.sErr, p + "1: 警告：早于“b”的首次投资，此行被忽略\n" + p +
                            "3: 警告：“a”已有首次投资，此行被忽略\n" + p +
                            "5: 警告：“c”没有首次投资（first），此行不参与计算\n" + p +
                            "6: 警告：早于“a”的首次投资，此行被忽略\n");
}

TEST_F(YieldCliFile, WorkersMustBeAWholeNumberFromOne)
{
    const std::string sFile = Write("one.csv", "a,first,2010-01-01,100\n");
    // Zero, a sign, a word, a fraction, nothing at all and a number beyond the limit of 1024.
    for (const char* pszJobs : {"0", "-3", "x", "1.5", "", "100000"})
    {
        const CRun r = Run({"--jobs", pszJobs, sFile});
        EXPECT_EQ(r.nExit, 2) << pszJobs;
        EXPECT_EQ(r.sOut, "") << pszJobs;
        // The prefix is the program's name and not a file's, since the fault lies in the command
        // line.
        EXPECT_EQ(r.sErr.rfind(std::string("invest-yield: 线程数无效：") + pszJobs, 0), 0u) << r.sErr;
    }
    // The same file is accepted with a valid number, so the refusals above were about the number.
    EXPECT_EQ(Run({"--jobs", "3", sFile}).nExit, 0);
}

// A large file is read in stretches side by side: the same movements, the same first bad line (the lowest
// of those in different stretches) and the same implied gains for any number of workers.
TEST(YieldCliParse, LargeFilesReadTheSameOnAnyNumberOfWorkers)
{
    // Withdrawals beyond the value, far apart, so that gains are implied in several stretches.
    std::string sHistory = YieldHistory::Generate(200, 20);
    // k runs 9, 7, 5, 3, 1: five withdrawals at about those tenths of the text, which is the
    // number of implied gains expected below.
    for (int k = 9; k >= 1; k -= 2)
    {
        // Moves from the chosen offset to the start of the next line, so that the insertion does
        // not cut a line in two.
        const size_t nAt = sHistory.find('\n', sHistory.size() * static_cast<size_t>(k) / 10) + 1;
        sHistory.insert(nAt, "投资0" + std::to_string(k) + "0,decrease,2025-01-02,9999999.00\n");
    }
    auto lineStart = [&](size_t nFraction)
    { return sHistory.find('\n', sHistory.size() * nFraction / 10) + 1; };
    // Returns a copy with sLine as a line of its own in front of offset nAt, which must be the
    // start of a line; sHistory stays as it is for the other cases.
    auto withLine = [&](size_t nAt, const std::string& sLine)
    { return sHistory.substr(0, nAt) + sLine + "\n" + sHistory.substr(nAt); };
    // Taken after the withdrawals were inserted, because they shift the offsets.
    const size_t nEarly = lineStart(3), nLate = lineStart(8);
    // The number of line ends before the offset plus 1 is the number of the line that starts
    // there, and an inserted line takes over that number.
    const int nEarlyLine =
        1 + static_cast<int>(std::count(sHistory.begin(), sHistory.begin() + nEarly, '\n'));
    struct CCase
    {
        const char* pszName;
        std::string sText;
        int nBadLine; // 0: read whole
    };
    // The header is recognized only at the start, so the same words further down are a bad line.
    // With two faults the expected number is that of the earlier one, whichever worker finishes
    // first. The cut character in the name is followed by a comma, so its line is the one
    // reported.
    const CCase cases[] = {
        {"whole", sHistory, 0},
        {"comments and blanks before the header", "# 导出\n\n  \n" + sHistory, 0},
        {"a header word deep in the file is a bad line", withLine(nLate, "investment,kind,date,amount"),
         1 + static_cast<int>(std::count(sHistory.begin(), sHistory.begin() + nLate, '\n'))},
        {"the lower of two bad lines",
         withLine(nEarly, "x,first,2010-02-30,1").substr(0, nLate) + "y,gift,2010-01-01,1\n" +
             withLine(nEarly, "x,first,2010-02-30,1").substr(nLate),
         nEarlyLine},
        {"in GBK, told only from the whole",
         [&]
         {
             // "投资" in GBK, every name; the file is no UTF-8 in any stretch.
             std::string s = sHistory;
             // Going on from the same offset is enough: the replacement does not contain the text
             // searched for, so the loop moves forward and ends.
             for (size_t nAt = s.find("投资"); nAt != std::string::npos; nAt = s.find("投资", nAt))
                 s.replace(nAt, std::string("投资").size(), "\xCD\xB6\xD7\xCA");
             return s;
         }(),
         0},
        {"a byte that is not UTF-8 deep in the file", withLine(nLate, "投资\xE6,first,2010-01-01,1"),
         1 + static_cast<int>(std::count(sHistory.begin(), sHistory.begin() + nLate, '\n'))},
        {"windows line ends",
         [&]
         {
             std::string s;
             for (char c : sHistory)
                 s += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return s;
         }(),
         0},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        std::vector<CYieldMovement> one;
        CYieldCsvError oneError;
        std::istringstream inOne(c.sText);
        // One worker sets the result that the other numbers are measured against.
        const bool bOne = ReadYieldCsv(inOne, one, oneError, nullptr, 1);
        ASSERT_EQ(bOne, c.nBadLine == 0) << oneError.sText;
        // After a successful read the line number must be 0, which is also how a case says that it
        // has no bad line.
        EXPECT_EQ(oneError.nLine, c.nBadLine);
        int nOneImplied = 0;
        if (bOne)
        {
            // The rules are applied after reading and need all movements of an investment,
            // wherever in the file they stood.
            ASSERT_TRUE(ApplyYieldValueRules(one, nOneImplied, oneError, nullptr, 1));
            EXPECT_EQ(nOneImplied, 5);
        }
        for (int nJobs : {2, 8, 64})
        {
            std::vector<CYieldMovement> many;
            CYieldCsvError manyError;
            std::istringstream inMany(c.sText);
            EXPECT_EQ(ReadYieldCsv(inMany, many, manyError, nullptr, nJobs), bOne) << nJobs;
            EXPECT_EQ(manyError.nLine, oneError.nLine) << nJobs;
            EXPECT_EQ(manyError.sText, oneError.sText) << nJobs;
            // A refused file has no movements worth comparing; its line number and message were
            // compared above.
            if (!bOne)
                continue;
            int nManyImplied = 0;
            ASSERT_TRUE(ApplyYieldValueRules(many, nManyImplied, manyError, nullptr, nJobs));
            EXPECT_EQ(nManyImplied, nOneImplied);
            // Checked first because the loop indexes many by the size of one. Both lists have been
            // through the value rules by now, so their effect is compared along with the reading.
            ASSERT_EQ(many.size(), one.size()) << nJobs;
            for (size_t i = 0; i < one.size(); ++i)
                ASSERT_TRUE(many[i].sInvestment == one[i].sInvestment && many[i].nType == one[i].nType &&
                            many[i].nDate == one[i].nDate && many[i].nAmount == one[i].nAmount &&
                            many[i].nSource == one[i].nSource && many[i].sCurrency == one[i].sCurrency)
                    << nJobs << " at " << i;
        }
    }
}
