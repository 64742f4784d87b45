/*
 * Follows an investment from Add through Change to Delete and checks that its rows stay in step:
 * the Invest row, its account, the opening movement in InOut, the later movements and the group
 * links. Series shows an account's balances, which must follow an edit, also on a second account
 * that received a withdrawal. Refused additions and changes are held against a Snapshot taken
 * before them, and Problems runs the store check after the larger edits.
 */
#include "store/Money.h"
#include "HostFixture.h"

using InvestTableTest = HostFixture;

TEST_F(InvestTableTest, AddCreatesAccountOpeningMovementAndMemberships)
{
    const long g = AddGroup(m_nRoot, "股票");
    // The -1 names no currency; the investment ends up in m_nCny, as checked below.
    const long inv = AddInvest("招商银行A股", 20050315, 1000000, -1, {g});

    CInvestTable t(m_conn);
    const long account = t.GetAccountID(inv);
    EXPECT_EQ(t.GetName(inv), "招商银行A股");
    EXPECT_EQ(t.GetCurrencyID(inv), m_nCny);
    EXPECT_EQ(CAccountTable(m_conn).GetName(account), "招商银行A股");
    EXPECT_EQ(Series(account, m_nCny), (std::vector<std::vector<long>>{{20050315, 1, 1000000, 1000000}}));
    // No filter is needed, as the opening is the only movement in the store.
    EXPECT_EQ(Scalar("SELECT nType FROM InOut"), 520);
    EXPECT_EQ(Scalar(CString::Formatted("SELECT nGroupID FROM InvAtGroup WHERE nInvID=%ld", inv)), g);

    CInvestRecord r;
    ASSERT_TRUE(t.Get(inv, r));
    EXPECT_EQ(r.nDate, 20050315);
    EXPECT_EQ(r.nMoney, 1000000);
    ASSERT_EQ(r.listGroupID.GetCount(), 1);
    EXPECT_EQ(r.listGroupID.GetHead(), g);
}

TEST_F(InvestTableTest, WithoutGroupsTheInvestmentJoinsTheRootGroup)
{
    const long inv = AddInvest("余额宝", 20200101, 100);
    EXPECT_EQ(Scalar(CString::Formatted("SELECT nGroupID FROM InvAtGroup WHERE nInvID=%ld", inv)), m_nRoot);
}

TEST_F(InvestTableTest, RefusesBadRecordsAndWritesNothing)
{
    const long missingGroup = 999;
    // Each case spoils one field of a record that would otherwise do, so the expected part of the
    // message shows which check refused it. A group of -1 means that none is given.
    struct Case
    {
        const char* what;
        CString name;
        long curr;
        long date;
        long money;
        long group;
        const char* expect; // a part of the message
    } cases[] = {
        {"empty name", "  ", m_nCny, 20050101, 100, -1, "名称"},
        {"missing currency", "A", 4711, 20050101, 100, -1, "币种"},
        {"not a date", "A", m_nCny, 20050230, 100, -1, "日期"},
        {"month 13", "A", m_nCny, 20051301, 100, -1, "日期"},
        {"zero amount", "A", m_nCny, 20050101, 0, -1, "大于零"},
        {"negative amount", "A", m_nCny, 20050101, -5, -1, "大于零"},
        {"beyond the range", "A", m_nCny, 20050101, CMoney::MAX_HUNDREDTHS + 1, -1, "范围"},
        {"missing group", "A", m_nCny, 20050101, 100, missingGroup, "分组"},
    };
    const std::string before = Snapshot();
    for (const Case& c : cases)
    {
        CInvestRecord r;
        r.sName = c.name;
        r.nCurrID = c.curr;
        r.nDate = c.date;
        r.nMoney = c.money;
        if (c.group >= 0)
            r.listGroupID.AddTail(c.group);
        CInvestTable t(m_conn);
        // Must survive the refusal, so that no caller takes up an id for an investment that was
        // not stored.
        long id = -7;
        EXPECT_FALSE(t.Add(r, id)) << c.what;
        EXPECT_EQ(id, -7) << c.what;
        EXPECT_NE(t.GetError().Find(c.expect), -1) << c.what << ": " << t.GetError().GetString();
        EXPECT_EQ(Snapshot(), before) << c.what;
    }
}

