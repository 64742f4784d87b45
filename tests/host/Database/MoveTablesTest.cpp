/*
 * Runs adds, changes and deletes of investment movements (increase, withdrawal, profit, loss)
 * against a database and judges them by the rows they leave. Each test opens accounts and
 * investments through the fixture's helpers, drives the tables on the shared m_conn, and reads
 * back with Series, Scalar or Get. Amounts are hundredths and dates are yyyymmdd numbers; a Series
 * row reads as date, serial within the day, signed amount, balance after it. Tests of refusals
 * compare Snapshot before and after, and most others end by expecting Problems() to be empty.
 */
#include "store/Money.h"
#include "HostFixture.h"

using MoveTablesTest = HostFixture;

TEST_F(MoveTablesTest, EachKindStoresItsTypeSignAndLink)
{
    const long cash = AddAccount("现金");
    const long inv = AddInvest("基金", 20100105, 10000);
    const long inc = AddMove<CInvIncTable>(inv, 20100201, 1000);
    const long profit = AddMove<CInvProfitTable>(inv, 20100301, 300);
    const long loss = AddMove<CInvLossTable>(inv, 20100401, 200);
    const long dec = AddWithdrawal(inv, 20100501, 4000, cash);

    const long account = CInvestTable(m_conn).GetAccountID(inv);
    // Loss and withdrawal are entered as positive amounts and stored negative, so the balance runs
    // 10000 + 1000 + 300 - 200 - 4000 = 7100.
    EXPECT_EQ(Series(account, m_nCny), (std::vector<std::vector<long>>{{20100105, 1, 10000, 10000},
                                                                       {20100201, 1, 1000, 11000},
                                                                       {20100301, 1, 300, 11300},
                                                                       {20100401, 1, -200, 11100},
                                                                       {20100501, 1, -4000, 7100}}));
    // A withdrawal books two rows on its day: serial 1 takes 4000 from the investment's account,
    // serial 2 adds 4000 to the receiving one. That is why type 522 is counted twice below.
    EXPECT_EQ(Series(cash, m_nCny), (std::vector<std::vector<long>>{{20100501, 2, 4000, 4000}}));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM InOut WHERE nType=522"), 2);
    // The link column differs by table: an increase points to its booking through nInID, a profit
    // or loss through nInOutID.
    EXPECT_EQ(Scalar(CString::Formatted(
                  "SELECT o.nType FROM InvInc l JOIN InOut o ON l.nInID=o.nID WHERE l.nID=%ld", inc)),
              521);
    EXPECT_EQ(
        Scalar(CString::Formatted(
            "SELECT o.nType FROM InvProfit l JOIN InOut o ON l.nInOutID=o.nID WHERE l.nID=%ld", profit)),
        523);
    EXPECT_EQ(Scalar(CString::Formatted(
                  "SELECT o.nType FROM InvLoss l JOIN InOut o ON l.nInOutID=o.nID WHERE l.nID=%ld", loss)),
              524);

    CInvMoveRecord r;
    CInvDecTable decs(m_conn);
    ASSERT_TRUE(decs.Get(dec, r));
    EXPECT_EQ(r.nInvID, inv);
    EXPECT_EQ(r.nMoney, 4000);
    EXPECT_EQ(r.nToAccountID, cash);
    CInvLossTable losses(m_conn);
    ASSERT_TRUE(losses.Get(loss, r));
    EXPECT_EQ(r.nMoney, 200);
    EXPECT_TRUE(Problems().empty());
}

