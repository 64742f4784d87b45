/*
 * Drives invest-store through its command line and judges it by exit code, by the text on its two
 * streams and by what the files hold afterwards. Exit codes tell three outcomes apart: 0 for done,
 * even with warnings, 1 for a refusal or a problem found, 2 for a wrong command line. Stores are
 * inspected, and many faults planted, over the tests' own connections, which are mostly closed
 * before the next command uses the same file. Interrupted and failing writes are produced in
 * forked children, so that the test process itself survives them.
 */
#include "host/Database/AccountTable.h"
#include "host/Database/CurrencyTable.h"
#include "host/Database/InvDecTable.h"
#include "host/Database/InvGroupTable.h"
#include "host/Database/InvestTable.h"
#include "platform/data/Recordset.h"
#include "store/Schema.h"
#include "tests/app/store/StoreCliFixture.h"
#include "tests/support/PlantedStores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class StoreCliTest : public StoreCliFixture
{
protected:
    // Reads the first field of the first row without asking whether there is one, so the query
    // must return a row, as a COUNT does. Queries with LIMIT and OFFSET need a store with enough
    // records.
    static long long Scalar(CConnection& conn, const char* sql)
    {
        CRecordset rs;
        rs.Open(sql, conn, CDbParams{});
        return rs.GetCollect(rs.GetFieldName(0)).AsDecimal().nLo64;
    }
};
} // namespace

// One path is used throughout, so the store made first is the file that the later commands must
// refuse to replace.
TEST_F(StoreCliTest, CreateMakesAnEmptyStoreAndNeverOverwrites)
{
    const std::string path = File("empty.db");
    ASSERT_EQ(Run({"create", path}), 0) << m_err.str();
    CConnection conn;
    conn.Open(path.c_str(), RequiredStoreTables());
    EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM Currency"), 1);
    // Together with the count of 1 above, this shows that the main currency is the only one.
    EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM Currency WHERE bMain=1 AND sName='人民币' AND sSign='¥'"),
              1);
    EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM InvGroup WHERE sGrade=''"), 1);
    EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM InOut"), 0);
    // Closed so that the commands below meet the file with no connection of this test on it.
    conn.Close();

    for (const char* command : {"create", "demo"})
    {
        EXPECT_EQ(Run({command, path}), 1);
        EXPECT_NE(m_err.str().find("已存在"), std::string::npos);
    }
    // A file that is no store at all is protected as well, and its content is compared to show
    // that it was not emptied before the refusal.
    const std::string other = File("notes.txt");
    std::ofstream(other) << "mine";
    EXPECT_EQ(Run({"large", other, "--investments", "2", "--years", "2"}), 1);
    std::ifstream in(other);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "mine");
}

// Covers missing and surplus arguments, an unknown command, unknown options, an option without its
// value, a count of 0 and a day that does not exist (30 February).
TEST_F(StoreCliTest, WrongCommandLinesAreRefused)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"create"},
        {"frobnicate", File("x.db")},
        {"create", File("x.db"), "extra"},
        {"large", File("x.db")},
        {"large", File("x.db"), "--investments", "0", "--years", "2"},
        {"large", File("x.db"), "--investments", "3", "--years"},
        {"large", File("x.db"), "--years", "2", "--colour", "red"},
        {"demo", File("x.db"), "--today"},
        {"demo", File("x.db"), "--today", "2026-02-30"},
        {"demo", File("x.db"), "--colour", "2026-02-03"},
    };
    for (const auto& args : cases)
    {
        // The argument count is printed to help tell which case failed.
        EXPECT_EQ(Run(args), 2) << args.size();
        // Told in Chinese what each command does.
        EXPECT_NE(m_err.str().find("用法"), std::string::npos);
        EXPECT_NE(m_err.str().find("检查余额"), std::string::npos);
    }
    // The cases that name a file share this one path, so a single look at the end shows that none
    // of them created it.
    EXPECT_FALSE(std::filesystem::exists(File("x.db")));
}

