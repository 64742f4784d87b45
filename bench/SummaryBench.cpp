// The summary pages on the large store: a refresh of the case page on a month and on a year of the
// biggest investment, and of the group page on a year of the root group and of a group of 30
// investments, each as the container gives it when the page is shown (tree of 20 years rebuilt, the
// remembered node selected, its overview computed). Beside them the parts a refresh is made of, to
// show where the time goes: the tree alone, and the host calls of one overview.

#include "bench/BenchApp.h"
#include "bench/BenchStore.h"
#include "frame/InvestSubjectSource.h"
#include "frame/InvestSummaryPeriod.h"
#include "frame/WndLayoutDlg.h"
#include "host/Database/InOutTable.h"
#include "host/Database/InvestTable.h"
#include "host/PubModule/VXVariant.h"
#include "platform/OleDateTime.h"
#include "res/InvestResource.h"
#include "store/Schema.h"
#include "summary/CaseSummaryDlg_Inv.h"
#include "summary/GroupSummaryDlg_Inv.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace
{
class CBenchMainWnd : public CWndLayoutDlg, public IInvestSummaryPeriod
{
public:
    CBenchMainWnd() : CWndLayoutDlg(IDD_INVEST_MAIN) {}
    long GetSummarySelectYear() override { return m_nYear; }
    long GetSummarySelectMonth() override { return m_nMonth; }
    void SetSummarySelectYearMonth(long nYear, long nMonth) override
    {
        m_nYear = nYear;
        m_nMonth = nMonth;
    }
    long m_nYear = 0;
    long m_nMonth = 0;
};

class CBenchContainer : public CWnd, public IInvestSubjectSource
{
public:
    long GetCurrentID() const override { return m_nID; }
    long m_nID = -1;
};

struct CSummaryBench
{
    CBenchMainWnd* pMain = nullptr;
    CBenchContainer* pCaseBox = nullptr;
    CBenchContainer* pGroupBox = nullptr;
    CCaseSummaryDlg_Inv* pCase = nullptr;
    CGroupSummaryDlg_Inv* pGroup = nullptr;
    long nGroup30 = -1;
    long nLastYear = 0;
};

CSummaryBench& Bench()
{
    static CSummaryBench* s_pBench = []
    {
        bench::EnsureBenchApplication("bench_summary");
        auto* p = new CSummaryBench;
        const std::filesystem::path path = bench::StoreWithGroupOf30(p->nGroup30);
        VXGetVariant().m_connection.Open(path.string().c_str(), {});
        long nFirst = 0, nLast = 0;
        CInvestTable(VXGetVariant().m_connection)
            .GetInvestDateBound(bench::LargeStore().nBiggest, nFirst, nLast);
        p->nLastYear = nLast / 10000;
        // The clock in the store's last year, so that the tree is the same whatever the day.
        COleDateTime::SetCurrentTimeOverride(COleDateTime(static_cast<int>(p->nLastYear), 6, 15, 9, 0, 0));

        auto* pTop = new CWnd;
        pTop->Create(nullptr, CRect(0, 0, 900, 1200), 0, WS_POPUP);
        p->pMain = new CBenchMainWnd;
        p->pMain->Create(IDD_INVEST_MAIN, pTop);
        p->pMain->MoveWindow(0, 0, 900, 1200);
        p->pCaseBox = new CBenchContainer;
        p->pCaseBox->Create(p->pMain, CRect(0, 0, 900, 600), 1);
        p->pGroupBox = new CBenchContainer;
        p->pGroupBox->Create(p->pMain, CRect(0, 600, 900, 1200), 2);
        p->pCase = new CCaseSummaryDlg_Inv;
        p->pCase->Create(IDD_CASE_SUMMARY, p->pCaseBox);
        p->pCase->MoveWindow(0, 0, 900, 600);
        p->pGroup = new CGroupSummaryDlg_Inv;
        p->pGroup->Create(IDD_GROUP_SUMMARY, p->pGroupBox);
        p->pGroup->MoveWindow(0, 0, 900, 600);
        return p;
    }();
    return *s_pBench;
}

// A refresh with the remembered (year, month); the pair is set again each time, as a selection of
// the root would clear it.
void RefreshCase(benchmark::State& state, long nMonthOffsetYear, long nMonth)
{
    CSummaryBench& b = Bench();
    b.pCaseBox->m_nID = bench::LargeStore().nBiggest;
    const long nYear = nMonthOffsetYear == 0 ? 0 : b.nLastYear - nMonthOffsetYear;
    for (auto _ : state)
    {
        b.pMain->SetSummarySelectYearMonth(nYear, nMonth);
        b.pCase->UpdateShow(0);
    }
    state.counters["movements"] = static_cast<double>(bench::LargeStore().nMovements);
}

void RefreshGroup(benchmark::State& state, long nGroup, long nYear)
{
    CSummaryBench& b = Bench();
    b.pGroupBox->m_nID = nGroup;
    CList<long, long> accounts;
    CInvGroupTable(VXGetVariant().m_connection).GetGroupAllInvestAccountID(nGroup, accounts);
    for (auto _ : state)
    {
        b.pMain->SetSummarySelectYearMonth(nYear, 0);
        b.pGroup->UpdateShow(0);
    }
    state.counters["accounts"] = static_cast<double>(accounts.GetCount());
}
} // namespace

