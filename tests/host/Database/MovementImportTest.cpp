// Importing the movements file into the books and exporting it again.
#include "HostFixture.h"

#include "host/Database/MovementImport.h"
#include "store/Money.h"

#include <fstream>
#include <sstream>

class MovementImportTest : public HostFixture
{
public:
    CConnection& Connection() { return m_conn; }

protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        m_nUsd = AddCurrency("美元", "$");
        SetRate(m_nUsd, 20100101, 6500000);
    }
    std::vector<CYieldMovement> Parse(const std::string& text)
    {
        std::istringstream in(text);
        std::vector<CYieldMovement> movements;
        CYieldCsvError error;
        EXPECT_TRUE(ReadYieldCsv(in, movements, error)) << error.nLine << ": " << error.sText;
        return movements;
    }
    BOOL Import(const std::string& text, CImportSummary& summary, EImportWrite nWrite = EImportWrite::Bulk)
    {
        m_movements = Parse(text);
        CMovementImport import(m_conn);
        const BOOL bOk = import.Import("m.csv", m_movements, summary, nWrite);
        m_sError = import.GetError().str();
        return bOk;
    }
    std::string Export()
    {
        std::ostringstream out;
        int n = 0;
        CMovementImport exporter(m_conn);
        EXPECT_TRUE(exporter.Export(out, n)) << exporter.GetError().GetString();
        return out.str();
    }
    long InvestID(const char* name)
    {
        CRecordset rs;
        rs.Open("SELECT Invest.nID FROM Invest JOIN InOut ON Invest.nInID=InOut.nID JOIN Account ON "
                "InOut.nAccountID=Account.nID WHERE Account.sName=?1",
                m_conn, {CDbVariant(name)});
        return rs.IsEOF() ? -1 : rs.GetLong("nID");
    }

    long m_nUsd = -1;
    std::vector<CYieldMovement> m_movements;
    std::string m_sError;
};

TEST_F(MovementImportTest, EveryKindGoesThroughItsTableAndWithdrawalsGoToCash)
{
    CImportSummary summary;
    ASSERT_TRUE(Import("investment,kind,date,amount,currency\n"
                       "基金,first,2010-01-05,1000.00\n"
                       "美股,first,2010-02-01,100.00,$\n"
                       "基金,increase,2010-03-01,200.00,人民币\n"
                       "基金,profit,2010-03-31,0.00\n"
                       "基金,loss,2010-04-30,30.50\n"
                       "美股,profit,2010-04-30,5.25,美元\n"
                       "基金,decrease,2010-05-10,100.00\n"
                       "美股,decrease,2010-05-10,50.00,美元\n",
                       summary))
        << m_sError;
    EXPECT_EQ(summary.nNewInvests, 2);
    EXPECT_EQ(summary.nMovements, 8);
    EXPECT_EQ(summary.nFirstDate, 20100105);
    EXPECT_EQ(summary.nLastDate, 20100510);
    const long fund = InvestID("基金"), us = InvestID("美股");
    CInvestTable invests(m_conn);
    EXPECT_EQ(invests.GetCurrencyID(fund), m_nCny);
    EXPECT_EQ(invests.GetCurrencyID(us), m_nUsd);
    EXPECT_EQ(invests.GetSurplus(fund, 20101231), 100000 + 20000 - 3050 - 10000);
    EXPECT_EQ(invests.GetSurplus(us, 20101231), 10000 + 525 - 5000);
    // Both withdrawals on one new cash account, each in its own currency.
    const long cash = CAccountTable(m_conn).FindPlainAccount("现金");
    ASSERT_GT(cash, 0);
    EXPECT_EQ(Series(cash, m_nCny),
              (std::vector<std::vector<long>>{{20100510, Series(cash, m_nCny)[0][1], 10000, 10000}}));
    EXPECT_EQ(Series(cash, m_nUsd).size(), 1u);
    for (const char* table : {"InvInc", "InvDec", "InvProfit", "InvLoss"})
        EXPECT_GT(Scalar(CString::Formatted("SELECT COUNT(*) FROM %s", table)), 0) << table;
    EXPECT_EQ(
        Scalar("SELECT COUNT(*) FROM InvAtGroup WHERE nGroupID=(SELECT nID FROM InvGroup WHERE sGrade='')"),
        2);
    EXPECT_TRUE(Problems().empty());

    // Further movements of the books' investments, and the cash account is found again.
    ASSERT_TRUE(Import("基金,increase,2011-01-05,10.00\n基金,decrease,2011-02-05,1.00\n", summary))
        << m_sError;
    EXPECT_EQ(summary.nNewInvests, 0);
    EXPECT_EQ(summary.nExistingInvests, 1);
    EXPECT_FALSE(summary.bNewCashAccount);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Account WHERE sName='现金'"), 1);
    EXPECT_TRUE(Problems().empty());
}