TEST_F(InvestTableTest, ChangeMovesDateAndCurrencyOfEveryMovementAndKeepsBalances)
{
    const long usd = AddCurrency("美元", "$");
    const long cash = AddAccount("现金");
    const long inv = AddInvest("美股", 20100105, 10000);
    AddMove<CInvProfitTable>(inv, 20100301, 500);
    AddWithdrawal(inv, 20100401, 2000, cash);

    CInvestTable t(m_conn);
    CInvestRecord r;
    // Change takes a whole record, so the stored one is read first and then edited.
    ASSERT_TRUE(t.Get(inv, r));
    r.sName = "美股账户";
    r.nCurrID = usd;
    r.nDate = 20100201;
    r.nMoney = 20000;
    r.sRemark = "改为美元账户";
    r.listGroupID.RemoveAll();
    ASSERT_TRUE(t.Change(inv, r)) << t.GetError().GetString();
    CInvestRecord back;
    ASSERT_TRUE(t.Get(inv, back));
    EXPECT_EQ(back.sRemark, "改为美元账户");
    // Read from the column as well, so that Get is not the only witness.
    CRecordset rs;
    rs.Open("SELECT sRemark FROM Invest WHERE nID=?1", m_conn, {CDbVariant(inv)});
    EXPECT_EQ(rs.GetString("sRemark"), "改为美元账户");
    rs.Close();

    const long account = t.GetAccountID(inv);
    EXPECT_EQ(t.GetName(inv), "美股账户");
    EXPECT_EQ(t.GetCurrencyID(inv), usd);
    EXPECT_TRUE(Series(account, m_nCny).empty());
    const auto s = Series(account, usd);
    // The opening carries the new date, and its new amount runs through the later balances: 20000
    // + 500 - 2000 = 18500.
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0][0], 20100201);
    EXPECT_EQ(s[2][3], 20000 + 500 - 2000);
    // The withdrawal's receiving side moved to the same currency.
    EXPECT_EQ(Series(cash, usd).size(), 1u);
    EXPECT_TRUE(Series(cash, m_nCny).empty());
    EXPECT_TRUE(Problems().empty());
}

TEST_F(InvestTableTest, ChangeRefusesAnOpeningAfterALaterMovement)
{
    const long inv = AddInvest("基金", 20100105, 10000);
    AddMove<CInvIncTable>(inv, 20100301, 500);
    const std::string before = Snapshot();
    CInvestTable t(m_conn);
    CInvestRecord r;
    ASSERT_TRUE(t.Get(inv, r));
    // One date is a day past the addition of 20100301, the other a month past. Both would put the
    // opening behind money already added, and the message must name the day that stands in the
    // way.
    for (long date : {20100302L, 20100401L})
    {
        r.nDate = date;
        EXPECT_FALSE(t.Change(inv, r));
        EXPECT_NE(t.GetError().Find("2010-03-01"), -1) << t.GetError().GetString();
    }
    EXPECT_EQ(Snapshot(), before);
    // On the movement's own day it is one event with it.
    r.nDate = 20100301;
    EXPECT_TRUE(t.Change(inv, r)) << t.GetError().GetString();
}

