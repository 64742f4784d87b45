// The main window on the large store: creating it (tree, list of the root group with its totals,
// layout), a tree selection of the root group (the list refilled with its totals), and the host's
// refresh UpdateShow (the list refilled with the focus kept, and the visible page below refreshed).

#include "bench/BenchApp.h"
#include "bench/BenchStore.h"
#include "host/PubModule/VXVariant.h"
#include "main/InvestDlg_Inv.h"

#include <benchmark/benchmark.h>

namespace
{
// One application, the module's context on the large store, and one workspace window for all runs.
CWnd& Workspace()
{
    static CWnd* s_pTop = []
    {
        bench::EnsureBenchApplication("bench_main");
        VXGetVariant().m_connection.Open(bench::LargeStore().path.string().c_str(), {});
        auto* pTop = new CWnd;
        pTop->Create(nullptr, CRect(0, 0, 1280, 800), 0, WS_POPUP);
        return pTop;
    }();
    return *s_pTop;
}

void Counters(benchmark::State& state, CInvestDlg_Inv& dlg)
{
    state.counters["rows"] = static_cast<double>(dlg.m_list.GetRows() - 1);
    state.counters["movements"] = static_cast<double>(bench::LargeStore().nMovements);
}
} // namespace

static void BM_MainWindowCreate(benchmark::State& state)
{
    CWnd& top = Workspace();
    for (auto _ : state)
    {
        CInvestDlg_Inv dlg;
        dlg.Create(&top);
        dlg.MoveWindow(0, 0, 1280, 800);
        benchmark::DoNotOptimize(dlg.m_list.GetRows());
        state.PauseTiming();
        Counters(state, dlg);
        dlg.DestroyWindow();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowCreate)->Unit(benchmark::kMillisecond);

static void BM_MainWindowSelectRootGroup(benchmark::State& state)
{
    CInvestDlg_Inv dlg;
    dlg.Create(&Workspace());
    dlg.MoveWindow(0, 0, 1280, 800);
    const HTREEITEM hRoot = dlg.m_tree.GetRootItem();
    const HTREEITEM hOther = dlg.m_tree.GetChildItem(hRoot);
    for (auto _ : state)
    {
        state.PauseTiming();
        dlg.m_tree.SelectItem(hOther);
        state.ResumeTiming();
        dlg.m_tree.SelectItem(hRoot);
    }
    Counters(state, dlg);
}
BENCHMARK(BM_MainWindowSelectRootGroup)->Unit(benchmark::kMillisecond);

// The group with the most investments of its own: its list fills every column, market values
// included.
static void BM_MainWindowSelectLargestGroup(benchmark::State& state)
{
    CInvestDlg_Inv dlg;
    dlg.Create(&Workspace());
    dlg.MoveWindow(0, 0, 1280, 800);
    CRecordset rs;
    rs.Open(
        "SELECT nGroupID, COUNT(*) AS n FROM InvAtGroup GROUP BY nGroupID ORDER BY n DESC, nGroupID LIMIT 1",
        VXGetVariant().m_connection, CDbParams{});
    const HTREEITEM hGroup = dlg.m_tree.FindItemByID(rs.GetLong("nGroupID"));
    rs.Close();
    const HTREEITEM hRoot = dlg.m_tree.GetRootItem();
    for (auto _ : state)
    {
        state.PauseTiming();
        dlg.m_tree.SelectItem(hRoot);
        state.ResumeTiming();
        dlg.m_tree.SelectItem(hGroup);
    }
    Counters(state, dlg);
}
BENCHMARK(BM_MainWindowSelectLargestGroup)->Unit(benchmark::kMillisecond);

static void BM_MainWindowUpdateShow(benchmark::State& state)
{
    CInvestDlg_Inv dlg;
    dlg.Create(&Workspace());
    dlg.MoveWindow(0, 0, 1280, 800);
    // The tree on a group of the store's biggest investment, the focus on its row, its detail page
    // in view, as a person would leave the window before the host refreshes it.
    const long nInvest = bench::LargeStore().nBiggest;
    CRecordset rs;
    rs.Open("SELECT nGroupID FROM InvAtGroup WHERE nInvID=?1 ORDER BY nGroupID LIMIT 1",
            VXGetVariant().m_connection, {CDbVariant(nInvest)});
    dlg.m_tree.SelectItem(dlg.m_tree.FindItemByID(rs.GetLong("nGroupID")));
    rs.Close();
    for (int nRow = 1; nRow < dlg.m_list.GetRows(); ++nRow)
        if (const InvestRowInfo* pInfo = dlg.GetRowInfo(nRow);
            pInfo && !pInfo->bIsGroup && pInfo->nID == nInvest)
        {
            dlg.m_list.SetFocusRow(nRow);
            dlg.UpdateDetail();
            break;
        }
    for (auto _ : state)
        dlg.UpdateShow();
    Counters(state, dlg);
    state.counters["detail rows"] =
        static_cast<double>(dlg.m_dlgCase.GetDetailPage().GetGrid().GetRows() - 1);
}
BENCHMARK(BM_MainWindowUpdateShow)->Unit(benchmark::kMillisecond);
