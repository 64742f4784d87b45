// The yield loading on stores built through the host's own tables: which movements reach which
// series, with which kind, sign and rate, and what the shown name and currency are.

#include "engine/YearUnitInvestSerial.h"
#include "engine/YearUnitMultiInvestSerial.h"
#include "platform/data/StoreError.h"
#include "store/ReadBeside.h"
#include "store/YieldLoading.h"
#include "tests/host/Database/HostFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
struct CItem
{
    int nType;
    double dTime;
    double dMoney;
    bool operator==(const CItem&) const = default;
};

std::vector<CItem> ItemsOf(const CInvestSerial& serial)
{
    std::vector<CItem> items;
    for (const auto& [dKey, item] : serial.m_mapItem)
        items.push_back({item.nType, item.dTime, item.dMoney});
    return items;
}

// Year, begin, end, yield, compared exactly: the same items in the same order give the same bits.
std::vector<std::vector<double>>
RecordsOf(const CArray<CInvestSerial::YieldInfo*, CInvestSerial::YieldInfo*>& v)
{
    std::vector<std::vector<double>> records;
    for (const CInvestSerial::YieldInfo* p : v)
        records.push_back({static_cast<double>(p->nYear), p->dBeginMoney, p->dEndMoney, p->dYield});
    return records;
}

double TimeOf(int y, int m, int d)
{
    // The end of the day: day n of a year of N days is y + n / N.
    const int nDays = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 ? 366 : 365;
    return y + static_cast<double>(COleDateTime(y, m, d, 0, 0, 0).GetDayOfYear()) / nDays;
}

class YieldLoadingTest : public HostFixture
{
protected:
    CRecordset m_rs;
};
} // namespace

TEST_F(YieldLoadingTest, EveryKindReachesTheSeriesWithTheSignTheSeriesTakes)
{
    const long nBank = AddAccount("活期");
    const long nInv = AddInvest("基金", 20050315, 100000);
    AddMove<CInvIncTable>(nInv, 20050401, 50000);
    AddWithdrawal(nInv, 20050501, 30000, nBank);
    AddMove<CInvProfitTable>(nInv, 20050601, 10000);
    AddMove<CInvLossTable>(nInv, 20050701, 5000);

    CYearUnitInvestSerial serial;
    CYieldCurrency currency;
    ASSERT_TRUE(LoadCaseYieldSerial(m_conn, m_rs, nInv, serial, currency));
    EXPECT_FALSE(m_rs.IsOpen());
    EXPECT_EQ(currency.nShowFormat, 0);
    EXPECT_EQ(currency.sSign, "¥");
    // A withdrawal is read through the money that arrives elsewhere, positive; a loss is negative.
    const std::vector<CItem> expected = {
        {CInvestSerial::FirstInvest, TimeOf(2005, 3, 15), 1000.0},
        {CInvestSerial::Increase, TimeOf(2005, 4, 1), 500.0},
        {CInvestSerial::Decrease, TimeOf(2005, 5, 1), 300.0},
        {CInvestSerial::ProfitLoss, TimeOf(2005, 6, 1), 100.0},
        {CInvestSerial::ProfitLoss, TimeOf(2005, 7, 1), -50.0},
    };
    EXPECT_EQ(ItemsOf(serial), expected);
    EXPECT_EQ(serial.m_nFirstYear, 2005);
}

