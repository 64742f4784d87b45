// Benchmarks of the yield engine: the bisection alone, one investment over thirty years, a large portfolio.

#include "engine/InvestCompute.h"
#include "engine/InvestSerial.h"
#include "engine/YearUnitMultiInvestSerial.h"
#include "platform/OleDateTime.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
// InvestCompute::ComputeYield with N changes spread over one unit of time.
void BM_ComputeYield(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<InvestCompute::ChangeInfo> values;
    for (int i = 0; i < n; ++i)
        values.push_back({100.0 + i % 7, (i + 0.5) / n});
    CArray<InvestCompute::ChangeInfo*, InvestCompute::ChangeInfo*> changes;
    for (auto& v : values)
        changes.Add(&v);
    double dEnd = 1000.0 * 1.06;
    for (const auto& v : values)
        dEnd += v.dMoney * 1.03;
    for (auto _ : state)
        benchmark::DoNotOptimize(InvestCompute::ComputeYield(1000.0, dEnd, 0.0, 1.0, &changes));
}
BENCHMARK(BM_ComputeYield)->Arg(0)->Arg(10)->Arg(100)->Arg(1000);

constexpr double kDay = 0.0027397260273972603;

// Each round computes a fresh copy of the series; making and freeing it is not measured.
void ComputeCopies(benchmark::State& state, const CInvestSerial& base)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto s = std::make_unique<CInvestSerial>(base);
        state.ResumeTiming();
        s->ComputeYieldList();
        benchmark::DoNotOptimize(s->GetLastYieldInfo());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(base.m_mapItem.size());
}

// (a) One investment over 30 years: a monthly increase and a yearly profit.
void BM_SerialMonthlyIncreaseYearlyProfit(benchmark::State& state)
{
    CInvestSerial base;
    base.AddItem(CInvestSerial::FirstInvest, 1995.0, 10000.0);
    double dValue = 10000.0;
    for (int y = 1995; y < 2025; ++y)
    {
        for (int m = 0; m < 12; ++m)
            if (y > 1995 || m > 0)
            {
                base.AddItem(CInvestSerial::Increase, y + m * 30 * kDay, 500.0);
                dValue += 500.0;
            }
        const double dProfit = dValue * 0.05;
        base.AddItem(CInvestSerial::ProfitLoss, y + 364 * kDay, dProfit);
        dValue += dProfit;
    }
    ComputeCopies(state, base);
}
BENCHMARK(BM_SerialMonthlyIncreaseYearlyProfit)->Unit(benchmark::kMicrosecond);

// (b) One investment over 30 years with a profit or loss booked every day (about 11,000 items).
void BM_SerialDailyProfitLoss(benchmark::State& state)
{
    std::mt19937 rng(11);
    std::normal_distribution<double> daily(0.0002, 0.01);
    CInvestSerial base;
    base.AddItem(CInvestSerial::FirstInvest, 1995.0, 100000.0);
    double dValue = 100000.0;
    for (int y = 1995; y < 2025; ++y)
        for (int d = (y == 1995 ? 1 : 0); d < 365; ++d)
        {
            const double dMoney = std::round(dValue * daily(rng) * 100) * 0.01;
            base.AddItem(CInvestSerial::ProfitLoss, y + d * kDay, dMoney);
            dValue += dMoney;
        }
    ComputeCopies(state, base);
}
BENCHMARK(BM_SerialDailyProfitLoss)->Unit(benchmark::kMillisecond);

// CYearUnitMultiInvestSerial for 1,000 investments over 20 years: monthly movements, yearly profits.
void BM_PortfolioThousandInvestments(benchmark::State& state)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> amount(100, 3000);
    std::uniform_int_distribution<int> day(1, 28);
    std::uniform_real_distribution<double> yearly(-0.08, 0.15);
    CYearUnitMultiInvestSerial base;
    base.AddInvestSerials(1000);
    for (int i = 0; i < 1000; ++i)
    {
        double dValue = 10000.0 + amount(rng);
        base.AddItem(i, CInvestSerial::FirstInvest, COleDateTime(2005, 1, day(rng), 0, 0, 0), dValue);
        for (int y = 2005; y < 2025; ++y)
        {
            for (int m = 2; m <= 12; ++m)
            {
                const bool bIn = (i + m + y) % 4 != 0;
                const double dMoney = amount(rng);
                base.AddItem(i, bIn ? CInvestSerial::Increase : CInvestSerial::Decrease,
                             COleDateTime(y, m, day(rng), 0, 0, 0), dMoney);
                dValue += bIn ? dMoney : -dMoney;
            }
            const double dProfit = std::round(dValue * yearly(rng) * 100) * 0.01;
            base.AddItem(i, CInvestSerial::ProfitLoss, COleDateTime(y, 12, 31, 0, 0, 0), dProfit);
            dValue += dProfit;
        }
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        auto m = std::make_unique<CYearUnitMultiInvestSerial>(base);
        state.ResumeTiming();
        m->ComputeYieldList();
        benchmark::DoNotOptimize(m->m_vecYield.GetSize());
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PortfolioThousandInvestments)->Unit(benchmark::kMillisecond);
} // namespace
