// The store's queries and host table calls on a large household store: by default 500 investments
// over 20 years plus the movements of 60 household accounts, about a million movements.
// INVEST_BENCH_INVESTMENTS and INVEST_BENCH_YEARS make it smaller for a quick run. The store is
// generated once per size and kept in the temporary folder for later runs.

#include "bench/BenchStore.h"
#include "host/Database/InOutTable.h"
#include "host/Database/InvGroupTable.h"
#include "host/Database/InvMoveTable.h"
#include "host/Database/InvestTable.h"
#include "platform/data/Recordset.h"
#include "platform/data/StoreError.h"
#include "store/CurrencyRates.h"
#include "store/Queries.h"
#include "store/Schema.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
using BenchStore = bench::CBenchStore;
// Gives all benchmarks here the same store object and connection, so a benchmark that writes must
// leave the data as it found it, or the later ones would measure something else.
BenchStore& Store()
{
    return bench::LargeStore();
}

// Runs a query text as the pages do: open, read every row to the end, close.
void RunQuery(benchmark::State& state, const CString& sql, const CDbParams& params = {})
{
    // The callers have already called Store() to build their parameters, so the cost of getting
    // the store ready falls outside the timed loop.
    BenchStore& s = Store();
    CRecordset rs;
    long nRows = 0;
    for (auto _ : state)
    {
        // Opening and closing belong to the timed pass, so a pass covers running the query as well
        // as stepping through its rows.
        rs.Open(sql, s.conn, params);
        // Started again in each pass, so that the counter shows the rows of one run and not the
        // sum over all passes.
        nRows = 0;
        for (; !rs.IsEOF(); rs.MoveNext())
            ++nRows;
        rs.Close();
    }
    state.counters["rows"] = static_cast<double>(nRows);
    state.counters["movements"] = static_cast<double>(s.nMovements);
}
} // namespace

static void BM_ListSubGroupsOfRoot(benchmark::State& state)
{
    RunQuery(state, QueryListSubGroups(), {Store().nRoot});
}
BENCHMARK(BM_ListSubGroupsOfRoot)->Unit(benchmark::kMillisecond);

static void BM_ListInvestmentsOfGroup(benchmark::State& state)
{
    // The parameter is a group id worked out from nSubGroup, so it relies on the order in which
    // the store's groups are numbered.
    RunQuery(state, QueryListInvestments(),
             {Store().nSubGroup + 1}); // a leaf group below the first top group
}
BENCHMARK(BM_ListInvestmentsOfGroup)->Unit(benchmark::kMillisecond);

static void BM_ListInvestmentsOfRoot(benchmark::State& state)
{
    RunQuery(state, QueryListInvestments(), {Store().nRoot});
}
BENCHMARK(BM_ListInvestmentsOfRoot)->Unit(benchmark::kMillisecond);

static void BM_CurrentMarketValueOfRoot(benchmark::State& state)
{
    RunQuery(state, QueryCurrentMarketValue(), {Store().nRoot});
}
BENCHMARK(BM_CurrentMarketValueOfRoot)->Unit(benchmark::kMillisecond);

static void BM_CurrentMarketValueOfGroup(benchmark::State& state)
{
    // The same query text as for the root, bound to one top group, so the two timings differ only
    // by how much of the tree is covered.
    RunQuery(state, QueryCurrentMarketValue(), {Store().nSubGroup});
}
BENCHMARK(BM_CurrentMarketValueOfGroup)->Unit(benchmark::kMillisecond);

static void BM_CaseDetail(benchmark::State& state)
{
    // Bound to an investment id, where the list and market value queries take a group id.
    RunQuery(state, QueryCaseDetail(), {Store().nInvest});
}
BENCHMARK(BM_CaseDetail)->Unit(benchmark::kMillisecond);

static void BM_CaseYieldMovements(benchmark::State& state)
{
    RunQuery(state, QueryCaseYieldMovements(), {Store().nInvest});
}
BENCHMARK(BM_CaseYieldMovements)->Unit(benchmark::kMillisecond);

static void BM_GroupYieldMovementsOfRoot(benchmark::State& state)
{
    RunQuery(state, QueryGroupYieldMovements(), {Store().nRoot});
}
BENCHMARK(BM_GroupYieldMovementsOfRoot)->Unit(benchmark::kMillisecond);

static void BM_CurrencyRates(benchmark::State& state)
{
    // The rates object is made anew in each pass, so its construction is timed together with the
    // lookup.
    for (auto _ : state)
        benchmark::DoNotOptimize(CCurrencyRates(Store().conn).LatestRate(1));
}
BENCHMARK(BM_CurrencyRates)->Unit(benchmark::kMillisecond);