TEST_F(YieldLoadingTest, MovementsOfOneDayComeInTheOrderTheyWereEntered)
{
    // Entered as profit, then increase on the same day; the other investment the other way round.
    const long a = AddInvest("甲", 20050101, 100000);
    const long b = AddInvest("乙", 20050101, 100000);
    AddMove<CInvProfitTable>(a, 20050601, 10000);
    AddMove<CInvIncTable>(b, 20050601, 20000);
    AddMove<CInvIncTable>(a, 20050601, 20000);
    AddMove<CInvProfitTable>(b, 20050601, 10000);
    const struct
    {
        long nInv;
        std::vector<int> kinds;
    } cases[] = {
        {a, {CInvestSerial::FirstInvest, CInvestSerial::ProfitLoss, CInvestSerial::Increase}},
        {b, {CInvestSerial::FirstInvest, CInvestSerial::Increase, CInvestSerial::ProfitLoss}},
    };
    for (const auto& c : cases)
    {
        CYearUnitInvestSerial serial;
        CYieldCurrency currency;
        ASSERT_TRUE(LoadCaseYieldSerial(m_conn, m_rs, c.nInv, serial, currency));
        std::vector<int> kinds;
        for (const CItem& item : ItemsOf(serial))
            kinds.push_back(item.nType);
        EXPECT_EQ(kinds, c.kinds) << c.nInv;
    }
}

TEST_F(YieldLoadingTest, AnInvestmentWithoutCurrencyLoadsNothing)
{
    const long nInv = AddInvest("基金", 20050315, 100000);
    // An investment whose opening movement has gone: the store check reports it, the page stays empty.
    m_conn.Execute("DELETE FROM InOut WHERE nID=(SELECT nInID FROM Invest WHERE nID=?1)", {CDbVariant(nInv)});
    for (long nID : {-1L, nInv + 100, nInv})
    {
        CYearUnitInvestSerial serial;
        CYieldCurrency currency;
        EXPECT_FALSE(LoadCaseYieldSerial(m_conn, m_rs, nID, serial, currency)) << nID;
        EXPECT_TRUE(serial.m_mapItem.empty()) << nID;
        EXPECT_FALSE(m_rs.IsOpen());
    }
}

TEST_F(YieldLoadingTest, AStoreThatCannotBeReadRaisesAndLeavesTheRecordsetClosed)
{
    const long nInv = AddInvest("基金", 20050315, 100000);
    const long nGroup = AddGroup(m_nRoot, "甲");
    m_conn.Execute("DROP TABLE InvLoss");
    CYearUnitInvestSerial serial;
    CYearUnitMultiInvestSerial portfolio;
    CYieldCurrency currency;
    EXPECT_THROW(LoadCaseYieldSerial(m_conn, m_rs, nInv, serial, currency), CStoreError);
    EXPECT_FALSE(m_rs.IsOpen());
    EXPECT_THROW(LoadGroupYieldSerial(m_conn, m_rs, nGroup, portfolio, currency), CStoreError);
    EXPECT_FALSE(m_rs.IsOpen());
}

namespace
{
// Two levels of groups, two foreign currencies with rate histories:
//   01 甲 ── 0101 甲一
//   02 乙
class GroupYieldLoadingTest : public YieldLoadingTest
{
protected:
    void SetUp() override
    {
        YieldLoadingTest::SetUp();
        m_nUsd = AddCurrency("美元", "$");
        SetRate(m_nUsd, 20000101, 6000000);
        SetRate(m_nUsd, 20200101, 7500000); // the only rate that counts, also for 2005
        m_nHkd = AddCurrency("港币", "HK$");
        SetRate(m_nHkd, 20100101, 900000);
        m_nA = AddGroup(m_nRoot, "甲");
        m_nA1 = AddGroup(m_nA, "甲一");
        m_nB = AddGroup(m_nRoot, "乙");

        m_inv["cny"] = AddInvest("人民币理财", 20050315, 100000, m_nCny, {m_nA});
        AddMove<CInvProfitTable>(m_inv["cny"], 20051231, 5000);
        AddMove<CInvIncTable>(m_inv["cny"], 20060701, 20000);
        AddMove<CInvProfitTable>(m_inv["cny"], 20061231, 3000);
        // In a group and in its sub-group: one member series.
        m_inv["usd"] = AddInvest("美元存款", 20040610, 10000, m_nUsd, {m_nA, m_nA1});
        AddMove<CInvProfitTable>(m_inv["usd"], 20041231, 200);
        AddMove<CInvLossTable>(m_inv["usd"], 20051231, 100);
        // Ended in 2005: its last year-end value keeps counting in 2006.
        m_inv["hkd"] = AddInvest("港股", 20050110, 50000, m_nHkd, {m_nB});
        AddMove<CInvProfitTable>(m_inv["hkd"], 20050630, 1000);
        m_inv["none"] = AddInvest("不在分组中", 20030101, 70000);
        m_conn.Execute("DELETE FROM InvAtGroup WHERE nInvID=?1", {CDbVariant(m_inv["none"])});
    }