static void BM_CaseSummaryMonthRefresh(benchmark::State& state)
{
    RefreshCase(state, 1, 6);
}
BENCHMARK(BM_CaseSummaryMonthRefresh)->Unit(benchmark::kMillisecond);

static void BM_CaseSummaryYearRefresh(benchmark::State& state)
{
    RefreshCase(state, 1, 0);
}
BENCHMARK(BM_CaseSummaryYearRefresh)->Unit(benchmark::kMillisecond);

// Only the tree and the date range: the root ends selected, no overview.
static void BM_CaseSummaryTreeOnly(benchmark::State& state)
{
    RefreshCase(state, 0, 0);
}
BENCHMARK(BM_CaseSummaryTreeOnly)->Unit(benchmark::kMillisecond);

static void BM_GroupSummaryYearRefreshRoot(benchmark::State& state)
{
    RefreshGroup(state, bench::LargeStore().nRoot, Bench().nLastYear - 1);
}
BENCHMARK(BM_GroupSummaryYearRefreshRoot)->Unit(benchmark::kMillisecond);

static void BM_GroupSummaryYearRefreshGroupOf30(benchmark::State& state)
{
    RefreshGroup(state, Bench().nGroup30, Bench().nLastYear - 1);
}
BENCHMARK(BM_GroupSummaryYearRefreshGroupOf30)->Unit(benchmark::kMillisecond);

// The parts of a group's year overview: argument 0 the root group, 1 the group of 30.
static void BM_GroupParts(benchmark::State& state, int nPart)
{
    CSummaryBench& b = Bench();
    CConnection& conn = VXGetVariant().m_connection;
    const long nGroup = state.range(0) == 0 ? bench::LargeStore().nRoot : b.nGroup30;
    const long nYear = b.nLastYear - 1;
    CList<long, long> accounts;
    CInvGroupTable(conn).GetGroupAllInvestAccountID(nGroup, accounts);
    const KSDatePeriod period(static_cast<int>(nYear), 12, 31, KSDatePeriod::KindYear);
    for (auto _ : state)
    {
        switch (nPart)
        {
        case 0:
        {
            long nFirst = 0, nLast = 0;
            benchmark::DoNotOptimize(CInvGroupTable(conn).GetInvestDateBound(nGroup, nFirst, nLast));
            break;
        }
        case 1:
        {
            CList<long, long> list;
            CInvGroupTable(conn).GetGroupAllInvestAccountID(nGroup, list);
            benchmark::DoNotOptimize(list.GetCount());
            break;
        }
        case 2:
            benchmark::DoNotOptimize(
                CInvGroupTable(conn).GetGroupAllInvestSurplusMoney(nGroup, nYear * 10000 + 1231));
            break;
        default:
            benchmark::DoNotOptimize(
                CInOutTable(conn).GetPeriodInOutConversionTotalByType(period, accounts, INOUT_TYPE_PROFIT));
            break;
        }
    }
}
BENCHMARK_CAPTURE(BM_GroupParts, DateBound, 0)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GroupParts, AccountList, 1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GroupParts, MarketValue, 2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GroupParts, PeriodTotalOfOneType, 3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
