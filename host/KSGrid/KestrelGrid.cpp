/*
 * Keeps a grid's rows, columns, focus and selection in a model and a selection model that exist
 * without a window, and shows them through a Qt table view once there is one. Callers count rows
 * and columns with the fixed ones included; the leading ones shown in the Qt headers have no place
 * in the view's body, so view sections are shifted by HeadRows() and HeadCols(). A change that can
 * move the focus runs inside a CInternalChange, puts the focus and header sizes right, and calls
 * NotifyFocusIfMoved after that scope has ended. The same counter tells the user's moves and drags
 * from those made by code.
 */
#include "host/KSGrid/KestrelGrid.h"

#include "host/KSGrid/KestrelGridModel.h"
#include "host/KSGrid/KestrelGridView.h"

#include <QItemSelectionModel>

#include <algorithm>

// Marks a change of our own: the view's signals during it are not the user's, and the owner hears of
// a focus move once, when the outermost change is done.
class CKestrelGrid::CInternalChange
{
public:
    // A counter and not a flag, because changes nest: SetRows holds one while SetCurrentRow and
    // ApplyHeaderSizes open their own.
    explicit CInternalChange(CKestrelGrid& grid) : m_grid(grid) { ++m_grid.m_nInternal; }
    ~CInternalChange() { --m_grid.m_nInternal; }
    // A copy would lower the counter a second time and leave it out of step.
    CInternalChange(const CInternalChange&) = delete;
    CInternalChange& operator=(const CInternalChange&) = delete;

private:
    CKestrelGrid& m_grid;
};

CKestrelGrid::CKestrelGrid()
    : m_pModel(std::make_unique<CKestrelGridModel>()),
      m_pSelection(std::make_unique<QItemSelectionModel>(m_pModel.get()))
{
    // The selection model is both sender and context, so the connection ends with it and does not
    // depend on a view being there.
    QObject::connect(m_pSelection.get(), &QItemSelectionModel::currentChanged, m_pSelection.get(),
                     [this](const QModelIndex&, const QModelIndex&) { OnViewCurrentChanged(); });
}

CKestrelGrid::~CKestrelGrid()
{
    // Dropping the owner first keeps signals raised while the window is torn down from calling
    // into it.
    m_pInterface = nullptr;
    // The view uses the model and the selection: it goes first.
    DestroyWindow();
}

QTableView* CKestrelGrid::GetTableView() const
{
    // Null as long as there is no widget; callers check for that, since the model can be filled
    // before the window is created.
    return qobject_cast<QTableView*>(GetWidget());
}

