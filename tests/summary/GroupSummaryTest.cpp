// The overview of a group: every investment of the group and of the groups below it, converted into
// the main currency with the rates in force, and the row of the gains that no movement explains.

#include "tests/summary/SummaryFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using Figures = std::vector<std::string>;
const std::string R = "-----";
const char* const kOther = "其它盈亏(如汇率转换)";

// A shown amount as a number: "-----" is nothing, "-¥1,234.56" is -1234.56.
double ParseShown(const std::string& text)
{
    if (text == R)
        return 0.0;
    std::string digits;
    for (char ch : text)
        if ((ch >= '0' && ch <= '9') || ch == '.' || ch == '-')
            digits += ch;
    EXPECT_FALSE(digits.empty()) << text;
    return std::strtod(digits.c_str(), nullptr);
}

class GroupSummaryTest : public SummaryFixture
{
protected:
    // Two foreign currencies with rate histories; groups two levels deep, an investment in a group and
    // in its sub-group at once; the clock in June 2004.
    void SetUp() override
    {
        SummaryFixture::SetUp();
        m_nUsd = AddCurrency("美元", "$");
        SetRate(m_nUsd, 20020101, 8270000);
        SetRate(m_nUsd, 20030715, 8100000); // in a month without any movement of the group
        SetRate(m_nUsd, 20040301, 8000000);
        m_nEur = AddCurrency("欧元", "€");
        SetRate(m_nEur, 20020101, 9000000);
        SetRate(m_nEur, 20031020, 9300000);
        m_nStocks = AddGroup(m_nRoot, "股票");
        m_nUsStocks = AddGroup(m_nStocks, "美股");
        m_nFunds = AddGroup(m_nRoot, "基金");
        const long nBank = AddAccount("工资卡");

        const long nCny = AddInvest("招商银行", 20030110, 100000, m_nCny, {m_nStocks});
        AddMove<CInvProfitTable>(nCny, 20030315, 5000);
        AddWithdrawal(nCny, 20030520, 30000, nBank);
        AddMove<CInvIncTable>(nCny, 20031105, 20000);

        const long nUsd = AddInvest("美国国债", 20030201, 100000, m_nUsd, {m_nUsStocks});
        AddMove<CInvProfitTable>(nUsd, 20030331, 1000);
        AddWithdrawal(nUsd, 20030520, 10000, nBank);
        AddMove<CInvLossTable>(nUsd, 20040110, 500);

        const long nEur = AddInvest("欧洲基金", 20030601, 50000, m_nEur, {m_nStocks, m_nUsStocks});
        AddMove<CInvProfitTable>(nEur, 20030901, 2000);

        // An investment that ended: everything taken out again, in the dollar's group.
        const long nEnded = AddInvest("已赎回", 20040105, 10000, m_nUsd, {m_nUsStocks});
        AddMove<CInvProfitTable>(nEnded, 20040131, 100);
        AddWithdrawal(nEnded, 20040220, 10100, nBank);

        const long nFund = AddInvest("货币基金", 20030105, 60000, m_nCny, {m_nFunds});
        AddMove<CInvIncTable>(nFund, 20040210, 40000);
        AddMove<CInvIncTable>(nFund, 20040410, 20000);
        AddMove<CInvProfitTable>(nFund, 20040420, 1234);
    }
    void ShowPeriod(long nGroup, long nYear, long nMonth)
    {
        Remember(nYear, nMonth);
        ShowGroup(nGroup);
        ASSERT_EQ(Remembered(), std::make_pair(nYear, nMonth));
    }
    long m_nUsd = -1, m_nEur = -1;
    long m_nStocks = -1, m_nUsStocks = -1, m_nFunds = -1;
};

