// Undo on the large store: taking back a delete of 500 movements and an import of 10,000 lines, as the
// 编辑 menu does (the inverse changeset applied in one transaction). Each round is done again (redo,
// not timed) so that the next round has the same step to undo. And the list of the store's backups that
// 从备份恢复 shows, each copy opened and checked in full.

#include "app/invest/StoreBackup.h"
#include "app/invest/StoreRestore.h"
#include "bench/BenchStore.h"
#include "host/Database/InvMoveTable.h"
#include "host/Database/MovementImport.h"
#include "platform/data/ChangeHistory.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <stdexcept>
#include <vector>

namespace
{
// A copy of the large store of its own, so that the shared one stays as the other benchmarks expect.
CConnection& UndoStore()
{
    static CConnection* s_pConn = []
    {
        const bench::CBenchStore& large = bench::LargeStore();
        const std::filesystem::path path = large.path.string() + "-undo.db";
        std::filesystem::copy_file(large.path, path, std::filesystem::copy_options::overwrite_existing);
        auto* pConn = new CConnection;
        pConn->Open(path.string().c_str(), RequiredStoreTables());
        return pConn;
    }();
    return *s_pConn;
}

// Up to nCount of the investment's later movements, of every kind, deleted one by one as the detail
// page deletes them; answers how many.
int DeleteMovements(CConnection& conn, long nInvest, int nCount)
{
    CInvIncTable inc(conn);
    CInvDecTable dec(conn);
    CInvProfitTable profit(conn);
    CInvLossTable loss(conn);
    int nDeleted = 0;
    const std::pair<CInvMoveTable*, const char*> tables[] = {
        {&profit, TABLE_INV_PROFIT}, {&loss, TABLE_INV_LOSS}, {&inc, TABLE_INV_INC}, {&dec, TABLE_INV_DEC}};
    for (const auto& [pTable, pszTable] : tables)
    {
        std::vector<long> ids;
        CRecordset rs;
        rs.Open(CString::Formatted("SELECT nID FROM %s WHERE nInvID=%ld ORDER BY nID", pszTable, nInvest),
                conn, CDbParams{});
        for (; !rs.IsEOF(); rs.MoveNext())
            ids.push_back(rs.GetLong("nID"));
        rs.Close();
        for (long nID : ids)
        {
            if (nDeleted == nCount)
                return nDeleted;
            if (!pTable->Delete(nID))
                throw std::runtime_error(pTable->GetError().str());
            ++nDeleted;
        }
    }
    return nDeleted;
}

void UndoRounds(benchmark::State& state, CChangeHistory& history)
{
    CString message;
    for (auto _ : state)
    {
        if (!history.Undo(message))
            throw std::runtime_error(message.str());
        state.PauseTiming();
        if (!history.Redo(message))
            throw std::runtime_error(message.str());
        state.ResumeTiming();
    }
}
} // namespace

static void BM_UndoDeleteOf500Movements(benchmark::State& state)
{
    CConnection& conn = UndoStore();
    const bench::CBenchStore& large = bench::LargeStore();
    CChangeHistory history;
    history.Attach(conn);
    const int nDeleted = DeleteMovements(conn, large.nBiggest, 500);
    const size_t nSession = history.GetMemoryUsed();
    if (!history.Seal("删除"))
        throw std::runtime_error("nothing recorded");
    state.counters["movements"] = nDeleted;
    state.counters["session_bytes"] = static_cast<double>(nSession);
    state.counters["changeset_bytes"] = static_cast<double>(history.GetMemoryUsed());
    UndoRounds(state, history);
    CString message;
    history.Undo(message); // the copy back as it was
    history.Detach();
}
BENCHMARK(BM_UndoDeleteOf500Movements)->Unit(benchmark::kMillisecond);

static void BM_UndoImportOf10000Lines(benchmark::State& state)
{
    CConnection& conn = UndoStore();
    // 100 new investments of 100 lines each: an opening, then a profit or a loss every month.
    const std::filesystem::path csv = std::filesystem::temp_directory_path() / "invest-bench-undo-import.csv";
    {
        std::ofstream out(csv);
        for (int nInvest = 0; nInvest < 100; ++nInvest)
        {
            out << "撤销基金" << nInvest << ",first,2001-01-02,100000.00\n";
            for (int n = 1; n < 100; ++n)
                out << "撤销基金" << nInvest << "," << (n % 3 == 0 ? "loss" : "profit") << ","
                    << 2001 + n / 12 << "-" << (n % 12 < 9 ? "0" : "") << n % 12 + 1 << "-15," << 10 + n
                    << ".00\n";
        }
    }
    std::vector<CYieldMovement> movements;
    CString sError;
    if (!CMovementImport::ReadFile(csv.string().c_str(), movements, sError))
        throw std::runtime_error(sError.str());
    CChangeHistory history;
    history.Attach(conn);
    CMovementImport import(conn);
    CImportSummary summary;
    if (!import.Import(csv.string().c_str(), movements, summary))
        throw std::runtime_error(import.GetError().str());
    const size_t nSession = history.GetMemoryUsed();
    if (!history.Seal("导入投资记录"))
        throw std::runtime_error("nothing recorded");
    state.counters["lines"] = static_cast<double>(movements.size());
    state.counters["session_bytes"] = static_cast<double>(nSession);
    state.counters["changeset_bytes"] = static_cast<double>(history.GetMemoryUsed());
    UndoRounds(state, history);
    CString message;
    history.Undo(message);
    history.Detach();
    std::filesystem::remove(csv);
}
BENCHMARK(BM_UndoImportOf10000Lines)->Unit(benchmark::kMillisecond);

// Four backups of the large store, listed with their contents and checks as the restore dialog lists
// them before it shows.
static void BM_RestoreListOfFourCopies(benchmark::State& state)
{
    const bench::CBenchStore& large = bench::LargeStore();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("invest-bench-backups-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    constexpr int kCopies = 4;
    for (int i = 0; i < kCopies; ++i)
        CStoreBackup::Make(UndoStore(), dir);
    const std::filesystem::path store = large.path.string() + "-undo.db";
    size_t nListed = 0;
    for (auto _ : state)
    {
        const std::vector<CBackupInfo> copies = CStoreRestore::List(dir, store);
        nListed = copies.size();
        if (nListed != kCopies)
            state.SkipWithError("the copies made are not the ones listed");
        for (const CBackupInfo& copy : copies)
            if (!copy.bGood)
                state.SkipWithError(copy.sProblem.str().c_str());
    }
    state.counters["copies"] = static_cast<double>(nListed);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RestoreListOfFourCopies)->Unit(benchmark::kMillisecond);
