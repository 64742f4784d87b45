// The case and group views on the large store: a refresh of the detail page for the biggest
// investment, as the container gives it when the page is shown (both queries, reading every row, the
// cell texts, the grid's bookkeeping with its window offscreen).

#include "bench/BenchApp.h"
#include "bench/BenchStore.h"
#include "frame/InvestSubjectSource.h"
#include "host/PubModule/VXVariant.h"
#include "res/InvestResource.h"
#include "store/Queries.h"
#include "views/CaseDetailDlg_Inv.h"

#include <benchmark/benchmark.h>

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
        bench::EnsureBenchApplication("bench_views");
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

// The part of that refresh that is the store's: both queries run and every field read, no grid.
static void BM_CaseDetailQueriesOfBiggestInvestment(benchmark::State& state)
{
    Container();
    const long nInvest = bench::LargeStore().nBiggest;
    CRecordset& rs = VXGetVariant().m_recordset;
    CConnection& conn = VXGetVariant().m_connection;
    long nRows = 0;
    for (auto _ : state)
    {
        rs.Open(QueryCaseDetailCurrency(), conn, {CDbVariant(nInvest)});
        benchmark::DoNotOptimize(rs.GetShort("nShowFormat"));
        benchmark::DoNotOptimize(rs.GetString("sSign"));
        rs.Close();
        rs.Open(QueryCaseDetail(), conn, {CDbVariant(nInvest)});
        nRows = 0;
        for (; !rs.IsEOF(); rs.MoveNext(), ++nRows)
        {
            benchmark::DoNotOptimize(rs.GetLong("nID"));
            benchmark::DoNotOptimize(rs.GetShort("nType"));
            benchmark::DoNotOptimize(rs.GetLong("nDate"));
            benchmark::DoNotOptimize(rs.GetLong("nInOut"));
            benchmark::DoNotOptimize(rs.GetLong("nSurplus"));
            benchmark::DoNotOptimize(rs.GetString("sRemark"));
        }
        rs.Close();
    }
    state.counters["rows"] = static_cast<double>(nRows);
}
BENCHMARK(BM_CaseDetailQueriesOfBiggestInvestment)->Unit(benchmark::kMillisecond);
