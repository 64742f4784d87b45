#include "HostFixture.h"

#include "store/DateNumber.h"

#include <cmath>

namespace
{
// Value of a decimal variant, for comparisons.
double DecimalValue(const CDbVariant& v)
{
    const CDecimal d = v.AsDecimal();
    return (d.bNegative ? -1.0 : 1.0) * static_cast<double>(d.nLo64) / std::pow(10.0, d.nScale);
}
} // namespace

class GroupTableTest : public HostFixture
{
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        m_nUsd = AddCurrency("美元", "$");
        m_nHkd = AddCurrency("港币", "HK$"); // no rate at all
        SetRate(m_nUsd, 20100101, 6000000);
        SetRate(m_nUsd, 20100701, 7000000);
        m_nStocks = AddGroup(m_nRoot, "股票"); // 01
        m_nA = AddGroup(m_nStocks, "A股");     // 0101
        m_nFunds = AddGroup(m_nRoot, "基金");  // 02
        m_nCnyInv = AddInvest("人民币股票", 20090105, 10000, m_nCny, {m_nStocks, m_nA});
        m_nUsdInv = AddInvest("美元股票", 20090601, 1000, m_nUsd, {m_nA});
        m_nHkdInv = AddInvest("港币基金", 20100301, 500, m_nHkd, {m_nFunds});
        AddMove<CInvProfitTable>(m_nUsdInv, 20100801, 100);
    }
    long m_nUsd = -1, m_nHkd = -1, m_nStocks = -1, m_nA = -1, m_nFunds = -1;
    long m_nCnyInv = -1, m_nUsdInv = -1, m_nHkdInv = -1;
};

