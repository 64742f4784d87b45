/*
 * Gives set-up dialogs their resizing, store error reporting, grid helpers and small prompts, and
 * implements the one-name dialog that they open through AskName. Resizing works from a snapshot:
 * OnInitDialog records each child's place, and OnSize computes new places from that record. Button
 * presses pass through OnCommand to the derived dialog's Command, so a store error thrown there
 * ends in a message box.
 */
#include "host/Setup/SetupDlg_Oper.h"

#include "host/KSGrid/KestrelGrid.h"
#include "host/Setup/SetupTemplates.h"
#include "platform/Seam.h"
#include "platform/data/StoreError.h"
#include "store/StoreErrorReport.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QWidget>

#include <algorithm>

BOOL CSetupDlg_Oper::OnInitDialog()
{
    const BOOL bResult = CEntryDlg_Oper::OnInitDialog();
    QWidget* pWindow = GetWidget();
    if (pWindow == nullptr)
        return bResult;
    m_sizeLaidOut = pWindow->size();
    m_places.clear();
    // children() also returns objects that are not widgets, and a child can be a window of its
    // own; neither has a place in this layout.
    for (QObject* pChild : pWindow->children())
        if (auto* pWidget = qobject_cast<QWidget*>(pChild); pWidget != nullptr && !pWidget->isWindow())
        {
            // Anything taller than 80 pixels is treated as a list too, so a tall control that is
            // no QAbstractItemView still grows.
            const bool bList = qobject_cast<QAbstractItemView*>(pWidget) != nullptr || pWidget->height() > 80;
            m_places.push_back({pWidget, pWidget->geometry(), bList});
        }
    pWindow->setMinimumSize(m_sizeLaidOut);
    if (auto* pDialog = qobject_cast<QDialog*>(pWindow))
        pDialog->setSizeGripEnabled(true);
    return bResult;
}

void CSetupDlg_Oper::OnSize(UINT nType, int cx, int cy)
{
    CEntryDlg_Oper::OnSize(nType, cx, cy);
    // Before OnInitDialog has recorded the places there is nothing to move. The width check also
    // keeps zero out of the divisions below.
    if (m_places.empty() || m_sizeLaidOut.width() <= 0)
        return;
    // Growth is measured from the laid-out size, not from the previous resize, so rounding does
    // not add up and shrinking back restores the recorded places.
    const int dx = std::max(0, cx - m_sizeLaidOut.width());
    const int dy = std::max(0, cy - m_sizeLaidOut.height());
    // QRect::bottom() is top + height - 1, so a control touching the lowest list's lower edge
    // already counts as below it.
    int nListsBottom = 0;
    for (const CPlace& place : m_places)
        if (place.bList)
            nListsBottom = std::max(nListsBottom, place.rect.bottom());
    const double dWidth = m_sizeLaidOut.width();
    for (const CPlace& place : m_places)
    {
        QRect rect = place.rect;
        // Side by side, each list keeps its share of the width; what stands over or under a list
        // keeps its place against it.
        const int nShift = static_cast<int>(dx * rect.left() / dWidth);
        // Buttons under the lists and right of 60% of the width keep their distance to the right
        // edge. With a laid-out width of 400 and dx 100, a button at 300 moves to 400, but one at
        // 200 moves in proportion, to 250. A list at 200 that is 180 wide also moves to 250 and
        // becomes 225 wide.
        const bool bRightButton = !place.bList && rect.left() > dWidth * 0.6 && rect.top() >= nListsBottom;
        if (place.bList)
        {
            rect.setWidth(rect.width() + static_cast<int>(dx * rect.width() / dWidth));
            rect.setHeight(rect.height() + dy);
        }
        rect.moveLeft(place.rect.left() + (bRightButton ? dx : nShift));
        if (!place.bList && rect.top() >= nListsBottom)
            rect.moveTop(place.rect.top() + dy);
        place.pWidget->setGeometry(rect);
    }
}

void CSetupDlg_Oper::OnCommand(UINT nID)
{
    // Only CStoreError is handled here; any other exception passes on to the caller.
    try
    {
        Command(nID);
    }
    catch (const CStoreError& error)
    {
        // The tables undo a failed write as a whole.
        AfxMessageBox("无法完成操作，账本没有被修改。\n\n" + StoreErrorText(error), MB_OK | MB_ICONSTOP);
    }
}

