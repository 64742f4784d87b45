// The summary pages inside the real main window and its containers: the period the main window
// remembers from its construction is the one a page opens on, a choice on one page reaches the main
// window and the other page, and a period the host sets takes effect at the next refresh.

#include "tests/main/MainWndFixture.h"

#include "summary/CaseSummaryDlg_Inv.h"
#include "summary/GroupSummaryDlg_Inv.h"
#include "tests/summary/SummaryTestWindow.h"
#include "views/InvestCaseDlg_Inv.h"
#include "views/InvestGroupDlg_Inv.h"

#include <QTabBar>

namespace
{

std::string SelectedPath(CTreeCtrl& tree)
{
    const HTREEITEM h = tree.GetSelectedItem();
    if (h == nullptr)
        return "";
    const HTREEITEM hParent = tree.GetParentItem(h);
    return (hParent ? std::string(tree.GetItemText(hParent).GetString()) + "/" : std::string()) +
           tree.GetItemText(h).GetString();
}

class SummaryInMainWindowTest : public MainWndTest
{
};

TEST_F(SummaryInMainWindowTest, PagesOpenOnTheMainWindowsPeriodAndShareIt)
{
    // The clock stands in June 2006.
    const long nGroup = AddGroup(m_nRoot, "股票");
    const long nInvest = AddInvest("招商银行", 20040110, 100000, -1, {nGroup});
    AddMove<CInvProfitTable>(nInvest, 20060605, 2500);
    Open();

    CInvestCaseDlg_Inv* pCase = &Dlg().m_dlgCase;
    CInvestGroupDlg_Inv* pGroup = &Dlg().m_dlgGroup;
    CCaseSummaryDlg_Inv& casePage = pCase->GetSummaryPage();
    CGroupSummaryDlg_Inv& groupPage = pGroup->GetSummaryPage();

    Dlg().SelectInvest(nInvest);
    pCase->GetTabCtrl().GetTabBar()->setCurrentIndex(CInvestCaseDlg_Inv::kTabSummary);
    EXPECT_EQ(SelectedPath(SummaryTree(casePage)), "2006 年/六月");
    EXPECT_EQ(SummaryGrid(casePage).GetCellValue(6, 2), "¥25.00");
    EXPECT_EQ(Dlg().GetSummarySelectYear(), 2006);
    EXPECT_EQ(Dlg().GetSummarySelectMonth(), 6);

    // A choice on the case page is kept by the main window and opens the group page on it.
    SummaryTree(casePage).SelectItem(FindSummaryNode(SummaryTree(casePage), 2005, 3));
    EXPECT_EQ(Dlg().GetSummarySelectYear(), 2005);
    EXPECT_EQ(Dlg().GetSummarySelectMonth(), 3);
    Dlg().SelectGroup(nGroup);
    pGroup->GetTabCtrl().GetTabBar()->setCurrentIndex(CInvestGroupDlg_Inv::kTabSummary);
    EXPECT_EQ(SelectedPath(SummaryTree(groupPage)), "2005 年/三月");
    EXPECT_EQ(SummaryTree(groupPage).GetItemText(SummaryTree(groupPage).GetRootItem()), "股票");

    // What the host sets only takes effect at the next refresh of a page.
    struct Case
    {
        long nYear, nMonth;
        std::string sSelected;
        int nRows;
    };
    const Case cases[] = {{0, 0, "股票", 1}, {2004, 0, "股票/2004 年", 11}, {2006, 1, "2006 年/一月", 9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sSelected);
        Dlg().SetSummarySelectYearMonth(c.nYear, c.nMonth);
        EXPECT_NE(SelectedPath(SummaryTree(groupPage)), c.sSelected);
        Dlg().SelectGroup(nGroup);
        EXPECT_EQ(SelectedPath(SummaryTree(groupPage)), c.sSelected);
        EXPECT_EQ(SummaryGrid(groupPage).GetRows(), c.nRows);
        EXPECT_EQ(Dlg().GetSummarySelectYear(), c.nYear);
        EXPECT_EQ(Dlg().GetSummarySelectMonth(), c.nMonth);
    }
}

} // namespace
