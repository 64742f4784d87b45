// The yield pages on the large store: a refresh of the case page for the biggest investment, and of
// the group page for the root group (every investment) and for a group of 30 investments, each as the
// container gives it when the page is shown. Beside them the parts a refresh is made of, to show where
// the time goes: the movements query alone, the loading (query, reading every row, filling the
// series), and the computing of the year records (the bisections) on a series already loaded.

#include "bench/BenchApp.h"
#include "bench/BenchStore.h"
#include "engine/YearUnitInvestSerial.h"
#include "engine/YearUnitMultiInvestSerial.h"
#include "engine/YieldJobs.h"
#include "frame/InvestSubjectSource.h"
#include "host/PubModule/VXVariant.h"
#include "res/InvestResource.h"
#include "store/Queries.h"
#include "store/YieldLoading.h"
#include "yield/CaseYearYieldDlg_Inv.h"
#include "yield/GroupYearYieldDlg_Inv.h"

#include <benchmark/benchmark.h>

namespace
{
// What the pages ask for their subject.
class CBenchContainer : public CWnd, public IInvestSubjectSource
{
public:
    long GetCurrentID() const override { return m_nID; }
    long m_nID = -1;
};

struct CYieldBench
{
    CBenchContainer* pBox = nullptr;
    CCaseYearYieldDlg_Inv* pCase = nullptr;
    CGroupYearYieldDlg_Inv* pGroup = nullptr;
    long nGroup30 = -1;
};

// One application, the module's context on the large store (with its group of 30), and one page of
// each kind in one container for all runs.
CYieldBench& Bench()
{
    static CYieldBench* s_pBench = []
    {
        bench::EnsureBenchApplication("bench_yield");
        auto* p = new CYieldBench;
        const std::filesystem::path path = bench::StoreWithGroupOf30(p->nGroup30);
        VXGetVariant().m_connection.Open(path.string().c_str(), {});
        auto* pTop = new CWnd;
        pTop->Create(nullptr, CRect(0, 0, 900, 600), 0, WS_POPUP);
        p->pBox = new CBenchContainer;
        p->pBox->Create(pTop, CRect(0, 0, 900, 600), 1);
        p->pCase = new CCaseYearYieldDlg_Inv;
        p->pCase->Create(IDD_CASE_YEAR_YIELD, p->pBox);
        p->pCase->MoveWindow(0, 0, 900, 600);
        p->pGroup = new CGroupYearYieldDlg_Inv;
        p->pGroup->Create(IDD_GROUP_YEAR_YIELD, p->pBox);
        p->pGroup->MoveWindow(0, 0, 900, 600);
        return p;
    }();
    return *s_pBench;
}

// Argument 0: the root group; 1: the group of 30.
long GroupOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? bench::LargeStore().nRoot : Bench().nGroup30;
}

// The module's connection, opened on the store by the first use of Bench().
CConnection& Conn()
{
    Bench();
    return VXGetVariant().m_connection;
}
} // namespace

static void BM_CaseYieldRefreshOfBiggestInvestment(benchmark::State& state)
{
    CYieldBench& b = Bench();
    b.pBox->m_nID = bench::LargeStore().nBiggest;
    for (auto _ : state)
        b.pCase->UpdateShow(0);
    state.counters["years"] = static_cast<double>(b.pCase->GetGrid().GetRows() - 1);
}
BENCHMARK(BM_CaseYieldRefreshOfBiggestInvestment)->Unit(benchmark::kMillisecond);

static void BM_GroupYieldRefresh(benchmark::State& state)
{
    CYieldBench& b = Bench();
    b.pBox->m_nID = GroupOf(state);
    for (auto _ : state)
        b.pGroup->UpdateShow(0);
    state.counters["years"] = static_cast<double>(b.pGroup->GetGrid().GetRows() - 1);
}
BENCHMARK(BM_GroupYieldRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- where the time goes ----------------------------------------------------------------------------

static void BM_CaseYieldMovementsQuery(benchmark::State& state)
{
    CRecordset rs;
    for (auto _ : state)
    {
        rs.Open(QueryCaseYieldMovements(), Conn(), {CDbVariant(bench::LargeStore().nBiggest)});
        state.counters["rows"] = rs.GetRecordCount();
        rs.Close();
    }
}
BENCHMARK(BM_CaseYieldMovementsQuery)->Unit(benchmark::kMillisecond);

static void BM_CaseYieldLoad(benchmark::State& state)
{
    CRecordset rs;
    for (auto _ : state)
    {
        CYearUnitInvestSerial serial;
        CYieldCurrency currency;
        LoadCaseYieldSerial(Conn(), rs, bench::LargeStore().nBiggest, serial, currency);
        benchmark::DoNotOptimize(serial.m_mapItem.size());
    }
}
BENCHMARK(BM_CaseYieldLoad)->Unit(benchmark::kMillisecond);

static void BM_CaseYieldCompute(benchmark::State& state)
{
    CRecordset rs;
    CYearUnitInvestSerial serial;
    CYieldCurrency currency;
    LoadCaseYieldSerial(Conn(), rs, bench::LargeStore().nBiggest, serial, currency);
    for (auto _ : state)
        serial.ComputeYieldList();
    state.counters["items"] = static_cast<double>(serial.m_mapItem.size());
}
BENCHMARK(BM_CaseYieldCompute)->Unit(benchmark::kMillisecond);

static void BM_GroupYieldMovementsQuery(benchmark::State& state)
{
    const long nGroup = GroupOf(state);
    CRecordset rs;
    for (auto _ : state)
    {
        rs.Open(QueryGroupYieldMovements(), Conn(), {CDbVariant(nGroup)});
        state.counters["rows"] = rs.GetRecordCount();
        rs.Close();
    }
}
BENCHMARK(BM_GroupYieldMovementsQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Loading as the page does (read side by side on every core) and by the page's connection alone.
static void GroupYieldLoad(benchmark::State& state, int nJobs)
{
    const long nGroup = GroupOf(state);
    CRecordset rs;
    for (auto _ : state)
    {
        CYearUnitMultiInvestSerial portfolio;
        CYieldCurrency currency;
        LoadGroupYieldSerial(Conn(), rs, nGroup, portfolio, currency, nullptr, nJobs);
        benchmark::DoNotOptimize(portfolio.m_vecSerial.GetSize());
    }
}
static void BM_GroupYieldLoad(benchmark::State& state)
{
    GroupYieldLoad(state, 0);
}
BENCHMARK(BM_GroupYieldLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
static void BM_GroupYieldLoadOneConnection(benchmark::State& state)
{
    GroupYieldLoad(state, 1);
}
BENCHMARK(BM_GroupYieldLoadOneConnection)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Computing a loaded group: as the page does, on every core, and on one thread for comparison.
static void GroupYieldCompute(benchmark::State& state, int nJobs)
{
    CRecordset rs;
    CYearUnitMultiInvestSerial portfolio;
    CYieldCurrency currency;
    LoadGroupYieldSerial(Conn(), rs, GroupOf(state), portfolio, currency);
    for (auto _ : state)
        portfolio.ComputeYieldList(YieldJobsOf(nJobs));
    state.counters["members"] = static_cast<double>(portfolio.m_vecSerial.GetSize());
    state.counters["threads"] = nJobs;
}

static void BM_GroupYieldCompute(benchmark::State& state)
{
    GroupYieldCompute(state, DefaultYieldJobs());
}
BENCHMARK(BM_GroupYieldCompute)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_GroupYieldComputeOneThread(benchmark::State& state)
{
    GroupYieldCompute(state, 1);
}
BENCHMARK(BM_GroupYieldComputeOneThread)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
