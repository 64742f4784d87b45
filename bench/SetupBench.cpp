// The movements file out of the large store and into fresh books: how long a household waits for an
// export or an import of many years of movements.

#include "bench/BenchStore.h"
#include "host/Database/CurrencyTable.h"
#include "host/Database/MovementImport.h"
#include "platform/data/DbStatement.h"
#include "store/YieldCsv.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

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

namespace
{
const std::vector<CYieldMovement>& LargeStoreMovements()
{
    static const std::vector<CYieldMovement> s_movements = []
    {
        int nLines = 0;
        std::istringstream in(ExportText(nLines));
        std::vector<CYieldMovement> movements;
        CYieldCsvError error;
        if (!ReadYieldCsv(in, movements, error))
            throw std::runtime_error(error.sText);
        return movements;
    }();
    return s_movements;
}

std::filesystem::path BenchPath(const char* pszWhat)
{
    return std::filesystem::temp_directory_path() /
           ("invest-bench-" + std::string(pszWhat) + "-" + std::to_string(::getpid()) + ".db");
}

// The large store's movements imported into fresh books, once; answers where.
const std::filesystem::path& ImportedBooks()
{
    static const std::filesystem::path s_path = []
    {
        const std::filesystem::path path = BenchPath("imported");
        CConnection conn;
        MakeBooks(path, conn);
        CMovementImport import(conn);
        CImportSummary summary;
        if (!import.Import("bench.csv", LargeStoreMovements(), summary))
            throw std::runtime_error(import.GetError().str());
        return path;
    }();
    return s_path;
}

void ImportInto(benchmark::State& state, EImportWrite nWrite)
{
    const std::vector<CYieldMovement>& movements = LargeStoreMovements();
    const std::filesystem::path path = BenchPath("import");
    for (auto _ : state)
    {
        state.PauseTiming();
        CConnection conn;
        MakeBooks(path, conn);
        state.ResumeTiming();
        CMovementImport import(conn);
        CImportSummary summary;
        if (!import.Import("bench.csv", movements, summary, nWrite))
            state.SkipWithError(import.GetError().GetString());
        state.PauseTiming();
        conn.Close();
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(movements.size()));
}
} // namespace

static void BM_ImportMovements(benchmark::State& state)
{
    ImportInto(state, EImportWrite::Bulk);
}
BENCHMARK(BM_ImportMovements)->Unit(benchmark::kMillisecond)->Iterations(1);

// The import's bound: the very rows that the import stores (read back from books it filled), put into
// the same fresh books by plain prepared inserts in one transaction, with the same indexes. Items are
// the file's movements, so that its rate reads beside the import's.
static void BM_ImportBound(benchmark::State& state)
{
    const std::vector<CYieldMovement>& movements = LargeStoreMovements();
    struct CTableRows
    {
        std::string sInsert;
        int nColumns = 0;
        std::vector<sqlite3_int64> values; // every table of the import holds integers or text
        std::vector<std::string> texts;
        std::vector<int> kinds; // SQLITE_INTEGER, SQLITE_TEXT or SQLITE_NULL per value
    };
    const char* const tables[] = {"Account", "InOut",  "Invest",    "InvAtGroup",
                                  "InvInc",  "InvDec", "InvProfit", "InvLoss"};
    const std::filesystem::path path = BenchPath("bound");
    std::vector<CTableRows> rows;
    {
        CConnection fresh;
        MakeBooks(path, fresh);
        CConnection filled;
        filled.Open(ImportedBooks().string().c_str(), {}, true);
        for (const char* pszTable : tables)
        {
            CRecordset before;
            before.Open(CString::Formatted("SELECT COUNT(*) AS n FROM %s", pszTable), fresh, CDbParams{});
            const long nAfter = before.GetLong("n");
            before.Close();
            CDbStatement read(
                filled.GetHandle(),
                CString::Formatted("SELECT * FROM %s ORDER BY 1 LIMIT -1 OFFSET %ld", pszTable, nAfter)
                    .GetString());
            CTableRows table;
            table.nColumns = sqlite3_column_count(read.Get());
            table.sInsert = std::string("INSERT INTO ") + pszTable + " VALUES (";
            for (int i = 0; i < table.nColumns; ++i)
                table.sInsert += i ? ",?" : "?";
            table.sInsert += ")";
            while (sqlite3_step(read.Get()) == SQLITE_ROW)
                for (int i = 0; i < table.nColumns; ++i)
                {
                    const int nKind = sqlite3_column_type(read.Get(), i);
                    table.kinds.push_back(nKind);
                    table.values.push_back(nKind == SQLITE_INTEGER ? sqlite3_column_int64(read.Get(), i) : 0);
                    const unsigned char* p =
                        nKind == SQLITE_TEXT ? sqlite3_column_text(read.Get(), i) : nullptr;
                    table.texts.emplace_back(p ? reinterpret_cast<const char*>(p) : "");
                }
            rows.push_back(std::move(table));
        }
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        CConnection conn;
        MakeBooks(path, conn);
        sqlite3* db = conn.GetHandle();
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const CTableRows& table : rows)
        {
            CDbStatement insert(db, table.sInsert.c_str());
            for (size_t v = 0; v < table.kinds.size();)
            {
                for (int i = 1; i <= table.nColumns; ++i, ++v)
                {
                    if (table.kinds[v] == SQLITE_INTEGER)
                        sqlite3_bind_int64(insert.Get(), i, table.values[v]);
                    else if (table.kinds[v] == SQLITE_TEXT)
                        sqlite3_bind_text(insert.Get(), i, table.texts[v].c_str(), -1, SQLITE_STATIC);
                    else
                        sqlite3_bind_null(insert.Get(), i);
                }
                insert.Run();
            }
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError(sqlite3_errmsg(db));
        state.PauseTiming();
        conn.Close();
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(movements.size()));
}
BENCHMARK(BM_ImportBound)->Unit(benchmark::kMillisecond)->Iterations(1);

// Today's way before the bulk write: the tables' own Add for each movement.
static void BM_ImportMovementsRowByRow(benchmark::State& state)
{
    ImportInto(state, EImportWrite::RowByRow);
}
BENCHMARK(BM_ImportMovementsRowByRow)->Unit(benchmark::kMillisecond)->Iterations(1);