TEST_F(GroupSummaryTest, OtherGainsRowOnlyWhenTheFiguresDoNotAddUp)
{
    struct Case
    {
        const char* pszWhat;
        long nGroup, nYear, nMonth;
        Figures figures; // every figure row, the other gains last when there are any
    };
    const Case cases[] = {
        {"the dollar falls in a month without movements",
         m_nUsStocks,
         2003,
         7,
         {"¥12,025.70", "¥11,871.00", R, R, R, R, R, R, "-¥154.70"}},
        {"no rate change and no movement",
         m_nUsStocks,
         2003,
         8,
         {"¥11,871.00", "¥11,871.00", R, R, R, R, R, R}},
        {"the euro rises", m_nUsStocks, 2003, 10, {"¥12,051.00", "¥12,207.00", R, R, R, R, R, R, "¥156.00"}},
        // The euro fund belongs to both groups and is counted once in the upper one.
        {"a group over its sub-group",
         m_nStocks,
         2003,
         7,
         {"¥12,775.70", "¥12,621.00", R, R, R, R, R, R, "-¥154.70"}},
        {"a withdrawal converted with the rate of its date",
         m_nUsStocks,
         2003,
         5,
         {"¥8,352.70", "¥7,525.70", R, "-¥827.00", "-¥827.00", R, R, R}},
        {"a year of both currencies",
         m_nUsStocks,
         2003,
         0,
         {"¥0.00", "¥12,207.00", "¥12,770.00", "-¥827.00", "¥11,943.00", "¥995.25", "¥262.70", R, "¥262.70",
          "¥21.89", "¥1.30"}},
        {"an investment begins, with profit and loss",
         m_nUsStocks,
         2004,
         1,
         {"¥12,207.00", "¥12,984.60", "¥810.00", R, "¥810.00", "¥8.10", "-¥40.50", "-¥32.40"}},
        {"an investment ends",
         m_nUsStocks,
         2004,
         2,
         {"¥12,984.60", "¥12,166.50", R, "-¥818.10", "-¥818.10", R, R, R}},
        {"only the main currency: a month",
         m_nFunds,
         2004,
         4,
         {"¥1,000.00", "¥1,212.34", "¥200.00", R, "¥200.00", "¥12.34", R, "¥12.34"}},
        {"only the main currency: a year with a net input of 600.00",
         m_nFunds,
         2004,
         0,
         {"¥600.00", "¥1,212.34", "¥600.00", R, "¥600.00", "¥50.00", "¥12.34", R, "¥12.34", "¥1.03"}},
        {"the first month of a group",
         m_nFunds,
         2003,
         1,
         {"¥0.00", "¥600.00", "¥600.00", R, "¥600.00", R, R, R}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        ShowPeriod(c.nGroup, c.nYear, c.nMonth);
        const size_t nBase = c.nMonth == 0 ? 10 : 8;
        EXPECT_EQ(GroupGrid().GetRows(), static_cast<int>(c.figures.size()) + 1);
        EXPECT_EQ(SummaryFigures(GroupGrid()), c.figures);
        const Figures labels = SummaryLabels(GroupGrid());
        if (c.figures.size() > nBase)
        {
            ASSERT_EQ(labels.size(), nBase + 1);
            EXPECT_EQ(labels.back(), kOther);
            // A row after the bands has no colour of its own.
            EXPECT_FALSE(GroupGrid().HasRowNoFixBackColor(static_cast<int>(nBase) + 1));
        }
        EXPECT_EQ(labels[0], c.nMonth == 0 ? "年初市值" : "月初市值");
    }
}

TEST_F(GroupSummaryTest, GridShrinksBackWhenTheNextPeriodBalances)
{
    struct Step
    {
        long nYear, nMonth;
        int nRows;
    };
    const Step steps[] = {{2003, 7, 10},  {2003, 8, 9}, {2003, 0, 12},
                          {2003, 10, 10}, {2003, 9, 9}, {2003, 0, 12}};
    ShowPeriod(m_nUsStocks, 0, 0);
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.nYear * 100 + step.nMonth);
        ASSERT_TRUE(Choose(*m_pGroup, step.nYear, step.nMonth));
        ASSERT_EQ(GroupGrid().GetRows(), step.nRows);
        for (int r = 1; r < step.nRows; ++r)
            EXPECT_NE(GroupGrid().GetCellValue(r, 2), "");
        const bool bOther = step.nRows == (step.nMonth == 0 ? 12 : 10);
        EXPECT_EQ(GroupGrid().GetCellValue(step.nRows - 1, 1) == kOther, bOther);
    }
    // The other-gains row of a year and the average row of a year are gone in a month.
    ASSERT_TRUE(Choose(*m_pGroup, 2003, 8));
    EXPECT_EQ(SummaryLabels(GroupGrid()).back(), "净获利");
}

