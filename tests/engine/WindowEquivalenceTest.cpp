// The engine sums only the changes inside each window, found by binary search on the time-ordered
// changes. These tests hold it to a plain walk of the same arithmetic, written here as directly as it reads:
// every change tested at every step, in array order. Results must agree bit for bit.

#include "engine/InvestCompute.h"
#include "engine/InvestSerial.h"
#include "engine/MultiInvestSerial.h"
#include "EngineTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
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

bool Solved(const Solve& s)
{
    return std::abs(s.dDiff) <= 0.005;
}

// The arithmetic as it was first written (every window half-open over all changes so far), and as
// mended: a valuation period takes the changes since the valuation that opened it, one at its closing
// moment included; a series ending on a withdrawal of everything is closed at 0.
enum class Rules
{
    First,
    Mended
};

using Outcome = CInvestSerial::YieldOutcome;

// ---- One series, over a list of items already in series order ----

std::vector<double> RefPeriodYields(const std::vector<Item>& items, Rules rules)
{
    std::vector<double> yields;
    double base = std::trunc(items[0].dTime);
    std::vector<Change> changes{{items[0].dMoney, items[0].dTime - base}};
    double value = items[0].dMoney, prev = 0;
    for (size_t i = 1; i < items.size(); ++i)
    {
        const Item& it = items[i];
        if (it.nType == CInvestSerial::Increase)
        {
            changes.push_back({it.dMoney, it.dTime - base});
            value += it.dMoney;
        }
        else if (it.nType == CInvestSerial::Decrease)
        {
            changes.push_back({-it.dMoney, it.dTime - base});
            value -= it.dMoney;
        }
        else if (it.nType == CInvestSerial::ProfitLoss)
        {
            value += it.dMoney;
            yields.push_back(RefSolve(prev, value, 0.0, it.dTime - base, changes,
                                      rules == Rules::Mended ? End::Closed : End::Open)
                                 .dRate);
            changes.clear();
            prev = value;
            base = it.dTime;
        }
    }
    return yields;
}

struct RefSeries
{
    std::vector<Record> records;
    std::vector<bool> endSound;
    std::vector<Outcome> outcomes;
};

RefSeries RefRecords(const std::vector<Item>& items, Rules rules)
{
    const bool bMended = rules == Rules::Mended;
    int lastYear = static_cast<int>(std::trunc(items.back().dTime));
    int year = static_cast<int>(std::trunc(items[0].dTime));
    std::vector<Change> changes{{items[0].dMoney, items[0].dTime}};
    std::vector<Change> period = changes; // since the last valuation
    double periodTime = year, periodValue = 0, value = items[0].dMoney, rate = 0;
    bool rateSound = true;
    std::vector<std::pair<int, double>> ends;
    std::vector<bool> endSound;
    auto fill = [&](int untilYear)
    {
        double sv = periodValue, st = periodTime;
        while (untilYear > year)
        {
            double ev = RefTimeMoney(sv, st, year + 1, rate, bMended ? period : changes);
            ends.push_back({year, ev});
            endSound.push_back(rateSound);
            sv = ev;
            year += 1;
            st = year;
        }
    };
    auto valuation = [&](double t)
    {
        const Solve solve = bMended ? RefSolve(periodValue, value, periodTime, t, period, End::Closed)
                                    : RefSolve(periodValue, value, periodTime, t, changes);
        rate = solve.dRate;
        rateSound = Solved(solve);
        fill(static_cast<int>(std::trunc(t)));
        periodTime = t;
        periodValue = value;
        period.clear();
    };
    const Item* latest = &items[0];
    for (size_t i = 1; i < items.size(); ++i)
    {
        const Item& it = items[i];
        if (it.nType >= CInvestSerial::FirstInvest && it.nType <= CInvestSerial::Decrease)
            latest = &it;
        if (it.nType == CInvestSerial::Increase || it.nType == CInvestSerial::Decrease)
        {
            const double m = it.nType == CInvestSerial::Increase ? it.dMoney : -it.dMoney;
            changes.push_back({m, it.dTime});
            period.push_back({m, it.dTime});
            value += m;
        }
        else if (it.nType == CInvestSerial::ProfitLoss)
        {
            value += it.dMoney;
            valuation(it.dTime);
        }
    }
    if (bMended && latest->nType == CInvestSerial::Decrease && value <= 0.005)
    {
        value = 0;
        valuation(latest->dTime);
        for (; year <= lastYear; ++year)
        {
            ends.push_back({year, 0.0});
            endSound.push_back(true);
        }
    }
    fill(lastYear + 1);

    RefSeries out;
    double begin = 0;
    for (size_t i = 0; i < ends.size(); ++i)
    {
        const auto [y, e] = ends[i];
        const Solve solve = RefSolve(begin, e, y, y + 1, changes);
        out.records.push_back({y, begin, e, solve.dRate});
        size_t inYear = 0;
        for (const Change& c : changes)
            inYear += c.dTime >= y && c.dTime < y + 1;
        Outcome o = Outcome::Solved;
        if (!endSound[i] || (i > 0 && !endSound[i - 1]))
            o = Outcome::NotComputable;
        else if (begin == 0 && inYear == 0)
            o = Outcome::NothingToMeasure;
        else if (!Solved(solve))
            o = RefTimeMoney(begin, y, y + 1, 99.0, changes) < e ? Outcome::AboveUpperBound
                                                                 : Outcome::NotComputable;
        out.outcomes.push_back(o);
        out.endSound.push_back(endSound[i]);
        begin = e;
    }
    return out;
}