// Fixes today's date so that the end of the history can be stated exactly, checks that the store
// is varied enough to be a useful demonstration, and then makes it a second time to show that the
// result is repeatable.
TEST_F(StoreCliTest, DemoIsARealisticConsistentStore)
{
    const std::string path = File("demo.db");
    ASSERT_EQ(Run({"demo", path, "--today", "2026-12-25"}), 0) << m_err.str();
    CConnection conn;
    conn.Open(path.c_str(), RequiredStoreTables());
    // The history runs to the last month end before today.
    EXPECT_EQ(Scalar(conn, "SELECT MAX(nDate) FROM InOut"), 20261130);
    EXPECT_GE(Scalar(conn, "SELECT COUNT(*) FROM Currency"), 3);
    EXPECT_GE(Scalar(conn, "SELECT COUNT(DISTINCT nCurrID) FROM CurrencyRate"), 2);
    // The inner query counts the rates of each currency and MIN takes the smallest count, so one
    // currency with a single rate would fail this.
    EXPECT_GE(Scalar(conn, "SELECT MIN(n) FROM (SELECT COUNT(*) AS n FROM CurrencyRate GROUP BY nCurrID)"),
              2);
    EXPECT_GE(Scalar(conn, "SELECT COUNT(*) FROM InvGroup WHERE length(sGrade)=4"), 2);
    EXPECT_GE(Scalar(conn, "SELECT COUNT(*) FROM Invest"), 12);
    // Whole-number division by 10000 leaves the year: 20261130 gives 2026, so the first record
    // must be from 2016 or earlier.
    EXPECT_GE(Scalar(conn, "SELECT MAX(nDate)/10000 - MIN(nDate)/10000 FROM InOut"), 10);
    for (const char* table : {"InvInc", "InvDec", "InvProfit", "InvLoss"})
        EXPECT_GT(Scalar(conn, CString::Formatted("SELECT COUNT(*) FROM %s", table)), 10) << table;
    // A foreign-currency investment, and one that ended with nothing left.
    EXPECT_GE(Scalar(conn, "SELECT COUNT(*) FROM Invest i JOIN InOut o ON i.nInID=o.nID JOIN Currency c "
                           "ON o.nCurrID=c.nID WHERE c.bMain=0"),
              1);
    CInvestTable invests(conn);
    int nEnded = 0;
    CRecordset rs;
    rs.Open("SELECT nID FROM Invest", conn, CDbParams{});
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        long first = 0, last = 0;
        const long id = rs.GetLong("nID");
        ASSERT_TRUE(invests.GetInvestDateBound(id, first, last));
        // Ended means that the last record lies before 2025 and nothing is left at the end of that
        // year. The date alone would also count an investment that is merely quiet and still has
        // money in it.
        if (last < 20250101 && invests.GetSurplus(id, 20251231) == 0)
            ++nEnded;
    }
    // The record set reads through conn, so it is closed before conn is.
    rs.Close();
    EXPECT_EQ(nEnded, 1);
    // The same every time.
    conn.Close();
    const std::string again = File("again.db");
    ASSERT_EQ(Run({"demo", again, "--today", "2026-12-25"}), 0);
    CConnection conn2;
    conn2.Open(again.c_str(), RequiredStoreTables());
    conn.Open(path.c_str(), RequiredStoreTables());
    // Reduces the InOut table to one number that does not depend on row order. A row with nID 2
    // and nDate 20200101 adds 14 and 60600303 from those two columns, plus its other terms.
    const char* digest =
        "SELECT SUM(nID * 7 + nDate * 3 + nInOut + nSurplus * 5 + nSerial + nAccountID) FROM InOut";
    // Both stores came from the same --today; with different dates the histories could end at
    // different months.
    EXPECT_EQ(Scalar(conn, digest), Scalar(conn2, digest));

    EXPECT_EQ(Run({"check", path}), 0) << m_out.str();
    EXPECT_NE(m_out.str().find("没有发现问题"), std::string::npos);
}

