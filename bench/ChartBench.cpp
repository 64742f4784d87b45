// The chart pages on the large store: a refresh of the case page for the biggest investment and of the
// group page for the root group, each as the container gives it when the page is shown. Beside them
// the parts a refresh is made of: the figures alone (loading, yearly yields, month ends, time-weighted
// yields, the make-up) and the drawing of what was loaded.

#include "bench/BenchApp.h"
#include "bench/BenchStore.h"
#include "frame/InvestSubjectSource.h"
#include "host/PubModule/VXVariant.h"
#include "res/InvestResource.h"
#include "yield/ChartData.h"
#include "yield/ChartPageDlg_Inv.h"

#include <benchmark/benchmark.h>

namespace
{
class CBenchContainer : public CWnd, public IInvestSubjectSource
{
public:
    long GetCurrentID() const override { return m_nID; }
    long m_nID = -1;
};

struct CChartBench
{
    CBenchContainer* pBox = nullptr;
    CCaseChartDlg_Inv* pCase = nullptr;
    CGroupChartDlg_Inv* pGroup = nullptr;
};

CChartBench& Bench()
{
    static CChartBench* s_pBench = []
    {
        bench::EnsureBenchApplication("bench_chart");
        auto* p = new CChartBench;
        VXGetVariant().m_connection.Open(bench::LargeStore().path.string().c_str(), {});
        auto* pTop = new CWnd;
        pTop->Create(nullptr, CRect(0, 0, 1200, 700), 0, WS_POPUP);
        p->pBox = new CBenchContainer;
        p->pBox->Create(pTop, CRect(0, 0, 1200, 700), 1);
        p->pCase = new CCaseChartDlg_Inv;
        p->pCase->Create(IDD_CASE_CHART, p->pBox);
        p->pCase->MoveWindow(0, 0, 1200, 700);
        p->pGroup = new CGroupChartDlg_Inv;
        p->pGroup->Create(IDD_GROUP_CHART, p->pBox);
        p->pGroup->MoveWindow(0, 0, 1200, 700);
        return p;
    }();
    return *s_pBench;
}
} // namespace

static void BM_CaseChartRefreshOfBiggestInvestment(benchmark::State& state)
{
    CChartBench& b = Bench();
    b.pBox->m_nID = bench::LargeStore().nBiggest;
    for (auto _ : state)
        b.pCase->UpdateShow(0);
    state.counters["months"] = static_cast<double>(b.pCase->GetData().months.size());
    state.counters["years"] = static_cast<double>(b.pCase->GetData().years.size());
}
BENCHMARK(BM_CaseChartRefreshOfBiggestInvestment)->Unit(benchmark::kMillisecond);

static void BM_GroupChartRefreshOfRoot(benchmark::State& state)
{
    CChartBench& b = Bench();
    b.pBox->m_nID = bench::LargeStore().nRoot;
    for (auto _ : state)
        b.pGroup->UpdateShow(0);
    state.counters["months"] = static_cast<double>(b.pGroup->GetData().months.size());
    state.counters["parts"] = static_cast<double>(b.pGroup->GetData().shares.size());
}
BENCHMARK(BM_GroupChartRefreshOfRoot)->Unit(benchmark::kMillisecond);

// ---- where the time goes ----------------------------------------------------------------------------

static void BM_CaseChartFigures(benchmark::State& state)
{
    Bench();
    CChartData data;
    for (auto _ : state)
        LoadCaseChartData(bench::LargeStore().nBiggest, data);
}
BENCHMARK(BM_CaseChartFigures)->Unit(benchmark::kMillisecond);

static void BM_GroupChartFiguresOfRoot(benchmark::State& state)
{
    Bench();
    CChartData data;
    for (auto _ : state)
        LoadGroupChartData(bench::LargeStore().nRoot, data);
}
BENCHMARK(BM_GroupChartFiguresOfRoot)->Unit(benchmark::kMillisecond);
