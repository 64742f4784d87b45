/*
 * Gives pages their shared behaviour: finding their surroundings through the parent windows and
 * building the button row and grid they have in common. Sizes reach UpdateSize only once
 * OnInitDialog has run. A grid is described by one list of columns, which SetupColumnGrid,
 * ApplyColumnWidths and WriteColumnWidths must all receive in the same order, because an entry's
 * place in the list decides its grid column.
 */
#include "frame/InvestPageDlg.h"

#include "frame/InvestSettings.h"
#include "frame/InvestSummaryPeriod.h"
#include "host/KSGrid/KestrelGrid.h"
#include "frame/ModuleContext.h"
#include "host/VXCtrl/BtnRowCtrl.h"
#include "frame/WndLayoutDlg.h"
#include "frame/InvestSubjectSource.h"

#include <string>

CInvestPageDlg_Inv::CInvestPageDlg_Inv(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd)
{
}

CInvestPageDlg_Inv::~CInvestPageDlg_Inv() = default;

void CInvestPageDlg_Inv::UpdateShow(INT_PTR) {}

void CInvestPageDlg_Inv::UpdateSize(int, int) {}

BOOL CInvestPageDlg_Inv::OnInitDialog()
{
    const BOOL bResult = CDialog::OnInitDialog();
    // This flag opens the way from OnSize to UpdateSize, so a derived page that overrides
    // OnInitDialog has to call this one or set the flag itself.
    m_bInitialized = 1;
    return bResult;
}

void CInvestPageDlg_Inv::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // The children exist only after initialisation; an earlier resize has nothing to place.
    if (m_bInitialized)
        UpdateSize(cx, cy);
}

long CInvestPageDlg_Inv::GetSubjectID() const
{
    // The cast gives null both for a missing parent and for a parent that is no subject source, so
    // one test covers the two.
    const auto* pSource = dynamic_cast<const IInvestSubjectSource*>(GetParent());
    return pSource ? pSource->GetCurrentID() : -1;
}

CWndLayoutDlg* CInvestPageDlg_Inv::GetMainWnd() const
{
    // Two steps up, page to container to main window; the container is tested because the second
    // step is called on it.
    CWnd* pContainer = GetParent();
    return pContainer ? dynamic_cast<CWndLayoutDlg*>(pContainer->GetParent()) : nullptr;
}

IInvestSummaryPeriod* CInvestPageDlg_Inv::GetSummaryPeriod() const
{
    // A cast across to an interface that CWndLayoutDlg itself need not have; a null main window
    // passes through as null.
    return dynamic_cast<IInvestSummaryPeriod*>(GetMainWnd());
}

void CInvestPageDlg_Inv::RefreshMainWnd()
{
    if (CWndLayoutDlg* pMain = GetMainWnd())
        pMain->UpdateShow();
}

void CInvestPageDlg_Inv::LayoutButtonRowAndGrid(CWnd& btnRow, CWnd& grid, int cx, int cy)
{
    btnRow.MoveWindow(0, 0, cx, kButtonRowHeight);
    // With cy = 300 the grid starts at 44 and is 256 high, ending at the client's lower edge.
    grid.MoveWindow(0, kButtonRowHeight, cx, cy - kButtonRowHeight);
}

void CInvestPageDlg_Inv::SetupPrintExportRow(CBtnRowCtrl& row, IBtnRowCtrl& owner, int nPrintID,
                                             int nExportID)
{
    // The pictures of the host's button list, and the row's value for both buttons.
    constexpr int kPrintPicture = 3;
    constexpr int kExportPicture = 4;
    constexpr unsigned long kButtonValue = 255;
    if (CImageList* pImages = InvestImageList())
        row.SetImageList(pImages);
    row.SetInterface(&owner);
    row.AddItem("打印", nPrintID, kPrintPicture, kButtonValue);
    row.AddItem("导出", nExportID, kExportPicture, kButtonValue);
}

void CInvestPageDlg_Inv::SetupColumnGrid(CKestrelGrid& grid, IKestrelGrid& owner,
                                         std::span<const CGridColumn> columns)
{
    constexpr int kFixedColWidth = 20;
    grid.CreateData();
    grid.SetAllowAdjustColWidth(true);
    grid.SetInterface(&owner);
    grid.SetRows(1);
    // One more than the entries, for fixed column 0: five entries make six columns.
    grid.SetCols(static_cast<int>(columns.size()) + 1);
    grid.SetFixRows(1);
    grid.SetFixCols(1);
    grid.SetColWidth(0, kFixedColWidth);
    for (int nCol = 1; nCol <= static_cast<int>(columns.size()); ++nCol)
    {
        // Grid columns count from 1 and entries from 0, so column 1 shows entry 0.
        const CGridColumn& column = columns[static_cast<std::size_t>(nCol - 1)];
        grid.SetCellValue(0, nCol, column.pszHeader);
        if (column.nAlignment >= 0)
            grid.SetColAlignment(nCol, column.nAlignment);
    }
}

namespace
{
std::string WidthKey(const char* pszKeyPrefix, const char* pszWidthKey)
{
    // Reading and writing both build their key here; were the two to differ, a stored width would
    // not be found again.
    return std::string(pszKeyPrefix) + pszWidthKey;
}
} // namespace

void CInvestPageDlg_Inv::ApplyColumnWidths(CKestrelGrid& grid, const char* pszKeyPrefix,
                                           std::span<const CGridColumn> columns)
{
    for (int nCol = 1; nCol <= static_cast<int>(columns.size()); ++nCol)
    {
        const CGridColumn& column = columns[static_cast<std::size_t>(nCol - 1)];
        InvestApplyGridColWidth(grid, nCol, WidthKey(pszKeyPrefix, column.pszWidthKey).c_str(),
                                column.nDefaultWidth);
    }
}

void CInvestPageDlg_Inv::WriteColumnWidths(CKestrelGrid& grid, const char* pszKeyPrefix,
                                           std::span<const CGridColumn> columns)
{
    for (int nCol = 1; nCol <= static_cast<int>(columns.size()); ++nCol)
        InvestWriteGridColWidth(
            grid, nCol,
            WidthKey(pszKeyPrefix, columns[static_cast<std::size_t>(nCol - 1)].pszWidthKey).c_str());
}
