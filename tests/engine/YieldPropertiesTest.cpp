// Relations that any reader of the yield tables takes for granted, on random histories on a grid of days:
// the lines of one day are one event in any order, and the same as one line of their sum; a year that
// ends on a 31 December valuation ends at the books; a sale of everything followed by new money is a new
// investment of that money; and one valuation period's rate is its growth over the days it was held.

#include "engine/YearUnitInvestSerial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace
{
using Type = CInvestSerial::ItemType;
using Outcome = CInvestSerial::YieldOutcome;

struct Line
{
    Type nType;
    int nDay; // days after 1 January 2018 (day 0)
    long long nCents;
};

COleDateTime DateOf(int nDay)
{
    return COleDateTime(COleDateTime(2018, 1, 1, 0, 0, 0).m_dt + nDay);
}

struct Row
{
    int nYear;
    double dBegin, dEnd, dYield;
    Outcome outcome;
};

std::vector<Row> Table(const std::vector<Line>& lines, bool* pbClosed = nullptr)
{
    CYearUnitInvestSerial s;
    for (const Line& l : lines)
        s.AddItem(l.nType, DateOf(l.nDay), static_cast<double>(l.nCents) * 0.01);
    s.ComputeYieldList();
    std::vector<Row> rows;
    for (const CInvestSerial::YieldInfo* p : s.m_vecYield)
        rows.push_back({p->nYear, p->dBeginMoney, p->dEndMoney, p->dYield, s.GetYieldOutcome(p->nYear)});
    if (pbClosed)
        *pbClosed = s.IsClosed();
    return rows;
}

// Random books as a household keeps them: money in, out (now and then all of it), profits and losses that
// never take more than is there, several lines on some days, valuations on some 31 Decembers.
std::vector<Line> RandomHistory(std::mt19937_64& rng)
{
    std::uniform_int_distribution<int> kind(0, 9);
    std::vector<Line> lines;
    int nDay = static_cast<int>(rng() % 700);
    long long nValue = 100000 + static_cast<long long>(rng() % 5000000);
    lines.push_back({CInvestSerial::FirstInvest, nDay, nValue});
    const int nLines = 5 + static_cast<int>(rng() % 25);
    for (int i = 0; i < nLines; ++i)
    {
        if (rng() % 3 != 0) // a third of the lines share the day before
            nDay += 1 + static_cast<int>(rng() % 90);
        if (rng() % 8 == 0)
        {
            // Up to the next 31 December.
            const COleDateTime d = DateOf(nDay);
            nDay += static_cast<int>(COleDateTime(d.GetYear(), 12, 31, 0, 0, 0).m_dt - d.m_dt);
        }
        const int k = kind(rng);
        long long nCents = 0;
        Type nType = CInvestSerial::ProfitLoss;
        if (k <= 1)
        {
            nType = CInvestSerial::Increase;
            nCents = 1000 + static_cast<long long>(rng() % 1000000);
        }
        else if (k == 2 && nValue > 0)
        {
            nType = CInvestSerial::Decrease;
            nCents = rng() % 4 == 0 ? nValue : 1 + static_cast<long long>(rng() % nValue);
        }
        else
        {
            // A valuation within −20 % and +25 % of the value.
            const long long nSpan = nValue / 5 + 1;
            nCents = static_cast<long long>(rng() % (2 * nSpan + nValue / 20 + 1)) - nSpan;
        }
        if (nType == CInvestSerial::Decrease)
            nValue -= nCents;
        else
            nValue += nCents;
        if (nValue < 0)
        {
            // A loss beyond the value is not booked: the rest of it goes.
            nCents -= nValue;
            nValue = 0;
        }
        lines.push_back({nType, nDay, nCents});
    }
    return lines;
}

void ExpectSame(const std::vector<Row>& a, const std::vector<Row>& b, bool bBits, const char* pszWhat)
{
    ASSERT_EQ(a.size(), b.size()) << pszWhat;
    for (size_t i = 0; i < a.size(); ++i)
    {
        SCOPED_TRACE(a[i].nYear);
        EXPECT_EQ(a[i].nYear, b[i].nYear) << pszWhat;
        EXPECT_EQ(a[i].outcome, b[i].outcome) << pszWhat;
        if (bBits)
        {
            EXPECT_EQ(a[i].dEnd, b[i].dEnd) << pszWhat;
            EXPECT_EQ(a[i].dYield, b[i].dYield) << pszWhat;
            continue;
        }
        // The sum of a day's lines against one line of it: the same to far below a cent.
        EXPECT_NEAR(a[i].dEnd, b[i].dEnd, 1e-6 * std::max(1.0, std::abs(a[i].dEnd))) << pszWhat;
        if (a[i].outcome == Outcome::Solved)
        {
            EXPECT_NEAR(a[i].dYield, b[i].dYield, 1e-9 * (1 + std::abs(a[i].dYield))) << pszWhat;
        }
    }
}

// The lines of each day in a random order (the first investment kept first, as the store keeps it).
std::vector<Line> Shuffled(std::vector<Line> lines, std::mt19937_64& rng)
{
    for (size_t i = 1; i < lines.size();)
    {
        size_t j = i;
        while (j < lines.size() && lines[j].nDay == lines[i].nDay)
            ++j;
        std::shuffle(lines.begin() + static_cast<long>(i), lines.begin() + static_cast<long>(j), rng);
        i = j;
    }
    return lines;
}

// Each day's valuations as one line of their sum, and its flows as one line of their sum.
std::vector<Line> Merged(const std::vector<Line>& lines)
{
    std::vector<Line> merged{lines.front()};
    std::map<int, std::pair<long long, bool>> flows, gains; // by day: sum, any line
    std::vector<int> days;
    for (size_t i = 1; i < lines.size(); ++i)
    {
        const Line& l = lines[i];
        if (days.empty() || days.back() != l.nDay)
            days.push_back(l.nDay);
        if (l.nType == CInvestSerial::ProfitLoss)
            gains[l.nDay] = {gains[l.nDay].first + l.nCents, true};
        else
            flows[l.nDay] = {
                flows[l.nDay].first + (l.nType == CInvestSerial::Decrease ? -l.nCents : l.nCents), true};
    }
    for (int d : days)
    {
        if (flows[d].second && flows[d].first != 0)
            merged.push_back({flows[d].first > 0 ? CInvestSerial::Increase : CInvestSerial::Decrease, d,
                              std::abs(flows[d].first)});
        if (gains[d].second)
            merged.push_back({CInvestSerial::ProfitLoss, d, gains[d].first});
    }
    return merged;
}
} // namespace