    // The movements of one investment, as the test entered them, converted by hand.
    struct CMove
    {
        CInvestSerial::ItemType nType;
        COleDateTime date;
        double dMoney;
    };
    std::map<std::string, std::vector<CMove>> Moves()
    {
        auto d = [](int y, int m, int day) { return COleDateTime(y, m, day, 0, 0, 0); };
        using T = CInvestSerial;
        // Millionths as the store keeps them, applied as a factor in front of the amount.
        auto usd = [](double dMoney) { return (7500000 * 0.000001) * dMoney; };
        auto hkd = [](double dMoney) { return (900000 * 0.000001) * dMoney; };
        return {
            {"cny",
             {{T::FirstInvest, d(2005, 3, 15), 1000.0},
              {T::ProfitLoss, d(2005, 12, 31), 50.0},
              {T::Increase, d(2006, 7, 1), 200.0},
              {T::ProfitLoss, d(2006, 12, 31), 30.0}}},
            {"usd",
             {{T::FirstInvest, d(2004, 6, 10), usd(100.0)},
              {T::ProfitLoss, d(2004, 12, 31), usd(2.0)},
              {T::ProfitLoss, d(2005, 12, 31), usd(-1.0)}}},
            {"hkd",
             {{T::FirstInvest, d(2005, 1, 10), hkd(500.0)}, {T::ProfitLoss, d(2005, 6, 30), hkd(10.0)}}},
        };
    }

    long m_nUsd = -1, m_nHkd = -1, m_nA = -1, m_nA1 = -1, m_nB = -1;
    std::map<std::string, long> m_inv;
};
} // namespace

TEST_F(GroupYieldLoadingTest, AGroupTakesItsOwnAndItsSubGroupsInvestmentsOnceEachAtTheLatestRate)
{
    const auto moves = Moves();
    const struct
    {
        const char* pszWhat;
        long nGroup;
        std::vector<std::string> members; // in the order of their first movement
    } cases[] = {
        {"root: every investment in a group", m_nRoot, {"usd", "hkd", "cny"}},
        {"01 with 0101", m_nA, {"usd", "cny"}},
        {"0101 alone", m_nA1, {"usd"}},
        {"02, not 01", m_nB, {"hkd"}},
        {"no group chosen", -1, {}},
        {"an id that names no group", m_nB + 100, {}},
    };
    for (const auto& c : cases)
    {
        CYearUnitMultiInvestSerial loaded;
        CYieldCurrency currency;
        ASSERT_TRUE(LoadGroupYieldSerial(m_conn, m_rs, c.nGroup, loaded, currency)) << c.pszWhat;
        EXPECT_FALSE(m_rs.IsOpen());
        EXPECT_EQ(currency.sSign, "¥") << c.pszWhat;

        CYearUnitMultiInvestSerial expected;
        for (const std::string& name : c.members)
        {
            const int nIndex = expected.AddInvestSerial();
            for (const CMove& m : moves.at(name))
                expected.AddItem(nIndex, m.nType, m.date, m.dMoney);
        }
        ASSERT_EQ(loaded.m_vecSerial.GetSize(), expected.m_vecSerial.GetSize()) << c.pszWhat;
        for (int i = 0; i < expected.m_vecSerial.GetSize(); ++i)
            EXPECT_EQ(ItemsOf(*loaded.m_vecSerial[i]), ItemsOf(*expected.m_vecSerial[i]))
                << c.pszWhat << " " << i;
        loaded.ComputeYieldList();
        expected.ComputeYieldList();
        EXPECT_EQ(RecordsOf(loaded.m_vecYield), RecordsOf(expected.m_vecYield)) << c.pszWhat;
        EXPECT_EQ(loaded.m_vecYield.GetSize() == 0, c.members.empty()) << c.pszWhat;
    }
}

