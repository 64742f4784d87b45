#pragma once
// The grid's cell store, as a Qt table model. Inside the grid library only.
//
// The model shows the grid without its first fixed row and first fixed column, which are the view's
// headers (headerData answers them); any further fixed rows and columns are ordinary model cells
// flagged as fixed.

#include "platform/String.h"
#include "platform/Types.h"

#include <QAbstractTableModel>

#include <vector>

class CKestrelGrid;

enum
{
    // bool: the cell belongs to a fixed row or column.
    KsFixedRole = Qt::UserRole + 1,
};

struct CKsCell
{
    CString text;
    signed char nAlign = -1; // -1: the column's alignment
};

struct CKsRow
{
    std::vector<CKsCell> cells;
    COLORREF color = 0;
    bool bHasColor = false;
    int nHeight = -1; // -1: the default height
    unsigned long nData = 0;
};

class CKestrelGridModel : public QAbstractTableModel
{
public:
    CKestrelGridModel() = default;

    // Rows and columns of the grid.
    int Rows() const { return static_cast<int>(m_rows.size()); }
    int Cols() const { return m_nCols; }
    int FixRows() const { return m_nFixRows; }
    int FixCols() const { return m_nFixCols; }
    int HeadRows() const { return (m_nFixRows > 0 && Rows() > 0) ? 1 : 0; }
    int HeadCols() const { return (m_nFixCols > 0 && m_nCols > 0) ? 1 : 0; }
    bool IsFixed(int nRow, int nCol) const { return nRow < m_nFixRows || nCol < m_nFixCols; }
    bool IsCell(int nRow, int nCol) const
    {
        return nRow >= 0 && nRow < Rows() && nCol >= 0 && nCol < m_nCols;
    }

    // Grid ↔ model coordinates; an index of the model for a grid cell that is a header is invalid.
    QModelIndex IndexOf(int nRow, int nCol) const { return index(nRow - HeadRows(), nCol - HeadCols()); }
    int GridRow(const QModelIndex& index) const { return index.isValid() ? index.row() + HeadRows() : -1; }
    int GridCol(const QModelIndex& index) const { return index.isValid() ? index.column() + HeadCols() : -1; }

    const CKsRow& Row(int nRow) const { return m_rows[static_cast<size_t>(nRow)]; }
    CKsRow& Row(int nRow) { return m_rows[static_cast<size_t>(nRow)]; }
    int ColWidth(int nCol) const { return m_colWidths[static_cast<size_t>(nCol)]; }
    void SetColWidthValue(int nCol, int nWidth) { m_colWidths[static_cast<size_t>(nCol)] = nWidth; }
    int ColAlign(int nCol) const { return m_colAligns[static_cast<size_t>(nCol)]; }
    void SetColAlignValue(int nCol, int nAlign) { m_colAligns[static_cast<size_t>(nCol)] = nAlign; }
    int EffectiveAlign(int nRow, int nCol) const;
    COLORREF BackColor(int nRow) const;

    // Structural changes, each told to the views in the cheapest form that keeps them right.
    void Clear();
    void SetRowCount(int nRows);
    void SetColCount(int nCols);
    void SetFixCounts(int nFixRows, int nFixCols);
    void RemoveRow(int nRow);
    // The content of a cell or of a whole row changed.
    void CellChanged(int nRow, int nCol);
    void RowChanged(int nRow);
    void AllChanged();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<CKsRow> m_rows;
    int m_nCols = 0;
    int m_nFixRows = 0;
    int m_nFixCols = 0;
    std::vector<int> m_colWidths;
    std::vector<int> m_colAligns;
};

// Qt colour of a 0x00BBGGRR value.
QColor VXColorFromRef(COLORREF color);