TEST_F(MovementImportTest, MovementsOfOneDayKeepTheOrderOfTheFile)
{
    CImportSummary summary;
    ASSERT_TRUE(Import("B,first,2010-01-05,10.00\n"
                       "A,first,2010-01-01,10.00\n"
                       "A,decrease,2010-06-30,5.00\n"
                       "B,profit,2010-06-30,1.00\n"
                       "A,profit,2010-06-30,2.00\n",
                       summary))
        << m_sError;
    const std::string text = Export();
    EXPECT_EQ(text, "investment,kind,date,amount,currency\n"
                    "A,first,2010-01-01,10.00,人民币\n"
                    "B,first,2010-01-05,10.00,人民币\n"
                    "A,decrease,2010-06-30,5.00,人民币\n"
                    "B,profit,2010-06-30,1.00,人民币\n"
                    "A,profit,2010-06-30,2.00,人民币\n");
}

TEST_F(MovementImportTest, TheFirstBadLineIsReportedAndNothingIsWritten)
{
    AddInvest("已有", 20100105, 10000);
    AddInvest("重名", 20100105, 10000);
    AddInvest("重名", 20100106, 10000);
    AddCurrency("澳元", "$");
    const std::string good = "新,first,2010-01-05,100.00\n新,increase,2010-02-05,100.00\n";
    struct Case
    {
        const char* what;
        std::string text;
        const char* expect; // the whole message begins with "m.csv:<line>: "
    } cases[] = {
        {"an unknown currency", good + "新,profit,2010-03-01,1.00,日元\n", "m.csv:3: 账本中没有币种“日元”"},
        {"an ambiguous sign", good + "新,profit,2010-03-01,1.00,$\n", "m.csv:3: 符号“$”对应多个币种"},
        {"another currency than the first", good + "新,profit,2010-03-01,1.00,美元\n",
         "m.csv:3: 币种与投资“新”"},
        {"no first line", good + "无首,increase,2010-03-01,1.00\n无首,increase,2010-04-01,1.00\n",
         "m.csv:3: 投资“无首”没有首次投资"},
        {"a second first line", good + "新,first,2011-01-01,1.00\n",
         "m.csv:3: 投资“新”已有首次投资（第 1 行）"},
        {"a line before the first", "新,increase,2010-01-01,5.00\n" + good, "m.csv:1: 日期不能早于"},
        {"a first line for the books' investment", good + "已有,first,2011-01-01,1.00\n",
         "m.csv:3: 账本中已有投资“已有”"},
        {"a line before the books' first", good + "已有,profit,2009-01-01,1.00\n", "m.csv:3: 日期不能早于"},
        {"an ambiguous name of the books", good + "重名,profit,2011-01-01,1.00\n",
         "m.csv:3: 账本中有多项名为“重名”"},
        // Found only while writing: the lowest line is not known in advance, the refused one is named.
        {"a balance beyond the range", good + "新,increase,2010-03-01,999999999999.99\n", "m.csv:3: "},
        {"the lowest of two faults", good + "新,profit,2010-01-01,1.00\n新,profit,2010-03-01,1.00,日元\n",
         "m.csv:3: 日期不能早于"},
    };
    const std::string before = Snapshot();
    for (const EImportWrite nWrite : {EImportWrite::Bulk, EImportWrite::RowByRow})
    {
        const char* pszWrite = nWrite == EImportWrite::Bulk ? "bulk" : "row by row";
        for (const Case& c : cases)
        {
            CImportSummary summary;
            m_movements = Parse(c.text);
            CMovementImport check(m_conn);
            // The tables find a balance out of range only while writing.
            const bool bWriteOnly = std::string(c.what) == "a balance beyond the range";
            EXPECT_EQ(check.Check("m.csv", m_movements, summary), bWriteOnly ? TRUE : FALSE) << c.what;
            EXPECT_FALSE(Import(c.text, summary, nWrite)) << c.what << ", " << pszWrite;
            EXPECT_EQ(m_sError.rfind(c.expect, 0), 0u) << c.what << ", " << pszWrite << ": " << m_sError;
            EXPECT_EQ(Snapshot(), before) << c.what << ", " << pszWrite;
        }
        // A good line after a bad one does not help: nothing at all is written.
        CImportSummary summary;
        EXPECT_FALSE(Import(good + "新,profit,2010-01-01,1.00\n" + good, summary, nWrite));
        EXPECT_EQ(Snapshot(), before);
    }
}

