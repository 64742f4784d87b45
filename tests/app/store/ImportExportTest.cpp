// invest-store import and export: the movements file into a store and back, judged by the yields
// that invest-yield computes from the file and from the store.

#include "app/common/StoreTool.h"
#include "app/yield/YieldMovement.h"
#include "app/yield/YieldStore.h"
#include "host/Database/CurrencyTable.h"
#include "platform/data/Recordset.h"
#include "platform/data/StoreLock.h"
#include "store/Schema.h"
#include "tests/app/store/StoreCliFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// FileYields and StoreYields both end in ByName, so a file and a store come out as the same kind
// of map and ExpectSameYields can compare either with either. Content serves the other question:
// whether a refused command changed the store at all.
class ImportExportTest : public StoreCliFixture
{
protected:
    void SetUp() override
    {
        // The base makes the folder that File() builds its paths in, so it has to run before
        // anything a test does with files.
        StoreCliFixture::SetUp();
        m_example = std::string(INVEST_EXAMPLES_DIR) + "/movements.csv";
    }
    // The text after << is evaluated only when the check fails, and after Run has returned, so it
    // shows what that run of check printed.
    void ExpectClean(const std::string& store) { EXPECT_EQ(Run({"check", store}), 0) << m_out.str(); }

    // Year tables by name, the portfolio left out: the file's and the store's portfolios have names of
    // their own and, across currencies, rates that only the store knows.
    static std::map<std::string, std::vector<CYieldRow>> ByName(const std::vector<CYieldTable>& tables)
    {
        // Relies on the portfolio being the last table. Two tables of one name would leave just
        // the later one in the map.
        std::map<std::string, std::vector<CYieldRow>> byName;
        // Written as i + 1 < size() because size() - 1 would wrap round on an empty list. With
        // five tables the loop takes 0 to 3 and leaves out 4.
        for (size_t i = 0; i + 1 < tables.size(); ++i)
            byName[tables[i].sName] = tables[i].rows;
        return byName;
    }
    static std::map<std::string, std::vector<CYieldRow>> FileYields(const std::string& path)
    {
        // EXPECT and not ASSERT, because a gtest ASSERT can only be used in a function that
        // returns void. After a failed read the function still returns a map, built from whatever
        // movements were read.
        std::ifstream in(path);
        std::vector<CYieldMovement> movements;
        CYieldCsvError error;
        EXPECT_TRUE(ReadYieldCsv(in, movements, error)) << error.nLine << ": " << error.sText;
        return ByName(ComputeYieldTables(movements));
    }
    static std::map<std::string, std::vector<CYieldRow>> StoreYields(const std::string& path)
    {
        std::vector<CYieldTable> tables;
        std::string sError;
        EXPECT_TRUE(ReadStoreYieldTables(path, "", tables, sError)) << sError;
        return ByName(tables);
    }
    // A failed ASSERT leaves this helper only; the test that called it goes on.
    static void ExpectSameYields(const std::map<std::string, std::vector<CYieldRow>>& expected,
                                 const std::map<std::string, std::vector<CYieldRow>>& actual)
    {
        // Names are unique in a map, so equal sizes and finding each expected name together prove
        // that neither side has a name the other lacks.
        ASSERT_EQ(expected.size(), actual.size());
        for (const auto& [sName, rows] : expected)
        {
            const auto found = actual.find(sName);
            ASSERT_NE(found, actual.end()) << sName;
            // Must hold before the loop, which uses the expected row count to index the actual
            // rows.
            ASSERT_EQ(found->second.size(), rows.size()) << sName;
            for (size_t i = 0; i < rows.size(); ++i)
            {
                // The same engine fed the same items: the figures are the same to the last bit.
                EXPECT_EQ(found->second[i].nYear, rows[i].nYear) << sName;
                EXPECT_EQ(found->second[i].dBeginMoney, rows[i].dBeginMoney) << sName << " " << rows[i].nYear;
                EXPECT_EQ(found->second[i].dEndMoney, rows[i].dEndMoney) << sName << " " << rows[i].nYear;
                EXPECT_EQ(found->second[i].dYield, rows[i].dYield) << sName << " " << rows[i].nYear;
            }
        }
    }
    // Turns the listed tables into one string that is good for comparing and nothing else: values
    // are joined by commas without escaping. Sorting on the first column keeps the result from
    // depending on the order in which the database happens to return rows.
    static std::string Content(const std::string& store)
    {
        CConnection conn;
        conn.Open(store.c_str(), RequiredStoreTables());
        std::string s;
        for (const char* table : {"InOut", "Invest", "InvInc", "InvDec", "InvProfit", "InvLoss", "InvAtGroup",
                                  "Account", "InvGroup", "Currency", "CurrencyRate"})
        {
            CRecordset rs;
            rs.Open(CString::Formatted("SELECT * FROM %s ORDER BY 1", table), conn, CDbParams{});
            // The table name is added in the loop's initialiser, once and before the rows, so an
            // empty table still leaves its name. Two empty tables in a row give "InOutInvest".
            for (s += table; !rs.IsEOF(); rs.MoveNext())
                for (int i = 0; i < rs.GetFieldCount(); ++i)
                    s += std::string(rs.GetCollect(rs.GetFieldName(i)).AsString()) + ",";
        }
        return s;
    }