// Plants two independent faults in a sound store, and the check has to report both in one run.
TEST_F(StoreCliTest, CheckReportsAPlantedBalanceAndSerial)
{
    const std::string path = File("demo.db");
    ASSERT_EQ(Run({"demo", path}), 0);
    {
        CConnection conn;
        conn.Open(path.c_str(), RequiredStoreTables());
        // Raises one stored balance and leaves the amounts alone, so the balance no longer follows
        // from the movements. Amounts count hundredths, so 100 is 1.00.
        conn.Execute(
            "UPDATE InOut SET nSurplus=nSurplus+100 WHERE nID=(SELECT nID FROM InOut WHERE nType=523 "
            "ORDER BY nID LIMIT 1 OFFSET 20)");
        // Takes the first record of a day that has at least three. If that day's serials are 1, 2
        // and 3, the first becomes 2 and collides with the second.
        conn.Execute(
            "UPDATE InOut SET nSerial=nSerial+1 WHERE nID=(SELECT nID FROM InOut WHERE nDate IN "
            "(SELECT nDate FROM InOut GROUP BY nDate HAVING COUNT(*) >= 3) ORDER BY nDate, nSerial LIMIT 1)");
    }
    EXPECT_EQ(Run({"check", path}), 1);
    // Copied because the next Run would clear m_out.
    const std::string out = m_out.str();
    EXPECT_NE(out.find("的余额为"), std::string::npos) << out;
    EXPECT_NE(out.find("序号同为"), std::string::npos) << out;
    EXPECT_NE(out.find("发现 "), std::string::npos) << out;
}

// Books that fall below 0 (here more taken out than was there, as older books may hold) are consistent,
// but no yield can be measured there: the check says so as a warning, once per investment.
TEST_F(StoreCliTest, CheckWarnsOfABookValueBelowZero)
{
    const std::string path = File("negative.db");
    ASSERT_EQ(Run({"create", path}), 0);
    {
        CConnection conn;
        conn.Open(path.c_str(), RequiredStoreTables());
        long nCash = -1, nInv = -1, nID = -1;
        // The order is fixed by the ids: the withdrawals below need the account and the investment
        // that these calls create.
        ASSERT_TRUE(CAccountTable(conn).Add("现金", nCash));
        CInvestRecord record;
        record.sName = "基金";
        record.nCurrID = CCurrencyTable(conn).GetMainCurrencyID();
        record.nDate = 20200105;
        // Hundredths again: the investment opens with 100.00.
        record.nMoney = 10000;
        ASSERT_TRUE(CInvestTable(conn).Add(record, nInv));
        CInvDecTable dec(conn);
        // 10000 - 15000 = -5000, which is the -50.00 that the warning gives for this date.
        ASSERT_TRUE(dec.Add(nInv, 20200301, 15000, nCash, "", nID)) << dec.GetError().str();
        // Takes the value further down, to -5100. It is there to show that a second date below
        // zero brings no second warning.
        ASSERT_TRUE(dec.Add(nInv, 20200401, 100, nCash, "", nID)) << dec.GetError().str();
    }
    m_out.str("");
    // A warning alone leaves the exit code at 0.
    EXPECT_EQ(Run({"check", path}), 0) << m_out.str();
    // The whole output is compared and not searched, which is what proves that the warning appears
    // once and nothing else is reported.
    EXPECT_EQ(m_out.str(), "警告：投资“基金”在 2020-03-01 的市值为 -50.00，低于零（亏损或取现超过了市值）；"
                           "年化收益率在涉及的年份显示“无法计算”。\n检查完毕：" +
                               path + " 没有发现问题。\n");
}

