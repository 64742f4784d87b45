// The histories of YieldRuleCases.h fed into the year-unit series as a page feeds them, each investment
// on its own and all of them as one portfolio, against the figures worked out by hand.

#include "engine/YearUnitInvestSerial.h"
#include "engine/YearUnitMultiInvestSerial.h"
#include "YieldRuleCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <string>

using YieldRules::Outcome;

namespace
{
struct Fed
{
    CInvestSerial::ItemType nType;
    COleDateTime date;
    double dMoney;
};

// Kind, date and amount as invest-yield reads them: a loss is booked negative, amounts in hundredths × 0.01.
Fed ToItem(const YieldRules::Movement& m)
{
    int y = 0, mo = 0, d = 0;
    std::sscanf(m.pszDate, "%d-%d-%d", &y, &mo, &d);
    const long long nCents = std::llround(std::strtod(m.pszAmount, nullptr) * 100);
    const std::string sKind = m.pszKind;
    CInvestSerial::ItemType nType = CInvestSerial::ProfitLoss;
    if (sKind == "first")
        nType = CInvestSerial::FirstInvest;
    else if (sKind == "increase")
        nType = CInvestSerial::Increase;
    else if (sKind == "decrease")
        nType = CInvestSerial::Decrease;
    return {nType, COleDateTime(y, mo, d, 0, 0, 0),
            static_cast<double>(sKind == "loss" ? -nCents : nCents) * 0.01};
}

template <class Records, class Series>
void ExpectTable(const YieldRules::Table& want, const Records& got, const Series& series)
{
    SCOPED_TRACE(want.sName);
    EXPECT_EQ(series.IsClosed(), want.bClosed);
    ASSERT_EQ(static_cast<size_t>(got.GetSize()), want.rows.size());
    for (size_t i = 0; i < want.rows.size(); ++i)
    {
        const YieldRules::Row& w = want.rows[i];
        const CInvestSerial::YieldInfo* p = got[static_cast<INT_PTR>(i)];
        SCOPED_TRACE(w.nYear);
        EXPECT_EQ(p->nYear, w.nYear);
        const double dTolerance = 1e-9 * std::max(1.0, std::abs(w.dEnd));
        EXPECT_NEAR(p->dBeginMoney, w.dBegin, 1e-9 * std::max(1.0, std::abs(w.dBegin)));
        EXPECT_NEAR(p->dEndMoney, w.dEnd, dTolerance);
        EXPECT_EQ(static_cast<int>(series.GetYieldOutcome(w.nYear)), static_cast<int>(w.outcome));
        if (w.outcome == Outcome::Solved)
        {
            EXPECT_NEAR(p->dYield, w.dYield, 1e-9);
        }
    }
}

class EngineYieldRules : public ::testing::TestWithParam<YieldRules::Case>
{
};
} // namespace