    std::string m_example;
};
} // namespace

// Takes the example through create, import and export, comparing yields after each conversion, and
// then shows that repeating the export or importing the result is refused.
TEST_F(ImportExportTest, TheExampleFileGivesTheSameYieldsFromTheStore)
{
    const std::string store = File("books.db");
    ASSERT_EQ(Run({"create", store}), 0);
    ASSERT_EQ(Run({"import", store, m_example}), 0) << m_err.str();
    EXPECT_NE(m_out.str().find("已导入：339 笔收支，新建投资 4 项（2012-01-10 至 2024-12-31）"),
              std::string::npos)
        << m_out.str();
    ExpectClean(store);
    // The left side never touches the store, so a movement that import dropped or altered shows up
    // as a different figure.
    ExpectSameYields(FileYields(m_example), StoreYields(store));

    // Its export holds the same movements; losses come back with their sign.
    const std::string csv = File("back.csv");
    ASSERT_EQ(Run({"export", store, csv}), 0) << m_err.str();
    ExpectSameYields(FileYields(m_example), FileYields(csv));
    // The export is never written over an existing file.
    const std::string before = Content(store);
    // The same command as the one that succeeded above; the sole difference is that the file now
    // exists.
    EXPECT_EQ(Run({"export", store, csv}), 1);
    EXPECT_NE(m_err.str().find("不会覆盖"), std::string::npos);
    ASSERT_EQ(Run({"import", store, csv}), 1); // every investment is in the books already
    EXPECT_EQ(m_err.str().rfind(csv + ":2: 账本中已有投资", 0), 0u) << m_err.str();
    // The snapshot was taken before the second export, so this covers both refused commands.
    EXPECT_EQ(Content(store), before);
}

// Import has to be all or nothing: whatever is wrong with the file, and wherever it is wrong, the
// store must read the same as when it was created.
TEST_F(ImportExportTest, ABadLineHalfWayWritesNothing)
{
    std::ifstream in(m_example);
    std::string text, line;
    // n starts at 1 to agree with the line numbers in the messages. The 169 lines before the bad
    // one are left as they are, so an import that kept rows as it went would have changed the
    // store by the time it failed.
    for (int n = 1; std::getline(in, line); ++n)
        text += (n == 170 ? "华夏成长混合基金,decrease,2018-07-16,15000.00,日元" : line) + "\n";
    const std::string bad = File("bad.csv");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before import reads it.
    std::ofstream(bad) << text;
    const std::string store = File("books.db");
    ASSERT_EQ(Run({"create", store}), 0);
    const std::string before = Content(store);
    EXPECT_EQ(Run({"import", store, bad}), 1);
    EXPECT_EQ(m_err.str().rfind(bad + ":170: 账本中没有币种“日元”", 0), 0u) << m_err.str();
    EXPECT_NE(m_err.str().find("没有导入任何记录"), std::string::npos);
    EXPECT_EQ(Content(store), before);
    ExpectClean(store);
    // A file that cannot be read at all, and a line the reader refuses.
    EXPECT_EQ(Run({"import", store, File("missing.csv")}), 1);
    EXPECT_NE(m_err.str().find("missing.csv: 无法打开文件"), std::string::npos) << m_err.str();
    std::ofstream(bad) << "a,first,2010-01-01,1\na,gain,2010-02-01,1\n";
    EXPECT_EQ(Run({"import", store, bad}), 1);
    EXPECT_EQ(m_err.str().rfind(bad + ":2: 类型无效", 0), 0u) << m_err.str();
    EXPECT_EQ(Content(store), before);
    // A missing argument is a wrong command line and gives 2, while a file that was understood to
    // be the input but refused gives 1.
    EXPECT_EQ(Run({"import", store}), 2);
}