QWidget* CKestrelGrid::CreateWidget(QWidget* pParentWidget)
{
    auto* pView = new CKestrelGridView(pParentWidget);
    pView->horizontalHeader()->setDefaultSectionSize(DEFAULT_COL_WIDTH);
    pView->verticalHeader()->setDefaultSectionSize(DEFAULT_ROW_HEIGHT);
    {
        CInternalChange change(*this);
        pView->setModel(m_pModel.get());
        // Qt gives the view a selection model of its own in setModel and does not delete it when
        // another is set, so it is fetched before the swap and deleted after it.
        QItemSelectionModel* pDefault = pView->selectionModel();
        pView->setSelectionModel(m_pSelection.get());
        delete pDefault;
    }
    // Brackets one action of the user in the view or its vertical header. The start raises the
    // internal counter, so focus moves on the way stay quiet; the end reports the final row once.
    // Each start needs its end, or the grid would stay silent from then on.
    auto fnUserAction = [this](bool bStart)
    {
        if (bStart)
        {
            ++m_nInternal;
            return;
        }
        // Lowered before the call, because NotifyFocusIfMoved returns at once while the counter is
        // above zero.
        --m_nInternal;
        NotifyFocusIfMoved(true);
    };
    pView->m_fnUserAction = fnUserAction;
    static_cast<CKestrelGridHeader*>(pView->verticalHeader())->m_fnUserAction = fnUserAction;

    QObject::connect(pView->horizontalHeader(), &QHeaderView::sectionResized, pView,
                     [this](int nSection, int, int nNewSize)
                     {
                         // resizeSection called from code raises this same signal; the counter
                         // filters those out.
                         if (m_nInternal > 0)
                             return;
                         // Only a drag by the user arrives here: keep the width it left.
                         const int nCol = nSection + HeadCols();
                         if (nCol < 0 || nCol >= GetCols())
                             return;
                         // Stored before the owner is called, so that GetColWidth already answers
                         // the new width in the callback.
                         m_pModel->SetColWidthValue(nCol, nNewSize);
                         if (m_pInterface != nullptr && !IsDestroying())
                             m_pInterface->OnGridColWidthChanged(GetDlgCtrlID(), nCol, nNewSize);
                     });
    QObject::connect(pView, &QAbstractItemView::doubleClicked, pView,
                     [this](const QModelIndex& index)
                     {
                         // The index counts from the view's body; the owner gets grid numbers.
                         // Fixed cells can also lie in the body, when there are more fixed rows or
                         // columns than the headers show, and are left out below.
                         const int nRow = m_pModel->GridRow(index);
                         const int nCol = m_pModel->GridCol(index);
                         if (m_pInterface != nullptr && !IsDestroying() && !IsFixedCell(nRow, nCol))
                             m_pInterface->OnGridDblClick(GetDlgCtrlID(), nRow, nCol);
                     });
    pView->m_fnCommandKey = [this](int nKey) {
        // False without an owner, which leaves the key to the grid's own handling.
        return m_pInterface != nullptr && !IsDestroying() &&
               m_pInterface->OnGridKeyDown(GetDlgCtrlID(), nKey);
    };
    pView->m_fnContextMenu = [this](int nViewRow, const QPoint& ptGlobal)
    {
        if (m_pInterface == nullptr || IsDestroying())
            return;
        // With one head row, view row 0 is grid row 1. A fixed row shown in the body is no data
        // row and is turned into -1 as well.
        int nRow = nViewRow < 0 ? -1 : nViewRow + HeadRows();
        if (!IsDataRow(nRow))
            nRow = -1;
        m_pInterface->OnGridContextMenu(GetDlgCtrlID(), nRow, CPoint(ptGlobal.x(), ptGlobal.y()));
    };
    return pView;
}

void CKestrelGrid::OnWidgetCreated()
{
    // Settings made before the widget existed reach it here. The guard keeps the resizing from
    // being taken for a drag by the user.
    CInternalChange change(*this);
    ApplyViewModes();
    ApplyHeaderSizes();
}

int CKestrelGrid::HeadRows() const
{
    return m_pModel->HeadRows();
}

int CKestrelGrid::HeadCols() const
{
    return m_pModel->HeadCols();
}

bool CKestrelGrid::IsDataRow(int nRow) const
{
    return nRow >= m_pModel->FixRows() && nRow < m_pModel->Rows();
}

bool CKestrelGrid::IsFixedCell(int nRow, int nCol) const
{
    // A position outside the grid counts as not fixed; the range check comes first so that IsFixed
    // sees only real cells.
    return m_pModel->IsCell(nRow, nCol) && m_pModel->IsFixed(nRow, nCol);
}

