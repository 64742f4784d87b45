/*
 * Builds the table in memory and answers questions about it. The constructor sets the row and
 * column counts, and SetFixed later clamps against them.
 */
#include "host/Print/GridSnapshot.h"

#include <algorithm>
#include <map>

CGridSnapshot::CGridSnapshot(int nRows, int nCols, int nDefaultHeight, int nDefaultWidth)
{
    // A negative count becomes an empty table; cast to size_t unclamped, -1 would ask for an
    // enormous vector.
    nRows = std::max(nRows, 0);
    nCols = std::max(nCols, 0);
    m_rows.resize(static_cast<size_t>(nRows));
    for (CRow& row : m_rows)
    {
        row.cells.resize(static_cast<size_t>(nCols));
        row.nHeight = nDefaultHeight;
    }
    m_colWidths.assign(static_cast<size_t>(nCols), nDefaultWidth);
}

void CGridSnapshot::SetFixed(int nFixRows, int nFixCols)
{
    m_nFixRows = std::clamp(nFixRows, 0, GetRows());
    m_nFixCols = std::clamp(nFixCols, 0, GetCols());
}

int CGridSnapshot::GetTypicalRowHeight() const
{
    std::map<int, int> counts;
    for (const CRow& row : m_rows)
        if (row.nHeight > 0)
            ++counts[row.nHeight];
    int nBest = 20;
    int nBestCount = 0;
    // The map runs from low to high and only a strictly larger count wins, so a tie goes to the
    // lower height: two rows of 20 and two of 30 give 20.
    for (const auto& [nHeight, nCount] : counts)
        if (nCount > nBestCount)
        {
            nBest = nHeight;
            nBestCount = nCount;
        }
    return nBest;
}

bool CGridSnapshot::IsColumnEmpty(int nCol) const
{
    for (const CRow& row : m_rows)
        if (!row.cells.at(static_cast<size_t>(nCol)).sText.IsEmpty())
            return false;
    return true;
}