TEST_F(InvestTableTest, DeleteRemovesEverythingOfTheInvestmentAndMendsTheReceivingAccount)
{
    const long cash = AddAccount("现金");
    long wage = -1;
    // The cash account has movements of its own before and after the withdrawal, so taking the
    // 3000 away has to mend balances further along the series.
    ASSERT_TRUE(CInOutTable(m_conn).Add(1, 20100101, cash, m_nCny, 50000, "工资", wage));
    const long keep = AddInvest("保留", 20100101, 700);
    const long inv = AddInvest("删除", 20100105, 10000);
    AddMove<CInvIncTable>(inv, 20100201, 100);
    AddMove<CInvProfitTable>(inv, 20100301, 200);
    AddMove<CInvLossTable>(inv, 20100401, 50);
    AddWithdrawal(inv, 20100501, 3000, cash);
    long later = -1;
    ASSERT_TRUE(CInOutTable(m_conn).Add(2, 20100601, cash, m_nCny, -1000, "购物", later));
    // 52000 while the withdrawal is there, 49000 once it is gone.
    EXPECT_EQ(Series(cash, m_nCny).back()[3], 50000 + 3000 - 1000);

    CInvestTable t(m_conn);
    ASSERT_TRUE(t.Delete(inv)) << t.GetError().GetString();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Invest"), 1);
    // Each of these tables held one row of the investment, so one that Delete passed over would
    // show.
    for (const char* table : {"InvInc", "InvDec", "InvProfit", "InvLoss"})
        EXPECT_EQ(Scalar(CString::Formatted("SELECT COUNT(*) FROM %s", table)), 0) << table;
    EXPECT_EQ(Scalar(CString::Formatted("SELECT COUNT(*) FROM InvAtGroup WHERE nInvID=%ld", inv)), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM InOut"), 3); // wage, purchase, the other opening
    EXPECT_EQ(Series(cash, m_nCny).back()[3], 50000 - 1000);
    // The other investment keeps its money; the far date asks for its latest balance.
    EXPECT_EQ(t.GetSurplus(keep, 20991231), 700);
    EXPECT_TRUE(Problems().empty());

    // A second delete finds no investment and must report that instead of succeeding.
    EXPECT_FALSE(t.Delete(inv));
    EXPECT_FALSE(t.GetError().IsEmpty());
}

TEST_F(InvestTableTest, SurplusAndDateBounds)
{
    const long cash = AddAccount("现金");
    const long inv = AddInvest("债券", 20100105, 10000);
    AddMove<CInvProfitTable>(inv, 20100301, 500);
    AddWithdrawal(inv, 20101231, 2000, cash);
    CInvestTable t(m_conn);
    // The surplus is the balance after the last movement on or before the date: nothing the day
    // before the opening, 10000 + 500 = 10500 from 20100301, and 10500 - 2000 = 8500 from 20101231
    // on.
    struct
    {
        long date;
        long value;
    } cases[] = {{20100104, 0},     {20100105, 10000}, {20100228, 10000},
                 {20100301, 10500}, {20101231, 8500},  {20300101, 8500}};
    for (const auto& c : cases)
        EXPECT_EQ(t.GetSurplus(inv, c.date), c.value) << c.date;

    long first = 0, last = 0;
    ASSERT_TRUE(t.GetInvestDateBound(inv, first, last));
    EXPECT_EQ(first, 20100105);
    EXPECT_EQ(last, 20101231);
    // Later movements on its account that are not its own leave its dates: another investment's
    // withdrawal into it, and a household movement.
    const long other = AddInvest("基金", 20090105, 10000);
    // The money lands on the account of inv, yet the event belongs to other: the last date of
    // other becomes 20110601 while inv keeps 20101231.
    AddWithdrawal(other, 20110601, 1000, inv == other ? cash : t.GetAccountID(inv));
    long nID = -1;
    ASSERT_TRUE(CInOutTable(m_conn).Add(1, 20120101, t.GetAccountID(inv), m_nCny, 100, "", nID));
    ASSERT_TRUE(t.GetInvestDateBound(inv, first, last));
    EXPECT_EQ(first, 20100105);
    EXPECT_EQ(last, 20101231);
    ASSERT_TRUE(t.GetInvestDateBound(other, first, last));
    EXPECT_EQ(first, 20090105);
    EXPECT_EQ(last, 20110601);
    // An unknown investment gets neutral answers: no bounds, a surplus of 0, account -1 and an
    // empty name.
    EXPECT_FALSE(t.GetInvestDateBound(4711, first, last));
    EXPECT_EQ(t.GetSurplus(4711, 20101231), 0);
    EXPECT_EQ(t.GetAccountID(4711), -1);
    EXPECT_EQ(t.GetName(4711), "");
}
