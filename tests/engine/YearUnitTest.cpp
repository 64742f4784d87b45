/*
 * Checks how a calendar date becomes the fractional year under which an item is stored, first for
 * one series and then for a multi-series that converts dates on behalf of its members. The tests
 * add items by date, then read the stored time, the first year and the computed yields straight
 * from the objects' members. Exact results are compared through Bits, so a rounding difference in
 * the conversion fails. The later tests cover refused items, copying and invalid dates.
 */
#include "engine/YearUnitInvestSerial.h"
#include "engine/YearUnitMultiInvestSerial.h"
#include "EngineTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using EngineTest::Bits;

namespace
{
COleDateTime Date(int y, int m, int d)
{
    return COleDateTime(y, m, d, 0, 0, 0);
}
// The series must hold exactly one item, since the first entry is read whatever the count. The
// check is an EXPECT because an ASSERT cannot stand in a function that returns a value.
double OnlyTime(const CInvestSerial& s)
{
    EXPECT_EQ(s.m_mapItem.size(), 1u);
    return s.m_mapItem.begin()->second.dTime;
}
} // namespace

struct DateCase
{
    int y, m, d;
    double expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DateCase.
void PrintTo(const DateCase& c, std::ostream* os)
{
    *os << c.y << "-" << c.m << "-" << c.d;
}

class EngineYearUnitTime : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(EngineYearUnitTime, Conversion)
{
    const DateCase& c = GetParam();
    CYearUnitInvestSerial s;
    s.AddItem(CInvestSerial::FirstInvest, Date(c.y, c.m, c.d), 100);
    EXPECT_EQ(Bits(OnlyTime(s)), Bits(c.expected)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(s.m_nFirstYear, c.y);
}

// A date is the end of its day: day n of a year of N days is year + n / N. 31 December is the year's end,
// whole; in a leap year each day is 1/366, so that 30 and 31 December differ.
INSTANTIATE_TEST_SUITE_P(
    EngineDates, EngineYearUnitTime,
    ::testing::Values(DateCase{2005, 1, 1, 2005 + 1.0 / 365}, DateCase{2004, 3, 15, 2004 + 75.0 / 366},
                      DateCase{2005, 12, 31, 2006.0}, DateCase{2004, 12, 30, 2004 + 365.0 / 366},
                      DateCase{2004, 12, 31, 2005.0}, DateCase{2004, 2, 29, 2004 + 60.0 / 366},
                      DateCase{2005, 3, 1, 2005 + 60.0 / 365}, DateCase{2000, 12, 31, 2001.0},
                      DateCase{1900, 3, 1, 1900 + 60.0 / 365}));

// Every date has a moment of its own, later than the day before, and a year is 1.0 long whatever its days.
TEST(EngineYearUnit, EveryDayItsOwnMoment)
{
    // Day 1 of the loop is 1 January 2000 and day 1098 is 2 January 2003, so the walk crosses
    // three year ends, the first of them in a leap year.
    const double dStart = COleDateTime(1999, 12, 31, 0, 0, 0).m_dt;
    CYearUnitInvestSerial s;
    double dPrev = 0.0;
    for (int i = 1; i <= 3 * 366; ++i)
    {
        const COleDateTime day(dStart + i);
        // A second first investment would be refused, so each day needs an empty series.
        s = CYearUnitInvestSerial();
        s.AddItem(CInvestSerial::FirstInvest, day, 1);
        const double t = OnlyTime(s);
        ASSERT_GT(t, dPrev) << day.GetYear() << "-" << day.GetMonth() << "-" << day.GetDay();
        if (day.GetMonth() == 12 && day.GetDay() == 31)
        {
            EXPECT_EQ(t, day.GetYear() + 1.0);
        }
        dPrev = t;
    }
}

TEST(EngineYearUnit, FirstYearFollowsTheAcceptedFirstInvestment)
{
    CYearUnitInvestSerial s;
    EXPECT_EQ(s.m_nFirstYear, 2000);
    s.AddItem(CInvestSerial::Increase, Date(2003, 6, 1), 5);
    EXPECT_EQ(s.m_nFirstYear, 2000) << "only a first investment sets it";
    s.AddItem(CInvestSerial::FirstInvest, Date(2004, 3, 15), 1000);
    EXPECT_EQ(s.m_nFirstYear, 2004);
    // 15 March 2004 is day 31 + 29 + 15 = 75. The count inside OnlyTime also shows that the
    // earlier Increase was not stored.
    EXPECT_EQ(Bits(OnlyTime(s)), Bits(2004 + 75.0 / 366));
    s.AddItem(CInvestSerial::FirstInvest, Date(2006, 1, 1), 1000);
    EXPECT_EQ(s.m_nFirstYear, 2004) << "a refused second first investment changes nothing";
    s.AddItem(CInvestSerial::ProfitLoss, Date(2004, 3, 14), 1); // refused: before the first
    EXPECT_EQ(s.m_mapItem.size(), 1u);
    s.AddItem(CInvestSerial::ProfitLoss, Date(2005, 3, 15), 100);
    s.ComputeYieldList();
    ASSERT_EQ(s.GetYieldCount(), 2);
    EXPECT_EQ(s.m_vecYield[0]->nYear, 2004);
}

TEST(EngineYearUnit, CopiesKeepTheFirstYearAndOwnTheirItems)
{
    auto original = std::make_unique<CYearUnitInvestSerial>();
    original->AddItem(CInvestSerial::FirstInvest, Date(2010, 7, 1), 1000);
    original->AddItem(CInvestSerial::ProfitLoss, Date(2011, 7, 1), 50);
    original->ComputeYieldList();
    CYearUnitInvestSerial copy(*original);
    CYearUnitInvestSerial assigned;
    assigned = *original;
    // The source goes before the copies are read, so a copy that still pointed into it would not
    // pass unnoticed under a memory checker.
    original.reset();
    for (const CYearUnitInvestSerial* p : {&copy, &assigned})
    {
        EXPECT_EQ(p->m_nFirstYear, 2010);
        EXPECT_EQ(p->m_mapItem.size(), 2u);
        ASSERT_EQ(p->GetYieldCount(), 2);
        // 1 July is day 182 in both years, so the money is held for exactly 1.0 year and 50 on
        // 1000 is 5 %.
        EXPECT_NEAR(p->GetLastYieldInfo()->dYield, 0.05, 1e-12);
    }
    // Destroyed through the base class, as the multi-series does.
    std::unique_ptr<CInvestSerial> base = std::make_unique<CYearUnitInvestSerial>(copy);
    EXPECT_EQ(base->GetYieldCount(), 2);
}

TEST(EngineYearUnit, MultiConvertsDatesForPlainMembers)
{
    CYearUnitMultiInvestSerial m;
    const int a = m.AddInvestSerial();
    const int b = m.AddInvestSerial();
    m.AddItem(a, CInvestSerial::FirstInvest, Date(2004, 12, 31), 1000);
    m.AddItem(b, CInvestSerial::FirstInvest, Date(2005, 1, 1), 500);
    m.AddItem(b, CInvestSerial::FirstInvest, Date(2006, 1, 1), 1); // refused, dropped
    EXPECT_EQ(Bits(OnlyTime(*m.m_vecSerial[a])), Bits(2005.0));
    EXPECT_EQ(Bits(OnlyTime(*m.m_vecSerial[b])), Bits(2005 + 1.0 / 365));

    // Copied before any yields exist, so the copy has to compute them from its own items.
    CYearUnitMultiInvestSerial copy(m);
    m.ComputeYieldList();
    copy.ComputeYieldList();
    ASSERT_EQ(copy.m_vecYield.GetSize(), 2);
    // 1000 + 500; had the refused second investment counted, this would be 1501.
    EXPECT_EQ(copy.m_vecYield[1]->dEndMoney, 1500);
    CYearUnitMultiInvestSerial assigned;
    assigned = copy;
    EXPECT_EQ(assigned.m_vecYield[1]->dEndMoney, 1500);
    // Different pointers show that assignment made yield entries of its own.
    EXPECT_NE(assigned.m_vecYield[1], copy.m_vecYield[1]);
}

TEST(EngineYearUnit, InvalidDatesAreDropped)
{
    const COleDateTime impossible(2005, 2, 30, 0, 0, 0);
    // The rest of the test means something only if the date type itself marks 30 February as
    // invalid.
    ASSERT_EQ(impossible.GetStatus(), COleDateTime::invalid);
    CYearUnitInvestSerial s;
    s.AddItem(CInvestSerial::FirstInvest, impossible, 1000);
    EXPECT_TRUE(s.m_mapItem.empty());
    // The flag must stay clear, or the valid first investment below would be refused as a second
    // one.
    EXPECT_FALSE(s.m_bHasFirst);
    EXPECT_EQ(s.m_nFirstYear, 2000);
    s.AddItem(CInvestSerial::FirstInvest, Date(2005, 3, 1), 1000);
    s.AddItem(CInvestSerial::ProfitLoss, impossible, 50);
    EXPECT_EQ(s.m_mapItem.size(), 1u);

    CYearUnitMultiInvestSerial m;
    m.AddInvestSerial();
    m.AddItem(0, CInvestSerial::FirstInvest, impossible, 1000);
    EXPECT_TRUE(m.m_vecSerial[0]->m_mapItem.empty());
}