static void BM_GetSurplus(benchmark::State& state)
{
    BenchStore& s = Store();
    CInvestTable t(s.conn);
    long nDate = 20000101;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(t.GetSurplus(s.nInvest, nDate));
        // Dates are numbers of the form yyyymmdd, so adding 10000 moves one year on: 20000101,
        // 20010101 and so on to 20250101, then back to the start. The 26 dates spread the passes
        // over early and late balances instead of repeating one lookup.
        nDate = nDate >= 20250101 ? 20000101 : nDate + 10000;
    }
}
BENCHMARK(BM_GetSurplus)->Unit(benchmark::kMillisecond);

static void BM_GroupAllInvestSurplusMoneyOfRoot(benchmark::State& state)
{
    BenchStore& s = Store();
    CInvGroupTable t(s.conn);
    // The table object is made once before the loop; only the call for the balance date 31
    // December 2020 is timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(t.GetGroupAllInvestSurplusMoney(s.nRoot, 20201231));
}
BENCHMARK(BM_GroupAllInvestSurplusMoneyOfRoot)->Unit(benchmark::kMillisecond);

static void BM_TotalMoneyOfRoot(benchmark::State& state)
{
    BenchStore& s = Store();
    CInvGroupTable t(s.conn);
    for (auto _ : state)
        benchmark::DoNotOptimize(t.GetTotalMoney(s.nRoot));
}
BENCHMARK(BM_TotalMoneyOfRoot)->Unit(benchmark::kMillisecond);

static void BM_MonthConversionTotalOfRoot(benchmark::State& state)
{
    BenchStore& s = Store();
    CInvGroupTable groups(s.conn);
    CList<long, long> accounts;
    // The account list is gathered before the loop, so the timing holds the conversion total
    // alone. Its length is reported as a counter, since the work depends on it.
    groups.GetGroupAllInvestAccountID(s.nRoot, accounts);
    CInOutTable t(s.conn);
    // The kind makes this the whole of June 2020; the 15th only names a day within it.
    const KSDatePeriod period(2020, 6, 15, KSDatePeriod::KindMonth);
    for (auto _ : state)
        benchmark::DoNotOptimize(t.GetPeriodInOutConversionTotalByType(period, accounts, INOUT_TYPE_PROFIT));
    state.counters["accounts"] = static_cast<double>(accounts.GetCount());
}
BENCHMARK(BM_MonthConversionTotalOfRoot)->Unit(benchmark::kMillisecond);

static void BM_MonthTotalOfInvestment(benchmark::State& state)
{
    BenchStore& s = Store();
    CInvestTable invests(s.conn);
    // Account and currency are looked up once beforehand, which keeps these two reads out of the
    // measured total.
    const long nAccount = invests.GetAccountID(s.nInvest), nCurr = invests.GetCurrencyID(s.nInvest);
    CInOutTable t(s.conn);
    const KSDatePeriod period(2020, 6, 15, KSDatePeriod::KindMonth);
    for (auto _ : state)
        benchmark::DoNotOptimize(t.GetPeriodInOutTotalByType(period, nAccount, nCurr, INOUT_TYPE_PROFIT));
}
BENCHMARK(BM_MonthTotalOfInvestment)->Unit(benchmark::kMillisecond);

// A profit entered years back: every later balance of the account is recomputed. Rolled back, so
// that the cached store stays as generated.
static void BM_AddEarlyProfitRolledBack(benchmark::State& state)
{
    BenchStore& s = Store();
    long nFirst = 0, nLast = 0;
    CInvestTable(s.conn).GetInvestDateBound(s.nInvest, nFirst, nLast);
    // Integer division drops month and day: an opening on 20010102 gives 20010000, then 20020000
    // for the next year, and 20020615 with the 615 added.
    const long nDate = nFirst / 10000 * 10000 + 10000 + 615; // June of the year after the opening
    for (auto _ : state)
    {
        // Begin and rollback are inside the timed pass, so the result includes the cost of undoing
        // the recomputed balances.
        s.conn.BeginTrans();
        CInvProfitTable t(s.conn);
        // Set before Add, because the transaction begun above has to enclose the whole entry for
        // the rollback to take all of it back.
        t.EnableCtnTrans(0);
        long id = -1;
        // SkipWithError does not leave the loop body, so a failed Add still reaches the rollback
        // and no transaction stays open on the shared connection.
        if (!t.Add(s.nInvest, nDate, 100, "", id))
            state.SkipWithError(t.GetError().GetString());
        // Each pass therefore starts from the same balances, and the profits do not pile up from
        // one pass to the next.
        s.conn.RollbackTrans();
    }
}
BENCHMARK(BM_AddEarlyProfitRolledBack)->Unit(benchmark::kMillisecond);
