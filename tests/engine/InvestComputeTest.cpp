/*
 * Pins the compound growth arithmetic: money grows by (1 + rate) to the power of the time held,
 * dated changes join it for the rest of the window, and ComputeYield searches for the rate that
 * turns the begin money into the end money. Expected values are built with std::pow in the same
 * order of operations, so many checks can ask for equality rather than closeness. The yield table
 * also fixes what the bisection returns when no rate fits, so its bounds, its midpoints and its
 * stopping rule are part of the tested behaviour.
 */
#include "engine/InvestCompute.h"
#include "EngineTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

using EngineTest::Bits;
using EngineTest::CChanges;
using EngineTest::Ulps;

TEST(EngineCompute, EndMoney)
{
    EXPECT_DOUBLE_EQ(InvestCompute::ComputeEndMoney(100, 2, 0.1), 121.0);
    // Any base to the power 0 is exactly 1, so the money must come back unchanged, without
    // rounding.
    EXPECT_EQ(InvestCompute::ComputeEndMoney(1234.56, 0, 0.37), 1234.56);
    // A rate of -1 makes the base 0, and 0 to the power 0.5 is 0: everything is lost after any
    // positive time.
    EXPECT_EQ(InvestCompute::ComputeEndMoney(100, 0.5, -1.0), 0.0);
    EXPECT_EQ(InvestCompute::ComputeEndMoney(100, 3, 0.0), 100.0);
    EXPECT_EQ(InvestCompute::ComputeEndMoney(100, 2, 0.1), 100 * std::pow(1.1, 2.0));
}

TEST(EngineCompute, TimeMoneyWithoutChangesIsEndMoney)
{
    // A null list and an empty one both mean no changes. The times are chosen so that 3.75 - 2.0
    // is exactly 1.75, which lets the results be compared for equality.
    CChanges empty;
    const double expected = InvestCompute::ComputeEndMoney(500, 1.75, 0.08);
    EXPECT_EQ(InvestCompute::ComputeTimeMoney(500, 2.0, 3.75, 0.08, nullptr), expected);
    EXPECT_EQ(InvestCompute::ComputeTimeMoney(500, 2.0, 3.75, 0.08, empty.Get()), expected);
}

// The window is [begin, end): a change at the begin grows over the whole span, one at the end counts not.
TEST(EngineCompute, TimeMoneyWindowRule)
{
    struct Case
    {
        const char* what;
        double dChangeTime;
        double expected;
    };
    const double r = 0.1;
    // 100 grows over the full two years from 1.0 to 3.0 in each case. The 50 grows for what is
    // left of the window: two years from 1.0, half a year from 2.5, and nothing is added for a
    // change outside it.
    const Case cases[] = {
        {"at the begin time", 1.0, 100 * std::pow(1.1, 2.0) + 50 * std::pow(1.1, 2.0)},
        {"inside", 2.5, 100 * std::pow(1.1, 2.0) + 50 * std::pow(1.1, 0.5)},
        {"at the end time", 3.0, 100 * std::pow(1.1, 2.0)},
        {"before the begin", 0.5, 100 * std::pow(1.1, 2.0)},
        {"after the end", 3.5, 100 * std::pow(1.1, 2.0)},
    };
    for (const Case& c : cases)
    {
        CChanges changes{{50, c.dChangeTime}};
        EXPECT_EQ(InvestCompute::ComputeTimeMoney(100, 1.0, 3.0, r, changes.Get()), c.expected) << c.what;
    }
}

TEST(EngineCompute, TimeMoneySumsInArrayOrder)
{
    // Doubles near 1e16 lie 2 apart, so 1e16 + 1.0 rounds back to 1e16 and the sum in array order
    // ends at 0. Adding the two large amounts first would leave 1, so sorting or regrouping the
    // changes shows up here. Rate 0 keeps the growth factors at 1.
    CChanges changes{{1e16, 0.5}, {1.0, 0.5}, {-1e16, 0.5}};
    double expected = InvestCompute::ComputeEndMoney(0, 1, 0);
    expected += 1e16;
    expected += 1.0;
    expected += -1e16;
    EXPECT_EQ(InvestCompute::ComputeTimeMoney(0, 0, 1, 0, changes.Get()), expected);
}

