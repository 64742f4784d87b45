// The grid as the pages fill it: a refill of a movement list (cut back to the header, grow to the
// full count, write every cell and the row data), removing rows from a long list, and reading the
// selection of a long list back. The grid has its window (offscreen), so the view's bookkeeping is
// part of what is measured.

#include "bench/BenchApp.h"
#include "host/KSGrid/KestrelGrid.h"

#include <benchmark/benchmark.h>

namespace
{
// One application and one parent window for all runs.
CWnd& Parent()
{
    static CWnd* s_pParent = []
    {
        bench::EnsureBenchApplication("bench_grid");
        auto* pParent = new CWnd;
        pParent->Create(nullptr, CRect(0, 0, 800, 500), 0, WS_POPUP);
        return pParent;
    }();
    return *s_pParent;
}

void MakeList(CKestrelGrid& grid)
{
    grid.Create(&Parent(), CRect(0, 0, 800, 500), 28001);
    grid.CreateData();
    grid.SetRows(1);
    grid.SetCols(6);
    grid.SetFixRows(1);
    grid.SetFixCols(1);
    grid.SetColWidth(0, 20);
    grid.SetColAlignment(3, KSGRID_ALIGN_RIGHT);
    grid.SetColAlignment(5, KSGRID_ALIGN_RIGHT);
}

void Fill(CKestrelGrid& grid, int nRows)
{
    grid.SetRows(1);
    grid.SetRows(1 + nRows);
    for (int r = 1; r <= nRows; ++r)
    {
        grid.SetRowData(r, static_cast<unsigned long>(r));
        grid.SetCellValue(r, 1, "2005-03-15");
        grid.SetCellValue(r, 2, "追加投资");
        grid.SetCellValue(r, 3, "¥12,345.67");
        grid.SetCellValue(r, 4, "每月定投");
        grid.SetCellValue(r, 5, "¥1,234,567.89");
    }
    grid.ReDraw();
}

void BM_GridRefill(benchmark::State& state)
{
    CKestrelGrid grid;
    MakeList(grid);
    const int nRows = static_cast<int>(state.range(0));
    for (auto _ : state)
        Fill(grid, nRows);
    state.SetItemsProcessed(state.iterations() * nRows);
}
BENCHMARK(BM_GridRefill)->Arg(100)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_GridRemoveRowsFromTheTop(benchmark::State& state)
{
    CKestrelGrid grid;
    MakeList(grid);
    const int nRows = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        Fill(grid, nRows);
        grid.SetFocusRow(nRows / 2);
        state.ResumeTiming();
        for (int i = 0; i < 100; ++i)
            grid.RemoveRow(1);
    }
}
BENCHMARK(BM_GridRemoveRowsFromTheTop)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_GridSelectionOfEveryRow(benchmark::State& state)
{
    CKestrelGrid grid;
    MakeList(grid);
    const int nRows = static_cast<int>(state.range(0));
    Fill(grid, nRows);
    for (int r = 1; r <= nRows; r += 2)
        grid.AddCellSelect(r, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(grid.GetSelectedCells());
}
BENCHMARK(BM_GridSelectionOfEveryRow)->Arg(5000)->Unit(benchmark::kMillisecond);
} // namespace
