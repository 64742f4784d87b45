// The movements file out of the large store and into fresh books: how long a household waits for an
// export or an import of many years of movements.

#include "bench/BenchStore.h"
#include "host/Database/CurrencyTable.h"
#include "host/Database/MovementImport.h"
#include "store/YieldCsv.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <vector>

namespace
{
std::string ExportText(int& nLines)
{
    std::ostringstream out;
    CMovementImport exporter(bench::LargeStore().conn);
    if (!exporter.Export(out, nLines))
        throw std::runtime_error(exporter.GetError().str());
    return out.str();
}

// New books that hold the large store's currencies and rates, as a person would set them up first.
void MakeBooks(const std::filesystem::path& path, CConnection& conn)
{
    std::filesystem::remove(path);
    CStoreTool::CreateEmpty(path.string().c_str(), conn);
    CCurrencyTable source(bench::LargeStore().conn), target(conn);
    std::vector<CCurrencyRecord> currencies;
    source.GetAll(currencies);
    for (const CCurrencyRecord& c : currencies)
    {
        if (c.bMain)
            continue;
        long nID = -1;
        target.Add(c.sName, c.sSign, c.nShowFormat, FALSE, nID);
        std::vector<CCurrencyRateRecord> rates;
        source.GetRates(c.nID, rates);
        for (const CCurrencyRateRecord& r : rates)
            target.SetRate(nID, r.nStartDate, r.nRate);
    }
}
} // namespace

static void BM_ExportMovements(benchmark::State& state)
{
    int nLines = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ExportText(nLines));
    state.SetItemsProcessed(state.iterations() * nLines);
}
BENCHMARK(BM_ExportMovements)->Unit(benchmark::kMillisecond);

static void BM_ImportMovements(benchmark::State& state)
{
    int nLines = 0;
    std::istringstream in(ExportText(nLines));
    std::vector<CYieldMovement> movements;
    CYieldCsvError error;
    if (!ReadYieldCsv(in, movements, error))
    {
        state.SkipWithError(error.sText.c_str());
        return;
    }
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("invest-bench-import-" + std::to_string(::getpid()) + ".db");
    for (auto _ : state)
    {
        state.PauseTiming();
        CConnection conn;
        MakeBooks(path, conn);
        state.ResumeTiming();
        CMovementImport import(conn);
        CImportSummary summary;
        if (!import.Import("bench.csv", movements, summary))
            state.SkipWithError(import.GetError().GetString());
        state.PauseTiming();
        conn.Close();
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(movements.size()));
}
BENCHMARK(BM_ImportMovements)->Unit(benchmark::kMillisecond)->Iterations(1);