bool CSetupDlg_Oper::AskName(const CString& sCaption, const CString& sLabel, const CString& sName,
                             const std::function<CString(const CString&)>& write)
{
    CNameDlg_Oper dlg(this);
    dlg.m_pConnection = m_pConnection;
    dlg.m_pRecordset = m_pRecordset;
    dlg.m_sCaption = sCaption;
    dlg.m_sLabel = sLabel;
    dlg.m_sName = sName;
    dlg.m_write = write;
    return dlg.DoModal() == IDOK;
}

bool CSetupDlg_Oper::Confirm(const CString& sText)
{
    return AfxMessageBox(sText, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void CSetupDlg_Oper::AskToSelect(const CString& sText)
{
    AfxMessageBox(sText, MB_OK | MB_ICONINFORMATION);
}

void CSetupDlg_Oper::SetUpGrid(CKestrelGrid& grid, const std::vector<std::pair<const char*, int>>& columns)
{
    grid.CreateData();
    grid.SetSingleSelect(true);
    grid.SetRows(1);
    // One column more than the titles, because column 0 is the fixed one; title i therefore goes
    // to column i + 1.
    grid.SetCols(static_cast<int>(columns.size()) + 1);
    grid.SetFixRows(1);
    grid.SetFixCols(1);
    grid.SetColWidth(0, 16);
    for (size_t i = 0; i < columns.size(); ++i)
    {
        grid.SetCellValue(0, static_cast<int>(i) + 1, columns[i].first);
        grid.SetColWidth(static_cast<int>(i) + 1, static_cast<short>(columns[i].second));
    }
}

long CSetupDlg_Oper::FocusID(const CKestrelGrid& grid)
{
    // The row data holds the record id. A focus on the header, or no focus row, lies below
    // GetFixRows and gives -1.
    const int nRow = grid.GetFocusRow();
    return nRow >= grid.GetFixRows() ? static_cast<long>(grid.GetRowData(nRow)) : -1;
}

void CSetupDlg_Oper::FocusRowOf(CKestrelGrid& grid, long nID)
{
    // Falls back to the first data row when nID is not found, for example after its record was
    // deleted, and to -1 when the grid has only its header.
    int nFocus = grid.GetRows() > 1 ? 1 : -1;
    for (int nRow = 1; nRow < grid.GetRows(); ++nRow)
        if (static_cast<long>(grid.GetRowData(nRow)) == nID)
            nFocus = nRow;
    grid.SetFocusRow(nFocus);
    if (nFocus > 0)
        grid.VisibleRow(nFocus);
}

CNameDlg_Oper::CNameDlg_Oper(CWnd* pParentWnd) : CEntryDlg_Oper(IDD_NAME_AE_OPER, pParentWnd) {}

void CNameDlg_Oper::DoDataExchange(CDataExchange* pDX)
{
    CEntryDlg_Oper::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAME_EDIT, m_editName);
    DDX_Control(pDX, IDC_NAME_LABEL, m_staticLabel);
}

BOOL CNameDlg_Oper::OnInitDialog()
{
    CEntryDlg_Oper::OnInitDialog();
    SetWindowText(m_sCaption);
    m_staticLabel.SetWindowText(m_sLabel);
    m_editName.SetLimitText(100);
    m_editName.SetWindowText(m_sName);
    m_editName.SetFocus();
    // By the MFC convention, FALSE says that the focus was set here; TRUE would let the framework
    // choose the first control.
    return FALSE;
}

bool CNameDlg_Oper::Save()
{
    CString sName = m_editName.GetWindowText();
    sName.Trim();
    // Tested after trimming, so a name of spaces alone is refused too.
    if (sName.IsEmpty())
        return Refuse("请输入名称。", &m_editName);
    // Without an m_write the name is simply accepted. m_sName changes only after the write
    // succeeded, so a refusal leaves the caller's value as it was.
    const CString sError = m_write ? m_write(sName) : CString();
    if (!sError.IsEmpty())
    {
        RefuseWrite(sError);
        m_editName.SetFocus();
        return false;
    }
    m_sName = sName;
    return true;
}
