/*
 * Takes CInvestSerial from dated items to yearly records: AddItem accepts or refuses each item and
 * keeps them in time order, ComputeYieldList turns them into one record per year, and the lookups
 * read those records. The tests compare plain value copies made by ItemsOf and RecordsOf, which
 * also check that the series' containers agree with each other. Items go in first, then the
 * computation runs, then records are read; after a further item the computation has to run again.
 * Times are years with a fraction, and a whole number counts as the end of the year before it.
 */
#include "engine/InvestSerial.h"
#include "engine/InvestCompute.h"
#include "EngineTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

using EngineTest::Bits;
using EngineTest::CChanges;
using Type = CInvestSerial::ItemType;

namespace
{
// An item as the tests write and read it, without the period rate that ComputeYield stores in the
// series' own items.
struct Item
{
    Type nType;
    double dTime;
    double dMoney;
};

// A year record held by value, so that a snapshot outlives a recomputation or the destruction of
// the series it came from.
struct Record
{
    int nYear;
    double dBegin;
    double dEnd;
    double dYield;
};

std::vector<Item> ItemsOf(const CInvestSerial& s)
{
    std::vector<Item> items;
    for (const auto& [key, item] : s.m_mapItem)
    {
        // The map key repeats the item's own time. Code that moves an item in time must change
        // both, or range lookups and order no longer match the items.
        EXPECT_EQ(key, item.dTime);
        items.push_back({item.nType, item.dTime, item.dMoney});
    }
    return items;
}

std::vector<Record> RecordsOf(const CInvestSerial& s)
{
    std::vector<Record> records;
    // GetNext returns the record at pos and moves pos on, leaving it null after the last one,
    // which ends the loop.
    POSITION pos = s.m_listYield.GetHeadPosition();
    int i = 0;
    while (pos)
    {
        const CInvestSerial::YieldInfo* p = s.m_listYield.GetNext(pos);
        // The same pointers are expected in both containers, in the same order, not equal copies.
        EXPECT_EQ(p, s.m_vecYield[i++]) << "list and array hold the same records";
        records.push_back({p->nYear, p->dBeginMoney, p->dEndMoney, p->dYield});
    }
    // The list may not be shorter than the count the series reports.
    EXPECT_EQ(i, s.GetYieldCount());
    return records;
}

void ExpectSameItems(const std::vector<Item>& a, const std::vector<Item>& b)
{
    // The sizes must match before the loop indexes both vectors. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i].nType, b[i].nType) << i;
        EXPECT_EQ(Bits(a[i].dTime), Bits(b[i].dTime)) << i;
        EXPECT_EQ(Bits(a[i].dMoney), Bits(b[i].dMoney)) << i;
    }
}

// Comparing bits makes this stricter than equality of doubles: a yield that differs in its last
// place fails, while a NaN matches the same NaN.
void ExpectSameRecords(const std::vector<Record>& a, const std::vector<Record>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i].nYear, b[i].nYear) << i;
        EXPECT_EQ(Bits(a[i].dBegin), Bits(b[i].dBegin)) << i;
        EXPECT_EQ(Bits(a[i].dEnd), Bits(b[i].dEnd)) << i;
        EXPECT_EQ(Bits(a[i].dYield), Bits(b[i].dYield)) << i;
    }
}
} // namespace

// ---- AddItem refusal rules ----

struct AddCase
{
    // Printed by PrintTo as the name of the case.
    const char* what;
    std::vector<Item> before; // added first, all accepted
    Item item;
    bool bAccepted;
    std::vector<Item> after; // the items afterwards, in order
};

void PrintTo(const AddCase& c, std::ostream* os)
{
    *os << c.what;
}

class EngineSerialAddItem : public ::testing::TestWithParam<AddCase>
{
};

TEST_P(EngineSerialAddItem, Rules)
{
    const AddCase& c = GetParam();
    CInvestSerial s;
    // Each preparing item has to be accepted; otherwise the case would start from another state
    // than the one it describes.
    for (const Item& i : c.before)
        ASSERT_TRUE(s.AddItem(i.nType, i.dTime, i.dMoney));
    EXPECT_EQ(s.AddItem(c.item.nType, c.item.dTime, c.item.dMoney), c.bAccepted);
    // Checked for refused items as well: a refusal must leave the stored items untouched.
    ExpectSameItems(ItemsOf(s), c.after);
    // The flag is worked out from the expected items, so it must be set by an accepted first
    // investment and stay clear while only other kinds are stored.
    bool bHasFirst = false;
    for (const Item& i : c.after)
        bHasFirst = bHasFirst || i.nType == CInvestSerial::FirstInvest;
    EXPECT_EQ(s.m_bHasFirst, bHasFirst);
}

