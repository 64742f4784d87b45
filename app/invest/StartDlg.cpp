/*
 * Offers a new, an existing or the demo data file and ends with the pressed button's ID as the
 * dialog's result. No file is touched here; acting on the answer is left to the caller.
 */
#include "app/invest/StartDlg.h"

#include "platform/ui/DialogTemplate.h"

namespace
{
constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

CDlgTemplate StartTemplate()
{
    CDlgTemplate tmpl;
    tmpl.nID = IDD_INVEST_START;
    tmpl.sCaption = "家庭理财 - 投资";
    tmpl.dwStyle = WS_POPUP | WS_CAPTION;
    tmpl.size = CSize(220, 136);
    tmpl.items = {
        {IDC_START_TEXT, "STATIC", "欢迎使用家庭理财的投资分析。\n请选择要使用的数据文件：", kVisible,
         CRect(10, 8, 210, 30)},
        {IDC_START_NEW, "BUTTON", "新建数据文件…", kButton | BS_DEFPUSHBUTTON, CRect(10, 36, 210, 54)},
        {IDC_START_OPEN, "BUTTON", "打开数据文件…", kButton, CRect(10, 58, 210, 76)},
        {IDC_START_DEMO, "BUTTON", "打开示例数据", kButton, CRect(10, 80, 210, 98)},
        {IDCANCEL, "BUTTON", "退出", kButton, CRect(158, 112, 210, 127)},
    };
    return tmpl;
}

// The program's own templates, found through the resource chain as the module's are.
const CResourceModule g_startResources("InvestProgram", {StartTemplate()});
} // namespace

// Other IDs, IDCANCEL among them, do not end the dialog here. A further choice needs its ID in
// this test as well as a button in the template.
void CStartDlg::OnCommand(UINT nID)
{
    if (nID == IDC_START_NEW || nID == IDC_START_OPEN || nID == IDC_START_DEMO)
        EndDialog(static_cast<int>(nID));
}