TEST_F(GroupTableTest, MarketValueUsesTheRateInForceOnTheDate)
{
    CInvGroupTable t(m_conn);
    struct
    {
        long group, date;
        double value;
    } cases[] = {
        {m_nStocks, 20090104, 0.0},
        {m_nStocks, 20090105, 100.0},
        // No USD rate in force yet: the earliest one.
        {m_nStocks, 20091231, 100.0 + 10.0 * 6.0},
        {m_nStocks, 20100630, 100.0 + 10.0 * 6.0},
        {m_nStocks, 20100701, 100.0 + 10.0 * 7.0},
        {m_nStocks, 20100801, 100.0 + 11.0 * 7.0},
        // The investment in both 01 and 0101 counts once.
        {m_nA, 20100801, 100.0 + 11.0 * 7.0},
        // A currency without rates stays unconverted.
        {m_nFunds, 20100801, 5.0},
        {m_nRoot, 20100801, 100.0 + 77.0 + 5.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(t.GetGroupAllInvestSurplusMoney(c.group, c.date), c.value)
            << c.group << " " << c.date;
}

TEST_F(GroupTableTest, MonthEndValuesAreTheMarketValueOnEachDateHoweverTheyAreRead)
{
    // Enough accounts for the reading to be split among connections beside this one, in two currencies
    // whose rate changes between the month ends, some movements on a month end itself.
    const long nMany = AddGroup(m_nRoot, "多");
    for (int i = 0; i < 24; ++i)
    {
        const long nInv = AddInvest(CString::Formatted("投资%02d", i), 20090105 + i, 1000 + 10 * i,
                                    i % 3 == 0 ? m_nUsd : m_nCny, {nMany});
        AddMove<CInvProfitTable>(nInv, 20090331, 7 * i);
        AddMove<CInvIncTable>(nInv, 20100405 + i, 100);
        AddMove<CInvLossTable>(nInv, 20100701, 3);
    }
    std::vector<long> dates;
    for (int y = 2008; y <= 2011; ++y)
        for (int m = 1; m <= 12; ++m)
            dates.push_back(LastDayOfMonthNumber(y, m));
    CInvGroupTable t(m_conn);
    for (const long nGroup : {nMany, m_nRoot, m_nFunds})
    {
        const std::vector<__int128> read = t.GetGroupConvertedValues(nGroup, dates);
        // In a transaction the connection reads alone: readers beside would not see its changes.
        m_conn.BeginTrans();
        const std::vector<__int128> alone = t.GetGroupConvertedValues(nGroup, dates);
        m_conn.RollbackTrans();
        ASSERT_EQ(read.size(), dates.size());
        ASSERT_EQ(alone.size(), dates.size());
        for (std::size_t i = 0; i < dates.size(); ++i)
        {
            const __int128 one = t.GetGroupConvertedValue(nGroup, dates[i]);
            EXPECT_TRUE(read[i] == one) << nGroup << " " << dates[i];
            EXPECT_TRUE(alone[i] == one) << nGroup << " " << dates[i];
        }
    }
    EXPECT_TRUE(t.GetGroupConvertedValues(nMany, {}).empty());
}

TEST_F(GroupTableTest, TotalMoneyIsExactAndNullForAnEmptyGroup)
{
    CInvGroupTable t(m_conn);
    const CDbVariant root = t.GetTotalMoney(m_nRoot);
    ASSERT_EQ(root.GetKind(), CDbVariant::Decimal);
    EXPECT_EQ(root.AsDecimal().nScale, 8);
    EXPECT_EQ(root.AsDecimal().nLo64, 10000ull * 1000000 + 1100ull * 7000000 + 500ull * 1000000);
    EXPECT_DOUBLE_EQ(DecimalValue(root), 182.0);

    const long empty = AddGroup(m_nFunds, "空分组");
    EXPECT_TRUE(t.GetTotalMoney(empty).IsNull());
    EXPECT_TRUE(t.GetTotalMoney(4711).IsNull());
}

TEST_F(GroupTableTest, AccountsNamesAndDateBoundsCoverTheGroupsBelow)
{
    CInvGroupTable t(m_conn);
    CInvestTable inv(m_conn);
    CList<long, long> accounts;
    accounts.AddTail(999); // replaced, not appended to
    t.GetGroupAllInvestAccountID(m_nStocks, accounts);
    ASSERT_EQ(accounts.GetCount(), 2);
    EXPECT_EQ(accounts.GetHead(), inv.GetAccountID(m_nCnyInv));
    EXPECT_EQ(accounts.GetTail(), inv.GetAccountID(m_nUsdInv));
    t.GetGroupAllInvestAccountID(m_nRoot, accounts);
    EXPECT_EQ(accounts.GetCount(), 3);

    long first = 0, last = 0;
    ASSERT_TRUE(t.GetInvestDateBound(m_nStocks, first, last));
    EXPECT_EQ(first, 20090105);
    EXPECT_EQ(last, 20100801);
    ASSERT_TRUE(t.GetInvestDateBound(m_nFunds, first, last));
    EXPECT_EQ(first, 20100301);
    EXPECT_EQ(last, 20100301);
    EXPECT_FALSE(t.GetInvestDateBound(AddGroup(m_nRoot, "空"), first, last));

    EXPECT_EQ(t.GetName(m_nA), "A股");
    EXPECT_EQ(t.GetName(m_nRoot), "我的投资");
    EXPECT_EQ(Scalar(CString::Formatted("SELECT length(sGrade) FROM InvGroup WHERE nID=%ld", m_nA)), 4);
}

TEST_F(GroupTableTest, OtherGainsOfAPeriodAreTheCurrencyEffect)
{
    // June to July 2010: the USD investment holds 10.00 $, nothing moves, the rate goes 6 -> 7.
    CInvGroupTable t(m_conn);
    CInOutTable io(m_conn);
    CList<long, long> accounts;
    t.GetGroupAllInvestAccountID(m_nA, accounts);
    const double s = t.GetGroupAllInvestSurplusMoney(m_nA, 20100630);
    const double e = t.GetGroupAllInvestSurplusMoney(m_nA, 20100731);
    double flows = 0;
    for (short type = 520; type <= 524; ++type)
        flows += io.GetPeriodInOutConversionTotalByType(KSDatePeriod(2010, 7, 1, KSDatePeriod::KindMonth),
                                                        accounts, type);
    EXPECT_DOUBLE_EQ(flows, 0.0);
    EXPECT_DOUBLE_EQ(e - s - flows, 10.0);
    // August: a profit of 1.00 $ at 7: 7.00 explained, nothing else.
    const double flowsAug = io.GetPeriodInOutConversionTotalByType(
        KSDatePeriod(2010, 8, 15, KSDatePeriod::KindMonth), accounts, 523);
    EXPECT_DOUBLE_EQ(flowsAug, 7.0);
    EXPECT_DOUBLE_EQ(t.GetGroupAllInvestSurplusMoney(m_nA, 20100831) - e - flowsAug, 0.0);
}

TEST_F(GroupTableTest, AddRefusesMissingParentAndEmptyName)
{
    CInvGroupTable t(m_conn);
    long id = -7;
    EXPECT_FALSE(t.Add(4711, "X", id));
    EXPECT_FALSE(t.Add(m_nRoot, " ", id));
    EXPECT_EQ(id, -7);
    const long second = AddGroup(m_nStocks, "港股");
    EXPECT_EQ(Scalar(CString::Formatted("SELECT sGrade FROM InvGroup WHERE nID=%ld", second)), 102);
}

// An account that holds movements in two currencies, and an account that two investments share
// (stores written by other programs can hold both): each balance counts once, in its own currency.
TEST_F(GroupTableTest, SharedAndTwoCurrencyAccountsCountOnce)
{
    CInvestTable invests(m_conn);
    const long account = invests.GetAccountID(m_nCnyInv);
    long id = -1;
    ASSERT_TRUE(CInOutTable(m_conn).Add(1, 20100802, account, m_nUsd, 5000, "美元收入", id));
    EXPECT_EQ(invests.GetSurplus(m_nCnyInv, 20100802), 10000); // the investment's own currency only
    const long shared = AddInvest("共用", 20100803, 100, m_nCny, {m_nFunds});
    m_conn.Execute("UPDATE InOut SET nAccountID=?1 WHERE nID=(SELECT nInID FROM Invest WHERE nID=?2)",
                   {CDbVariant(account), CDbVariant(shared)});
    m_conn.Execute("UPDATE InOut SET nSurplus=10100 WHERE nID=(SELECT nInID FROM Invest WHERE nID=?1)",
                   {CDbVariant(shared)});
    ASSERT_TRUE(Problems().empty());
    // The root holds the CNY account once, at its latest balance; the USD money on it belongs to no
    // investment, as in GetSurplus.
    CInvGroupTable t(m_conn);
    EXPECT_DOUBLE_EQ(t.GetGroupAllInvestSurplusMoney(m_nRoot, 20100803), 101.0 + 11.0 * 7.0 + 5.0);
    CList<long, long> accounts;
    t.GetGroupAllInvestAccountID(m_nRoot, accounts);
    EXPECT_EQ(accounts.GetCount(), 3);
}