void CKestrelGrid::ApplyViewModes()
{
    QTableView* pView = GetTableView();
    if (pView == nullptr)
        return;
    // Single selection works on whole rows, the other mode on separate cells that can be extended
    // with Ctrl and Shift.
    if (m_bSingleSelect)
    {
        pView->setSelectionBehavior(QAbstractItemView::SelectRows);
        pView->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    else
    {
        pView->setSelectionBehavior(QAbstractItemView::SelectItems);
        pView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    // The Fixed mode stops only the user's drag; resizeSection still works from code.
    pView->horizontalHeader()->setSectionResizeMode(m_bAllowAdjustColWidth ? QHeaderView::Interactive
                                                                           : QHeaderView::Fixed);
}

void CKestrelGrid::ApplyHeaderSizes()
{
    QTableView* pView = GetTableView();
    if (pView == nullptr)
        return;
    CInternalChange change(*this);
    QHeaderView* pHorz = pView->horizontalHeader();
    QHeaderView* pVert = pView->verticalHeader();
    const int nHeadRows = HeadRows();
    const int nHeadCols = HeadCols();
    // A header with no grid row or column behind it is hidden. Otherwise its size comes from grid
    // row 0 or column 0, not from a section.
    pHorz->setVisible(nHeadRows > 0);
    if (nHeadRows > 0)
        pHorz->setFixedHeight(GetRowHeight(0));
    pVert->setVisible(nHeadCols > 0);
    if (nHeadCols > 0)
        pVert->setFixedWidth(GetColWidth(0));
    for (int nCol = nHeadCols; nCol < GetCols(); ++nCol)
        pHorz->resizeSection(nCol - nHeadCols, m_pModel->ColWidth(nCol));
    // Sections keep their sizes across inserts and removals; only rows of their own size need it.
    for (int nRow = nHeadRows; nRow < GetRows(); ++nRow)
    {
        // A negative nHeight means the row has no height of its own. Such data rows already have
        // the default section size from CreateWidget, but fixed rows in the body have a different
        // default and must be set.
        if (m_pModel->Row(nRow).nHeight >= 0 || nRow < GetFixRows())
            pVert->resizeSection(nRow - nHeadRows, GetRowHeight(nRow));
    }
}

void CKestrelGrid::NotifyFocusIfMoved(bool bByUser)
{
    // Inside a change the focus may be halfway; whoever opened the outermost scope calls again
    // after it.
    if (m_nInternal > 0)
        return;
    const int nFocus = GetFocusRow();
    if (nFocus == m_nNotifiedFocus)
        return;
    const int nPrevious = m_nNotifiedFocus;
    // Set before the callback: an owner that moves the focus from inside it is then compared with
    // the new row, and the same move is not reported twice. From row 3 to 5, a move by the user
    // passes 3 and 3, a move by code 5 and 3.
    m_nNotifiedFocus = nFocus;
    // The row the owner already knows of: after its own call, the row it moved to. An owner that acts
    // only when GetFocusRow() differs from it thus reacts to the user and not to its own refills
    // (which may run while it has the shared recordset open).
    const int nKnown = bByUser ? nPrevious : nFocus;
    if (m_pInterface != nullptr && !IsDestroying())
        m_pInterface->OnGridChangeSel(GetDlgCtrlID(), nKnown, nPrevious);
}

void CKestrelGrid::OnViewCurrentChanged()
{
    // Moves made by code arrive here too, but the counter is above zero then and they are dropped.
    NotifyFocusIfMoved(true);
}

void CKestrelGrid::CreateData()
{
    {
        // The guard has a block of its own so that its destructor runs before NotifyFocusIfMoved
        // below; in the same scope that call would return without reporting.
        CInternalChange change(*this);
        m_pModel->Clear();
        m_pSelection->clear();
        ApplyHeaderSizes();
    }
    NotifyFocusIfMoved();
}

void CKestrelGrid::SetRows(int nRows)
{
    nRows = std::max(0, nRows);
    if (nRows == GetRows())
        return;
    {
        CInternalChange change(*this);
        // Read before the model changes, since removing or resetting rows can alter Qt's current
        // index. With the focus on row 7, going from 10 rows to 5 leaves no focus; it does not
        // jump to the last row.
        const int nFocus = GetFocusRow();
        m_pModel->SetRowCount(nRows);
        // The model may have moved the focus off a dropped row, or lost it in a reset: put it right.
        SetCurrentRow(nFocus < nRows ? nFocus : -1);
        ApplyHeaderSizes();
    }
    NotifyFocusIfMoved();
}

void CKestrelGrid::SetCols(int nCols)
{
    nCols = std::max(0, nCols);
    if (nCols == GetCols())
        return;
    {
        CInternalChange change(*this);
        const int nFocus = GetFocusRow();
        m_pModel->SetColCount(nCols);
        // The row number is still right, but the focus cell's column may be gone: SetCurrentRow
        // then takes the first data column, or drops the focus when no data column is left.
        SetCurrentRow(nFocus);
        ApplyHeaderSizes();
    }
    NotifyFocusIfMoved();
}

void CKestrelGrid::SetFixRows(int nFixRows)
{
    nFixRows = std::max(0, nFixRows);
    if (nFixRows == GetFixRows())
        return;
    {
        CInternalChange change(*this);
        // Grid numbers include the fixed rows, so the number stays the same. A row that has become
        // fixed loses the focus: with the focus on row 1, setting two fixed rows gives -1.
        const int nFocus = GetFocusRow();
        m_pModel->SetFixCounts(nFixRows, GetFixCols());
        SetCurrentRow(nFocus);
        ApplyHeaderSizes();
    }
    NotifyFocusIfMoved();
}

void CKestrelGrid::SetFixCols(int nFixCols)
{
    nFixCols = std::max(0, nFixCols);
    if (nFixCols == GetFixCols())
        return;
    {
        CInternalChange change(*this);
        // Needed although no row changes: the focus cell's column may have become fixed, and
        // SetCurrentRow then moves on to the first data column.
        const int nFocus = GetFocusRow();
        m_pModel->SetFixCounts(GetFixRows(), nFixCols);
        SetCurrentRow(nFocus);
        ApplyHeaderSizes();
    }
    NotifyFocusIfMoved();
}

int CKestrelGrid::GetRows() const
{
    return m_pModel->Rows();
}

int CKestrelGrid::GetCols() const
{
    return m_pModel->Cols();
}

int CKestrelGrid::GetFixRows() const
{
    return m_pModel->FixRows();
}

int CKestrelGrid::GetFixCols() const
{
    return m_pModel->FixCols();
}

void CKestrelGrid::SetColWidth(int nCol, short nWidth)
{
    if (nCol < 0 || nCol >= GetCols())
        return;
    // Negative widths become 0. The model keeps the value even without a view, and
    // ApplyHeaderSizes brings it to the view later.
    const int nValue = std::max<int>(0, nWidth);
    m_pModel->SetColWidthValue(nCol, nValue);
    QTableView* pView = GetTableView();
    if (pView == nullptr)
        return;
    CInternalChange change(*this);
    // A head column is the vertical header itself, so its width is the header's width and not that
    // of a section.
    if (nCol < HeadCols())
        pView->verticalHeader()->setFixedWidth(nValue);
    else
        pView->horizontalHeader()->resizeSection(nCol - HeadCols(), nValue);
}

int CKestrelGrid::GetColWidth(int nCol) const
{
    if (nCol < 0 || nCol >= GetCols())
        return 0;
    return m_pModel->ColWidth(nCol);
}

void CKestrelGrid::SetAllowAdjustColWidth(bool bAllow)
{
    // A change of the header's mode is ours, not a drag by the user.
    CInternalChange change(*this);
    m_bAllowAdjustColWidth = bAllow;
    ApplyViewModes();
}

void CKestrelGrid::SetSingleSelect(bool bSingle)
{
    {
        CInternalChange change(*this);
        m_bSingleSelect = bSingle;
        ApplyViewModes();
        // Cells selected in the other mode may be scattered over many rows; they are replaced by
        // the focus row, or by nothing when there is no focus.
        if (bSingle)
        {
            const int nFocus = GetFocusRow();
            if (nFocus >= 0)
                SelectRowCells(nFocus);
            else
                m_pSelection->clearSelection();
        }
    }
    NotifyFocusIfMoved();
}

void CKestrelGrid::SetCellValue(int nRow, int nCol, const CString& text)
{
    if (!m_pModel->IsCell(nRow, nCol))
        return;
    // Writing the field signals nothing by itself, so CellChanged has to follow.
    m_pModel->Row(nRow).cells[static_cast<size_t>(nCol)].text = text;
    m_pModel->CellChanged(nRow, nCol);
}

CString CKestrelGrid::GetCellValue(int nRow, int nCol) const
{
    if (!m_pModel->IsCell(nRow, nCol))
        return CString();
    return m_pModel->Row(nRow).cells[static_cast<size_t>(nCol)].text;
}

bool CKestrelGrid::IsCellTextCut(int nRow, int nCol) const
{
    const QTableView* pView = GetTableView();
    if (pView == nullptr || !m_pModel->IsCell(nRow, nCol))
        return false;
    // The width left for text between the two margins. A text exactly as wide as this still fits;
    // without a view there is no font to measure with, and the answer is false.
    const int nRoom = GetColWidth(nCol) - KsGridLook::CellTextLeft - KsGridLook::CellTextRight;
    return pView->fontMetrics().horizontalAdvance(QString::fromUtf8(GetCellValue(nRow, nCol).str().c_str())) >
           nRoom;
}

static bool IsAlignCode(int nCode)
{
    // Relies on the alignment codes lying in one unbroken run from left to right; a code outside
    // it is ignored by the setters.
    return nCode >= KSGRID_ALIGN_LEFT && nCode <= KSGRID_ALIGN_RIGHT;
}

void CKestrelGrid::SetColAlignment(int nCol, int nCode)
{
    if (nCol < 0 || nCol >= GetCols() || !IsAlignCode(nCode))
        return;
    m_pModel->SetColAlignValue(nCol, nCode);
    // One column setting can touch a cell in every row, so the whole model is told and not a
    // single cell.
    m_pModel->AllChanged();
}

void CKestrelGrid::SetCellHorAlignment(int nRow, int nCol, int nCode)
{
    if (!m_pModel->IsCell(nRow, nCol) || !IsAlignCode(nCode))
        return;
    m_pModel->Row(nRow).cells[static_cast<size_t>(nCol)].nAlign = static_cast<signed char>(nCode);
    m_pModel->CellChanged(nRow, nCol);
}

int CKestrelGrid::GetColAlignment(int nCol) const
{
    if (nCol < 0 || nCol >= GetCols())
        return KSGRID_ALIGN_LEFT;
    const int nAlign = m_pModel->ColAlign(nCol);
    // A negative value means that no alignment was set for the column, which callers see as left.
    return nAlign >= 0 ? nAlign : KSGRID_ALIGN_LEFT;
}

int CKestrelGrid::GetCellHorAlignment(int nRow, int nCol) const
{
    if (!m_pModel->IsCell(nRow, nCol))
        return KSGRID_ALIGN_LEFT;
    return m_pModel->EffectiveAlign(nRow, nCol);
}

void CKestrelGrid::SetRowNoFixBackColor(int nRow, COLORREF color)
{
    if (nRow < 0 || nRow >= GetRows())
        return;
    CKsRow& row = m_pModel->Row(nRow);
    // Only the three colour bytes are kept. The separate flag is needed because 0 is black, a
    // valid colour, and could not stand for "none".
    row.color = color & 0x00ffffffu;
    row.bHasColor = true;
    m_pModel->RowChanged(nRow);
}

COLORREF CKestrelGrid::GetRowNoFixBackColor(int nRow) const
{
    if (nRow < 0 || nRow >= GetRows())
        return DEFAULT_BACK_COLOR;
    return m_pModel->BackColor(nRow);
}

bool CKestrelGrid::HasRowNoFixBackColor(int nRow) const
{
    // Tells a row that was given the default colour from one that was given none, which
    // GetRowNoFixBackColor cannot.
    return nRow >= 0 && nRow < GetRows() && m_pModel->Row(nRow).bHasColor;
}

void CKestrelGrid::SetRowHeight(int nRow, short nHeight)
{
    if (nRow < 0 || nRow >= GetRows())
        return;
    // 0 is stored as a real height, unlike the negative value that GetRowHeight answers with a
    // default.
    const int nValue = std::max<int>(0, nHeight);
    m_pModel->Row(nRow).nHeight = nValue;
    QTableView* pView = GetTableView();
    if (pView == nullptr)
        return;
    CInternalChange change(*this);
    if (nRow < HeadRows())
        pView->horizontalHeader()->setFixedHeight(nValue);
    else
        pView->verticalHeader()->resizeSection(nRow - HeadRows(), nValue);
}

int CKestrelGrid::GetRowHeight(int nRow) const
{
    if (nRow < 0 || nRow >= GetRows())
        return 0;
    const int nHeight = m_pModel->Row(nRow).nHeight;
    if (nHeight >= 0)
        return nHeight;
    return nRow < GetFixRows() ? DEFAULT_FIXED_ROW_HEIGHT : DEFAULT_ROW_HEIGHT;
}

void CKestrelGrid::SetRowData(int nRow, unsigned long nData)
{
    if (nRow < 0 || nRow >= GetRows())
        return;
    // Unlike the text and colour setters, this tells the model of no change, so it causes no
    // redraw.
    m_pModel->Row(nRow).nData = nData;
}

unsigned long CKestrelGrid::GetRowData(int nRow) const
{
    if (nRow < 0 || nRow >= GetRows())
        return 0;
    return m_pModel->Row(nRow).nData;
}

int CKestrelGrid::GetFocusRow() const
{
    // The focus is not stored apart: it is the row of the selection model's current index, and a
    // current cell in a fixed row counts as no focus.
    const int nRow = m_pModel->GridRow(m_pSelection->currentIndex());
    return IsDataRow(nRow) ? nRow : -1;
}

void CKestrelGrid::SetCurrentRow(int nRow)
{
    // This method only moves the focus. Reporting it is left to the caller, who can first finish
    // the rest of a larger change.
    CInternalChange change(*this);
    const int nFirstDataCol = GetFixCols();
    if (!IsDataRow(nRow) || nFirstDataCol >= GetCols())
    {
        // NoUpdate moves the current index without touching the selection. In single selection the
        // selected row has to go with the focus, so it is cleared separately; otherwise the
        // selected cells stay.
        m_pSelection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        if (m_bSingleSelect)
            m_pSelection->clearSelection();
        return;
    }
    // Keep the focus cell's column when there is one, so that a move by code feels like the keyboard.
    int nCol = m_pModel->GridCol(m_pSelection->currentIndex());
    // With one fixed column, a focus in column 4 stays in column 4; without a usable column it
    // goes to column 1.
    if (nCol < nFirstDataCol || nCol >= GetCols())
        nCol = nFirstDataCol;
    const QModelIndex index = m_pModel->IndexOf(nRow, nCol);
    if (m_bSingleSelect)
    {
        m_pSelection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        // Done even when the index has not changed, so that a selection lost in a reset of the
        // model is restored.
        SelectRowCells(nRow);
    }
    else if (index != m_pSelection->currentIndex())
    {
        m_pSelection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
}

void CKestrelGrid::SelectRowCells(int nRow)
{
    const int nFirstDataCol = GetFixCols();
    if (!IsDataRow(nRow) || nFirstDataCol >= GetCols())
        return;
    // Starts behind the fixed columns, so that they are never selected; the early return above
    // ensures that both corners exist.
    const QItemSelection selection(m_pModel->IndexOf(nRow, nFirstDataCol),
                                   m_pModel->IndexOf(nRow, GetCols() - 1));
    m_pSelection->select(selection, QItemSelectionModel::ClearAndSelect);
}

void CKestrelGrid::SetFocusRow(int nRow)
{
    // The guard inside SetCurrentRow has ended when it returns, so the move can be reported right
    // away unless a larger change is still open.
    SetCurrentRow(nRow);
    NotifyFocusIfMoved();
}

void CKestrelGrid::SetRowSelect(int nRow)
{
    {
        // Only the selection changes here; the current index, and with it the focus row, is not
        // set.
        CInternalChange change(*this);
        SelectRowCells(nRow);
    }
    NotifyFocusIfMoved();
}

void CKestrelGrid::VisibleRow(int nRow)
{
    QTableView* pView = GetTableView();
    if (pView == nullptr || !IsDataRow(nRow) || GetFixCols() >= GetCols())
        return;
    // Scrolls to the first column that can have an index in the body, since head columns live in
    // the header.
    pView->scrollTo(m_pModel->IndexOf(nRow, std::max(GetFixCols(), HeadCols())));
}

std::vector<CPoint> CKestrelGrid::GetSelectedCells() const
{
    std::vector<CPoint> cells;
    const QModelIndexList indexes = m_pSelection->selectedIndexes();
    cells.reserve(static_cast<size_t>(indexes.size()));
    for (const QModelIndex& index : indexes)
    {
        const int nRow = m_pModel->GridRow(index);
        const int nCol = m_pModel->GridCol(index);
        // Selecting by mouse can take in fixed cells shown in the body; they are left out. In each
        // point x is the column and y the row.
        if (m_pModel->IsCell(nRow, nCol) && !m_pModel->IsFixed(nRow, nCol))
            cells.emplace_back(nCol, nRow);
    }
    // Qt promises no order for the indexes. Sorted by row, then column: row 1 column 3 comes
    // before row 2 column 1.
    std::sort(cells.begin(), cells.end(),
              [](const CPoint& a, const CPoint& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return cells;
}

bool CKestrelGrid::IsCellSelected(int nRow, int nCol) const
{
    if (!m_pModel->IsCell(nRow, nCol) || m_pModel->IsFixed(nRow, nCol))
        return false;
    return m_pSelection->isSelected(m_pModel->IndexOf(nRow, nCol));
}

void CKestrelGrid::AddCellSelect(int nRow, int nCol)
{
    if (!m_pModel->IsCell(nRow, nCol) || m_pModel->IsFixed(nRow, nCol))
        return;
    if (m_bSingleSelect)
    {
        // Single selection knows only whole rows, so the cell's row replaces the earlier selection
        // where the other mode adds one cell to it.
        SetRowSelect(nRow);
        return;
    }
    m_pSelection->select(m_pModel->IndexOf(nRow, nCol), QItemSelectionModel::Select);
}

void CKestrelGrid::ClearSelect()
{
    // The focus row stays where it is.
    m_pSelection->clearSelection();
}

void CKestrelGrid::RemoveRow(int nRow)
{
    if (!IsDataRow(nRow))
        return;
    {
        CInternalChange change(*this);
        const int nFocus = GetFocusRow();
        m_pModel->RemoveRow(nRow);
        int nNewFocus = nFocus;
        // Removing the focused row hands the focus to the row that moves up into its place, or to
        // the one above when it was the last, or to none. With six rows of which row 0 is fixed,
        // removing a focused row 5 gives 4. A focus further down, say 5 when row 2 goes, becomes 4
        // to stay on the same row.
        if (nFocus == nRow)
            nNewFocus = IsDataRow(nRow) ? nRow : (IsDataRow(nRow - 1) ? nRow - 1 : -1);
        else if (nFocus > nRow)
            nNewFocus = nFocus - 1;
        SetCurrentRow(nNewFocus);
        ApplyHeaderSizes();
    }
    NotifyFocusIfMoved();
}

void CKestrelGrid::ReDraw()
{
    QTableView* pView = GetTableView();
    if (pView == nullptr)
        return;
    // The two headers are widgets with viewports of their own, so updating the body alone would
    // leave them as they were. update() only schedules the painting, so repeated calls are merged.
    pView->viewport()->update();
    pView->horizontalHeader()->viewport()->update();
    pView->verticalHeader()->viewport()->update();
}
