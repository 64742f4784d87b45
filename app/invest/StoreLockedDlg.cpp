/*
 * Asks whether to open a store read-only and ends with the button's ID; the opening itself is the
 * caller's. The template leaves the text control empty because the wording differs by case:
 * OnInitDialog fills it from the text given to the constructor.
 */
#include "app/invest/StoreLockedDlg.h"

#include "platform/ui/DialogTemplate.h"

namespace
{
constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

CDlgTemplate LockedTemplate()
{
    CDlgTemplate tmpl;
    tmpl.nID = IDD_INVEST_STORE_LOCKED;
    tmpl.sCaption = "家庭理财 - 投资";
    tmpl.dwStyle = WS_POPUP | WS_CAPTION;
    tmpl.size = CSize(260, 88);
    tmpl.items = {
        {IDC_LOCKED_TEXT, "STATIC", "", kVisible, CRect(10, 8, 250, 52)},
        {IDC_LOCKED_READONLY, "BUTTON", "只读打开", kButton | BS_DEFPUSHBUTTON, CRect(136, 64, 194, 80)},
        {IDCANCEL, "BUTTON", "取消", kButton, CRect(200, 64, 250, 80)},
    };
    return tmpl;
}

const CResourceModule g_lockedResources("InvestProgramLocked", {LockedTemplate()});
} // namespace

BOOL CStoreLockedDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The caller's text, a blank line, then what read-only allows: viewing, printing and
    // exporting, but no changes.
    SetDlgItemText(IDC_LOCKED_TEXT, m_sText + "\n\n只读打开时可以查看、打印和导出，但不能修改。");
    return TRUE;
}

void CStoreLockedDlg::OnCommand(UINT nID)
{
    if (nID == IDC_LOCKED_READONLY)
        EndDialog(static_cast<int>(nID));
}
