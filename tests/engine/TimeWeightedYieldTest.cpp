// The time-weighted and the since-the-start yields against computations written here: each valuation
// period's growth found by a bisection of this file on the period's own factor, the periods chained by
// hand; the since-the-start rate by an XIRR of this file.

#include "engine/SinceStartYield.h"
#include "engine/TimeWeightedYield.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using Type = CInvestSerial::ItemType;
using Outcome = CInvestSerial::YieldOutcome;

struct CItem
{
    Type nType;
    double dTime;
    double dMoney;
};

void Fill(CInvestSerial& serial, const std::vector<CItem>& items)
{
    for (const CItem& item : items)
        ASSERT_TRUE(serial.AddItem(item.nType, item.dTime, item.dMoney));
    serial.ComputeYieldList();
}

// The growth factor g of a period of span 1 under which vStart·g + Σ f·g^(1 − τ) = vEnd, by bisection on g.
double PeriodFactor(double dStart, double dEnd, const std::vector<std::pair<double, double>>& flows)
{
    auto value = [&](double g)
    {
        double v = dStart * g;
        for (const auto& [tau, f] : flows)
            v += f * std::pow(g, 1.0 - tau);
        return v;
    };
    double lo = 0.0;
    double hi = 100.0;
    for (int i = 0; i < 200; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        (value(mid) > dEnd ? hi : lo) = mid;
    }
    return 0.5 * (lo + hi);
}

// The rate r under which Σ f·(1 + r)^(T − t) = vEnd.
double Xirr(const std::vector<std::pair<double, double>>& flows, double dEndTime, double dEnd)
{
    auto value = [&](double r)
    {
        double v = 0.0;
        for (const auto& [t, f] : flows)
            v += f * std::pow(1.0 + r, dEndTime - t);
        return v;
    };
    double lo = -0.99;
    double hi = 10.0;
    for (int i = 0; i < 200; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        (value(mid) > dEnd ? hi : lo) = mid;
    }
    return 0.5 * (lo + hi);
}

struct CTwrCase
{
    const char* pszName;
    std::vector<CItem> items;
    int nFirstYear;
    int nLastYear;
    // The expected yield of each year, written out from PeriodFactor and the chaining by hand.
    std::function<std::vector<double>()> expected;
    std::vector<Outcome> outcomes; // empty: every year Solved
};

std::vector<CTwrCase> TwrCases()
{
    return {
        {"NoFlowsChainsTheValuations",
         {{Type::FirstInvest, 2020.0, 1000},
          {Type::ProfitLoss, 2020.5, 100},
          {Type::ProfitLoss, 2021.0, -55}},
         // 2021 is projected at the last period's rate, 0.95 in half a year.
         2020,
         2021,
         [] {
             return std::vector<double>{1.1 * 0.95 - 1.0, 0.95 * 0.95 - 1.0};
         },
         {Outcome::Solved, Outcome::Solved}},
        {"FlowAtThePeriodEndBelongsToIt",
         // 900 put in at the moment of the first valuation: the first period grew 1000 → 1100, the second
         // 2000 → 2200, whatever money came in between.
         {{Type::FirstInvest, 2020.0, 1000},
          {Type::Increase, 2020.5, 900},
          {Type::ProfitLoss, 2020.5, 100},
          {Type::ProfitLoss, 2021.0, 200}},
         2020,
         2020,
         [] { return std::vector<double>{1.1 * 1.1 - 1.0}; },
         {}},
        {"FlowAtThePeriodStart",
         // 1000 in a day after the valuation: the second period has a flow at its very start.
         {{Type::FirstInvest, 2020.0, 1000},
          {Type::ProfitLoss, 2020.5, 100},
          {Type::Increase, 2020.5 + 1.0 / 365, 1000},
          {Type::ProfitLoss, 2021.0, 300}},
         2020,
         2020,
         []
         {
             const double span = 0.5;
             const double g2 = PeriodFactor(1100, 2400, {{(1.0 / 365) / span, 1000}});
             return std::vector<double>{1.1 * g2 - 1.0};
         },
         {}},
        {"SeveralFlowsInOnePeriod",
         {{Type::FirstInvest, 2020.0, 1000},
          {Type::Increase, 2020.25, 500},
          {Type::Decrease, 2020.5, 300},
          {Type::Increase, 2020.75, 800},
          {Type::ProfitLoss, 2021.0, 150}},
         2020,
         2020,
         [] {
             return std::vector<double>{PeriodFactor(1000, 2150, {{0.25, 500}, {0.5, -300}, {0.75, 800}}) -
                                        1.0};
         },
         {}},
        {"APeriodAcrossYearEndsSplitsAtItsOwnRate",
         // 1000 → 1210 over two years: 10 % a year in each year, the first held for half of it, the
         // last projected at the same rate.
         {{Type::FirstInvest, 2020.5, 1000}, {Type::ProfitLoss, 2022.5, 210}},
         2020,
         2022,
         [] {
             return std::vector<double>{0.1, 0.1, 0.1};
         },
         {}},
        {"AClosedHoldingIsMeasuredWhileHeld",
         // Sold for 1100 at 2020.75: nothing grew after the valuation; the year counts the 0.75 held.
         // 2021 holds nothing.
         {{Type::FirstInvest, 2020.0, 1000},
          {Type::ProfitLoss, 2020.5, 100},
          {Type::Decrease, 2020.75, 1100}},
         2020,
         2021,
         [] {
             return std::vector<double>{std::pow(1.1, 1.0 / 0.75) - 1.0, 0.0};
         },
         {Outcome::Solved, Outcome::NothingToMeasure}},
        {"ALossOfEverything",
         {{Type::FirstInvest, 2020.0, 1000}, {Type::ProfitLoss, 2020.5, -1000}},
         2020,
         2020,
         [] { return std::vector<double>{-1.0}; },
         {}},
        {"MoneyAfterAClosingWithNoValuationHasNoRate",
         {{Type::FirstInvest, 2019.0, 1000},
          {Type::ProfitLoss, 2019.5, 100},
          {Type::Decrease, 2019.75, 1100},
          {Type::Increase, 2020.5, 500}},
         2019,
         2020,
         [] {
             return std::vector<double>{std::pow(1.1, 1.0 / 0.75) - 1.0, 0.0};
         },
         {Outcome::Solved, Outcome::NotComputable}},
    };
}