// ---- The portfolio over the members' reference records ----

RefSeries RefPortfolio(const std::vector<std::vector<Item>>& members, Rules rules)
{
    std::vector<RefSeries> recs;
    std::vector<const std::vector<Item>*> withRecords;
    int first = 1 << 30, last = -(1 << 30);
    for (const auto& items : members)
    {
        if (items.empty() || items[0].nType != CInvestSerial::FirstInvest)
            continue;
        recs.push_back(RefRecords(items, rules));
        withRecords.push_back(&items);
        first = std::min(first, recs.back().records.front().nYear);
        last = std::max(last, recs.back().records.back().nYear);
    }
    // A member's value for year y: its own record, else its last one once it has ended; none before it
    // starts.
    auto sound = [](const RefSeries& r, int y)
    {
        if (y < r.records.front().nYear)
            return true;
        const int at = std::min(y, r.records.back().nYear) - r.records.front().nYear;
        return static_cast<bool>(r.endSound[static_cast<size_t>(at)]);
    };
    RefSeries out;
    double prevTotal = 0;
    for (int y = first; y <= last && !recs.empty(); ++y)
    {
        double total = 0;
        bool valuesSound = true;
        std::vector<Change> changes;
        for (size_t s = 0; s < recs.size(); ++s)
        {
            const auto& r = recs[s].records;
            if (y >= r.front().nYear && y <= r.back().nYear)
                total += r[static_cast<size_t>(y - r.front().nYear)].dEnd;
            else if (r.back().nYear < y)
                total += r.back().dEnd;
            valuesSound = valuesSound && sound(recs[s], y) && sound(recs[s], y - 1);
            for (const Item& it : *withRecords[s])
            {
                if (!(it.dTime >= y && it.dTime < y + 1))
                    continue;
                if (it.nType == CInvestSerial::FirstInvest || it.nType == CInvestSerial::Increase)
                    changes.push_back({it.dMoney, it.dTime - y});
                else if (it.nType == CInvestSerial::Decrease)
                    changes.push_back({-it.dMoney, it.dTime - y});
            }
        }
        const Solve solve = RefSolve(prevTotal, total, 0.0, 1.0, changes);
        out.records.push_back({y, prevTotal, total, solve.dRate});
        Outcome o = Outcome::Solved;
        if (!valuesSound)
            o = Outcome::NotComputable;
        else if (prevTotal == 0 && changes.empty())
            o = Outcome::NothingToMeasure;
        else if (!Solved(solve))
            o = RefTimeMoney(prevTotal, 0.0, 1.0, 99.0, changes) < total ? Outcome::AboveUpperBound
                                                                         : Outcome::NotComputable;
        out.outcomes.push_back(o);
        prevTotal = total;
    }
    return out;
}

// ---- Random series ----

