// The case and group views on the large store: a refresh of the detail page for the biggest
// investment, as the container gives it when the page is shown (both queries, reading every row, the
// cell texts, the grid's bookkeeping with its window offscreen).

#include "bench/BenchStore.h"
#include "frame/InvestSubjectSource.h"
#include "host/PubModule/VXVariant.h"
#include "platform/ui/QtApp.h"
#include "res/InvestResource.h"
#include "views/CaseDetailDlg_Inv.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
// What the pages ask for their subject.
class CBenchContainer : public CDialog, public IInvestSubjectSource
{
public:
    CBenchContainer() : CDialog(IDD_INVEST_CASE) {}
    long GetCurrentID() const override { return m_nID; }
    long m_nID = -1;
};

// One application, the module's context on the large store, and one container window for all runs.
CBenchContainer& Container()
{
    static CBenchContainer* s_pContainer = []
    {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr)
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bench_views";
        static char* argv[] = {name, nullptr};
        VXEnsureApplication(argc, argv);
        VXGetVariant().m_connection.Open(bench::LargeStore().path.string().c_str(), {});
        auto* pTop = new CWnd;
        pTop->Create(nullptr, CRect(0, 0, 900, 600), 0, WS_POPUP);
        auto* pContainer = new CBenchContainer;
        pContainer->Create(IDD_INVEST_CASE, pTop);
        pContainer->MoveWindow(0, 0, 900, 600);
        return pContainer;
    }();
    return *s_pContainer;
}
} // namespace

static void BM_CaseDetailRefreshOfBiggestInvestment(benchmark::State& state)
{
    CBenchContainer& container = Container();
    container.m_nID = bench::LargeStore().nBiggest;
    CCaseDetailDlg_Inv page;
    page.Create(IDD_CASE_DETAIL, &container);
    page.MoveWindow(0, 0, 900, 600);
    for (auto _ : state)
        page.UpdateShow(0);
    state.counters["rows"] = static_cast<double>(page.GetGrid().GetRows() - 1);
    state.counters["movements"] = static_cast<double>(bench::LargeStore().nMovements);
}
BENCHMARK(BM_CaseDetailRefreshOfBiggestInvestment)->Unit(benchmark::kMillisecond);
