#include "frame/InvestPageDlg.h"

#include "frame/InvestSummaryPeriod.h"
#include "frame/ModuleContext.h"
#include "host/VXCtrl/BtnRowCtrl.h"
#include "frame/WndLayoutDlg.h"
#include "frame/InvestSubjectSource.h"

CInvestPageDlg_Inv::CInvestPageDlg_Inv(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd)
{
}

CInvestPageDlg_Inv::~CInvestPageDlg_Inv() = default;

void CInvestPageDlg_Inv::UpdateShow(INT_PTR) {}

void CInvestPageDlg_Inv::UpdateSize(int, int) {}

BOOL CInvestPageDlg_Inv::OnInitDialog()
{
    const BOOL bResult = CDialog::OnInitDialog();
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
    const auto* pSource = dynamic_cast<const IInvestSubjectSource*>(GetParent());
    return pSource ? pSource->GetCurrentID() : -1;
}

CWndLayoutDlg* CInvestPageDlg_Inv::GetMainWnd() const
{
    CWnd* pContainer = GetParent();
    return pContainer ? dynamic_cast<CWndLayoutDlg*>(pContainer->GetParent()) : nullptr;
}

IInvestSummaryPeriod* CInvestPageDlg_Inv::GetSummaryPeriod() const
{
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