// The generated store must pass the same check as the demo and hold exactly the number of
// investments asked for.
TEST_F(StoreCliTest, LargeStoreIsConsistentAndCheckRefusesAFileThatIsNoStore)
{
    const std::string path = File("large.db");
    ASSERT_EQ(Run({"large", path, "--investments", "20", "--years", "3"}), 0) << m_err.str();
    EXPECT_EQ(Run({"check", path}), 0) << m_out.str();
    CConnection conn;
    conn.Open(path.c_str(), RequiredStoreTables());
    EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM Invest"), 20);
    // The records with types 520 to 524 must be outnumbered by the rest, so the store is not made
    // up of one kind of booking.
    EXPECT_GT(Scalar(conn, "SELECT COUNT(*) FROM InOut WHERE nType NOT BETWEEN 520 AND 524"),
              Scalar(conn, "SELECT COUNT(*) FROM InOut WHERE nType BETWEEN 520 AND 524"));
    EXPECT_GT(Scalar(conn, "SELECT COUNT(*) FROM InvDec"), 0);

    const std::string other = File("notes.txt");
    // Exists and can be read but is no database, so the refusal has to come from looking at the
    // content. The missing file further down is the other way to fail.
    std::ofstream(other) << "not a store";
    EXPECT_EQ(Run({"check", other}), 1);
    EXPECT_NE(m_err.str().find("不是投资数据文件"), std::string::npos) << m_err.str();
    EXPECT_EQ(Run({"check", File("missing.db")}), 1);
}

// A creation killed half-way leaves no store under the target's name: the next run makes the store
// and takes the killed run's file away.
TEST_F(StoreCliTest, InterruptedCreationLeavesNoHalfMadeStore)
{
    const std::string path = File("demo.invest");
    // SIGKILL cannot be caught, so nothing can be tidied up at that moment; the other two can be.
    // The outcome asked for is the same in each round.
    for (int nSignal : {SIGKILL, SIGTERM, SIGINT})
    {
        // The round before ended with a finished store here, and creation refuses a name that is
        // taken.
        std::filesystem::remove(path);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // The default reactions, as for a program started from a shell.
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
            ::_exit(Run({"large", path, "--investments", "400", "--years", "20"}));
        }
        // Kill it once a file of the new store exists, under either name (or once it is done, on a very
        // fast machine).
        const std::string partialPrefix = ".demo.invest.partial-" + std::to_string(child) + "-";
        // Compares the start of the name, because what follows the last dash is not known here.
        const auto partialThere = [&]
        {
            for (const auto& entry : std::filesystem::directory_iterator(m_dir))
                if (entry.path().filename().string().rfind(partialPrefix, 0) == 0)
                    return true;
            return false;
        };
        int status = 0;
        bool bExited = false;
        // At most 20000 rounds with a pause of 500 microseconds, so about ten seconds of pauses
        // before it gives up waiting for a file.
        for (int i = 0; i < 20000 && !partialThere() && !std::filesystem::exists(path); ++i)
        {
            // WNOHANG makes this a question and not a wait. When it returns the child's id, the
            // child has been collected and status is final.
            if (::waitpid(child, &status, WNOHANG) == child)
            {
                bExited = true;
                break;
            }
            ::usleep(500);
        }
        // A collected child must be neither signalled nor waited for again: its id may already
        // belong to another process, and a second wait would fail.
        if (!bExited)
        {
            ::usleep(20000); // well inside the filling
            ::kill(child, nSignal);
            ASSERT_EQ(::waitpid(child, &status, 0), child);
        }
        // True only if a signal ended the child. A child that finished first has left a whole
        // store, which goes straight to the check below.
        if (WIFSIGNALED(status))
        {
            EXPECT_FALSE(std::filesystem::exists(path)) << nSignal;
            // Uses the same path on purpose: it succeeds only if the name is free, and this run
            // also has to remove the partial file of the killed one.
            ASSERT_EQ(Run({"demo", path}), 0) << m_err.str();
        }
        EXPECT_EQ(Run({"check", path}), 0) << nSignal << m_out.str();
        EXPECT_FALSE(partialThere()) << nSignal;
    }
    // Nothing but the store is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        names.push_back(entry.path().filename().string());
    // Listed after the three rounds, so anything left behind by one of them would show here,
    // hidden files included.
    EXPECT_EQ(names, std::vector<std::string>{"demo.invest"});
}