TEST_P(EngineYieldRules, FiguresAsWorkedOut)
{
    const YieldRules::Case& c = GetParam();
    std::vector<const YieldRules::Movement*> ordered;
    for (const auto& m : c.movements)
        ordered.push_back(&m);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](auto* a, auto* b) { return std::string(a->pszDate) < std::string(b->pszDate); });

    std::map<std::string, std::unique_ptr<CYearUnitInvestSerial>> single;
    std::map<std::string, int> index;
    CYearUnitMultiInvestSerial portfolio;
    for (const YieldRules::Movement* m : ordered)
    {
        auto& pSerial = single[m->pszInvestment];
        if (!pSerial)
        {
            pSerial = std::make_unique<CYearUnitInvestSerial>();
            index[m->pszInvestment] = portfolio.AddInvestSerial();
        }
        const Fed item = ToItem(*m);
        pSerial->AddItem(item.nType, item.date, item.dMoney);
        portfolio.AddItem(index[m->pszInvestment], item.nType, item.date, item.dMoney);
    }
    portfolio.ComputeYieldList();
    for (const YieldRules::Table& want : c.expected())
    {
        if (want.sName == YieldRules::kPortfolio)
        {
            ExpectTable(want, portfolio.m_vecYield, portfolio);
            continue;
        }
        CYearUnitInvestSerial& s = *single.at(want.sName);
        s.ComputeYieldList();
        ExpectTable(want, s.m_vecYield, s);
        // A member of the portfolio computes the same figures as the investment alone.
        const CInvestSerial& member = *portfolio.m_vecSerial[index.at(want.sName)];
        for (const CInvestSerial::YieldInfo* p : s.m_vecYield)
        {
            EXPECT_EQ(member.GetYieldInfo(p->nYear)->dEndMoney, p->dEndMoney);
            EXPECT_EQ(member.GetYieldOutcome(p->nYear), s.GetYieldOutcome(p->nYear));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EngineCases, EngineYieldRules, ::testing::ValuesIn(YieldRules::Cases()));

// The rate of a valuation period counts a withdrawal booked at the valuation's moment before it.
TEST(EngineYieldRules, PeriodRateCountsTheWithdrawalBeforeTheValuation)
{
    CYearUnitInvestSerial s;
    const std::vector<YieldRules::Case> cases = YieldRules::Cases();
    for (const YieldRules::Movement& m : cases[0].movements)
    {
        const Fed item = ToItem(m);
        s.AddItem(item.nType, item.date, item.dMoney);
    }
    s.ComputeYield();
    std::vector<double> rates;
    for (const auto& [t, item] : s.m_mapItem)
        if (item.nType == CInvestSerial::ProfitLoss)
            rates.push_back(item.dYield);
    ASSERT_EQ(rates.size(), 4u);
    // 105,000 on 30 November, 50,000 out and 56,000 left on 31 December: 106,000 / 105,000 over 31 days.
    EXPECT_NEAR(rates[1], std::pow(106000.0 / 105000, 365.0 / 31) - 1, 1e-9);
    EXPECT_NEAR(rates[2], std::pow(56500.0 / 56000, 365.0 / 31) - 1, 1e-9);
}

// The above-range cases are: their own solver finds the years' rates beyond 9,900 %.
TEST(EngineYieldRules, AboveRangeCasesLieAboveTheRange)
{
    EXPECT_GT(YieldRules::IndependentYearRate(0, {{10000, 361}}, 11000), 99.0);
    EXPECT_GT(YieldRules::IndependentYearRate(10000, {}, 10200 * std::pow(1.02, 364)), 99.0);
}

// One small holding with a period far faster than the rates shown (1,000 up 20 % in ten days) leaves the
// portfolio's years measurable: the period is solved on a wider bracket, so its values are values.
TEST(EngineYieldRules, AFastSmallHoldingLeavesThePortfolioMeasurable)
{
    CYearUnitMultiInvestSerial portfolio;
    const int nBig = portfolio.AddInvestSerial();
    const int nSmall = portfolio.AddInvestSerial();
    portfolio.AddItem(nBig, CInvestSerial::FirstInvest, COleDateTime(2021, 1, 1, 0, 0, 0), 100000);
    for (int y = 2021; y <= 2023; ++y)
        portfolio.AddItem(nBig, CInvestSerial::ProfitLoss, COleDateTime(y, 12, 31, 0, 0, 0), 5000);
    portfolio.AddItem(nSmall, CInvestSerial::FirstInvest, COleDateTime(2021, 3, 1, 0, 0, 0), 1000);
    portfolio.AddItem(nSmall, CInvestSerial::ProfitLoss, COleDateTime(2021, 3, 11, 0, 0, 0), 200);
    portfolio.AddItem(nSmall, CInvestSerial::ProfitLoss, COleDateTime(2023, 6, 30, 0, 0, 0), 100);
    portfolio.ComputeYieldList();
    const CInvestSerial& small = *portfolio.m_vecSerial[nSmall];
    ASSERT_EQ(portfolio.m_vecYield.GetSize(), 3);
    for (int y = 2021; y <= 2023; ++y)
    {
        SCOPED_TRACE(y);
        EXPECT_TRUE(small.IsEndMoneySound(y));
        EXPECT_EQ(portfolio.GetYieldOutcome(y), Outcome::Solved);
    }
    // The small holding's ten days: (1.2)^(365/10) − 1 a year.
    double dFast = 0;
    for (const auto& [t, item] : small.m_mapItem)
        if (item.nType == CInvestSerial::ProfitLoss && dFast == 0)
            dFast = item.dYield;
    EXPECT_NEAR(dFast, std::pow(1.2, 36.5) - 1, 1e-9 * std::pow(1.2, 36.5));
}
