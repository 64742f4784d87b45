#include "res/InvestTemplates.h"

#include "platform/Seam.h"
#include "platform/ui/Wnd.h"
#include "res/InvestResource.h"

namespace
{

constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTreeStyle = kChildStyle | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                             TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;

CDlgItemTemplate Item(UINT nID, const char* pszClass, DWORD dwStyle, int l, int t, int r, int b,
                      const char* pszText = "")
{
    CDlgItemTemplate item;
    item.nID = nID;
    item.sClass = pszClass;
    item.sText = pszText;
    item.dwStyle = dwStyle;
    item.rect = CRect(l, t, r, b);
    return item;
}

// Every child dialog starts from the resource editor's default: OK and Cancel at the bottom right.
// The framework keeps them invisible; they stay so that Enter and Escape have their usual ids.
CDlgTemplate ChildDialog(UINT nID, int cx, int cy)
{
    CDlgTemplate dlg;
    dlg.nID = nID;
    dlg.dwStyle = WS_CHILD;
    dlg.size = CSize(cx, cy);
    dlg.sFontName = "宋体";
    dlg.nPointSize = 9;
    dlg.items.push_back(
        Item(IDOK, "BUTTON", kChildStyle | WS_TABSTOP, cx - 110, cy - 20, cx - 60, cy - 6, "确定"));
    dlg.items.push_back(
        Item(IDCANCEL, "BUTTON", kChildStyle | WS_TABSTOP, cx - 55, cy - 20, cx - 5, cy - 6, "取消"));
    return dlg;
}

// A page with a button row over a grid; the page lays both out again at run time.
CDlgTemplate GridPage(UINT nID)
{
    CDlgTemplate dlg = ChildDialog(nID, 400, 180);
    dlg.items.push_back(Item(IDC_INVEST_BTNROW, "BtnRowCtrl", kChildStyle, 0, 0, 400, 27));
    dlg.items.push_back(Item(IDC_INVEST_GRID, "KestrelGrid", kChildStyle | WS_TABSTOP, 0, 27, 400, 180));
    return dlg;
}

// A summary page: an empty button band over a tree of years and months and a grid of figures.
CDlgTemplate SummaryPage(UINT nID)
{
    CDlgTemplate dlg = ChildDialog(nID, 400, 180);
    dlg.items.push_back(Item(IDC_INVEST_TREE, "SysTreeView32", kTreeStyle, 0, 27, 92, 180));
    dlg.items.push_back(Item(IDC_INVEST_BTNROW, "BtnRowCtrl", kChildStyle, 0, 0, 400, 27));
    dlg.items.push_back(Item(IDC_INVEST_GRID, "KestrelGrid", kChildStyle | WS_TABSTOP, 96, 27, 400, 180));
    return dlg;
}

// A container: a tab control on top; its pages are windows of their own, created at run time.
CDlgTemplate Container(UINT nID)
{
    CDlgTemplate dlg = ChildDialog(nID, 400, 180);
    dlg.items.push_back(Item(IDC_INVEST_TAB, "PMTabCtrl", kChildStyle | WS_TABSTOP, 0, 0, 400, 13));
    return dlg;
}

CDlgTemplate MainWindow()
{
    CDlgTemplate dlg = ChildDialog(IDD_INVEST_MAIN, 443, 306);
    dlg.items.push_back(Item(IDC_INVEST_TREE, "SysTreeView32", kTreeStyle, 0, 0, 80, 306));
    // Plain placeholders: the window binds its button row and list to these ids.
    dlg.items.push_back(Item(IDC_INVEST_BTNROW, "STATIC", kChildStyle, 84, 0, 443, 27));
    dlg.items.push_back(Item(IDC_INVEST_GRID, "STATIC", kChildStyle, 84, 27, 443, 168));
    return dlg;
}

} // namespace

std::vector<CDlgTemplate> InvestDialogTemplates()
{
    return {
        MainWindow(),
        Container(IDD_INVEST_CASE),
        GridPage(IDD_CASE_DETAIL),
        GridPage(IDD_CASE_YEAR_YIELD),
        Container(IDD_INVEST_GROUP),
        GridPage(IDD_GROUP_YEAR_YIELD),
        SummaryPage(IDD_CASE_SUMMARY),
        SummaryPage(IDD_GROUP_SUMMARY),
        GridPage(IDD_CASE_CHART),
        GridPage(IDD_GROUP_CHART),
    };
}