// Damaged fields are each one problem naming its table and row; the check reads on and reports the
// rest, and a planted balance fault is still found.
TEST_F(StoreCliTest, CheckListsEveryDamagedFieldAndGoesOn)
{
    const std::string path = File("demo.db");
    ASSERT_EQ(Run({"demo", path}), 0);
    // One fault in one row. pszSays holds a %ld for the row's id, so the test asks for a message
    // about that very row and not just one of the same kind.
    struct Plant
    {
        const char* pszPick; // the row to damage
        const char* pszSet;  // what is done to it
        const char* pszSays; // what the check says of it
    };
    // The offsets spread the faults over different rows. A date can be wrong in two ways: 20230230
    // is no day in the calendar and is a problem, while 18380101 is a real day before 1900 and
    // brings a warning.
    const Plant plants[] = {
        {"SELECT nID FROM InOut WHERE nType=523 ORDER BY nID LIMIT 1", "nInOut=NULL", "收支记录 %ld 缺少"},
        {"SELECT nID FROM InOut WHERE nType=523 ORDER BY nID LIMIT 1 OFFSET 5", "nInOut=NULL",
         "收支记录 %ld 缺少"},
        {"SELECT nID FROM InOut WHERE nType=521 ORDER BY nID LIMIT 1", "nDate=NULL", "收支记录 %ld 缺少"},
        {"SELECT nID FROM InOut WHERE nType=521 ORDER BY nID LIMIT 1 OFFSET 3", "nCurrID=NULL",
         "收支记录 %ld 缺少"},
        {"SELECT nID FROM InOut WHERE nType=522 ORDER BY nID LIMIT 1", "nAccountID=NULL",
         "收支记录 %ld 缺少"},
        {"SELECT nID FROM InOut WHERE nType=524 ORDER BY nID LIMIT 1", "nType=NULL",
         "收支记录 %ld 的类型缺失或无效"},
        {"SELECT nID FROM InOut WHERE nType=1 ORDER BY nID LIMIT 1", "nType=99999",
         "收支记录 %ld 的类型缺失或无效"},
        {"SELECT nInID FROM Invest ORDER BY nID LIMIT 1", "nDate=-5", "收支记录 %ld 的日期不是有效的日期"},
        {"SELECT nInID FROM Invest ORDER BY nID LIMIT 1 OFFSET 1", "nDate=20230230",
         "收支记录 %ld 的日期不是有效的日期"},
        {"SELECT nInID FROM Invest ORDER BY nID LIMIT 1 OFFSET 2", "nDate=18380101",
         "警告：收支记录 %ld 的日期早于 1900-01-01"},
    };
    // Filled while the damage is done, since the ids are known only once the rows have been
    // picked.
    std::vector<std::string> expected;
    {
        CConnection conn;
        conn.Open(path.c_str(), RequiredStoreTables());
        // The tables as an older or foreign program may have left them: without the constraints that
        // keep today's stores from holding such rows.
        conn.Execute(
            "CREATE TABLE InOutCopy AS SELECT * FROM InOut; DROP TABLE InOut; "
            "ALTER TABLE InOutCopy RENAME TO InOut; CREATE TABLE RateCopy AS SELECT * FROM CurrencyRate; "
            "DROP TABLE CurrencyRate; ALTER TABLE RateCopy RENAME TO CurrencyRate");
        for (const Plant& p : plants)
        {
            // Picked just before its own update, so each query sees the damage done so far. A row
            // whose nType was changed is no longer found by its former type.
            const long long nID = Scalar(conn, p.pszPick);
            conn.Execute(CString::Formatted("UPDATE InOut SET %s WHERE nID=%lld", p.pszSet, nID));
            expected.push_back(CString::Formatted(p.pszSays, static_cast<long>(nID)).str());
        }
        conn.Execute(
            "UPDATE CurrencyRate SET nStartDate=20230230 WHERE nID=(SELECT MIN(nID) FROM CurrencyRate)");
        // The damaged rate is found again by its impossible date, which gives the id that the
        // message must contain.
        expected.push_back(
            CString::Formatted("汇率记录 %lld 的起始日期不是有效的日期",
                               Scalar(conn, "SELECT nID FROM CurrencyRate WHERE nStartDate=20230230"))
                .str());
        // A fault of another sort, planted last: the row is complete, only its balance is wrong.
        // Finding it shows that the damaged rows did not end the comparison of balances.
        conn.Execute("UPDATE InOut SET nSurplus=nSurplus+100 WHERE nID=(SELECT nID FROM InOut WHERE nType=2 "
                     "ORDER BY nID LIMIT 1 OFFSET 20)");
        expected.push_back("的余额为");
    }
    EXPECT_EQ(Run({"check", path}), 1) << m_err.str();
    const std::string out = m_out.str();
    for (const std::string& text : expected)
        EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;
    // This text would mean that the check had given up part way.
    EXPECT_EQ(out.find("无法继续"), std::string::npos) << out;
    // What the check finds goes to the normal output; the error stream stays empty because the
    // check itself did not fail.
    EXPECT_EQ(m_err.str(), "");
}

