#pragma once
// CKestrelGrid: the finance grid. Rows and columns are counted from 0; the first GetFixRows() rows and
// GetFixCols() columns are fixed: they are drawn as headers (row 0 as the header band, column 0 as a
// narrow row-marker column) and can be neither selected nor focused. Every other cell is a data cell.
//
// The cell store lives in the grid object, not in its window: it can be filled before the window
// exists and read after it is gone (widths are written back when a window closes).
//
// Focus and selection:
// - The focus row is a data row or none (-1). When it moves, for whatever reason, the owner hears
//   OnGridChangeSel after the move (see IKestrelGrid for its rows).
// - Single selection: one row at a time is selected, and it is the focus row. Multi selection (the
//   default): cells and rows, as the user extends the selection with the mouse, Shift and Ctrl.
// - GetCellSelect reports the selected data cells in row-major order (top to bottom, then left to
//   right), each as a point with x the column and y the row, whatever the order of the clicks.
//
// Calls with a row or column outside the grid change nothing; getters answer empty text, 0 or the
// defaults for them.

#include "host/KSGrid/IKestrelGrid.h"
#include "platform/Array.h"
#include "platform/List.h"
#include "platform/String.h"
#include "platform/Types.h"
#include "platform/ui/Wnd.h"

#include <memory>
#include <vector>

class CKestrelGridModel;
class QItemSelectionModel;
class QTableView;

// Horizontal alignment codes of columns and cells.
enum : int
{
    KSGRID_ALIGN_LEFT = 0,
    KSGRID_ALIGN_CENTER = 1,
    KSGRID_ALIGN_RIGHT = 2,
};

class CKestrelGrid : public CWnd
{
public:
    static constexpr int DEFAULT_COL_WIDTH = 80;
    static constexpr int DEFAULT_ROW_HEIGHT = 22;
    static constexpr int DEFAULT_FIXED_ROW_HEIGHT = 24;
    static constexpr COLORREF DEFAULT_BACK_COLOR = RGB(255, 255, 255);

    CKestrelGrid();
    ~CKestrelGrid() override;

    // Empties the cell store: no rows, no columns, no fixed rows or columns, default widths.
    void CreateData();
    void SetInterface(IKestrelGrid* pInterface) { m_pInterface = pInterface; }
    IKestrelGrid* GetInterface() const { return m_pInterface; }

    // Shrinking drops the rows (columns) beyond n with everything they hold; growing keeps what exists
    // and adds empty rows (columns) of the default size. A focus on a dropped row goes to none.
    void SetRows(int nRows);
    void SetCols(int nCols);
    void SetFixRows(int nFixRows);
    void SetFixCols(int nFixCols);
    int GetRows() const;
    int GetCols() const;
    int GetFixRows() const;
    int GetFixCols() const;

    // Widths in pixels; the user may drag them when allowed, and GetColWidth then answers the new one.
    void SetColWidth(int nCol, short nWidth);
    int GetColWidth(int nCol) const;
    void SetAllowAdjustColWidth(bool bAllow);
    bool GetAllowAdjustColWidth() const { return m_bAllowAdjustColWidth; }

    // Switching to single selection keeps only the focus row selected.
    void SetSingleSelect(bool bSingle);
    bool IsSingleSelect() const { return m_bSingleSelect; }

    void SetCellValue(int nRow, int nCol, const CString& text);
    CString GetCellValue(int nRow, int nCol) const;
    // Whether a data cell's text is wider than its column leaves room for in the grid's font, so that
    // the grid shows it cut short ("…"); false without a window.
    bool IsCellTextCut(int nRow, int nCol) const;

    // Codes 0 left, 1 centre, 2 right; other codes are ignored. A cell's own alignment wins over its
    // column's; a column without one is left-aligned.
    void SetColAlignment(int nCol, int nCode);
    void SetCellHorAlignment(int nRow, int nCol, int nCode);
    int GetColAlignment(int nCol) const;
    // The alignment the cell is drawn with.
    int GetCellHorAlignment(int nRow, int nCol) const;

    // Background of the row's data cells (fixed cells keep the header colour), as 0x00BBGGRR.
    void SetRowNoFixBackColor(int nRow, COLORREF color);
    // The colour set for the row, or DEFAULT_BACK_COLOR when none was set.
    COLORREF GetRowNoFixBackColor(int nRow) const;
    bool HasRowNoFixBackColor(int nRow) const;

    // Heights in pixels; a row without its own height has the default of its kind (fixed or data).
    void SetRowHeight(int nRow, short nHeight);
    int GetRowHeight(int nRow) const;

    // One word of owner data per row; 0 when none was set. The grid never frees it.
    void SetRowData(int nRow, unsigned long nData);
    unsigned long GetRowData(int nRow) const;

    // The focus row, or -1 when no data row has the focus.
    int GetFocusRow() const;
    // Moves the focus to a data row (in single selection also selecting it); any other row clears it.
    void SetFocusRow(int nRow);
    // Makes the data row the whole selection; the focus stays where it is.
    void SetRowSelect(int nRow);
    // Scrolls the row into view.
    void VisibleRow(int nRow);

    // The selected data cells in row-major order; the list is emptied first.
    std::vector<CPoint> GetSelectedCells() const;
    template <class ARG_TYPE> void GetCellSelect(CList<CPoint, ARG_TYPE>& list) const
    {
        list.RemoveAll();
        for (const CPoint& pt : GetSelectedCells())
            list.AddTail(pt);
    }
    template <class ARG_TYPE> void GetCellSelect(CArray<CPoint, ARG_TYPE>& array) const
    {
        array.RemoveAll();
        for (const CPoint& pt : GetSelectedCells())
            array.Add(pt);
    }
    bool IsCellSelected(int nRow, int nCol) const;
    // Selects one data cell in addition to the selection (multi selection), as Ctrl+click does.
    void AddCellSelect(int nRow, int nCol);
    void ClearSelect();

    // Removes one data row; the rows below move up with their cells, colours, heights and data. A focus
    // on the removed row goes to the row that takes its place (the row above when it was the last).
    void RemoveRow(int nRow);
    void ReDraw();

    bool IsFixedCell(int nRow, int nCol) const;

    // The grid's view, for tests and for drawing the grid elsewhere; null while there is no window.
    QTableView* GetTableView() const;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    void OnWidgetCreated() override;

private:
    class CInternalChange;

    // Grid rows and columns ↔ rows and columns of the Qt model. Fixed row 0 and fixed column 0 are the
    // view's headers; further fixed rows and columns are model cells drawn like headers.
    int HeadRows() const;
    int HeadCols() const;
    bool IsDataRow(int nRow) const;
    void ApplyHeaderSizes();
    void ApplyViewModes();
    void SetCurrentRow(int nRow);
    void SelectRowCells(int nRow);
    void NotifyFocusIfMoved(bool bByUser = false);
    void OnViewCurrentChanged();

    // The grid owns its model and selection (no Qt parent); the view that shows them goes first.
    std::unique_ptr<CKestrelGridModel> m_pModel;
    std::unique_ptr<QItemSelectionModel> m_pSelection;
    IKestrelGrid* m_pInterface = nullptr;
    bool m_bAllowAdjustColWidth = false;
    bool m_bSingleSelect = false;
    int m_nInternal = 0;       // nesting of our own changes: the view's signals are ours then
    int m_nNotifiedFocus = -1; // the focus row the owner last heard of
};
