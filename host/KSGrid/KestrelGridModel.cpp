/*
 * Keeps the grid's rows, columns and fixed counts and serves them to Qt views, shifting between
 * grid coordinates and model coordinates, which leave out the first fixed row and column. The
 * structural setters wrap each change of the store in matching begin and end calls, so that
 * attached views keep their indexes right. Edits made through Row() tell nobody by themselves:
 * CellChanged, RowChanged or AllChanged must follow. Views read back through data, headerData and
 * flags, which check the cell first, while the row, width and alignment accessors index unchecked.
 */
#include "host/KSGrid/KestrelGridModel.h"

#include "host/KSGrid/KestrelGrid.h"
#include "platform/ui/UiText.h"

#include <QColor>

QColor VXColorFromRef(COLORREF color)
{
    // Red is the lowest byte of the value, so 0x000000FF becomes QColor(255, 0, 0).
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// Looks at the cell, then its column, then falls back to left; -1 means unset at both levels. A
// cell of -1 in a column of 2 gives 2. The cell must exist, since nothing is range-checked here.
int CKestrelGridModel::EffectiveAlign(int nRow, int nCol) const
{
    const int nCell = Row(nRow).cells[static_cast<size_t>(nCol)].nAlign;
    if (nCell >= 0)
        return nCell;
    const int nColumn = ColAlign(nCol);
    return nColumn >= 0 ? nColumn : KSGRID_ALIGN_LEFT;
}

COLORREF CKestrelGridModel::BackColor(int nRow) const
{
    const CKsRow& row = Row(nRow);
    return row.bHasColor ? row.color : CKestrelGrid::DEFAULT_BACK_COLOR;
}

void CKestrelGridModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    m_nCols = 0;
    m_nFixRows = 0;
    m_nFixCols = 0;
    m_colWidths.clear();
    m_colAligns.clear();
    endResetModel();
}

void CKestrelGridModel::SetRowCount(int nRows)
{
    const int nOld = Rows();
    if (nRows == nOld)
        return;
    CKsRow blank;
    // A new row needs m_nCols cells at once, because readers index cells by any column that IsCell
    // accepts.
    blank.cells.resize(static_cast<size_t>(m_nCols));
    // The first row is the horizontal header: it appears or goes with a reset.
    if (nOld == 0 || nRows == 0)
    {
        beginResetModel();
        m_rows.resize(static_cast<size_t>(nRows), blank);
        endResetModel();
        return;
    }
    // Both counts are above zero here, so HeadRows is the same before and after the change. With
    // one header row, growing from 3 to 5 rows inserts model rows 2 to 3.
    const int nHead = HeadRows();
    if (nRows > nOld)
    {
        beginInsertRows(QModelIndex(), nOld - nHead, nRows - nHead - 1);
        m_rows.resize(static_cast<size_t>(nRows), blank);
        endInsertRows();
    }
    else
    {
        beginRemoveRows(QModelIndex(), nRows - nHead, nOld - nHead - 1);
        m_rows.resize(static_cast<size_t>(nRows));
        endRemoveRows();
    }
}

void CKestrelGridModel::SetColCount(int nCols)
{
    const int nOld = m_nCols;
    if (nCols == nOld)
        return;
    // Cells, widths, alignments and the column count must change together, between the begin and
    // end calls, so the vectors keep one entry per column.
    auto resize = [&]
    {
        for (CKsRow& row : m_rows)
            row.cells.resize(static_cast<size_t>(nCols));
        m_colWidths.resize(static_cast<size_t>(nCols), CKestrelGrid::DEFAULT_COL_WIDTH);
        m_colAligns.resize(static_cast<size_t>(nCols), -1);
        m_nCols = nCols;
    };
    // HeadCols depends on there being columns, so going from or to zero can move a column in or
    // out of the header; a reset covers that.
    if (nOld == 0 || nCols == 0)
    {
        beginResetModel();
        resize();
        endResetModel();
        return;
    }
    const int nHead = HeadCols();
    if (nCols > nOld)
    {
        beginInsertColumns(QModelIndex(), nOld - nHead, nCols - nHead - 1);
        resize();
        endInsertColumns();
    }
    else
    {
        beginRemoveColumns(QModelIndex(), nCols - nHead, nOld - nHead - 1);
        resize();
        endRemoveColumns();
    }
}