// The planted faults of a fault probe, each refused with its exit code and a message that says first
// what happened (in Chinese), and with every file of the folder as it was: nothing written over a
// store, a folder, a device or a file that is there, nothing left behind.
TEST_F(StoreCliTest, PlantedFaultsAreRefusedAndLeaveEveryFileAsItWas)
{
    // The sound store that the damaged ones are made from. It is also the source and the target of
    // several refused commands.
    const std::string good = File("good.invest");
    ASSERT_EQ(Run({"demo", good}), 0) << m_err.str();
    const std::string newer = planted::NewerSchema(good, File("newer.invest"));
    const std::string broken = planted::BrokenIndex(good, File("broken.invest"));
    const std::string csv = File("in.csv");
    // A valid file, so that an import refused below is refused because of the store and not
    // because of its input.
    std::ofstream(csv) << "investment,kind,date,amount\n新基金,first,2024-01-02,1000.00\n";
    std::ofstream(File("taken.csv")) << "kept\n";
    const std::string folder = File("folder");
    std::filesystem::create_directory(folder);
    // One refused command. The texts are plain pointers, some of them into good and folder, so
    // those strings have to outlive the array.
    struct Case
    {
        std::vector<std::string> args;
        int nCode;
        const char* pszStarts; // the first words of what is said
        const char* pszSays;   // and a part further on
    } cases[] = {
        {{"check", newer}, 1, "数据文件的格式版本是 99", "发现 1 处问题"},
        {{"check", broken}, 1, "数据库完整性检查：", "InvProfit_Invest"},
        {{"import", broken, csv}, 1, "数据文件“", "已损坏"},
        {{"import", newer, csv}, 1, "数据文件“", "较新版本"},
        {{"export", broken, File("out.csv")}, 1, "数据文件“", "以前的备份在"},
        {{"export", good, good}, 1, "错误：无法导出到“", "文件已存在，不会覆盖"},
        {{"export", good, File("folder")}, 1, "错误：无法导出到“", "文件已存在"},
        {{"export", good, File("taken.csv")}, 1, "错误：无法导出到“", "文件已存在"},
        {{"export", good, "/dev/full"}, 1, "错误：无法导出到“", "文件已存在"},
        {{"create", good}, 1, "错误：无法创建数据文件“", "文件已存在"},
        {{"demo", File("folder")}, 1, "错误：无法创建数据文件“", "文件已存在"},
        {{"import", good, good}, 1, good.c_str(), "这是一个投资数据文件，不是收支文件"},
        {{"import", good, folder}, 1, folder.c_str(), "这是一个目录"},
    };
    // Taken once, after the files are in place. The cases run one after another without any
    // restoring, so a trace left by one of them is still there for the comparison at the end.
    const auto before = planted::Folder(m_dir);
    for (const Case& c : cases)
    {
        EXPECT_EQ(Run(c.args), c.nCode) << c.args[0] << " " << c.args[1] << " " << m_err.str();
        // The check reports on the normal output and the other commands complain on the error
        // stream.
        const std::string said = c.args[0] == "check" ? m_out.str() : m_err.str();
        EXPECT_EQ(said.rfind(c.pszStarts, 0), 0u) << said;
        EXPECT_NE(said.find(c.pszSays), std::string::npos) << said;
    }
    EXPECT_EQ(planted::Folder(m_dir), before);
    // An export that writes elsewhere and then renames would have put an ordinary file in place of
    // the device.
    EXPECT_FALSE(std::filesystem::is_regular_file("/dev/full"));
    // Help that is asked for succeeds and goes to the normal output; the same usage text after a
    // wrong command line goes to the error stream with exit code 2.
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_EQ(m_out.str().rfind("用法", 0), 0u) << m_out.str();
}