// One row of the bisection table; the money and times are passed to ComputeYield in the order they
// are declared.
struct YieldCase
{
    const char* what;
    double dBegin, dEnd, dBeginTime, dEndTime;
    std::vector<InvestCompute::ChangeInfo> changes;
    double expected;
    std::int64_t nMaxUlps; // 0: bit for bit
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name when a
// test fails.
void PrintTo(const YieldCase& c, std::ostream* os)
{
    *os << c.what;
}

class EngineComputeYield : public ::testing::TestWithParam<YieldCase>
{
};

TEST_P(EngineComputeYield, Bisection)
{
    const YieldCase& c = GetParam();
    CChanges changes;
    for (const auto& ch : c.changes)
        changes.Add(ch.dMoney, ch.dTime);
    const double r = InvestCompute::ComputeYield(c.dBegin, c.dEnd, c.dBeginTime, c.dEndTime, changes.Get());
    if (c.nMaxUlps == 0)
        EXPECT_EQ(Bits(r), Bits(c.expected)) << r;
    else
        EXPECT_LE(Ulps(r, c.expected), c.nMaxUlps) << r;
    // The search starts from the interval -1 to 99 and may not leave it, whatever the money asks
    // for.
    EXPECT_GE(r, -1.0);
    EXPECT_LE(r, 99.0);
}

// The first midpoint of -1 to 99 is 49, returned when the difference there is already 0. If the
// value misses by the same amount at any rate, the search stops at the second midpoint: 74 when
// the value is too small, 24 when it is too large. A zero span is such a case, since growth to the
// power 0 is 1. With one change half way, 1000 · (1 + r)^0.5 = 1100 gives 1 + r = 1.21.
INSTANTIATE_TEST_SUITE_P(
    EngineCases, EngineComputeYield,
    ::testing::Values(YieldCase{"ten per cent", 100, 110, 0, 1, {}, 0.1, 2},
                      YieldCase{"nothing at all: first difference 0", 0, 0, 0, 1, {}, 49.0, 0},
                      YieldCase{"constant difference below: second midpoint", 0, 50, 0, 1, {}, 74.0, 0},
                      YieldCase{"constant difference above: second midpoint", 0, -50, 0, 1, {}, 24.0, 0},
                      YieldCase{"zero span, equal money", 100, 100, 2, 2, {}, 49.0, 0},
                      YieldCase{"zero span, begin smaller", 100, 200, 2, 2, {}, 74.0, 0},
                      YieldCase{"zero span, begin larger", 200, 100, 2, 2, {}, 24.0, 0},
                      YieldCase{"growth beyond the upper bound", 1, 101, 0, 1, {}, 99.0, 8},
                      YieldCase{"total loss reaches -1 exactly", 100, 0, 0, 1, {}, -1.0, 0},
                      YieldCase{"one change half way", 0, 1100, 0, 1, {{1000, 0.5}}, 0.21, 16},
                      YieldCase{"change at the end time is ignored", 0, 50, 0, 1, {{1000, 1.0}}, 74.0, 0},
                      YieldCase{"change before the window is ignored", 100, 110, 1, 2, {{1000, 0.5}}, 0.1, 2},
                      YieldCase{"negative rate", 1000, 900, 0, 1, {}, -0.1, 8}));

TEST(EngineCompute, FourArgumentFormIsBeginTimeZero)
{
    CChanges changes{{300, 0.25}, {-50, 0.75}, {20, 1.5}};
    // Each longer span takes in one more change: none at 0.0, then those at 0.25, 0.75 and 1.5.
    // The zero span is compared too.
    for (double t : {0.0, 0.5, 1.0, 2.0})
        EXPECT_EQ(Bits(InvestCompute::ComputeYield(1000, 1400, t, changes.Get())),
                  Bits(InvestCompute::ComputeYield(1000, 1400, 0.0, t, changes.Get())))
            << t;
}

TEST(EngineCompute, YieldSolvesTheTimeMoney)
{
    CChanges changes{{500, 0.2}, {-200, 0.6}, {250, 0.9}};
    const double r = InvestCompute::ComputeYield(1000, 1800, 0, 1, changes.Get());
    // Putting the solved rate back into the forward calculation must return the end money, which
    // checks both functions against each other with changes of either sign.
    EXPECT_NEAR(InvestCompute::ComputeTimeMoney(1000, 0, 1, r, changes.Get()), 1800, 1e-9);
}

TEST(EngineCompute, NaNEndsTheBisectionAtOnce)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Ordered comparisons with NaN are false, so the search cannot choose a half. It must still
    // end, and it gives its first midpoint, 49, not a NaN.
    EXPECT_EQ(InvestCompute::ComputeYield(nan, 100, 0, 1, nullptr), 49.0);
}