TEST(EngineYieldProperties, ADaysLinesInAnyOrderOrMergedGiveTheSameTable)
{
    std::mt19937_64 rng(2112);
    for (int round = 0; round < 400; ++round)
    {
        SCOPED_TRACE(round);
        const std::vector<Line> lines = RandomHistory(rng);
        const std::vector<Row> table = Table(lines);
        ExpectSame(table, Table(Shuffled(lines, rng)), true, "shuffled");
        ExpectSame(table, Table(Merged(lines)), false, "merged");
    }
}

TEST(EngineYieldProperties, AYearEndingOnA31DecemberValuationEndsAtTheBooks)
{
    std::mt19937_64 rng(31);
    int nChecked = 0;
    for (int round = 0; round < 400; ++round)
    {
        const std::vector<Line> lines = RandomHistory(rng);
        const std::vector<Row> table = Table(lines);
        std::map<int, long long> bookedAt; // by day: the value booked by its end
        std::map<int, bool> valued;
        long long nValue = 0;
        for (const Line& l : lines)
        {
            nValue += l.nType == CInvestSerial::Decrease ? -l.nCents : l.nCents;
            bookedAt[l.nDay] = nValue;
            valued[l.nDay] = valued[l.nDay] || l.nType == CInvestSerial::ProfitLoss;
        }
        for (const Row& row : table)
        {
            const int nDay = static_cast<int>(COleDateTime(row.nYear, 12, 31, 0, 0, 0).m_dt - DateOf(0).m_dt);
            if (!valued[nDay])
                continue;
            ++nChecked;
            EXPECT_NEAR(row.dEnd, static_cast<double>(bookedAt[nDay]) * 0.01, 1e-6)
                << round << " " << row.nYear;
        }
    }
    EXPECT_GT(nChecked, 50);
}