// A disk that fills during an import (here the process's file size limit, which the kernel answers as
// it answers a full disk): the message names the store, says why first, and nothing is written.
TEST_F(StoreCliTest, AFullDiskDuringAnImportNamesTheStoreAndWritesNothing)
{
    const std::string store = File("books.invest");
    ASSERT_EQ(Run({"demo", store}), 0) << m_err.str();
    const std::string csv = File("movements.csv");
    {
        std::ofstream out(csv);
        out << "investment,kind,date,amount\n";
        // 400 new investments, so that the store has to grow by more than the limit set below
        // leaves room for.
        for (int i = 0; i < 400; ++i)
            out << "新基金" << i << ",first,2024-01-02,1000.00\n";
    }
    // The raw bytes and not the table contents, so even a change that no query would show is
    // noticed.
    const std::string before = planted::Bytes(store);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::signal(SIGXFSZ, SIG_IGN);
        // Room for 4096 bytes more than the store has now: a store of 200704 bytes may grow to
        // 204800. With SIGXFSZ ignored, a write beyond that fails with an error and does not kill
        // the process. Being set in the child, the limit leaves the test process alone.
        const rlim_t nLimit = static_cast<rlim_t>(before.size()) + 4096;
        const struct rlimit limit = {nLimit, nLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const int nCode = Run({"import", store, csv});
        // A failed expectation in the child would not reach the parent's test result, so the child
        // judges for itself and answers by exit code: 0 if the code and both messages are right, 3
        // if not.
        const std::string said = m_err.str();
        ::_exit(nCode == 1 && said.rfind("无法导入到数据文件“" + store + "”：", 0) == 0 &&
                        said.find("没有导入任何记录。") != std::string::npos
                    ? 0
                    : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Also fails if the child was ended by a signal, in which case it has no exit code to read.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(planted::Bytes(store), before);
    EXPECT_EQ(Run({"check", store}), 0) << m_out.str();
}

// An export killed at random points leaves the name free or holding the whole file; the next export
// to that name finds no temporary of the killed one left beside it.
TEST_F(StoreCliTest, AKilledExportLeavesNoTemporaryAfterTheNextRun)
{
    const std::string store = File("books.invest");
    ASSERT_EQ(Run({"demo", store}), 0) << m_err.str();
    const std::string csv = File("out.csv");
    // A fixed seed, so the pauses are drawn from the same sequence on each run. Where the kill
    // lands still depends on the machine.
    std::mt19937 random(20261226);
    for (int nRun = 0; nRun < 5; ++nRun)
    {
        std::filesystem::remove(csv);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // Exports again and again, so a kill after 1 to 40 milliseconds has a good chance of
            // landing inside one. The removal is needed because export refuses an existing file.
            for (;;)
            {
                std::filesystem::remove(csv);
                Run({"export", store, csv});
            }
        }
        ::usleep(std::uniform_int_distribution<int>(1000, 40000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        // The child is gone before the next round removes the file or starts another child on the
        // same name.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    // The last kill may have come just after an export was finished, and the run below needs the
    // name free.
    std::filesystem::remove(csv);
    ASSERT_EQ(Run({"export", store, csv}), 0) << m_err.str();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    // This one export has to clear up after the five killed children: any temporary still there
    // would be a third name.
    EXPECT_EQ(names, (std::vector<std::string>{"books.invest", "out.csv"}));
}