// The books an import goes into, as a household's program would have filled them: an investment of
// their own with movements before and after the file's, a cash account with withdrawals on both
// sides of the file's, and household movements on the file's days (serials are unique per day across
// the whole store, so they take the first numbers of those days).
void FillBooksBeforeImport(MovementImportTest& t, long nCny, bool bCash)
{
    CInOutTable household(t.Connection());
    long nWages = -1;
    CAccountTable(t.Connection()).Add("工资卡", nWages);
    long nCash = nWages;
    if (bCash)
        CAccountTable(t.Connection()).Add("现金", nCash);
    long nOwn = -1, nID = -1;
    for (long nDate : {20100105L, 20100301L, 20100510L, 20101231L})
        EXPECT_TRUE(household.Add(1, nDate, nWages, nCny, 500000, "工资", nID));
    CInvestRecord own;
    own.sName = "已有";
    own.nCurrID = nCny;
    own.nDate = 20090101;
    own.nMoney = 100000;
    CInvestTable invests(t.Connection());
    EXPECT_TRUE(invests.Add(own, nOwn)) << invests.GetError().GetString();
    CInvProfitTable profits(t.Connection());
    EXPECT_TRUE(profits.Add(nOwn, 20110101, 5000, "", nID));
    CInvDecTable decreases(t.Connection());
    EXPECT_TRUE(decreases.Add(nOwn, 20090601, 1000, nCash, "", nID));
    EXPECT_TRUE(decreases.Add(nOwn, 20120601, 2000, nCash, "", nID));
}

TEST_F(MovementImportTest, AnExportImportedIntoEmptyBooksGivesTheSameBooks)
{
    const long a = AddInvest("定期, 一年", 20100105, 100000);
    const long b = AddInvest("\"美\"股", 20100201, 5000, m_nUsd);
    const long cash = AddAccount("现金");
    const long bank = AddAccount("银行");
    AddMove<CInvIncTable>(a, 20100301, 2000);
    AddMove<CInvProfitTable>(b, 20100301, 0);
    AddMove<CInvLossTable>(b, 20100401, 700);
    AddWithdrawal(a, 20100501, 3000, cash);
    AddWithdrawal(b, 20100601, 1000, bank); // to another account: it comes back on cash
    const std::string text = Export();

    // Other books with the same currencies.
    HostFixture::TearDown();
    HostFixture::SetUp();
    m_nUsd = AddCurrency("美元", "$");
    CImportSummary summary;
    ASSERT_TRUE(Import(text, summary)) << m_sError << "\n" << text;
    EXPECT_EQ(summary.nNewInvests, 2);
    EXPECT_EQ(Export(), text);
    const long b2 = InvestID("\"美\"股");
    EXPECT_EQ(CInvestTable(m_conn).GetSurplus(b2, 20101231), 5000 - 700 - 1000);
    EXPECT_EQ(CInvestTable(m_conn).GetCurrencyID(b2), m_nUsd);
    EXPECT_TRUE(Problems().empty());
}