TEST_F(MoveTablesTest, RefusalsWriteNothing)
{
    const long cash = AddAccount("现金");
    const long inv = AddInvest("基金", 20100105, 10000);
    const long own = CInvestTable(m_conn).GetAccountID(inv);
    const std::string before = Snapshot();
    // Each row spoils one input and leaves the others valid, so the expected text can only come
    // from that check. For example, 20100229 is refused because 2010 is no leap year, and 20100104
    // is one day before the investment begins.
    struct Case
    {
        const char* what;
        long inv, date, money, to;
        const char* expect;
    } cases[] = {
        {"missing investment", 4711, 20100201, 100, cash, "投资"},
        {"not a date", inv, 20100229, 100, cash, "日期"},
        {"before the first investment's day", inv, 20100104, 100, cash, "不能早于"},
        {"a year before it", inv, 20091231, 100, cash, "不能早于"},
        {"zero", inv, 20100201, 0, cash, "大于零"},
        {"negative", inv, 20100201, -100, cash, "大于零"},
        {"beyond the range", inv, 20100201, CMoney::MAX_HUNDREDTHS + 1, cash, "范围"},
    };
    for (const Case& c : cases)
    {
        CInvMoveRecord r;
        r.nInvID = c.inv;
        r.nDate = c.date;
        r.nMoney = c.money;
        r.nToAccountID = c.to;
        CInvIncTable inc(m_conn);
        CInvDecTable dec(m_conn);
        CInvProfitTable profit(m_conn);
        CInvLossTable loss(m_conn);
        for (CInvMoveTable* t : std::initializer_list<CInvMoveTable*>{&inc, &dec, &profit, &loss})
        {
            if (t == &profit && c.money == 0)
                continue; // a valuation without change, see SetupTablesTest
            // A profit may be zero, so its refusal of a negative amount is worded differently from
            // that of the other three kinds.
            const char* expect = t == &profit && c.money < 0 ? "小于零" : c.expect;
            // The odd start value shows that a refused Add leaves the caller's id as it was.
            long id = -7;
            EXPECT_FALSE(t->Add(r, id)) << c.what;
            EXPECT_EQ(id, -7);
            EXPECT_NE(t->GetError().Find(expect), -1) << c.what << ": " << t->GetError().GetString();
        }
    }
    CInvDecTable dec(m_conn);
    long id = -1;
    // The receiving account must exist and must not be the account of the investment itself, or
    // the money would leave and re-enter the same place.
    EXPECT_FALSE(dec.Add(inv, 20100201, 100, own, "", id));
    EXPECT_NE(dec.GetError().Find("自己的账户"), -1);
    EXPECT_FALSE(dec.Add(inv, 20100201, 100, 4711, "", id));
    EXPECT_NE(dec.GetError().Find("账户"), -1);
    // A balance that would leave the range of hundredths.
    CInvIncTable inc(m_conn);
    // The amount alone is within the range; only the sum with the 10000 already booked goes past
    // it, so the message speaks of the balance.
    EXPECT_FALSE(inc.Add(inv, 20100201, CMoney::MAX_HUNDREDTHS, "", id));
    EXPECT_NE(inc.GetError().Find("余额"), -1) << inc.GetError().GetString();
    // One comparison at the end covers all the refusals above, as none of them may have left a
    // row.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(MoveTablesTest, SerialsAreUniqueWithinADayAcrossTheStoreAndFollowTheOrderOfEntry)
{
    const long cash = AddAccount("现金");
    const long a = AddInvest("A", 20100105, 10000);
    const long b = AddInvest("B", 20100105, 10000);
    AddMove<CInvProfitTable>(a, 20100301, 10);
    AddMove<CInvProfitTable>(b, 20100301, 20);
    AddWithdrawal(a, 20100301, 30, cash);
    // The two profits take one serial each and the withdrawal takes two, one per account. Four
    // distinct values with a maximum of 4 mean the numbers run without a gap.
    EXPECT_EQ(Scalar("SELECT COUNT(DISTINCT nSerial) FROM InOut WHERE nDate=20100301"), 4);
    EXPECT_EQ(Scalar("SELECT MAX(nSerial) FROM InOut WHERE nDate=20100301"), 4);
    EXPECT_EQ(Scalar("SELECT COUNT(DISTINCT nSerial) FROM InOut WHERE nDate=20100105"), 2);
    // The later entry of the day is the later movement: A's balance after the withdrawal.
    const long account = CInvestTable(m_conn).GetAccountID(a);
    // Serial 2 belongs to B's profit, so A's withdrawal has 3, and A's balance is 10000 + 10 - 30
    // = 9980.
    EXPECT_EQ(Series(account, m_nCny).back(), (std::vector<long>{20100301, 3, -30, 9980}));
    EXPECT_TRUE(Problems().empty());
}

TEST_F(MoveTablesTest, EarlierAddsChangesAndDeletesRecomputeEveryLaterBalance)
{
    const long inv = AddInvest("基金", 20100105, 10000);
    const long account = CInvestTable(m_conn).GetAccountID(inv);
    AddMove<CInvProfitTable>(inv, 20100601, 100);
    const long inc = AddMove<CInvIncTable>(inv, 20100301, 1000); // earlier than the profit
    // The profit was booked first, at 10100; the increase put before it must lift that stored
    // balance to 11100.
    EXPECT_EQ(Series(account, m_nCny).back()[3], 11100);

    // A change of date to another day gives the movement a new serial of that day, after the
    // profit already there.
    CInvIncTable incs(m_conn);
    ASSERT_TRUE(incs.Change(inc, 20100601, 2000, "改")) << incs.GetError().GetString();
    auto s = Series(account, m_nCny);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1], (std::vector<long>{20100601, 1, 100, 10100}));
    EXPECT_EQ(s[2], (std::vector<long>{20100601, 2, 2000, 12100}));

    // A loss at an early date lowers every later balance.
    const long loss = AddMove<CInvLossTable>(inv, 20100201, 500);
    s = Series(account, m_nCny);
    // 10000 - 500 gives 9500 on the loss's row, and the last balance drops from 12100 to 11600.
    // Deleting the loss must bring back 12100.
    EXPECT_EQ(s[1][3], 9500);
    EXPECT_EQ(s.back()[3], 11600);
    CInvLossTable losses(m_conn);
    ASSERT_TRUE(losses.Delete(loss));
    EXPECT_EQ(Series(account, m_nCny).back()[3], 12100);
    // The link row is gone after the first delete, so a second one with the same id must fail.
    EXPECT_FALSE(losses.Delete(loss));
    EXPECT_TRUE(Problems().empty());
}