constexpr Type F = CInvestSerial::FirstInvest;
constexpr Type P = CInvestSerial::ProfitLoss;
constexpr Type I = CInvestSerial::Increase;
constexpr Type D = CInvestSerial::Decrease;

// Once a first investment exists, a second one and anything earlier are refused, while an item at
// the very same time is taken. A first investment that arrives late drops what lies strictly
// before it: with items at 2004.0, 2005.0, 2005.5 and 2006.0, one at 2005.0 removes only the
// first. It then stands behind the item already at 2005.0, because equal times keep the order of
// insertion. The kind is not checked: the value 7 is stored like the others.
INSTANTIATE_TEST_SUITE_P(
    EngineCases, EngineSerialAddItem,
    ::testing::Values(
        AddCase{"empty series takes a first investment", {}, {F, 2005.0, 1000}, true, {{F, 2005.0, 1000}}},
        AddCase{"empty series takes any kind", {}, {P, 2005.0, 10}, true, {{P, 2005.0, 10}}},
        AddCase{"second first investment refused",
                {{F, 2005.0, 1000}},
                {F, 2007.0, 50},
                false,
                {{F, 2005.0, 1000}}},
        AddCase{"item at the first investment's moment adds to it",
                {{F, 2005.0, 1000}},
                {I, 2005.0, 5},
                true,
                {{F, 2005.0, 1000}, {I, 2005.0, 5}}},
        AddCase{"item before the first investment refused",
                {{F, 2005.0, 1000}},
                {P, 2004.5, 5},
                false,
                {{F, 2005.0, 1000}}},
        AddCase{"item after the first investment taken",
                {{F, 2005.0, 1000}},
                {D, 2005.1, 5},
                true,
                {{F, 2005.0, 1000}, {D, 2005.1, 5}}},
        AddCase{"equal times keep insertion order",
                {{F, 2005.0, 1000}, {I, 2005.5, 1}},
                {P, 2005.5, 2},
                true,
                {{F, 2005.0, 1000}, {I, 2005.5, 1}, {P, 2005.5, 2}}},
        AddCase{"first investment removes earlier items, keeps those of its moment and later ones",
                {{I, 2004.0, 1}, {P, 2005.0, 2}, {D, 2006.0, 3}, {P, 2005.5, 4}},
                {F, 2005.0, 1000},
                true,
                {{P, 2005.0, 2}, {F, 2005.0, 1000}, {P, 2005.5, 4}, {D, 2006.0, 3}}},
        AddCase{"an unknown kind is stored",
                {{F, 2005.0, 1000}},
                {static_cast<Type>(7), 2005.2, 9},
                true,
                {{F, 2005.0, 1000}, {static_cast<Type>(7), 2005.2, 9}}}));

// ---- Year records ----

struct SeriesCase
{
    // Printed by PrintTo as the name of the case.
    const char* what;
    std::vector<Item> items;
    std::vector<Record> expected;
    double dTolerance; // on money; yields within 1e-4 unless the tolerance is 0 (then 1e-15); a NaN
                       // yield is not checked (a year with nothing to measure)
};

void PrintTo(const SeriesCase& c, std::ostream* os)
{
    *os << c.what;
}

class EngineSerialRecords : public ::testing::TestWithParam<SeriesCase>
{
};