// The round trip across currencies: demo store to file, file to a second store, and back to a
// file. The second store is first given the demo's currencies and rates.
TEST_F(ImportExportTest, TheDemoStoresExportGivesTheSameYieldsInBooksWithItsCurrenciesAndRates)
{
    const std::string demo = File("demo.db");
    ASSERT_EQ(Run({"demo", demo}), 0);
    const std::string csv = File("demo.csv");
    ASSERT_EQ(Run({"export", demo, csv}), 0) << m_err.str();

    // Books that hold the demo's currencies and rates, entered through the currency table.
    const std::string books = File("books.db");
    {
        // The inner block ends both connections before import opens the books.
        CConnection from, to;
        from.Open(demo.c_str(), RequiredStoreTables());
        CStoreTool::CreateEmpty(books.c_str(), to);
        CCurrencyTable source(from), target(to);
        std::vector<CCurrencyRecord> currencies;
        ASSERT_TRUE(source.GetAll(currencies));
        // The code below depends on the main currency coming first: entry 0 is changed in place
        // and the loop starts at 1.
        ASSERT_TRUE(currencies[0].bMain);
        // A new store already has its main currency, so that one is altered to match the demo's.
        // Adding it would give the books one currency too many.
        ASSERT_TRUE(target.Change({target.GetMainCurrencyID(), currencies[0].sName, currencies[0].sSign,
                                   currencies[0].nShowFormat, TRUE}));
        for (size_t i = 1; i < currencies.size(); ++i)
        {
            // The books hand out their own ids. Rates are therefore read by the demo's id and
            // written under the id that Add returned.
            long id = -1;
            ASSERT_TRUE(
                target.Add(currencies[i].sName, currencies[i].sSign, currencies[i].nShowFormat, FALSE, id));
            std::vector<CCurrencyRateRecord> rates;
            source.GetRates(currencies[i].nID, rates);
            for (const CCurrencyRateRecord& r : rates)
                ASSERT_TRUE(target.SetRate(id, r.nStartDate, r.nRate)) << target.GetError().GetString();
        }
    }
    ASSERT_EQ(Run({"import", books, csv}), 0) << m_err.str();
    ExpectClean(books);
    const auto expected = StoreYields(demo);
    // Two empty maps would compare as equal, so the number of investments is checked first. It is
    // a lower bound because the demo was made without a fixed --today.
    EXPECT_GE(expected.size(), 10u);
    ExpectSameYields(expected, StoreYields(books));
    // And the export of the imported books is the demo's export again.
    const std::string again = File("again.csv");
    ASSERT_EQ(Run({"export", books, again}), 0);
    std::ifstream a(csv), b(again);
    // istreambuf_iterator hands over the raw characters, blanks and line ends included, so the two
    // files are compared byte for byte.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
              std::string(std::istreambuf_iterator<char>(b), {}));
}

// The lock is held by a real second process, since the message has to name that process and the
// lock has to end with it.
TEST_F(ImportExportTest, AStoreThatAWindowHoldsIsRefusedUntilThatProcessIsGone)
{
    const std::string store = File("我的投资.invest");
    ASSERT_EQ(Run({"create", store}), 0);
    const std::string before = Content(store);
    int fds[2];
    // The pipe orders the two processes: the parent's read waits until the child has tried for the
    // lock. Without it the import could run before the lock was held.
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0)
    {
        // The endless loop below keeps this block from ending, so the lock is not destroyed while
        // the child lives, and the child never returns into the test runner.
        CStoreLock lock;
        const char answer = lock.Acquire(store.c_str()) == CStoreLock::Taken ? 'y' : 'n';
        (void)!::write(fds[1], &answer, 1);
        for (;;)
            ::pause();
    }
    // Starts as 0 so that a read that brings nothing fails the comparison with 'y'.
    char answer = 0;
    (void)!::read(fds[0], &answer, 1);
    ASSERT_EQ('y', answer);

    EXPECT_EQ(Run({"import", store, m_example}), 1);
    // The message gives the file's name without its folder, and the process id is the child's, so
    // the whole text can be compared.
    EXPECT_EQ(m_err.str(), "数据文件“我的投资.invest”已在另一个窗口中打开（进程 " + std::to_string(child) +
                               "）。\n没有导入任何记录。\n");
    EXPECT_EQ(Content(store), before);
    // Readers do not need the lock.
    EXPECT_EQ(Run({"check", store}), 0) << m_out.str();

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // SIGKILL gives the child no chance to clean up, so this success shows that the lock goes with
    // the process. The wait above makes sure the child is really gone first.
    ASSERT_EQ(Run({"import", store, m_example}), 0) << m_err.str();
    // The snapshot has to differ now; otherwise the equality checked while the store was locked
    // would prove little.
    EXPECT_NE(Content(store), before);
}
