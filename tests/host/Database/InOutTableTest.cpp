/*
 * Exercises movements on accounts: totals per type and period, conversion into the main currency,
 * and direct household entries with their running balances. Investments made through the builder
 * write movements of types 520 to 524 (opening, addition, withdrawal, profit, loss), which the
 * totals then pick out. Direct entries here use types 1 and 2, and 521 is refused for them.
 */
#include "store/Money.h"
#include "HostFixture.h"

using InOutTableTest = HostFixture;

TEST_F(InOutTableTest, PeriodTotalsByTypeCoverTheWholePeriodOfTheirKind)
{
    const long cash = AddAccount("现金");
    const long inv = AddInvest("基金", 20040105, 10000);
    const long account = CInvestTable(m_conn).GetAccountID(inv);
    AddMove<CInvProfitTable>(inv, 20040131, 100);
    AddMove<CInvProfitTable>(inv, 20040201, 200);
    AddMove<CInvProfitTable>(inv, 20040229, 400);
    AddMove<CInvLossTable>(inv, 20040215, 50);
    AddWithdrawal(inv, 20041231, 1000, cash);
    AddMove<CInvProfitTable>(inv, 20050101, 800);

    CInOutTable t(m_conn);
    // A day stands for the period around it: the 10th selects all of February, so 200 on the 1st
    // and 400 on the leap day make 600.
    EXPECT_EQ(
        t.GetPeriodInOutTotalByType(KSDatePeriod(2004, 2, 10, KSDatePeriod::KindMonth), account, m_nCny, 523),
        600);
    // The loss was entered as 50 but counts as negative.
    EXPECT_EQ(
        t.GetPeriodInOutTotalByType(KSDatePeriod(2004, 2, 10, KSDatePeriod::KindMonth), account, m_nCny, 524),
        -50);
    // 100 + 200 + 400; the 800 dated 20050101, one day after the period, stays out.
    EXPECT_EQ(
        t.GetPeriodInOutTotalByType(KSDatePeriod(2004, 12, 31, KSDatePeriod::KindYear), account, m_nCny, 523),
        700);
    EXPECT_EQ(
        t.GetPeriodInOutTotalByType(KSDatePeriod(2004, 12, 31, KSDatePeriod::KindYear), account, m_nCny, 520),
        10000);
    EXPECT_EQ(
        t.GetPeriodInOutTotalByType(KSDatePeriod(2004, 12, 31, KSDatePeriod::KindYear), account, m_nCny, 522),
        -1000);
    // The 20th selects the second half of February, which leaves out the 200 of the 1st and keeps
    // the 400 of the 29th.
    EXPECT_EQ(t.GetPeriodInOutTotalByType(KSDatePeriod(2004, 2, 20, KSDatePeriod::KindHalfMonth), account,
                                          m_nCny, 523),
              400);
    EXPECT_EQ(
        t.GetPeriodInOutTotalByType(KSDatePeriod(2004, 3, 1, KSDatePeriod::KindMonth), account, m_nCny, 523),
        0);
    // Another currency, or a period that holds no date, has nothing.
    EXPECT_EQ(
        t.GetPeriodInOutTotalByType(KSDatePeriod(2004, 2, 10, KSDatePeriod::KindMonth), account, 4711, 523),
        0);
    EXPECT_EQ(
        t.GetPeriodInOutTotalByType(KSDatePeriod(2004, 2, 30, KSDatePeriod::KindMonth), account, m_nCny, 523),
        0);
}