TEST_P(EngineSerialRecords, YearRecords)
{
    const SeriesCase& c = GetParam();
    CInvestSerial s;
    // The result of AddItem is not checked here; the table is about the records, and the refusal
    // rules have their own cases above.
    for (const Item& i : c.items)
        s.AddItem(i.nType, i.dTime, i.dMoney);
    s.ComputeYieldList();
    const std::vector<Record> got = RecordsOf(s);
    // Stops the test on a wrong number of years, before the loop indexes the expected records.
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i)
    {
        SCOPED_TRACE(got[i].nYear);
        EXPECT_EQ(got[i].nYear, c.expected[i].nYear);
        // A tolerance of 0 is for money that is carried over without growth and must come out
        // exactly.
        if (c.dTolerance == 0)
        {
            EXPECT_EQ(got[i].dBegin, c.expected[i].dBegin);
            EXPECT_EQ(got[i].dEnd, c.expected[i].dEnd);
        }
        else
        {
            EXPECT_NEAR(got[i].dBegin, c.expected[i].dBegin, c.dTolerance);
            EXPECT_NEAR(got[i].dEnd, c.expected[i].dEnd, c.dTolerance);
        }
        if (!std::isnan(c.expected[i].dYield))
        {
            EXPECT_NEAR(got[i].dYield, c.expected[i].dYield, c.dTolerance == 0 ? 1e-15 : 1e-4);
        }
        if (i > 0)
        {
            // The years form a chain: each begins with the very bits the one before ended with, so
            // no money appears or vanishes between two records.
            EXPECT_EQ(Bits(got[i].dBegin), Bits(got[i - 1].dEnd)) << "begin is the previous end";
        }
    }
}

// A period's rate is solved between valuations and then splits the period at the year ends. For
// the period from 2005.5 to 2007.0, 1000 · (1 + r)^1.5 + 500 · (1 + r)^0.75 = 1800 gives r near
// 0.1558, and 1000 grown for half a year gives the 1075.10 that ends 2005. After the last
// valuation the money goes on at the last rate: 1100 at 2006.5 ends 2006 as 1100 · √1.1. With no
// valuation at all the rate is 0, and with no first investment there are no records.
INSTANTIATE_TEST_SUITE_P(
    EngineCases, EngineSerialRecords,
    ::testing::Values(SeriesCase{"first investment alone", {{F, 2005.25, 1000}}, {{2005, 0, 1000, 0}}, 0},
                      // A whole number is the moment a year ends: money put in at 2005.0 closes 2004, held
                      // there for no time, and the profit at 2006.0 closes 2005.
                      SeriesCase{"one profit a year later, on year ends",
                                 {{F, 2005.0, 1000}, {P, 2006.0, 100}},
                                 {{2004, 0, 1000, NAN}, {2005, 1000, 1100, 0.1}},
                                 1e-9},
                      SeriesCase{"one period spanning two year ends",
                                 {{F, 2005.5, 1000}, {I, 2006.25, 500}, {P, 2007.0, 300}},
                                 {{2005, 0, 1075.10, 0.1558}, {2006, 1075.10, 1800, 0.1558}},
                                 0.01},
                      SeriesCase{"no valuation: rate 0, net money put in",
                                 {{F, 2005.5, 1000}, {I, 2006.5, 500}, {D, 2007.25, 200}},
                                 {{2005, 0, 1000, 0}, {2006, 1000, 1500, 0}, {2007, 1500, 1300, 0}},
                                 1e-9},
                      // 1,000 in at 2005.25, 1,500 out half a year later: closed at 0, (1 + r)^0.5 = 1.5.
                      SeriesCase{"a decrease beyond the value closes the holding",
                                 {{F, 2005.25, 1000}, {D, 2005.75, 1500}, {P, 2006.0, 0}},
                                 {{2005, 0, 0, 1.25}},
                                 1e-9},
                      SeriesCase{"items of unknown kind are ignored",
                                 {{F, 2005.5, 1000}, {static_cast<Type>(9), 2005.75, 1e9}, {P, 2006.5, 100}},
                                 {{2005, 0, 1000 * std::sqrt(1.1), 0.1},
                                  {2006, 1000 * std::sqrt(1.1), 1100 * std::sqrt(1.1), 0.1}},
                                 1e-9},
                      SeriesCase{
                          "no first investment: no records", {{I, 2005.0, 1000}, {P, 2006.0, 100}}, {}, 0}));

