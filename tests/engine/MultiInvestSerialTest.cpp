/*
 * Tests the portfolio that CMultiInvestSerial forms from several series: items go to a member by
 * its index, and ComputeYieldList computes the members and then one total record per year. The
 * expected totals are built from the members' own records, and the yields are checked against
 * InvestCompute on each year's combined changes. The portfolio step can also run alone through
 * ComputePortfolioYieldList, but then the members must have been computed beforehand.
 */
#include "engine/MultiInvestSerial.h"
#include "engine/InvestCompute.h"
#include "EngineTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using EngineTest::Bits;
using EngineTest::CChanges;

namespace
{
constexpr auto F = CInvestSerial::FirstInvest;
constexpr auto P = CInvestSerial::ProfitLoss;
constexpr auto I = CInvestSerial::Increase;
constexpr auto D = CInvestSerial::Decrease;

// A: records 2003 to 2005; B: records 2005 to 2007, so that they overlap in one year.
void AddTwoSeries(CMultiInvestSerial& m)
{
    // AddInvestSerial returns the index of the new member, which the AddItem calls below use to
    // address it.
    EXPECT_EQ(m.AddInvestSerial(), 0);
    EXPECT_EQ(m.AddInvestSerial(), 1);
    EXPECT_TRUE(m.AddItem(0, F, 2003.25, 1000));
    EXPECT_TRUE(m.AddItem(0, I, 2004.5, 400));
    EXPECT_TRUE(m.AddItem(0, P, 2004.75, 80));
    EXPECT_TRUE(m.AddItem(0, D, 2005.5, 300));
    EXPECT_TRUE(m.AddItem(0, P, 2005.6, 40));
    EXPECT_TRUE(m.AddItem(1, F, 2005.2, 2000));
    EXPECT_TRUE(m.AddItem(1, P, 2006.0, 150));
    EXPECT_TRUE(m.AddItem(1, I, 2006.5, 500));
    EXPECT_TRUE(m.AddItem(1, P, 2007.3, 60));
    // The refusal leaves the second series as it was, so the tests can rely on its records ending
    // with 2007.
    EXPECT_FALSE(m.AddItem(1, F, 2007.5, 1)) << "the series' own refusal comes through";
}
} // namespace

TEST(EngineMulti, NoSeriesOrNoFirstInvestmentGivesNoRecords)
{
    CMultiInvestSerial none;
    none.ComputeYieldList();
    EXPECT_EQ(none.m_vecYield.GetSize(), 0);

    CMultiInvestSerial noFirst;
    // Items without a first investment are stored but give the member no records, so the portfolio
    // has no year to start from. Member 1 stays empty.
    noFirst.AddInvestSerials(3);
    EXPECT_EQ(noFirst.m_vecSerial.GetSize(), 3);
    noFirst.AddItem(0, I, 2005.0, 100);
    noFirst.AddItem(2, P, 2006.0, 10);
    noFirst.ComputeYieldList();
    EXPECT_EQ(noFirst.m_vecYield.GetSize(), 0);
}