TEST_F(InOutTableTest, ConversionTotalsUseEachMovementsOwnDateAndSumExactly)
{
    const long usd = AddCurrency("美元", "$");
    SetRate(usd, 20100115, 6830000);
    SetRate(usd, 20100125, 6500000);
    const long a = AddInvest("美元", 20100101, 100, usd);
    const long b = AddInvest("人民币", 20100101, 100);
    AddMove<CInvIncTable>(a, 20100110, 1); // before any rate: the earliest, 6.83
    AddMove<CInvIncTable>(a, 20100120, 1); // 6.83
    AddMove<CInvIncTable>(a, 20100125, 1); // 6.5
    AddMove<CInvIncTable>(b, 20100125, 333);
    CInvestTable inv(m_conn);
    CList<long, long> accounts;
    accounts.AddTail(inv.GetAccountID(a));
    accounts.AddTail(inv.GetAccountID(b));
    CInOutTable t(m_conn);
    const KSDatePeriod jan(2010, 1, 31, KSDatePeriod::KindMonth);
    // Three additions of 0.01 $ give 0.0683 + 0.0683 + 0.065 = 0.2016, plus 3.33. Rounding each
    // one to cents first would give 0.07 three times, 0.21 instead.
    EXPECT_DOUBLE_EQ(t.GetPeriodInOutConversionTotalByType(jan, accounts, 521),
                     (2 * 6.83 + 6.5) / 100 + 3.33);
    // Openings only: 1.00 $ at the earliest rate 6.83, plus 1.00 already in the main currency.
    EXPECT_DOUBLE_EQ(t.GetPeriodInOutConversionTotalByType(jan, accounts, 520), 6.83 + 1.0);
    EXPECT_DOUBLE_EQ(t.GetPeriodInOutConversionTotalByType(jan, CList<long, long>(), 521), 0.0);
}

TEST_F(InOutTableTest, HouseholdMovementsKeepBalancesAndStayOutOfTheInvestmentKinds)
{
    const long cash = AddAccount("现金");
    CInOutTable t(m_conn);
    long wage = -1, rent = -1, id = -7;
    ASSERT_TRUE(t.Add(1, 20100105, cash, m_nCny, 800000, "工资", wage));
    // Entered second but dated earlier, so it goes in front and the wage's balance has to be
    // worked out again: 800000 - 200000 = 600000.
    ASSERT_TRUE(t.Add(2, 20100103, cash, m_nCny, -200000, "房租", rent));
    EXPECT_EQ(Series(cash, m_nCny), (std::vector<std::vector<long>>{{20100103, 1, -200000, -200000},
                                                                    {20100105, 1, 800000, 600000}}));
    const std::string before = Snapshot();
    // One thing is wrong in each call: an investment type, an unknown account, an unknown
    // currency, a day that does not exist, a zero amount.
    EXPECT_FALSE(t.Add(521, 20100105, cash, m_nCny, 1, "", id));
    EXPECT_FALSE(t.Add(1, 20100105, 4711, m_nCny, 1, "", id));
    EXPECT_FALSE(t.Add(1, 20100105, cash, 4711, 1, "", id));
    EXPECT_FALSE(t.Add(1, 20100132, cash, m_nCny, 1, "", id));
    EXPECT_FALSE(t.Add(1, 20100105, cash, m_nCny, 0, "", id));
    EXPECT_FALSE(
        t.Add(1, 20100106, cash, m_nCny, CMoney::MAX_HUNDREDTHS, "", id)); // balance beyond the range
    EXPECT_EQ(id, -7);
    EXPECT_EQ(Snapshot(), before);

    const long inv = AddInvest("基金", 20100101, 100);
    const long opening = Scalar(CString::Formatted("SELECT nInID FROM Invest WHERE nID=%ld", inv));
    // Invest refers to the opening through nInID, so it cannot be deleted on its own; the rent
    // belongs to no investment and can.
    EXPECT_FALSE(t.Delete(opening));
    ASSERT_TRUE(t.Delete(rent));
    EXPECT_EQ(Series(cash, m_nCny).back()[3], 800000);
}

TEST_F(InOutTableTest, TypedTextIsStoredAsTyped)
{
    // Quotes and SQL in a remark or a name must come back unchanged, as data and not as part of a
    // statement.
    const char* remark = "O'Brien\"; DROP TABLE InOut; --";
    const long inv = AddInvest("x'); DELETE FROM Invest; --", 20100101, 100);
    long id = -1;
    CInvProfitTable t(m_conn);
    ASSERT_TRUE(t.Add(inv, 20100102, 5, remark, id));
    CInvMoveRecord r;
    ASSERT_TRUE(t.Get(id, r));
    EXPECT_EQ(r.sRemark, remark);
    EXPECT_EQ(CInvestTable(m_conn).GetName(inv), "x'); DELETE FROM Invest; --");
}