TEST_F(GroupYieldLoadingTest, ASingleForeignInvestmentShowsItsAmountAtTheLatestRate)
{
    // 0101 holds only the dollars: 100.00 $ first invested in 2004 count 750.00 (7.5, not 6.0).
    CYearUnitMultiInvestSerial portfolio;
    CYieldCurrency currency;
    ASSERT_TRUE(LoadGroupYieldSerial(m_conn, m_rs, m_nA1, portfolio, currency));
    portfolio.ComputeYieldList();
    ASSERT_EQ(portfolio.m_vecYield.GetSize(), 2);
    EXPECT_EQ(portfolio.m_vecYield[0]->nYear, 2004);
    // The year ends lie a day after the valuations: within cents of 765.00 and 757.50 (at 6.0 they
    // would be 612.00 and 606.00).
    EXPECT_NEAR(portfolio.m_vecYield[0]->dEndMoney, 765.0, 0.05);
    EXPECT_NEAR(portfolio.m_vecYield[1]->dEndMoney, 757.5, 0.05);
}

TEST_F(GroupYieldLoadingTest, WithoutAMainCurrencyNothingIsShown)
{
    m_conn.Execute("UPDATE Currency SET bMain=0");
    CYearUnitMultiInvestSerial portfolio;
    CYieldCurrency currency;
    EXPECT_FALSE(LoadGroupYieldSerial(m_conn, m_rs, m_nRoot, portfolio, currency));
    EXPECT_EQ(portfolio.m_vecSerial.GetSize(), 0);
    EXPECT_FALSE(m_rs.IsOpen());
}

TEST_F(GroupYieldLoadingTest, TheNamesInTitles)
{
    const struct
    {
        long nGroup;
        const char* pszName;
    } groups[] = {{m_nRoot, "所有投资"}, {m_nA, "甲"}, {m_nA1, "甲一"}, {-1, ""}, {m_nB + 100, ""}};
    for (const auto& g : groups)
        EXPECT_EQ(LoadGroupYieldName(m_conn, m_rs, g.nGroup), g.pszName) << g.nGroup;
    EXPECT_EQ(LoadInvestYieldName(m_conn, m_rs, m_inv["usd"]), "美元存款");
    EXPECT_EQ(LoadInvestYieldName(m_conn, m_rs, -1), "");
    EXPECT_FALSE(m_rs.IsOpen());
}

