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

double RefTimeMoney(double b, double bt, double et, double r, const std::vector<Change>& changes)
{
    double v = b * std::pow(1.0 + r, et - bt);
    for (const Change& c : changes)
        if (bt <= c.dTime && c.dTime < et)
            v += c.dMoney * std::pow(1.0 + r, et - c.dTime);
    return v;
}

double RefYield(double b, double e, double bt, double et, const std::vector<Change>& changes)
{
    double lo = -1.0, hi = 99.0, prev = 0.0;
    for (int n = 0;; ++n)
    {
        double mid = lo + (hi - lo) * 0.5;
        double diff = RefTimeMoney(b, bt, et, mid, changes) - e;
        if (diff == 0.0 || std::isnan(diff))
            return mid;
        if (n > 0 && diff == prev)
            return mid;
        if (diff > 0)
            hi = mid;
        else
            lo = mid;
        prev = diff;
    }
}

// ---- One series, over a list of items already in series order ----

std::vector<double> RefPeriodYields(const std::vector<Item>& items)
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
            yields.push_back(RefYield(prev, value, 0.0, it.dTime - base, changes));
            changes.clear();
            prev = value;
            base = it.dTime;
        }
    }
    return yields;
}

std::vector<Record> RefRecords(const std::vector<Item>& items)
{
    int lastYear = static_cast<int>(std::trunc(items.back().dTime));
    int year = static_cast<int>(std::trunc(items[0].dTime));
    std::vector<Change> changes{{items[0].dMoney, items[0].dTime}};
    double periodTime = year, periodValue = 0, value = items[0].dMoney, rate = 0;
    std::vector<std::pair<int, double>> ends;
    for (size_t i = 1; i < items.size(); ++i)
    {
        const Item& it = items[i];
        if (it.nType == CInvestSerial::Increase)
        {
            changes.push_back({it.dMoney, it.dTime});
            value += it.dMoney;
        }
        else if (it.nType == CInvestSerial::Decrease)
        {
            changes.push_back({-it.dMoney, it.dTime});
            value -= it.dMoney;
        }
        else if (it.nType == CInvestSerial::ProfitLoss)
        {
            double t = it.dTime;
            value += it.dMoney;
            rate = RefYield(periodValue, value, periodTime, t, changes);
            if (std::trunc(t) > year)
            {
                double sv = periodValue, st = periodTime;
                while (std::trunc(t) > year)
                {
                    double ev = RefTimeMoney(sv, st, year + 1, rate, changes);
                    ends.push_back({year, ev});
                    sv = ev;
                    year += 1;
                    st = year;
                }
            }
            periodTime = t;
            periodValue = value;
        }
    }
    double sv = periodValue, st = periodTime;
    while (year <= lastYear)
    {
        double ev = RefTimeMoney(sv, st, year + 1, rate, changes);
        ends.push_back({year, ev});
        sv = ev;
        year += 1;
        st = year;
    }
    std::vector<Record> records;
    double begin = 0;
    for (auto [y, e] : ends)
    {
        records.push_back({y, begin, e, RefYield(begin, e, y, y + 1, changes)});
        begin = e;
    }
    return records;
}

// ---- The portfolio over the members' reference records ----

std::vector<Record> RefPortfolio(const std::vector<std::vector<Item>>& members)
{
    std::vector<std::vector<Record>> recs;
    std::vector<const std::vector<Item>*> withRecords;
    int first = 1 << 30, last = -(1 << 30);
    for (const auto& items : members)
    {
        if (items.empty() || items[0].nType != CInvestSerial::FirstInvest)
            continue;
        recs.push_back(RefRecords(items));
        withRecords.push_back(&items);
        first = std::min(first, recs.back().front().nYear);
        last = std::max(last, recs.back().back().nYear);
    }
    std::vector<Record> out;
    double prevTotal = 0;
    for (int y = first; y <= last && !recs.empty(); ++y)
    {
        double total = 0;
        std::vector<Change> changes;
        for (size_t s = 0; s < recs.size(); ++s)
        {
            const auto& r = recs[s];
            if (y >= r.front().nYear && y <= r.back().nYear)
                total += r[static_cast<size_t>(y - r.front().nYear)].dEnd;
            else if (r.back().nYear < y)
                total += r.back().dEnd;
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
        out.push_back({y, prevTotal, total, RefYield(prevTotal, total, 0.0, 1.0, changes)});
        prevTotal = total;
    }
    return out;
}

// ---- Random series ----

// Times on a day grid (so equal times occur), years 2000 to 2000 + span.
std::vector<Item> RandomItems(std::mt19937_64& rng, int nCount, int nSpanYears)
{
    std::uniform_int_distribution<int> day(0, nSpanYears * 365);
    std::uniform_int_distribution<int> kind(0, 99);
    std::uniform_real_distribution<double> money(1.0, 5000.0);
    std::vector<Item> items;
    for (int i = 0; i < nCount; ++i)
    {
        const int d = day(rng);
        const double t = 2000 + d / 365 + (d % 365) * EngineTest::kDay;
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
void Feed(CInvestSerial& s, std::mt19937_64& rng, int nCount, int nSpanYears)
{
    std::vector<Item> items = RandomItems(rng, nCount, nSpanYears);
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

TEST(EngineWindow, SeriesOnRandomItemsEqualThePlainWalk)
{
    std::mt19937_64 rng(7);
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
        ExpectBitIdentical(s.m_vecYield, RefRecords(items));
        const std::vector<double> periods = RefPeriodYields(items);
        size_t k = 0;
        for (const auto& [t, p] : s.m_mapItem)
            if (p->nType == CInvestSerial::ProfitLoss)
            {
                ASSERT_LT(k, periods.size());
                ASSERT_EQ(Bits(p->dYield), Bits(periods[k++]));
            }
        EXPECT_EQ(k, periods.size());
    }
}

TEST(EngineWindow, PortfolioOnRandomSeriesEqualsThePlainWalk)
{
    std::mt19937_64 rng(99);
    for (int round = 0; round < 6; ++round)
    {
        CMultiInvestSerial m;
        std::vector<std::vector<Item>> members;
        const int nSeries = 1 + static_cast<int>(rng() % 25);
        m.AddInvestSerials(nSeries);
        for (int i = 0; i < nSeries; ++i)
            Feed(*m.m_vecSerial[i], rng, static_cast<int>(rng() % 150), 1 + static_cast<int>(rng() % 20));
        for (const CInvestSerial* p : m.m_vecSerial)
            members.push_back(ItemsOf(*p));
        m.ComputeYieldList();
        ExpectBitIdentical(m.m_vecYield, RefPortfolio(members));
    }
}