// Where no change lies on a window's edge, the series' windows and the public ones agree, and the series'
// cheaper growth (a logarithm per rate, an exponential per change) gives the public figures to 1e-13.
TEST(EngineSerial, RecordsAreThoseOfThePublicArithmetic)
{
    CInvestSerial s;
    s.AddItem(F, 2005.25, 1000);
    s.AddItem(I, 2005.75, 400);
    s.AddItem(P, 2006.25, 150);
    s.ComputeYieldList();
    // Only money put in is a change. The profit of 150 is a valuation and appears solely in the
    // value reached, 1000 + 400 + 150 = 1550.
    CChanges changes{{1000, 2005.25}, {400, 2005.75}};
    // The window may open at 2005.0, before the first investment, because it begins with no money
    // and nothing can grow until the change at 2005.25.
    const double r = InvestCompute::ComputeYield(0, 1550, 2005.0, 2006.25, changes.Get());
    const double e2005 = InvestCompute::ComputeTimeMoney(0, 2005.0, 2006.0, r, changes.Get());
    // From the valuation at 2006.25 the 1550 is projected to the end of 2006 at the rate of the
    // period just closed.
    const double e2006 = InvestCompute::ComputeTimeMoney(1550, 2006.25, 2007.0, r, nullptr);
    const std::vector<Record> got = RecordsOf(s);
    // Each year's yield is solved again from that year's own begin and end money. 2006 has no
    // change inside it, as both lie in 2005.
    const std::vector<Record> want{
        {2005, 0, e2005, InvestCompute::ComputeYield(0, e2005, 2005.0, 2006.0, changes.Get())},
        {2006, e2005, e2006, InvestCompute::ComputeYield(e2005, e2006, 2006.0, 2007.0, changes.Get())}};
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_EQ(got[i].nYear, want[i].nYear);
        // The tolerance scales with the amount, since the two ways of computing growth round
        // differently.
        EXPECT_NEAR(got[i].dEnd, want[i].dEnd, 1e-13 * want[i].dEnd);
        EXPECT_NEAR(got[i].dYield, want[i].dYield, 1e-13 * (1 + want[i].dYield));
    }
}

TEST(EngineSerial, FirstInvestmentAloneHasYieldZero)
{
    CInvestSerial s;
    s.AddItem(F, 2005.5, 1000);
    s.ComputeYieldList();
    ASSERT_EQ(s.GetYieldCount(), 1);
    // Without a valuation nothing is known to have grown, so the money is carried at rate 0.
    EXPECT_NEAR(s.GetLastYieldInfo()->dYield, 0.0, 1e-15);
}

TEST(EngineSerial, PeriodRatesOfProfitLossItems)
{
    CInvestSerial s;
    s.AddItem(F, 2005.0, 1000);
    s.AddItem(P, 2006.0, 100);
    s.AddItem(I, 2006.5, 1000);
    s.AddItem(P, 2007.0, -2100); // everything lost
    // ComputeYield alone writes the period rates into the ProfitLoss items; no year records are
    // needed for them.
    s.ComputeYield();
    std::vector<double> yields;
    for (const auto& [t, item] : s.m_mapItem)
        if (item.nType == P)
            yields.push_back(item.dYield);
    ASSERT_EQ(yields.size(), 2u);
    // 1000 became 1100 in exactly one year.
    EXPECT_NEAR(yields[0], 0.1, 1e-15);
    // The second period starts with 1100, receives 1000 and loses 2100, which leaves 0. The search
    // must arrive at its lower bound exactly, not merely near it.
    EXPECT_EQ(yields[1], -1.0);
}

TEST(EngineSerial, LookupByYear)
{
    // Lookups on a series never computed give a count of 0 and null pointers, and computing
    // without items keeps it that way.
    CInvestSerial empty;
    EXPECT_EQ(empty.GetYieldCount(), 0);
    EXPECT_EQ(empty.GetLastYieldInfo(), nullptr);
    EXPECT_EQ(empty.GetYieldInfo(2005), nullptr);
    empty.ComputeYieldList();
    EXPECT_EQ(empty.GetYieldCount(), 0);

    CInvestSerial s;
    s.AddItem(F, 2003.2, 1000);
    s.AddItem(P, 2006.7, 100);
    s.ComputeYieldList();
    // From 2003.2 to 2006.7 there are four records: 2004 and 2005 get theirs although no item
    // falls in them.
    ASSERT_EQ(s.GetYieldCount(), 4);
    for (int y = 2003; y <= 2006; ++y)
    {
        ASSERT_NE(s.GetYieldInfo(y), nullptr);
        EXPECT_EQ(s.GetYieldInfo(y)->nYear, y);
    }
    // The years next to the range on either side have no record and give null, not the nearest
    // one.
    EXPECT_EQ(s.GetYieldInfo(2002), nullptr);
    EXPECT_EQ(s.GetYieldInfo(2007), nullptr);
    EXPECT_EQ(s.GetLastYieldInfo()->nYear, 2006);
}

