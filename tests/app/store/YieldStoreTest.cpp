// invest-yield --store reads a store as the yield pages do.

#include "app/common/StoreTool.h"
#include "app/yield/YieldCli.h"
#include "host/Database/CurrencyTable.h"
#include "host/Database/InvGroupTable.h"
#include "host/Database/InvestTable.h"
#include "platform/data/Recordset.h"
#include "tests/support/PlantedStores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class YieldStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "invest-yield-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_path = (m_dir / "store.db").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    int Run(std::initializer_list<std::string> args)
    {
        std::vector<std::string> all = {"invest-yield"};
        all.insert(all.end(), args);
        std::vector<const char*> argv;
        for (const auto& a : all)
            argv.push_back(a.c_str());
        m_out.str("");
        m_err.str("");
        return RunInvestYield(static_cast<int>(argv.size()), argv.data(), m_out, m_err);
    }

    std::filesystem::path m_dir;
    std::string m_path;
    std::ostringstream m_out, m_err;
};
} // namespace

TEST_F(YieldStoreTest, EachInvestmentInItsCurrencyAndTheRootGroupAtTheLatestRates)
{
    {
        CConnection conn;
        CStoreTool::CreateEmpty(m_path.c_str(), conn);
        CCurrencyTable currencies(conn);
        long usd = -1;
        ASSERT_TRUE(currencies.Add("美元", "$", 0, FALSE, usd));
        ASSERT_TRUE(currencies.SetRate(usd, 20000101, 6000000));
        ASSERT_TRUE(currencies.SetRate(usd, 20200101, 7500000)); // the only rate the page uses
        CInvestRecord r;
        r.sName = "人民币存款";
        r.nCurrID = currencies.GetMainCurrencyID();
        r.nDate = 20050315;
        r.nMoney = 100000;
        long id = -1;
        CInvestTable invests(conn);
        ASSERT_TRUE(invests.Add(r, id));
        r.sName = "美元存款";
        r.nCurrID = usd;
        r.nMoney = 10000;
        ASSERT_TRUE(invests.Add(r, id));
        r.sName = "不在分组中";
        r.nCurrID = currencies.GetMainCurrencyID();
        ASSERT_TRUE(invests.Add(r, id));
        conn.Execute("DELETE FROM InvAtGroup WHERE nInvID=?1", {CDbVariant(id)});
    }
    ASSERT_EQ(Run({"--store", m_path}), 0) << m_err.str();
    const std::string out = m_out.str();
    const size_t cny = out.find("人民币存款"), usd = out.find("美元存款"), all = out.find("所有投资");
    ASSERT_NE(cny, std::string::npos) << out;
    ASSERT_NE(usd, std::string::npos) << out;
    ASSERT_NE(all, std::string::npos) << out;
    EXPECT_LT(cny, usd);
    EXPECT_LT(usd, all);
    // One year each: from 0 to the projected value, yield 0.
    // Each in its own currency, as the pages show it.
    EXPECT_NE(out.find("[预计]  ¥1,000.00", cny), std::string::npos) << out;
    EXPECT_NE(out.find("[预计]  $100.00", usd), std::string::npos) << out;
    // The root group: 1,000.00 + 100.00 $ at 7.5; the investment in no group is not counted.
    EXPECT_NE(out.find("[预计]  ¥1,750.00", all), std::string::npos) << out;
    EXPECT_NE(out.find("0.00%", all), std::string::npos) << out;
}

// The demo's 中证500 fund was sold in full in 2019: its last year ends at 0, with a yield, and that 0 is
// known, not projected.
TEST_F(YieldStoreTest, TheDemosSoldFundEndsAtZero)
{
    {
        CConnection conn;
        CStoreTool::CreateEmpty(m_path.c_str(), conn);
        CStoreTool::FillDemo(conn);
    }
    ASSERT_EQ(Run({"--store", m_path}), 0) << m_err.str();
    const std::string sOut = m_out.str();
    const size_t nAt = sOut.find("中证500指数基金\n");
    ASSERT_NE(nAt, std::string::npos) << sOut;
    const std::string sTable = sOut.substr(nAt, sOut.find("\n\n", nAt) - nAt);
    const std::string sLast = sTable.substr(sTable.rfind('\n') + 1);
    EXPECT_EQ(sLast.rfind("2019 ", 0), 0u) << sTable;
    EXPECT_NE(sLast.find("  ¥0.00  "), std::string::npos) << sTable;
    EXPECT_EQ(sTable.find("[预计]"), std::string::npos) << sTable;
    EXPECT_EQ(sLast.back(), '%') << sTable;
}