// Times on a day grid (so equal times occur), years 2000 to 2000 + span; or, with bDistinct, anywhere in
// those years (no two equal).
std::vector<Item> RandomItems(std::mt19937_64& rng, int nCount, int nSpanYears, bool bDistinct = false)
{
    std::uniform_int_distribution<int> day(0, nSpanYears * 365);
    std::uniform_real_distribution<double> anywhere(0.0, nSpanYears);
    std::uniform_int_distribution<int> kind(0, 99);
    std::uniform_real_distribution<double> money(1.0, 5000.0);
    std::vector<Item> items;
    for (int i = 0; i < nCount; ++i)
    {
        const int d = day(rng);
        const double t = bDistinct ? 2000 + anywhere(rng) : 2000 + d / 365 + (d % 365) * EngineTest::kDay;
        const int k = kind(rng);
        int nType;
        double m = std::round(money(rng) * 100) * 0.01;
        if (k < 40)
            nType = CInvestSerial::Increase;
        else if (k < 55)
            nType = CInvestSerial::Decrease;
        else if (k < 98)
        {
            nType = CInvestSerial::ProfitLoss;
            m = k % 3 == 0 ? -m * 0.1 : m * 0.1;
        }
        else
            nType = 5; // stored, ignored
        items.push_back({nType, t, m});
    }
    return items;
}

// Feeds a series like a page does: the first investment somewhere among the other items.
void Feed(CInvestSerial& s, std::mt19937_64& rng, int nCount, int nSpanYears, bool bDistinct = false)
{
    std::vector<Item> items = RandomItems(rng, nCount, nSpanYears, bDistinct);
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.dTime < b.dTime; });
    const size_t firstAt =
        items.empty() ? 0 : std::uniform_int_distribution<size_t>(0, items.size() / 4)(rng);
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (i == firstAt)
            s.AddItem(CInvestSerial::FirstInvest, items[i].dTime, 10000);
        s.AddItem(static_cast<CInvestSerial::ItemType>(items[i].nType), items[i].dTime, items[i].dMoney);
    }
}

std::vector<Item> ItemsOf(const CInvestSerial& s)
{
    std::vector<Item> items;
    for (const auto& [t, p] : s.m_mapItem)
        items.push_back({p->nType, p->dTime, p->dMoney});
    return items;
}

void ExpectBitIdentical(const CArray<CInvestSerial::YieldInfo*, CInvestSerial::YieldInfo*>& got,
                        const std::vector<Record>& want)
{
    ASSERT_EQ(got.GetSize(), static_cast<INT_PTR>(want.size()));
    for (size_t i = 0; i < want.size(); ++i)
    {
        const CInvestSerial::YieldInfo* p = got[static_cast<INT_PTR>(i)];
        ASSERT_EQ(p->nYear, want[i].nYear);
        ASSERT_EQ(Bits(p->dBeginMoney), Bits(want[i].dBegin)) << p->nYear;
        ASSERT_EQ(Bits(p->dEndMoney), Bits(want[i].dEnd)) << p->nYear;
        ASSERT_EQ(Bits(p->dYield), Bits(want[i].dYield)) << p->nYear;
    }
}

template <class Series> void ExpectOutcomes(const Series& s, const RefSeries& want)
{
    for (const Record& r : want.records)
        ASSERT_EQ(static_cast<int>(s.GetYieldOutcome(r.nYear)),
                  static_cast<int>(want.outcomes[static_cast<size_t>(r.nYear - want.records[0].nYear)]))
            << r.nYear;
}

bool SameRecords(const std::vector<Record>& a, const std::vector<Record>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Bits(a[i].dEnd) != Bits(b[i].dEnd) || Bits(a[i].dYield) != Bits(b[i].dYield))
            return false;
    return true;
}

// True when the series has a movement at the moment of a valuation, or ends on a withdrawal of everything.
bool HasMendedCase(const std::vector<Item>& items)
{
    double value = 0;
    const Item* latest = nullptr;
    bool tie = false;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const Item& it = items[i];
        if (it.nType < CInvestSerial::FirstInvest || it.nType > CInvestSerial::Decrease)
            continue;
        latest = &it;
        value += it.nType == CInvestSerial::Decrease ? -it.dMoney : it.dMoney;
        for (size_t j = 0; j < items.size(); ++j)
            tie = tie ||
                  (j != i && items[j].dTime == it.dTime &&
                   (it.nType == CInvestSerial::ProfitLoss || items[j].nType == CInvestSerial::ProfitLoss));
    }
    return tie || (latest && latest->nType == CInvestSerial::Decrease && value <= 0.005);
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