class TimeWeightedYieldCases : public testing::TestWithParam<CTwrCase>
{
};

TEST_P(TimeWeightedYieldCases, EachYearChainsItsPeriods)
{
    const CTwrCase& c = GetParam();
    CInvestSerial serial;
    Fill(serial, c.items);
    CTimeWeightedYield twr;
    twr.AddMember(serial);
    const std::vector<CTimeWeightedYield::CYearYield> years = twr.ComputeYears(c.nFirstYear, c.nLastYear);
    const std::vector<double> expected = c.expected();
    ASSERT_EQ(years.size(), expected.size());
    for (std::size_t i = 0; i < years.size(); ++i)
    {
        SCOPED_TRACE(years[i].nYear);
        EXPECT_EQ(years[i].nYear, c.nFirstYear + static_cast<int>(i));
        const Outcome want = c.outcomes.empty() ? Outcome::Solved : c.outcomes[i];
        EXPECT_EQ(years[i].outcome, want);
        if (want == Outcome::Solved)
        {
            EXPECT_NEAR(years[i].dYield, expected[i], 1e-9);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Histories, TimeWeightedYieldCases, testing::ValuesIn(TwrCases()),
                         [](const testing::TestParamInfo<CTwrCase>& param) { return param.param.pszName; });

TEST(TimeWeightedYield, APortfolioChainsTheSumOfItsMembersValues)
{
    // A grows 10 % a year from 2020.0, B 15 % over its half year from 2020.5; B's money is no return.
    CInvestSerial a;
    Fill(a, {{Type::FirstInvest, 2020.0, 1000}, {Type::ProfitLoss, 2021.0, 100}});
    CInvestSerial b;
    Fill(b, {{Type::FirstInvest, 2020.5, 1000}, {Type::ProfitLoss, 2021.0, 150}});
    CTimeWeightedYield twr;
    twr.AddMember(a);
    twr.AddMember(b);
    const auto years = twr.ComputeYears(2020, 2020);
    ASSERT_EQ(years.size(), 1u);
    const double aMid = 1000 * std::sqrt(1.1);
    const double expected = (aMid / 1000) * ((1100.0 + 1150.0) / (aMid + 1000.0)) - 1.0;
    EXPECT_EQ(years[0].outcome, Outcome::Solved);
    EXPECT_NEAR(years[0].dYield, expected, 1e-9);
}

TEST(TimeWeightedYield, SinceTheStartTakesTheBooksAfterTheLastValuation)
{
    // 10 % in the first year, 5 % in the second; in 2022 no valuation: the books stand at 1155 + 500.
    CInvestSerial serial;
    Fill(serial, {{Type::FirstInvest, 2020.0, 1000},
                  {Type::ProfitLoss, 2021.0, 100},
                  {Type::ProfitLoss, 2022.0, 55},
                  {Type::Increase, 2022.5, 500}});
    CTimeWeightedYield twr;
    twr.AddMember(serial);
    const CTimeWeightedYield::CSpanYield since = twr.ComputeSinceStart(2023.0);
    EXPECT_EQ(since.outcome, Outcome::Solved);
    EXPECT_DOUBLE_EQ(since.dBeginTime, 2020.0);
    EXPECT_DOUBLE_EQ(since.dEndTime, 2023.0);
    EXPECT_NEAR(since.dYield, std::pow(1.1 * 1.05, 1.0 / 3.0) - 1.0, 1e-9);

    // Closed by a sale of everything: measured up to the sale only.
    CInvestSerial closed;
    Fill(
        closed,
        {{Type::FirstInvest, 2020.0, 1000}, {Type::ProfitLoss, 2021.0, 100}, {Type::Decrease, 2021.5, 1100}});
    CTimeWeightedYield twrClosed;
    twrClosed.AddMember(closed);
    const CTimeWeightedYield::CSpanYield sold = twrClosed.ComputeSinceStart(2025.0);
    EXPECT_DOUBLE_EQ(sold.dEndTime, 2021.5);
    EXPECT_NEAR(sold.dYield, std::pow(1.1, 1.0 / 1.5) - 1.0, 1e-9);
}

// A portfolio of the case histories and of generated ones with thousands of moments among them: a
// holding closed and opened again, movements after the end asked for (and after the last year's end).
std::vector<std::unique_ptr<CInvestSerial>> ManyHistories()
{
    std::vector<std::unique_ptr<CInvestSerial>> members;
    for (const CTwrCase& c : TwrCases())
    {
        members.push_back(std::make_unique<CInvestSerial>());
        Fill(*members.back(), c.items);
    }
    std::uint32_t nSeed = 12345;
    auto next = [&nSeed](int nBelow)
    {
        nSeed = nSeed * 1103515245u + 12345u;
        return static_cast<int>((nSeed >> 8) % static_cast<std::uint32_t>(nBelow));
    };
    for (int m = 0; m < 40; ++m)
    {
        std::vector<CItem> items;
        double dTime = 2010.0 + m * 0.07;
        double dValue = 1000.0 + 100.0 * m;
        items.push_back({Type::FirstInvest, dTime, dValue});
        while (dTime < 2022.5)
        {
            dTime += (1 + next(30)) / 365.0;
            const int nKind = next(10);
            if (dValue <= 0.0)
            {
                dValue = 500.0;
                items.push_back({Type::Increase, dTime, dValue});
            }
            else if (nKind < 4)
            {
                const double dGain = std::round(dValue * (next(200) - 90) / 1000.0);
                items.push_back({Type::ProfitLoss, dTime, dGain});
                dValue += dGain;
            }
            else if (nKind < 7)
            {
                items.push_back({Type::Increase, dTime, 100.0 + next(900)});
                dValue += items.back().dMoney;
            }
            else if (nKind < 9 || m % 5 != 0)
            {
                const double dOut = std::round(dValue * next(30) / 100.0);
                if (dOut > 0.0)
                {
                    items.push_back({Type::Decrease, dTime, dOut});
                    dValue -= dOut;
                }
            }
            else
            {
                items.push_back({Type::Decrease, dTime, dValue}); // everything
                dValue = 0.0;
            }
        }
        members.push_back(std::make_unique<CInvestSerial>());
        Fill(*members.back(), items);
    }
    return members;
}

void ExpectSame(const CTimeWeightedYield::CSpanYield& a, const CTimeWeightedYield::CSpanYield& b)
{
    EXPECT_EQ(a.outcome, b.outcome);
    EXPECT_EQ(a.dYield, b.dYield);
    EXPECT_EQ(a.dBeginTime, b.dBeginTime);
    EXPECT_EQ(a.dEndTime, b.dEndTime);
}

void ExpectSame(const std::vector<CTimeWeightedYield::CYearYield>& a,
                const std::vector<CTimeWeightedYield::CYearYield>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        SCOPED_TRACE(a[i].nYear);
        EXPECT_EQ(a[i].nYear, b[i].nYear);
        EXPECT_EQ(a[i].outcome, b[i].outcome);
        EXPECT_EQ(a[i].dYield, b[i].dYield); // to the last bit
    }
}

TEST(TimeWeightedYield, TheFiguresAreTheSameForAnyNumberOfWorkers)
{
    const std::vector<std::unique_ptr<CInvestSerial>> members = ManyHistories();
    CTimeWeightedYield twr;
    for (const auto& pMember : members)
        twr.AddMember(*pMember);
    // The end asked for inside a year, with movements after it; the last year ends after both.
    for (const double dEnd : {2021.6, 2023.0})
    {
        SCOPED_TRACE(dEnd);
        const CTimeWeightedYield::CFigures one = twr.Compute(2010, 2022, dEnd, 1);
        ASSERT_EQ(one.years.size(), 13u);
        EXPECT_EQ(one.since.outcome, Outcome::Solved);
        int nSolved = 0;
        for (const CTimeWeightedYield::CYearYield& year : one.years)
            nSolved += year.outcome == Outcome::Solved ? 1 : 0;
        EXPECT_GT(nSolved, 10);
        for (const int nJobs : {2, 3, 8})
        {
            SCOPED_TRACE(nJobs);
            const CTimeWeightedYield::CFigures many = twr.Compute(2010, 2022, dEnd, nJobs);
            ExpectSame(many.years, one.years);
            ExpectSame(many.since, one.since);
            // Each alone, its paths built for it only, gives the same as both from shared walks.
            ExpectSame(twr.ComputeYears(2010, 2022, nJobs), one.years);
            ExpectSame(twr.ComputeSinceStart(dEnd, nJobs), one.since);
        }
    }
}

TEST(SinceStartYield, AgreesWithAnXirrAndSumsTheMoney)
{
    CInvestSerial serial;
    Fill(serial, {{Type::FirstInvest, 2020.0, 1000},
                  {Type::Increase, 2020.5, 500},
                  {Type::ProfitLoss, 2021.0, 300},
                  {Type::Decrease, 2021.25, 200},
                  {Type::ProfitLoss, 2021.75, -40}});
    // Today, 2022.0, the books say 1560; a later movement is left out.
    const CSinceStartFigures f = ComputeSinceStartFigures({&serial}, 2022.0, 1560.0);
    EXPECT_DOUBLE_EQ(f.dMoneyIn, 1500.0);
    EXPECT_DOUBLE_EQ(f.dMoneyOut, 200.0);
    EXPECT_DOUBLE_EQ(f.dGain, 200.0 + 1560.0 - 1500.0);
    EXPECT_EQ(f.returnOutcome, Outcome::Solved);
    EXPECT_NEAR(f.dReturn, 260.0 / 1500.0, 1e-12);
    EXPECT_EQ(f.yieldOutcome, Outcome::Solved);
    EXPECT_FALSE(f.bClosed);
    EXPECT_NEAR(f.dYield, Xirr({{2020.0, 1000}, {2020.5, 500}, {2021.25, -200}}, 2022.0, 1560.0), 1e-9);
}

TEST(SinceStartYield, ACloseEndsAtTheSaleAndNothingHeldHasNoRate)
{
    CInvestSerial sold;
    Fill(
        sold,
        {{Type::FirstInvest, 2020.0, 1000}, {Type::ProfitLoss, 2021.0, 100}, {Type::Decrease, 2021.5, 1100}});
    const CSinceStartFigures f = ComputeSinceStartFigures({&sold}, 2025.0, 0.0);
    EXPECT_TRUE(f.bClosed);
    EXPECT_DOUBLE_EQ(f.dEndTime, 2021.5);
    EXPECT_DOUBLE_EQ(f.dGain, 100.0);
    EXPECT_NEAR(f.dYield, Xirr({{2020.0, 1000}, {2021.5, -1100}}, 2021.5, 0.0), 1e-9);
    EXPECT_NEAR(f.dYield, std::pow(1.1, 1.0 / 1.5) - 1.0, 1e-9);

    // Bought today: no time to measure a rate over.
    CInvestSerial today;
    Fill(today, {{Type::FirstInvest, 2025.0, 1000}});
    const CSinceStartFigures g = ComputeSinceStartFigures({&today}, 2025.0, 1000.0);
    EXPECT_EQ(g.yieldOutcome, Outcome::NothingToMeasure);
    EXPECT_EQ(g.returnOutcome, Outcome::Solved);
    EXPECT_DOUBLE_EQ(g.dReturn, 0.0);

    // Nothing at all.
    const CSinceStartFigures none = ComputeSinceStartFigures({}, 2025.0, 0.0);
    EXPECT_EQ(none.yieldOutcome, Outcome::NothingToMeasure);
    EXPECT_EQ(none.returnOutcome, Outcome::NothingToMeasure);
}
} // namespace