// Every investment read at once gives each one exactly what reading it alone gives: name, currency and
// items in the same order, also for movements of one day spread over two investments, a withdrawal, an
// investment in another currency and one without a currency.
TEST_F(YieldLoadingTest, EveryInvestmentAtOnceAsEachOneAlone)
{
    const long nBank = AddAccount("活期");
    const long a = AddInvest("甲", 20050101, 100000);
    const long b = AddInvest("乙", 20050101, 100000);
    AddMove<CInvProfitTable>(a, 20050601, 10000);
    AddMove<CInvIncTable>(b, 20050601, 20000);
    AddMove<CInvIncTable>(a, 20050601, 20000);
    AddMove<CInvProfitTable>(b, 20050601, 10000);
    AddWithdrawal(a, 20060301, 30000, nBank);
    AddMove<CInvLossTable>(b, 20061231, 5000);
    const long nUsd = AddCurrency("美元", "$");
    const long c = AddInvest("美元定期", 20070101, 50000, nUsd);
    AddMove<CInvProfitTable>(c, 20071231, 1000);
    const long d = AddInvest("没有币种", 20050315, 100000);
    m_conn.Execute("DELETE FROM InOut WHERE nID=(SELECT nInID FROM Invest WHERE nID=?1)", {CDbVariant(d)});

    std::vector<CCaseYieldSerial> every;
    LoadEveryCaseYieldSerial(m_conn, m_rs, every);
    EXPECT_FALSE(m_rs.IsOpen());
    ASSERT_EQ(every.size(), 4u);
    long nPrev = -1;
    for (const CCaseYieldSerial& s : every)
    {
        SCOPED_TRACE(s.nInvID);
        EXPECT_GT(s.nInvID, nPrev) << "in the order of nID";
        nPrev = s.nInvID;
        CYearUnitInvestSerial alone;
        CYieldCurrency currency;
        const bool bHasCurrency = LoadCaseYieldSerial(m_conn, m_rs, s.nInvID, alone, currency);
        EXPECT_EQ(s.bHasCurrency, bHasCurrency);
        EXPECT_EQ(s.bHasCurrency, s.nInvID != d);
        EXPECT_EQ(s.sName, LoadInvestYieldName(m_conn, m_rs, s.nInvID));
        EXPECT_EQ(s.currency.nShowFormat, currency.nShowFormat);
        EXPECT_EQ(s.currency.sSign, currency.sSign);
        EXPECT_EQ(ItemsOf(*s.pSerial), ItemsOf(alone));
        EXPECT_EQ(s.pSerial->m_nFirstYear, alone.m_nFirstYear);
    }
    EXPECT_EQ(every[2].currency.sSign, "$");
    EXPECT_EQ(ItemsOf(*every[0].pSerial).size(), 4u);
    EXPECT_TRUE(every[3].pSerial->m_mapItem.empty());
}

namespace
{
std::vector<std::vector<CItem>> MembersOf(const CYearUnitMultiInvestSerial& portfolio)
{
    std::vector<std::vector<CItem>> members;
    for (const CInvestSerial* p : portfolio.m_vecSerial)
        members.push_back(ItemsOf(*p));
    return members;
}
} // namespace

// A group large enough to be read on several connections side by side gives the very portfolio that one
// connection reads: the members in the same order with the same items, movements of one day spread over
// investments, three currencies, an investment whose movement is gone left out in both.
TEST_F(GroupYieldLoadingTest, ReadSideBySideItIsTheSamePortfolioAsReadByOneConnection)
{
    const long nBank = AddAccount("活期");
    const long currencies[] = {m_nCny, m_nUsd, m_nHkd};
    std::vector<long> added;
    for (int i = 0; i < 48; ++i)
    {
        // Later ids start earlier, so that the members' order is not the order of their ids.
        const long nStart = 20100101 - (i % 7) * 10000 + (i % 3);
        const long nInv = AddInvest(CString::Formatted("投资%d", i).GetString(), nStart, 100000 + i * 100,
                                    currencies[i % 3], {i % 2 ? m_nA1 : m_nB});
        AddMove<CInvProfitTable>(nInv, 20101231, 1000 + i);
        AddMove<CInvIncTable>(nInv, 20110301, 20000);
        AddMove<CInvProfitTable>(nInv, 20110301, 500);
        if (i % 4 == 0)
            AddWithdrawal(nInv, 20110601, 30000, nBank);
        AddMove<CInvLossTable>(nInv, 20111231, 700);
        added.push_back(nInv);
    }
    // A profit whose movement is gone spoils its investment.
    m_conn.Execute("DELETE FROM InOut WHERE nID=(SELECT nInOutID FROM InvProfit WHERE nInvID=?1 LIMIT 1)",
                   {CDbVariant(added[5])});

    ASSERT_TRUE(m_conn.CanReadBeside());
    for (long nGroup : {m_nRoot, m_nA})
    {
        SCOPED_TRACE(nGroup);
        CYearUnitMultiInvestSerial alone, beside;
        CYieldCurrency currency;
        std::vector<long> damagedAlone, damagedBeside;
        ASSERT_TRUE(LoadGroupYieldSerial(m_conn, m_rs, nGroup, alone, currency, &damagedAlone, 1));
        ASSERT_TRUE(LoadGroupYieldSerial(m_conn, m_rs, nGroup, beside, currency, &damagedBeside, 8));
        EXPECT_FALSE(m_rs.IsOpen());
        EXPECT_GT(alone.m_vecSerial.GetSize(), 20);
        EXPECT_EQ(MembersOf(beside), MembersOf(alone));
        EXPECT_EQ(damagedBeside, damagedAlone);
        EXPECT_EQ(damagedAlone, std::vector<long>{added[5]}) << "in 甲一, so in 甲 and the root";
    }
}