// Random series on a day grid: valuations share their day with movements, and some series end on a
// withdrawal of everything. The engine follows the mended plain walk bit for bit, outcomes included.
TEST(EngineWindow, SeriesOnRandomItemsEqualThePlainWalk)
{
    std::mt19937_64 rng(7);
    int nMended = 0;
    int nChanged = 0;
    for (int round = 0; round < 120; ++round)
    {
        SCOPED_TRACE(round);
        CInvestSerial s;
        // Some long, dense series (many changes per window) and many short ones.
        const int nCount = round % 10 == 0 ? 3000 : static_cast<int>(rng() % 200);
        Feed(s, rng, nCount, 1 + static_cast<int>(rng() % 30));
        s.ComputeYieldList();
        const std::vector<Item> items = ItemsOf(s);
        if (!s.m_bHasFirst)
        {
            EXPECT_EQ(s.GetYieldCount(), 0);
            continue;
        }
        const RefSeries want = RefRecords(items, Rules::Mended);
        ExpectBitIdentical(s.m_vecYield, want.records);
        ExpectOutcomes(s, want);
        nMended += HasMendedCase(items);
        nChanged += !SameRecords(want.records, RefRecords(items, Rules::First).records);
        const std::vector<double> periods = RefPeriodYields(items, Rules::Mended);
        size_t k = 0;
        for (const auto& [t, p] : s.m_mapItem)
            if (p->nType == CInvestSerial::ProfitLoss)
            {
                ASSERT_LT(k, periods.size());
                ASSERT_EQ(Bits(p->dYield), Bits(periods[k++]));
            }
        EXPECT_EQ(k, periods.size());
    }
    // The rounds exercise the mended rules: many hold such a case, and in some it changes the figures.
    EXPECT_GT(nMended, 20);
    EXPECT_GT(nChanged, 10);
}

// Without a movement at a valuation's moment and without a closing withdrawal, the figures are those of
// the arithmetic as first written, bit for bit.
TEST(EngineWindow, SeriesWithoutTheMendedCasesKeepTheFirstArithmetic)
{
    std::mt19937_64 rng(11);
    int nCompared = 0;
    for (int round = 0; round < 120; ++round)
    {
        SCOPED_TRACE(round);
        CInvestSerial s;
        const int nCount = round % 10 == 0 ? 3000 : static_cast<int>(rng() % 200);
        Feed(s, rng, nCount, 1 + static_cast<int>(rng() % 30), true);
        s.ComputeYieldList();
        const std::vector<Item> items = ItemsOf(s);
        if (!s.m_bHasFirst || HasMendedCase(items))
            continue;
        ++nCompared;
        ExpectBitIdentical(s.m_vecYield, RefRecords(items, Rules::First).records);
        const std::vector<double> periods = RefPeriodYields(items, Rules::First);
        size_t k = 0;
        for (const auto& [t, p] : s.m_mapItem)
        {
            if (p->nType == CInvestSerial::ProfitLoss)
            {
                ASSERT_EQ(Bits(p->dYield), Bits(periods[k++]));
            }
        }
    }
    EXPECT_GT(nCompared, 80);
}

TEST(EngineWindow, PortfolioOnRandomSeriesEqualsThePlainWalk)
{
    for (const bool bDistinct : {false, true})
    {
        std::mt19937_64 rng(99);
        for (int round = 0; round < 6; ++round)
        {
            CMultiInvestSerial m;
            std::vector<std::vector<Item>> members;
            const int nSeries = 1 + static_cast<int>(rng() % 25);
            m.AddInvestSerials(nSeries);
            for (int i = 0; i < nSeries; ++i)
                Feed(*m.m_vecSerial[i], rng, static_cast<int>(rng() % 150), 1 + static_cast<int>(rng() % 20),
                     bDistinct);
            bool bMended = false;
            for (const CInvestSerial* p : m.m_vecSerial)
            {
                members.push_back(ItemsOf(*p));
                bMended = bMended || HasMendedCase(members.back());
            }
            m.ComputeYieldList();
            const RefSeries want = RefPortfolio(members, Rules::Mended);
            ExpectBitIdentical(m.m_vecYield, want.records);
            ExpectOutcomes(m, want);
            if (!bMended)
                ExpectBitIdentical(m.m_vecYield, RefPortfolio(members, Rules::First).records);
        }
    }
}