// Amounts and balances beyond the 32 bits they once had: a house, and every withdrawal going to one
// account 现金 whose balance grows past 21,474,836.47.
TEST_F(MovementImportTest, LargeAmountsAndBalancesGoInAndComeBackExactly)
{
    const std::string text = "investment,kind,date,amount,currency\n"
                             "房产,first,2010-01-05,30000000.00,人民币\n"
                             "房产,profit,2015-06-30,999000000000.00,人民币\n"
                             "房产,decrease,2016-01-01,25000000.01,人民币\n"
                             "房产,decrease,2017-01-01,1000000.00,人民币\n";
    CImportSummary summary;
    ASSERT_TRUE(Import(text, summary)) << m_sError;
    const long nHouse = InvestID("房产");
    EXPECT_EQ(CInvestTable(m_conn).GetSurplus(nHouse, 20171231),
              99900000000000 + 3000000000 - 2500000001 - 100000000);
    CRecordset rs;
    rs.Open(
        "SELECT nSurplus FROM InOut JOIN Account ON Account.nID=InOut.nAccountID WHERE Account.sName='现金' "
        "ORDER BY nDate DESC LIMIT 1",
        m_conn, CDbParams{});
    EXPECT_EQ(MoneyField(rs, "nSurplus").Hundredths(), 2600000001);
    rs.Close();
    EXPECT_EQ(Export(), text);
    EXPECT_TRUE(Problems().empty());

    // One more cent of profit would take the value beyond what the books hold: refused, nothing written.
    const std::string before = Snapshot();
    EXPECT_FALSE(Import("房产,profit,2018-01-01,996000000.01\n", summary));
    EXPECT_NE(m_sError.find("范围"), std::string::npos) << m_sError;
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(MovementImportTest, BooksWithTwoInvestmentsOfOneNameAreNotExported)
{
    AddInvest("同名", 20100105, 100);
    AddInvest("同名", 20100106, 100);
    std::ostringstream out;
    int n = 0;
    CMovementImport exporter(m_conn);
    EXPECT_FALSE(exporter.Export(out, n));
    EXPECT_NE(exporter.GetError().Find("“同名”"), -1) << exporter.GetError().GetString();
    EXPECT_EQ(out.str(), "");
}

// The bulk write and the tables' own writes one by one store the very same rows: ids, serials and
// balances of every table, into books that already hold movements on the same days and accounts.
TEST_F(MovementImportTest, BulkAndRowByRowWritesStoreTheSameRows)
{
    const std::string text = "investment,kind,date,amount,currency\n"
                             "基金,first,2010-01-05,1000.00\n"
                             "美股,first,2010-01-05,100.00,$\n"
                             "已有,increase,2010-01-05,300.00\n"
                             "基金,increase,2010-03-01,200.00,人民币\n"
                             "基金,profit,2010-03-31,0.00\n"
                             "基金,loss,2010-04-30,30.50\n"
                             "美股,profit,2010-04-30,5.25,美元\n"
                             "基金,decrease,2010-05-10,100.00\n"
                             "美股,decrease,2010-05-10,50.00,美元\n"
                             "已有,decrease,2010-05-10,10.00\n"
                             "已有,loss,2010-12-31,1.00\n"
                             "基金,profit,2010-12-31,12.34\n"
                             "美股,loss,2010-12-31,-2.00,$\n";
    // Books with a cash account that holds withdrawals already, and books whose cash account the
    // import makes.
    for (const bool bCash : {true, false})
    {
        std::string snapshots[2];
        for (int i = 0; i < 2; ++i)
        {
            HostFixture::TearDown();
            HostFixture::SetUp();
            m_nUsd = AddCurrency("美元", "$");
            SetRate(m_nUsd, 20100101, 6500000);
            FillBooksBeforeImport(*this, m_nCny, bCash);
            CImportSummary summary;
            ASSERT_TRUE(Import(text, summary, i == 0 ? EImportWrite::RowByRow : EImportWrite::Bulk))
                << m_sError;
            EXPECT_EQ(summary.nNewInvests, 2);
            EXPECT_EQ(summary.nExistingInvests, 1);
            EXPECT_EQ(summary.bNewCashAccount, !bCash);
            EXPECT_TRUE(Problems().empty()) << Problems().front().GetString();
            snapshots[i] = Snapshot();
        }
        EXPECT_EQ(snapshots[1], snapshots[0]) << (bCash ? "with" : "without") << " a cash account";
        EXPECT_EQ(Scalar("SELECT MAX(nSerial) FROM InOut WHERE nDate=20100510"), 1 + 3 * 2);
    }
}

// A new investment's name follows the books' rule, as the entry dialogs and the accounts table do;
// each is refused at its first line, with nothing written.
TEST_F(MovementImportTest, NamesThatAreNotSoundAreRefusedAtTheirLine)
{
    AddAccount("工资卡");
    const std::string sHundred(100, 'x');
    std::string sLong;
    for (int i = 0; i < 101; ++i)
        sLong += "字";
    struct Case
    {
        const char* what;
        std::string sName;
        bool bWithdrawal;
        const char* expect;
    } cases[] = {
        {"a NUL byte", std::string("贵州茅台\0x", 14), false, "m.csv:3: 投资名称中不能有换行"},
        {"a carriage return", "\"a\rb\"", false, "m.csv:3: 投资名称中不能有换行"},
        {"a control character", "a\x01z", false, "m.csv:3: 投资名称中不能有换行"},
        {"a C1 control", "a\xC2\x85z", false, "m.csv:3: 投资名称中不能有换行"},
        {"101 characters", sLong, false, "m.csv:3: 投资名称不能超过 100 个字（现有 101 个）"},
        {"an account's name", "工资卡", false, "m.csv:3: 账本中已有名为“工资卡”的账户"},
        {"the cash account that the import makes", "现金", true, "m.csv:3: 取现转入的账户名为“现金”"},
    };
    const std::string before = Snapshot();
    for (const Case& c : cases)
    {
        const std::string text = "ok,first,2010-01-01,1.00\nok,profit,2010-02-01,1.00\n" + c.sName +
                                 ",first,2010-01-05,1.00\n" + c.sName + ",profit,2010-02-05,1.00\n" +
                                 (c.bWithdrawal ? "ok,decrease,2010-03-01,1.00\n" : "");
        CImportSummary summary;
        EXPECT_FALSE(Import(text, summary)) << c.what;
        EXPECT_EQ(m_sError.rfind(c.expect, 0), 0u) << c.what << ": " << m_sError;
        EXPECT_EQ(Snapshot(), before) << c.what;
    }
    // At the limit, and without a withdrawal the name 现金 is free.
    CImportSummary summary;
    ASSERT_TRUE(Import(sHundred + ",first,2010-01-05,1.00\n现金,first,2010-01-05,1.00\n", summary))
        << m_sError;
    EXPECT_GE(InvestID(sHundred.c_str()), 0);
}

// A file saved in GBK is read as such, says so, and stores its names in UTF-8.
TEST_F(MovementImportTest, AGbkFileIsReadAsGbk)
{
    const std::filesystem::path path = m_dir / "gbk.csv";
    // "贵州茅台" in GBK.
    std::ofstream(path, std::ios::binary) << "\xB9\xF3\xD6\xDD\xC3\xA9\xCC\xA8,first,2010-01-05,100.00\n";
    std::vector<CYieldMovement> movements;
    CString sError, sNote;
    ASSERT_TRUE(CMovementImport::ReadFile(path.string().c_str(), movements, sError, &sNote))
        << sError.GetString();
    EXPECT_EQ(sNote, kGb18030ReadNote);
    CImportSummary summary;
    CMovementImport import(m_conn);
    ASSERT_TRUE(import.Import("gbk.csv", movements, summary)) << import.GetError().GetString();
    EXPECT_GE(InvestID("贵州茅台"), 0);
}

// As the books take them: a line of the first investment's day adds to it, a withdrawal beyond the value is
// a sale with a gain (a profit of the difference booked on its day first, and counted), and a loss beyond
// the value, also one on the books' own investment, is refused with the value named. Both ways of writing.
TEST_F(MovementImportTest, FirstDayLinesGainsOfSalesAndLossesBeyondTheValue)
{
    long own = AddInvest("已有", 20100105, 100000);
    const std::string good = "新,first,2010-01-05,100.00\n"
                             "新,increase,2010-01-05,50.00\n"
                             "新,decrease,2010-03-01,160.00\n"
                             "已有,decrease,2010-04-01,1000.50\n";
    for (const EImportWrite nWrite : {EImportWrite::Bulk, EImportWrite::RowByRow})
    {
        const std::string before = Snapshot();
        CImportSummary summary;
        EXPECT_FALSE(Import(good + "已有,loss,2010-03-01,1000.01\n", summary, nWrite));
        EXPECT_EQ(m_sError,
                  "m.csv:5: 亏损金额 1,000.01 大于“已有”在 2010-03-01 的市值 1,000.00：亏损不能超过市值")
            << m_sError;
        EXPECT_EQ(Snapshot(), before);

        ASSERT_TRUE(Import(good, summary, nWrite)) << m_sError;
        EXPECT_EQ(summary.nImpliedProfits, 2);
        EXPECT_EQ(summary.nMovements, 6);
        const long nNew = InvestID("新");
        EXPECT_EQ(CInvestTable(m_conn).GetSurplus(nNew, 20100105), 15000);
        EXPECT_EQ(CInvestTable(m_conn).GetSurplus(nNew, 20100301), 0);
        EXPECT_EQ(CInvestTable(m_conn).GetSurplus(own, 20100401), 0);
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM InvProfit"), 2);
        EXPECT_TRUE(Problems().empty());
        // Again in fresh books for the other way of writing.
        TearDown();
        SetUp();
        own = AddInvest("已有", 20100105, 100000);
    }
}