// Inside a transaction a second connection would not see what the transaction changed: the connection
// reads alone, and the movement just entered counts.
TEST_F(GroupYieldLoadingTest, InsideATransactionTheConnectionReadsAlone)
{
    for (int i = 0; i < 32; ++i)
        AddInvest(CString::Formatted("投资%d", i).GetString(), 20100101, 100000, m_nCny, {m_nB});
    CYearUnitMultiInvestSerial before;
    CYieldCurrency currency;
    ASSERT_TRUE(LoadGroupYieldSerial(m_conn, m_rs, m_nB, before, currency, nullptr, 8));

    m_conn.BeginTrans();
    EXPECT_FALSE(m_conn.CanReadBeside());
    AddMove<CInvProfitTable>(m_inv["hkd"], 20051231, 2000);
    CYearUnitMultiInvestSerial during;
    ASSERT_TRUE(LoadGroupYieldSerial(m_conn, m_rs, m_nB, during, currency, nullptr, 8));
    m_conn.RollbackTrans();
    EXPECT_TRUE(m_conn.CanReadBeside());

    ASSERT_EQ(during.m_vecSerial.GetSize(), before.m_vecSerial.GetSize());
    std::size_t nBefore = 0, nDuring = 0;
    for (int i = 0; i < before.m_vecSerial.GetSize(); ++i)
    {
        nBefore += before.m_vecSerial[i]->m_mapItem.size();
        nDuring += during.m_vecSerial[i]->m_mapItem.size();
    }
    EXPECT_EQ(nDuring, nBefore + 1);
}

// The shares of a read beside the connection: each read once on a read-only connection of its own; a
// share that fails with a store error makes the whole read one to do again on the connection itself,
// and any other error is raised.
TEST_F(YieldLoadingTest, ReadBesideSaysWhetherEveryShareWasRead)
{
    std::vector<int> seen(4, 0);
    EXPECT_TRUE(ReadBeside(m_conn, 4,
                           [&](CConnection& reader, int nReader)
                           {
                               EXPECT_TRUE(reader.IsReadOnly());
                               ++seen[static_cast<std::size_t>(nReader)];
                           }));
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1, 1}));
    EXPECT_FALSE(ReadBeside(m_conn, 4,
                            [](CConnection&, int nReader)
                            {
                                if (nReader == 2)
                                    throw CStoreError(1, "无法读取查询结果");
                            }));
    EXPECT_THROW(ReadBeside(m_conn, 4,
                            [](CConnection&, int nReader)
                            {
                                if (nReader == 1)
                                    throw std::runtime_error("not a store error");
                            }),
                 std::runtime_error);
    EXPECT_FALSE(
        ReadBeside(m_conn, 1, [](CConnection&, int) { ADD_FAILURE() << "one reader reads nothing beside"; }));
    m_conn.BeginTrans();
    EXPECT_FALSE(
        ReadBeside(m_conn, 4, [](CConnection&, int) { ADD_FAILURE() << "nothing beside a transaction"; }));
    m_conn.RollbackTrans();
}