TEST(EngineMulti, PortfolioOfTwoSeries)
{
    CMultiInvestSerial m;
    AddTwoSeries(m);
    m.AddInvestSerial(); // an empty member counts for nothing
    m.ComputeYieldList();

    const CInvestSerial& a = *m.m_vecSerial[0];
    const CInvestSerial& b = *m.m_vecSerial[1];
    // The counts have to hold before the lookups below use the records they return.
    ASSERT_EQ(a.GetYieldCount(), 3);
    ASSERT_EQ(b.GetYieldCount(), 3);
    ASSERT_EQ(m.m_vecYield.GetSize(), 5);

    const double aEnd[] = {a.GetYieldInfo(2003)->dEndMoney, a.GetYieldInfo(2004)->dEndMoney,
                           a.GetYieldInfo(2005)->dEndMoney};
    // A member that has ended keeps counting with its last end money: the first series stops in
    // 2005, and that value is part of the totals for 2006 and 2007.
    const double expectedTotal[] = {aEnd[0], aEnd[1], aEnd[2] + b.GetYieldInfo(2005)->dEndMoney,
                                    aEnd[2] + b.GetYieldInfo(2006)->dEndMoney,
                                    aEnd[2] + b.GetYieldInfo(2007)->dEndMoney};
    // Each year's changes, relative to the year start, A's before B's.
    CChanges changes[5] = {{{1000, 2003.25 - 2003}},
                           {{400, 2004.5 - 2004}},
                           {{-300, 2005.5 - 2005}, {2000, 2005.2 - 2005}},
                           {{500, 2006.5 - 2006}},
                           {}};
    // Nothing is held before the first year, so the first record begins with 0.
    double dPrev = 0;
    for (int i = 0; i < 5; ++i)
    {
        const CInvestSerial::YieldInfo* p = m.m_vecYield[i];
        SCOPED_TRACE(2003 + i);
        EXPECT_EQ(p->nYear, 2003 + i);
        // A year begins with the total of the year before, not with a new sum over the members.
        EXPECT_EQ(Bits(p->dBeginMoney), Bits(dPrev));
        EXPECT_EQ(Bits(p->dEndMoney), Bits(expectedTotal[i]));
        // No change on a year's edge: the public arithmetic's figure, to the series' cheaper growth.
        const double dWant = InvestCompute::ComputeYield(dPrev, expectedTotal[i], 1.0, changes[i].Get());
        EXPECT_NEAR(p->dYield, dWant, 1e-13 * (1 + std::abs(dWant)));
        dPrev = p->dEndMoney;
    }
}

TEST(EngineMulti, ASeriesStartingLaterAddsNothingBefore)
{
    CMultiInvestSerial m;
    m.AddInvestSerials(2);
    m.AddItem(0, F, 2005.25, 1000);
    m.AddItem(0, P, 2006.25, 100);
    m.AddItem(1, F, 2006.5, 7000);
    m.ComputeYieldList();
    ASSERT_EQ(m.m_vecYield.GetSize(), 2);
    // The second series starts in 2006 and must leave the total of 2005 equal to the first one's
    // value, bit for bit.
    EXPECT_EQ(m.m_vecYield[0]->dEndMoney, m.m_vecSerial[0]->GetYieldInfo(2005)->dEndMoney);
    EXPECT_EQ(m.m_vecYield[1]->dEndMoney, m.m_vecSerial[0]->GetYieldInfo(2006)->dEndMoney +
                                              m.m_vecSerial[1]->GetYieldInfo(2006)->dEndMoney);
}