TEST(EngineYieldProperties, ASaleOfEverythingThenNewMoneyIsANewInvestment)
{
    std::mt19937_64 rng(1999);
    for (int round = 0; round < 200; ++round)
    {
        SCOPED_TRACE(round);
        std::vector<Line> sold = RandomHistory(rng);
        long long nValue = 0;
        for (const Line& l : sold)
            nValue += l.nType == CInvestSerial::Decrease ? -l.nCents : l.nCents;
        if (nValue == 0)
            continue; // ended by a loss of everything: no sale
        const int nSaleDay = sold.back().nDay + 1 + static_cast<int>(rng() % 60);
        sold.push_back({CInvestSerial::Decrease, nSaleDay, nValue});
        // New money in a later year, then its own life.
        const int nStart = static_cast<int>(COleDateTime(DateOf(nSaleDay).GetYear() + 1, 1, 1, 0, 0, 0).m_dt -
                                            DateOf(0).m_dt) +
                           static_cast<int>(rng() % 400);
        std::vector<Line> fresh = RandomHistory(rng);
        const int nShift = nStart - fresh.front().nDay;
        for (Line& l : fresh)
            l.nDay += nShift;
        std::vector<Line> again = sold;
        again.push_back({CInvestSerial::Increase, fresh.front().nDay, fresh.front().nCents});
        again.insert(again.end(), fresh.begin() + 1, fresh.end());

        bool bClosed = false;
        const std::vector<Row> closed = Table(sold, &bClosed);
        EXPECT_TRUE(bClosed);
        EXPECT_EQ(closed.back().dEnd, 0.0);
        const std::vector<Row> alone = Table(fresh);
        const std::vector<Row> both = Table(again);
        ASSERT_GE(both.size(), alone.size());
        const std::vector<Row> tail(both.end() - static_cast<long>(alone.size()), both.end());
        ExpectSame(alone, tail, false, "after the sale");
        // The years with nothing held between the two.
        for (const Row& row : both)
            if (row.nYear > closed.back().nYear && row.nYear < alone.front().nYear)
            {
                EXPECT_EQ(row.dBegin, 0.0);
                EXPECT_EQ(row.dEnd, 0.0);
                EXPECT_EQ(row.outcome, Outcome::NothingToMeasure);
            }
    }
}

// One period inside a year: its rate is (1 + g)^(days of the year / days held) − 1, in a leap year as in any
// other, and so is the year's.
TEST(EngineYieldProperties, ASinglePeriodsRateIsItsGrowthOverTheDaysHeld)
{
    std::mt19937_64 rng(366);
    for (int round = 0; round < 300; ++round)
    {
        const int nYear = 2018 + static_cast<int>(rng() % 8);
        const int nDays = (nYear % 4 == 0) ? 366 : 365;
        const int nFrom = 1 + static_cast<int>(rng() % (nDays - 1));
        const int nTo = nFrom + 1 + static_cast<int>(rng() % (nDays - nFrom));
        const long long nIn = 100000 + static_cast<long long>(rng() % 1000000);
        const long long nGain = static_cast<long long>(rng() % (nIn / 10)) - nIn / 40;
        const int nBase = static_cast<int>(COleDateTime(nYear, 1, 1, 0, 0, 0).m_dt - DateOf(0).m_dt) - 1;
        const std::vector<Row> table = Table({{CInvestSerial::FirstInvest, nBase + nFrom, nIn},
                                              {CInvestSerial::ProfitLoss, nBase + nTo, nGain}});
        ASSERT_EQ(table.size(), 1u);
        const double g = static_cast<double>(nGain) / static_cast<double>(nIn);
        const double dWant = std::pow(1 + g, static_cast<double>(nDays) / (nTo - nFrom)) - 1;
        if (dWant > 99.0)
            continue; // beyond the rates shown
        EXPECT_EQ(table[0].outcome, Outcome::Solved) << round;
        EXPECT_NEAR(table[0].dYield, dWant, 1e-9 * (1 + dWant))
            << nYear << ": day " << nFrom << " to " << nTo;
    }
}