TEST_F(YieldStoreTest, OneGroupWithTheGroupsBelowIt)
{
    long nSub = -1, nOther = -1;
    {
        CConnection conn;
        CStoreTool::CreateEmpty(m_path.c_str(), conn);
        CInvGroupTable groups(conn);
        long nTop = -1;
        ASSERT_TRUE(groups.Add(groups.GetRootID(), "股票", nTop));
        ASSERT_TRUE(groups.Add(nTop, "港股", nSub));
        ASSERT_TRUE(groups.Add(groups.GetRootID(), "存款", nOther));
        CInvestRecord r;
        r.sName = "腾讯";
        r.nCurrID = CCurrencyTable(conn).GetMainCurrencyID();
        r.nDate = 20100104;
        r.nMoney = 200000;
        r.listGroupID.AddTail(nSub);
        long id = -1;
        ASSERT_TRUE(CInvestTable(conn).Add(r, id));
        r.sName = "定期";
        r.nMoney = 500000;
        r.listGroupID.RemoveAll();
        r.listGroupID.AddTail(nOther);
        ASSERT_TRUE(CInvestTable(conn).Add(r, id));
    }
    ASSERT_EQ(Run({"--store", m_path, "--group", std::to_string(nSub)}), 0) << m_err.str();
    // That group's table alone, under its name, with only its own investment.
    EXPECT_EQ(m_out.str().rfind("港股\n", 0), 0u) << m_out.str();
    EXPECT_NE(m_out.str().find("[预计]  ¥2,000.00"), std::string::npos) << m_out.str();
    EXPECT_EQ(m_out.str().find("定期"), std::string::npos) << m_out.str();
    EXPECT_EQ(m_out.str().find("5,000.00"), std::string::npos) << m_out.str();
    // The group named by its path of names, as invest-report takes it, is the same table.
    const std::string sByID = m_out.str();
    ASSERT_EQ(Run({"--store", m_path, "--group", "股票/港股"}), 0) << m_err.str();
    EXPECT_EQ(m_out.str(), sByID);

    const struct
    {
        std::vector<std::string> args;
        int nExit;
        const char* pszErr;
    } refused[] = {
        {{"--store", m_path, "--group", std::to_string(nOther + 100)}, 2, "分组"},
        {{"--store", m_path, "--group", "-3"}, 2, "没有这个分组：-3"},
        {{"--store", m_path, "--group", "港股"}, 2, "没有这个分组：港股"}, // a path starts at the root
        {{"--store", m_path, "--group", "99999999999"}, 2, "没有这个分组"},
        {{"--store", m_path, "--group", ""}, 2, "--group"},
        {{"--group", "1", "some.csv"}, 2, "--store"},
        {{"--store", m_path, "--group"}, 2, ""},
    };
    for (const auto& c : refused)
    {
        std::vector<std::string> all = {"invest-yield"};
        all.insert(all.end(), c.args.begin(), c.args.end());
        std::vector<const char*> argv;
        for (const auto& a : all)
            argv.push_back(a.c_str());
        m_out.str("");
        m_err.str("");
        EXPECT_EQ(RunInvestYield(static_cast<int>(argv.size()), argv.data(), m_out, m_err), c.nExit)
            << all.back();
        EXPECT_NE(m_err.str().find(c.pszErr), std::string::npos) << m_err.str();
        EXPECT_EQ(m_out.str(), "") << all.back();
    }
}