TEST_F(GroupSummaryTest, EveryPeriodBalancesToTheCent)
{
    // Opening value + every shown flow + other gains = closing value, for every month and year of the
    // fixture and for each group; the net and average rows are not flows of their own.
    for (long nGroup : {m_nRoot, m_nStocks, m_nUsStocks, m_nFunds})
    {
        for (long nYear = 2003; nYear <= 2004; ++nYear)
        {
            for (long nMonth = 0; nMonth <= 12; ++nMonth)
            {
                SCOPED_TRACE(CString::Formatted("group %ld, %ld-%ld", nGroup, nYear, nMonth).GetString());
                ShowPeriod(nGroup, nYear, nMonth);
                const Figures figures = SummaryFigures(GroupGrid());
                const Figures labels = SummaryLabels(GroupGrid());
                const bool bYear = nMonth == 0;
                const size_t nProfit = bYear ? 6 : 5;
                ASSERT_GE(figures.size(), bYear ? 10u : 8u);
                double dOther = 0.0;
                if (labels.back() == kOther)
                    dOther = ParseShown(figures.back());
                const double dOpen = ParseShown(figures[0]), dClose = ParseShown(figures[1]);
                const double dFlows = ParseShown(figures[2]) + ParseShown(figures[3]) +
                                      ParseShown(figures[nProfit]) + ParseShown(figures[nProfit + 1]);
                // To the cent: the figures as shown add up.
                EXPECT_NEAR(dOpen + dFlows + dOther, dClose, 0.000001);
                EXPECT_NEAR(ParseShown(figures[4]), ParseShown(figures[2]) + ParseShown(figures[3]),
                            0.000001);
                EXPECT_NEAR(ParseShown(figures[nProfit + 2]),
                            ParseShown(figures[nProfit]) + ParseShown(figures[nProfit + 1]), 0.000001);
            }
        }
    }
}

TEST_F(GroupSummaryTest, EveryPeriodOpensAtThePreviousClose)
{
    for (long nGroup : {m_nRoot, m_nStocks, m_nUsStocks, m_nFunds})
    {
        SCOPED_TRACE(nGroup);
        ShowPeriod(nGroup, 0, 0);
        ExpectEveryPeriodOpensAtThePreviousClose(*m_pGroup, GroupGrid(), 2003, 2004);
    }
}

TEST_F(GroupSummaryTest, OtherGainsAreWhatTheRoundedFiguresLeave)
{
    // Each converted figure is rounded to the cent once; what the rounded figures leave is the other
    // gains, so that the rows add up as shown. An opening value of 1.00 at 0.062 is 0.062 (¥0.06), a
    // profit of 0.08 is 0.00496 (¥0.00), the closing value of 1.08 is 0.06696 (¥0.07): a cent that no
    // shown figure explains. Fractions of a cent that round away leave no row.
    struct Case
    {
        const char* pszWhat;
        long nStart, nProfit, nRateStep;
        Figures figures;
    };
    const Case cases[] = {
        {"fractions that add up to a cent",
         100,
         8,
         0,
         {"¥0.06", "¥0.07", R, R, R, "¥0.00", R, "¥0.00", "¥0.01"}},
        {"fractions that round away", 1, 0, 5000, {"¥0.00", "¥0.00", R, R, R, R, R, R}},
        {"a rate change of a cent", 100, 0, 10000, {"¥0.06", "¥0.07", R, R, R, R, R, R, "¥0.01"}},
    };
    long nDay = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        const long nCurr = AddCurrency(c.pszWhat, "#");
        SetRate(nCurr, 20020101, 62000);
        if (c.nRateStep != 0)
            SetRate(nCurr, 20030710, 62000 + c.nRateStep);
        const long nGroup = AddGroup(m_nRoot, c.pszWhat);
        const long nInvest = AddInvest(c.pszWhat, 20030100 + nDay++, c.nStart, nCurr, {nGroup});
        if (c.nProfit != 0)
            AddMove<CInvProfitTable>(nInvest, 20030715, c.nProfit);
        ShowPeriod(nGroup, 2003, 7);
        EXPECT_EQ(SummaryFigures(GroupGrid()), c.figures);
        EXPECT_EQ(SummaryLabels(GroupGrid()).back() == kOther, c.figures.size() == 9);
    }
}

TEST_F(GroupSummaryTest, StoreWithoutMainCurrencyEndsWithAStoreError)
{
    ShowPeriod(m_nFunds, 0, 0);
    // Broken on purpose: the host always keeps one main currency.
    m_conn.Execute("UPDATE Currency SET bMain=0");
    EXPECT_EXIT(
        {
            VXSetUserSeam(nullptr); // the console seam prints the box
            Choose(*m_pGroup, 2003, 1);
        },
        testing::ExitedWithCode(1), "BOF");
}

} // namespace
