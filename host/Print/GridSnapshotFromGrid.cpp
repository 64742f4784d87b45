/*
 * Copies a live grid into a snapshot in one pass: sizes first, then column widths, then each row's
 * height, colour and cells. The snapshot is sized up front because its setters check bounds and do
 * not grow it.
 */
#include "host/KSGrid/KestrelGrid.h"
#include "host/Print/GridSnapshot.h"

namespace
{
CGridSnapshot::Align FromGridCode(int nCode)
{
    switch (nCode)
    {
    case KSGRID_ALIGN_CENTER:
        return CGridSnapshot::AlignCenter;
    case KSGRID_ALIGN_RIGHT:
        return CGridSnapshot::AlignRight;
    // Any code other than centre or right, unknown ones included, counts as left.
    default:
        return CGridSnapshot::AlignLeft;
    }
}
} // namespace

CGridSnapshot CGridSnapshot::FromGrid(const CKestrelGrid& grid)
{
    const int nRows = grid.GetRows();
    const int nCols = grid.GetCols();
    CGridSnapshot snap(nRows, nCols);
    for (int c = 0; c < nCols; ++c)
        snap.ColWidth(c) = grid.GetColWidth(c);
    for (int r = 0; r < nRows; ++r)
    {
        snap.RowHeight(r) = grid.GetRowHeight(r);
        // Without a colour of its own the row keeps an empty optional, not some default colour
        // value.
        if (grid.HasRowNoFixBackColor(r))
            snap.RowColour(r) = grid.GetRowNoFixBackColor(r);
        // Header cells are drawn centred whatever their column's alignment.
        for (int c = 0; c < nCols; ++c)
            snap.SetText(r, c, grid.GetCellValue(r, c),
                         grid.IsFixedCell(r, c) ? AlignCenter : FromGridCode(grid.GetCellHorAlignment(r, c)));
    }
    snap.SetFixed(grid.GetFixRows(), grid.GetFixCols());
    return snap;
}