TEST_F(YieldStoreTest, AFileThatIsNoStoreOrAWrongCommandLineIsRefused)
{
    std::ofstream(m_path) << "no store";
    // A store that cannot be used ends as in every tool: exit code 1 and the same message.
    EXPECT_EQ(Run({"--store", m_path}), 1);
    EXPECT_NE(m_err.str().find("“" + m_path + "”不是投资数据文件，无法打开。文件没有被修改。"),
              std::string::npos)
        << m_err.str();
    EXPECT_EQ(m_out.str(), "");
    EXPECT_EQ(Run({"--store", m_path, "other.csv"}), 2);
    EXPECT_EQ(Run({"--store"}), 2);
}

// A loss whose movement was deleted spoils its own investment only: the others' tables print, the
// damaged one and the root group say why, and the run ends with 1.
TEST_F(YieldStoreTest, ADamagedLinkRowSpoilsItsInvestmentOnly)
{
    long nDamagedInv = -1;
    std::string sDamagedName;
    {
        CConnection conn;
        CStoreTool::CreateEmpty(m_path.c_str(), conn);
        CStoreTool::FillDemo(conn);
        CRecordset rs;
        rs.Open("SELECT l.nInvID, l.nInOutID, a.sName FROM InvLoss l JOIN Invest i ON l.nInvID=i.nID "
                "JOIN InOut o ON i.nInID=o.nID JOIN Account a ON o.nAccountID=a.nID ORDER BY l.nID LIMIT 1",
                conn, CDbParams{});
        ASSERT_FALSE(rs.IsEOF());
        nDamagedInv = rs.GetLong("nInvID");
        const long nMove = rs.GetLong("nInOutID");
        sDamagedName = rs.GetString("sName").str();
        rs.Close();
        conn.Execute("DELETE FROM InOut WHERE nID=?1", {CDbVariant(nMove)});
    }
    ASSERT_EQ(Run({"--store", m_path}), 1) << m_err.str();
    const std::string out = m_out.str();
    const std::string sSays = sDamagedName + "\n（数据已损坏：投资编号 " + std::to_string(nDamagedInv) +
                              "，一条盈利或亏损记录所指的收支记录不存在）\n";
    EXPECT_NE(out.find(sSays), std::string::npos) << out;
    EXPECT_NE(out.find("（数据已损坏：不含投资“" + sDamagedName + "”"), std::string::npos) << out;
    // Every other investment still has its table of years.
    EXPECT_GT(std::count(out.begin(), out.end(), '%'), 20) << out;
    EXPECT_NE(m_err.str().find(sDamagedName), std::string::npos) << m_err.str();
}

// The planted faults of a fault probe for invest-yield: a damaged store (an index that no longer
// matches its table, which the quick check passes), one of a newer schema, a folder and a file that
// is not a store. Each is refused with its exit code and a message that says first what happened;
// every file stays as it was.
TEST_F(YieldStoreTest, PlantedFaultsAreRefusedAndLeaveEveryFileAsItWas)
{
    {
        CConnection connection;
        CStoreTool::CreateEmpty(m_path.c_str(), connection);
        CStoreTool::FillDemo(connection);
    }
    const std::string broken = planted::BrokenIndex(m_path, (m_dir / "broken.invest").string());
    const std::string newer = planted::NewerSchema(m_path, (m_dir / "newer.invest").string());
    std::filesystem::create_directory(m_dir / "folder");
    std::ofstream(m_dir / "notes.txt") << "这不是数据文件\n";
    struct Case
    {
        std::string path;
        const char* pszStarts;
        const char* pszSays;
    } cases[] = {
        {broken, "数据文件“", "已损坏"},
        {newer, "数据文件“", "较新版本"},
        {(m_dir / "folder").string(), "“", "不是投资数据文件"},
        {(m_dir / "notes.txt").string(), "“", "不是投资数据文件"},
    };
    const auto before = planted::Folder(m_dir);
    for (const Case& c : cases)
    {
        EXPECT_EQ(Run({"--store", c.path}), 1) << c.path;
        EXPECT_TRUE(m_out.str().empty()) << m_out.str();
        const std::string said = m_err.str();
        EXPECT_EQ(said.rfind(c.pszStarts, 0), 0u) << said;
        EXPECT_NE(said.find(c.pszSays), std::string::npos) << said;
    }
    EXPECT_EQ(planted::Folder(m_dir), before);
}