TEST(EngineSerial, RecomputingReplacesTheRecords)
{
    CInvestSerial s;
    s.AddItem(F, 2005.0, 1000);
    s.AddItem(P, 2006.0, 100);
    s.ComputeYieldList();
    const std::vector<Record> first = RecordsOf(s);
    s.ComputeYieldList();
    ExpectSameRecords(RecordsOf(s), first);
    s.AddItem(P, 2008.0, 121);
    s.ComputeYieldList();
    // The first investment at 2005.0 closes 2004 and the new profit at 2008.0 closes 2007, so four
    // years remain. Records added to the old two would have given six.
    EXPECT_EQ(s.GetYieldCount(), 4);
}

TEST(EngineSerial, GetItemsHalfOpenAndAppending)
{
    CInvestSerial s;
    s.AddItem(F, 2004.5, 1000);
    s.AddItem(I, 2005.0, 1);
    s.AddItem(P, 2005.5, 2);
    s.AddItem(D, 2006.0, 3);
    CList<const CInvestSerial::ItemInfo*, const CInvestSerial::ItemInfo*> list;
    // The null entry marks the head of the list, so the test can tell appending from replacing.
    list.AddTail(nullptr); // not cleared first
    s.GetItems(2005, 2006, list);
    // The marker plus the items at 2005.0 and 2005.5; the one at 2006.0 lies on the open end and
    // stays out. The count has to hold before GetNext walks the list.
    ASSERT_EQ(list.GetCount(), 3);
    POSITION pos = list.GetHeadPosition();
    EXPECT_EQ(list.GetNext(pos), nullptr);
    EXPECT_EQ(list.GetNext(pos)->dMoney, 1);
    EXPECT_EQ(list.GetNext(pos)->dMoney, 2);
}

TEST(EngineSerial, OffsetMovesTimesAndKeysTogether)
{
    CInvestSerial s;
    s.AddItem(F, 2005.0, 1000);
    s.AddItem(I, 2005.5, 1);
    s.AddItem(P, 2005.5, 2);
    // The offset is subtracted: 2005.5 becomes 5.5. Halves are exact in binary, so the shifted
    // times can be compared bit for bit, and the two items of equal time must keep their order.
    s.OffsetAllItemsTime(2000.0);
    ExpectSameItems(ItemsOf(s), {{F, 5.0, 1000}, {I, 5.5, 1}, {P, 5.5, 2}});
    CList<const CInvestSerial::ItemInfo*, const CInvestSerial::ItemInfo*> list;
    // Finding the items by their new times shows that the keys moved too.
    s.GetItems(5.0, 6.0, list);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_FALSE(s.AddItem(I, 4.0, 1)) << "refused: before the shifted first investment";
    EXPECT_TRUE(s.AddItem(I, 5.25, 1));
    // Three shifted items and the accepted one; the refused item left nothing behind.
    EXPECT_EQ(s.m_mapItem.size(), 4u);
}

// ---- Copies are independent ----

TEST(EngineSerial, CopyAndAssignmentAreDeep)
{
    // Held by pointer so that the test can destroy it while the copies live on.
    auto original = std::make_unique<CInvestSerial>();
    original->AddItem(F, 2005.5, 1000);
    original->AddItem(I, 2006.25, 500);
    original->AddItem(P, 2007.0, 300);
    original->ComputeYieldList();
    const std::vector<Item> items = ItemsOf(*original);
    const std::vector<Record> records = RecordsOf(*original);

    CInvestSerial copy(*original);
    CInvestSerial assigned;
    assigned.AddItem(F, 1999.0, 5); // replaced by the assignment
    assigned.ComputeYieldList();
    assigned = *original;
    // A second name for the same object, so that the next line is a self-assignment. It must not
    // clear the items or records before copying them.
    CInvestSerial& self = assigned;
    assigned = self;

    for (const CInvestSerial* p : {&copy, &assigned})
    {
        EXPECT_TRUE(p->m_bHasFirst);
        // Each copy owns its records; a shared pointer would dangle once the original is gone.
        EXPECT_NE(p->m_vecYield[0], original->m_vecYield[0]);
    }

    // Changing, then destroying the original leaves the copies as they were.
    original->AddItem(P, 2008.0, -5000);
    original->ComputeYieldList();
    original.reset();
    for (CInvestSerial* p : {&copy, &assigned})
    {
        ExpectSameItems(ItemsOf(*p), items);
        ExpectSameRecords(RecordsOf(*p), records);
        // Recomputing shows that the copied items are complete as well: the same bits must come
        // out again.
        p->ComputeYieldList();
        ExpectSameRecords(RecordsOf(*p), records);
    }
}