TEST_F(MoveTablesTest, ChangingAWithdrawalMovesItToAnotherReceivingAccount)
{
    const long cash = AddAccount("现金");
    const long bank = AddAccount("银行卡");
    const long inv = AddInvest("基金", 20100105, 10000);
    const long dec = AddWithdrawal(inv, 20100301, 1000, cash);
    CInvDecTable decs(m_conn);
    CInvMoveRecord r;
    // Change takes a whole record, so it is filled by Get first; the investment and date then stay
    // as stored while only the target and amount differ.
    ASSERT_TRUE(decs.Get(dec, r));
    r.nToAccountID = bank;
    r.nMoney = 1500;
    ASSERT_TRUE(decs.Change(dec, r)) << decs.GetError().GetString();
    // The row on the old receiving account must disappear, not merely be offset, so its series is
    // empty again.
    EXPECT_TRUE(Series(cash, m_nCny).empty());
    EXPECT_EQ(Series(bank, m_nCny).back()[3], 1500);
    // The date lies after every movement here, so this is the final value: 10000 - 1500 = 8500.
    EXPECT_EQ(CInvestTable(m_conn).GetSurplus(inv, 20101231), 8500);
    ASSERT_TRUE(decs.Delete(dec));
    EXPECT_TRUE(Series(bank, m_nCny).empty());
    EXPECT_EQ(CInvestTable(m_conn).GetSurplus(inv, 20101231), 10000);
    EXPECT_TRUE(Problems().empty());
}

TEST_F(MoveTablesTest, ADeleteThatWouldOverflowALaterBalanceIsRefused)
{
    // With the loss in place the balance ends at MAX - 647 - 1000 + 1000 and fits. Without it the
    // later increase would reach MAX + 353, so the delete has to be refused although the loss's
    // own row is harmless.
    const long inv = AddInvest("基金", 20100105, CMoney::MAX_HUNDREDTHS - 647);
    const long loss = AddMove<CInvLossTable>(inv, 20100201, 1000);
    AddMove<CInvIncTable>(inv, 20100301, 1000);
    const std::string before = Snapshot();
    CInvLossTable losses(m_conn);
    EXPECT_FALSE(losses.Delete(loss));
    EXPECT_NE(losses.GetError().Find("范围"), -1) << losses.GetError().GetString();
    EXPECT_EQ(Snapshot(), before);
}

// A movement of the first investment's own day adds to it; a loss takes at most the value booked by the end
// of its day (the loss itself left out when it is changed), and the refusal names that value.
TEST_F(MoveTablesTest, TheFirstDayTakesMovementsAndALossTakesAtMostTheValue)
{
    const long inv = AddInvest("基金", 20100105, 10000);
    AddMove<CInvIncTable>(inv, 20100105, 500);
    CInvLossTable loss(m_conn);
    long id = -1;
    const std::string before = Snapshot();
    // The value on that day is 10000 + 500 = 10500, so 10501 is one hundredth too much, while
    // exactly 10500 is accepted below and leaves zero.
    EXPECT_FALSE(loss.Add(inv, 20100105, 10501, "", id));
    EXPECT_EQ(loss.GetError().str(),
              "亏损金额 105.01 大于该投资在 2010-01-05 的市值 105.00：亏损不能超过市值。");
    EXPECT_EQ(Snapshot(), before);
    ASSERT_TRUE(loss.Add(inv, 20100105, 10500, "", id)) << loss.GetError().str();
    // The stored loss has brought the value to zero, yet the limit named is still 105.00, because
    // the loss being changed does not count against itself.
    EXPECT_FALSE(loss.Change(id, 20100105, 10501, ""));
    EXPECT_NE(loss.GetError().Find("市值 105.00"), -1) << loss.GetError().str();
    EXPECT_TRUE(loss.Change(id, 20100301, 10000, "")) << loss.GetError().str();
    // Later money counts only from its own day on.
    AddMove<CInvIncTable>(inv, 20100401, 300);
    EXPECT_FALSE(loss.Change(id, 20100301, 10501, ""));
    // On 20100401 the limit is 10500 + 300 = 10800, so an amount refused for March is allowed once
    // the loss moves to that day.
    EXPECT_TRUE(loss.Change(id, 20100401, 10800, "")) << loss.GetError().str();
    EXPECT_TRUE(Problems().empty());
}
