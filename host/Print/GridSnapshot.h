#pragma once
// CGridSnapshot: a plain copy of what a grid shows at one moment: every cell's text and effective
// alignment, row colours, row heights, column widths and the fixed row and column counts. Printing
// and export work from it, so that both see the table exactly as the user sees it and neither
// needs a live window.

#include "platform/String.h"
#include "platform/Types.h"

#include <optional>
#include <vector>

class CKestrelGrid;

class CGridSnapshot
{
public:
    enum Align
    {
        AlignLeft = 0,
        AlignCenter = 1,
        AlignRight = 2,
    };
    struct CCell
    {
        CString sText;
        Align nAlign = AlignLeft;
    };

    CGridSnapshot() = default;
    // An empty table of that size; every row nDefaultHeight high, every column nDefaultWidth wide.
    CGridSnapshot(int nRows, int nCols, int nDefaultHeight = 20, int nDefaultWidth = 80);

    int GetRows() const { return static_cast<int>(m_rows.size()); }
    int GetCols() const { return static_cast<int>(m_colWidths.size()); }

    CCell& Cell(int nRow, int nCol)
    {
        return m_rows.at(static_cast<size_t>(nRow)).cells.at(static_cast<size_t>(nCol));
    }
    const CCell& Cell(int nRow, int nCol) const
    {
        return m_rows.at(static_cast<size_t>(nRow)).cells.at(static_cast<size_t>(nCol));
    }
    void SetText(int nRow, int nCol, const CString& sText, Align nAlign = AlignLeft)
    {
        Cell(nRow, nCol) = CCell{sText, nAlign};
    }

    // Background of the row's non-fixed cells (0x00BBGGRR); none means the grid's own background.
    std::optional<COLORREF>& RowColour(int nRow) { return m_rows.at(static_cast<size_t>(nRow)).colour; }
    const std::optional<COLORREF>& RowColour(int nRow) const
    {
        return m_rows.at(static_cast<size_t>(nRow)).colour;
    }
    // Pixels, as on screen.
    int& RowHeight(int nRow) { return m_rows.at(static_cast<size_t>(nRow)).nHeight; }
    int RowHeight(int nRow) const { return m_rows.at(static_cast<size_t>(nRow)).nHeight; }
    int& ColWidth(int nCol) { return m_colWidths.at(static_cast<size_t>(nCol)); }
    int ColWidth(int nCol) const { return m_colWidths.at(static_cast<size_t>(nCol)); }

    // Clamped to the table's size.
    void SetFixed(int nFixRows, int nFixCols);
    int GetFixRows() const { return m_nFixRows; }
    int GetFixCols() const { return m_nFixCols; }

    // The height that most rows have: the grid's ordinary row. Rows much lower than it (the
    // separator line of a list) are drawn thin in print too.
    int GetTypicalRowHeight() const;
    // True when no cell of the column holds any text (the narrow row-handle column of a list).
    bool IsColumnEmpty(int nCol) const;

    // Takes the grid's current content.
    static CGridSnapshot FromGrid(const CKestrelGrid& grid);

private:
    struct CRow
    {
        std::vector<CCell> cells;
        std::optional<COLORREF> colour;
        int nHeight = 20;
    };
    std::vector<CRow> m_rows;
    std::vector<int> m_colWidths;
    int m_nFixRows = 0;
    int m_nFixCols = 0;
};