TEST(EngineMulti, SecondComputationReplacesTheRecords)
{
    CMultiInvestSerial m;
    AddTwoSeries(m);
    m.ComputeYieldList();
    // Only the bits are kept, because the recomputation replaces the records that the pointers
    // lead to.
    std::vector<std::uint64_t> first;
    for (const auto* p : m.m_vecYield)
        first.push_back(Bits(p->dYield));
    m.ComputeYieldList();
    ASSERT_EQ(m.m_vecYield.GetSize(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Bits(m.m_vecYield[i]->dYield), first[i]);
}

TEST(EngineMulti, CopyAndAssignmentAreDeep)
{
    auto original = std::make_unique<CMultiInvestSerial>();
    AddTwoSeries(*original);
    original->ComputeYieldList();
    // Copied by value, since the original's records are gone by the time they are compared.
    std::vector<CInvestSerial::YieldInfo> records;
    for (const auto* p : original->m_vecYield)
        records.push_back(*p);

    CMultiInvestSerial copy(*original);
    CMultiInvestSerial assigned;
    // The target starts with more members than the source and with a record of its own, so
    // leftovers of the old state would show in the counts below.
    assigned.AddInvestSerials(4);
    assigned.AddItem(3, F, 1990.0, 1);
    assigned.ComputeYieldList();
    assigned = *original;

    for (const CMultiInvestSerial* p : {&copy, &assigned})
    {
        ASSERT_EQ(p->m_vecSerial.GetSize(), 2);
        // Members and total records must both be separate objects; sharing either would tie the
        // copy to the original's lifetime.
        EXPECT_NE(p->m_vecSerial[0], original->m_vecSerial[0]);
        EXPECT_NE(p->m_vecYield[0], original->m_vecYield[0]);
    }
    // A large gain in a later year would change the totals of any copy that still used the
    // original's series.
    original->AddItem(1, P, 2009.0, 1e6);
    original->ComputeYieldList();
    original.reset();

    for (CMultiInvestSerial* p : {&copy, &assigned})
    {
        ASSERT_EQ(p->m_vecYield.GetSize(), static_cast<INT_PTR>(records.size()));
        for (size_t i = 0; i < records.size(); ++i)
        {
            EXPECT_EQ(p->m_vecYield[i]->nYear, records[i].nYear);
            EXPECT_EQ(Bits(p->m_vecYield[i]->dEndMoney), Bits(records[i].dEndMoney));
            EXPECT_EQ(Bits(p->m_vecYield[i]->dYield), Bits(records[i].dYield));
        }
        p->ComputeYieldList(); // the copied series compute the same
        ASSERT_EQ(p->m_vecYield.GetSize(), static_cast<INT_PTR>(records.size()));
        // The last year depends on both members, so one figure shows that their items were copied
        // in full.
        EXPECT_EQ(Bits(p->m_vecYield[4]->dEndMoney), Bits(records[4].dEndMoney));
    }
}

// The portfolio step on its own, its years' solves run in any order and side by side, gives the records
// and outcomes of ComputeYieldList bit for bit.
TEST(EngineMulti, PortfolioYearsInAnyOrderOrSideBySide)
{
    CMultiInvestSerial whole;
    AddTwoSeries(whole);
    whole.AddItem(1, D, 2007.5, 100000); // an ending that leaves nothing
    // Copied before anything is computed, so all three portfolios start from the same items and
    // differ only in how the years are run.
    CMultiInvestSerial reversed(whole);
    CMultiInvestSerial threaded(whole);
    whole.ComputeYieldList();

    // ComputePortfolioYieldList does not compute the members, so their year records have to be
    // there first.
    for (CInvestSerial* p : reversed.m_vecSerial)
        p->ComputeYieldList();
    // The callback receives the number of years and a body to call once for each index from 0 up
    // to that number. Running them backwards shows that no year's solve waits for the result of an
    // earlier one.
    reversed.ComputePortfolioYieldList(
        [](int nCount, const std::function<void(int)>& body)
        {
            for (int i = nCount - 1; i >= 0; --i)
                body(i);
        });
    for (CInvestSerial* p : threaded.m_vecSerial)
        p->ComputeYieldList();
    threaded.ComputePortfolioYieldList(
        [](int nCount, const std::function<void(int)>& body)
        {
            std::vector<std::thread> threads;
            // One thread per year, all running at once, so the bodies may not write to anything
            // they share.
            for (int i = 0; i < nCount; ++i)
                threads.emplace_back(body, i);
            // The callback may return only when each body has finished, as the records are
            // complete only then. Destroying a std::thread that was not joined would also end the
            // program.
            for (auto& t : threads)
                t.join();
        });

    ASSERT_EQ(whole.m_vecYield.GetSize(), 5);
    for (const CMultiInvestSerial* p : {&reversed, &threaded})
    {
        ASSERT_EQ(p->m_vecYield.GetSize(), whole.m_vecYield.GetSize());
        for (INT_PTR i = 0; i < whole.m_vecYield.GetSize(); ++i)
        {
            const CInvestSerial::YieldInfo* a = whole.m_vecYield[i];
            const CInvestSerial::YieldInfo* b = p->m_vecYield[i];
            EXPECT_EQ(a->nYear, b->nYear);
            EXPECT_EQ(Bits(a->dBeginMoney), Bits(b->dBeginMoney));
            EXPECT_EQ(Bits(a->dEndMoney), Bits(b->dEndMoney));
            EXPECT_EQ(Bits(a->dYield), Bits(b->dYield));
            // The outcome is looked up by year and must agree as well, including for 2007, where
            // the large decrease leaves nothing.
            EXPECT_EQ(whole.GetYieldOutcome(a->nYear), p->GetYieldOutcome(a->nYear));
        }
    }
}