void CKestrelGridModel::SetFixCounts(int nFixRows, int nFixCols)
{
    if (nFixRows == m_nFixRows && nFixCols == m_nFixCols)
        return;
    // Changing the fixed counts can shift model coordinates and turn data cells into header cells,
    // hence a reset instead of a finer signal.
    beginResetModel();
    m_nFixRows = nFixRows;
    m_nFixCols = nFixCols;
    endResetModel();
}

void CKestrelGridModel::RemoveRow(int nRow)
{
    const int nHead = HeadRows();
    // Removing the last remaining row also ends the header row, if there was one, so it is a
    // reset. Otherwise nRow must lie below the header row to have a model row.
    if (Rows() == 1)
    {
        beginResetModel();
        m_rows.clear();
        endResetModel();
        return;
    }
    beginRemoveRows(QModelIndex(), nRow - nHead, nRow - nHead);
    m_rows.erase(m_rows.begin() + nRow);
    endRemoveRows();
}

void CKestrelGridModel::CellChanged(int nRow, int nCol)
{
    if (nRow < HeadRows())
    {
        // The corner cell gives section -1 and has no header section to refresh, so nothing is
        // sent for it.
        const int nSection = nCol - HeadCols();
        if (nSection >= 0)
            emit headerDataChanged(Qt::Horizontal, nSection, nSection);
        return;
    }
    if (nCol < HeadCols())
    {
        const int nSection = nRow - HeadRows();
        emit headerDataChanged(Qt::Vertical, nSection, nSection);
        return;
    }
    const QModelIndex index = IndexOf(nRow, nCol);
    emit dataChanged(index, index);
}

void CKestrelGridModel::RowChanged(int nRow)
{
    // The header row has no model cells, and without model columns there is no index range to
    // report.
    if (nRow < HeadRows() || columnCount() == 0)
        return;
    emit dataChanged(IndexOf(nRow, HeadCols()), IndexOf(nRow, m_nCols - 1));
}

void CKestrelGridModel::AllChanged()
{
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

int CKestrelGridModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent answers 0. Five grid rows with one fixed leave
    // four model rows.
    return parent.isValid() ? 0 : Rows() - HeadRows();
}

int CKestrelGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_nCols - HeadCols();
}

QVariant CKestrelGridModel::data(const QModelIndex& index, int role) const
{
    const int nRow = GridRow(index);
    const int nCol = GridCol(index);
    // An invalid index maps to -1 in both coordinates and ends here as an empty answer.
    if (!IsCell(nRow, nCol))
        return QVariant();
    switch (role)
    {
    case Qt::DisplayRole:
        return VXToQString(Row(nRow).cells[static_cast<size_t>(nCol)].text);
    case Qt::TextAlignmentRole:
    {
        static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        // Fixed cells are centred whatever alignment was set; for the others the code 0, 1 or 2 is
        // the position in the table above.
        const Qt::Alignment align =
            IsFixed(nRow, nCol) ? Qt::AlignHCenter : aligns[EffectiveAlign(nRow, nCol)];
        return QVariant::fromValue(align | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
        return VXColorFromRef(BackColor(nRow));
    case KsFixedRole:
        return IsFixed(nRow, nCol);
    default:
        return QVariant();
    }
}

QVariant CKestrelGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    const int nRow = orientation == Qt::Horizontal ? 0 : section + HeadRows();
    const int nCol = orientation == Qt::Horizontal ? section + HeadCols() : 0;
    // Without a header row or column the answer is empty, as grid row or column 0 is then an
    // ordinary model cell and must not show twice.
    if ((orientation == Qt::Horizontal && HeadRows() == 0) ||
        (orientation == Qt::Vertical && HeadCols() == 0))
        return QVariant();
    if (!IsCell(nRow, nCol))
        return QVariant();
    return VXToQString(Row(nRow).cells[static_cast<size_t>(nCol)].text);
}

Qt::ItemFlags CKestrelGridModel::flags(const QModelIndex& index) const
{
    const int nRow = GridRow(index);
    const int nCol = GridCol(index);
    // With no flags a fixed cell is neither enabled nor selectable, which keeps focus and
    // selection off it.
    if (!IsCell(nRow, nCol) || IsFixed(nRow, nCol))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
