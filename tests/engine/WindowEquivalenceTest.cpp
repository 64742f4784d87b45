// The engine sums only the changes inside each window, found by binary search on the time-ordered
// changes. These tests hold the public arithmetic to a plain walk of it, written here as directly as it
// reads: every change tested at every step, in array order. Results must agree bit for bit. The series'
// own growth (a logarithm per rate, an exponential per change) is held to the public power function.

#include "engine/ComputeWindow.h"
#include "engine/InvestCompute.h"
#include "engine/InvestSerial.h"
#include "engine/MultiInvestSerial.h"
#include "EngineTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <cmath>
#include <random>
#include <vector>

using EngineTest::Bits;
using EngineTest::CChanges;

namespace
{
struct Change
{
    double dMoney;
    double dTime;
};

struct Item
{
    int nType;
    double dTime;
    double dMoney;
};

struct Record
{
    int nYear;
    double dBegin, dEnd, dYield;
};

// ---- The plain walk: growth and bisection ----

// Which changes a call counts: begin <= t < end, or, for a valuation period, begin <= t <= end.
enum class End
{
    Open,
    Closed
};

double RefTimeMoney(double b, double bt, double et, double r, const std::vector<Change>& changes,
                    End end = End::Open)
{
    double v = b * std::pow(1.0 + r, et - bt);
    for (const Change& c : changes)
        if (bt <= c.dTime && (c.dTime < et || (end == End::Closed && c.dTime == et)))
            v += c.dMoney * std::pow(1.0 + r, et - c.dTime);
    return v;
}

struct Solve
{
    double dRate;
    double dDiff; // the value at the rate minus the end money
};

Solve RefSolve(double b, double e, double bt, double et, const std::vector<Change>& changes,
               End end = End::Open)
{
    double lo = -1.0, hi = 99.0, prev = 0.0;
    for (int n = 0;; ++n)
    {
        double mid = lo + (hi - lo) * 0.5;
        double diff = RefTimeMoney(b, bt, et, mid, changes, end) - e;
        if (diff == 0.0 || std::isnan(diff))
            return {mid, diff};
        if (n > 0 && diff == prev)
            return {mid, diff};
        if (diff > 0)
            hi = mid;
        else
            lo = mid;
        prev = diff;
    }
}

double RefYield(double b, double e, double bt, double et, const std::vector<Change>& changes)
{
    return RefSolve(b, e, bt, et, changes).dRate;
}

} // namespace

TEST(EngineWindow, ComputeYieldOnRandomArraysSortedOrNot)
{
    std::mt19937_64 rng(20240601);
    std::uniform_real_distribution<double> time(0.0, 10.0);
    std::uniform_real_distribution<double> money(-500.0, 3000.0);
    for (int round = 0; round < 300; ++round)
    {
        const int n = static_cast<int>(rng() % 60);
        std::vector<Change> changes;
        for (int i = 0; i < n; ++i)
            changes.push_back(
                {money(rng), std::round(time(rng) * 4) / 4}); // quarter steps: ties at the bounds
        if (round % 2 == 0)
            std::stable_sort(changes.begin(), changes.end(),
                             [](const Change& a, const Change& b) { return a.dTime < b.dTime; });
        CChanges array;
        for (const Change& c : changes)
            array.Add(c.dMoney, c.dTime);
        const double bt = std::round(time(rng) * 4) / 4;
        const double et = bt + std::round(time(rng) * 4) / 4;
        const double b = std::abs(money(rng));
        const double e = b + std::abs(money(rng)) * 2;
        ASSERT_EQ(Bits(InvestCompute::ComputeYield(b, e, bt, et, array.Get())),
                  Bits(RefYield(b, e, bt, et, changes)))
            << "round " << round;
        const double r = RefYield(b, e, bt, et, changes);
        ASSERT_EQ(Bits(InvestCompute::ComputeTimeMoney(b, bt, et, r, array.Get())),
                  Bits(RefTimeMoney(b, bt, et, r, changes)));
    }
}

// The series' growth moves no figure a reader sees: on random periods (money in and out, rates from −90 %
// to several hundred per cent) its rates and values stay within 1e-12 of the power function's, relative
// to the growth factor and to the money involved.
TEST(EngineWindow, SeriesGrowthAgreesWithThePowerFunction)
{
    using namespace InvestEngineDetail;
    std::mt19937_64 rng(27);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double dWorstRate = 0.0;
    double dWorstValue = 0.0;
    for (int round = 0; round < 2000; ++round)
    {
        const double bt = 2000 + std::floor(unit(rng) * 20);
        const double et = bt + 1.0 / 365 + unit(rng) * 3;
        CChanges array;
        double dIn = 0.0;
        const int n = static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i)
        {
            const double t = bt + (et - bt) * std::floor(unit(rng) * 366) / 366;
            const double m = std::round((unit(rng) < 0.8 ? 1 : -0.3) * unit(rng) * 1e6) / 100;
            array.Add(m, t);
            dIn += std::abs(m);
        }
        const double b = std::round(unit(rng) * 1e7) / 100;
        const double e = (b + dIn) * (0.1 + unit(rng) * 3);
        const ChangeSpan span = MakeCheckedSpan(array.Get());
        const YieldSolve power = SolveYield(b, e, bt, et, span, Window::ThroughEnd, Growth::Power);
        const YieldSolve fast = SolveYield(b, e, bt, et, span, Window::ThroughEnd, Growth::LogExp);
        if (!IsSolved(power))
            continue;
        ASSERT_TRUE(IsSolved(fast)) << round;
        dWorstRate = std::max(dWorstRate, std::abs(fast.dRate - power.dRate) / (1 + power.dRate));
        const double vPower = TimeMoney(b, bt, et, power.dRate, span, Window::ThroughEnd, Growth::Power);
        const double vFast = TimeMoney(b, bt, et, power.dRate, span, Window::ThroughEnd, Growth::LogExp);
        dWorstValue = std::max(dWorstValue, std::abs(vFast - vPower) / (b + dIn));
    }
    EXPECT_LT(dWorstRate, 1e-12);
    EXPECT_LT(dWorstValue, 1e-12);
    RecordProperty("worst_rate_difference", std::to_string(dWorstRate));
    RecordProperty("worst_value_difference", std::to_string(dWorstValue));
    std::printf("largest differences: rate %.3g, value %.3g\n", dWorstRate, dWorstValue);
}
