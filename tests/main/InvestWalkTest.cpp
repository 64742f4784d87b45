// A person's walk through the whole module: groups in the tree, rows in the list, every tab of both
// containers, a month and a year in each summary tree, a new investment, a profit booked and deleted
// on the detail page, the investment deleted. After every step what the window shows must be what a
// window opened afresh on the same store shows for the same choices: nothing stale, nothing lost.

#include "host/Operate/InvProfitAeDlg_Oper.h"
#include "host/Operate/InvestAeDlg_Oper.h"
#include "platform/ui/TreeCtrl.h"
#include "res/InvestResource.h"
#include "tests/main/MainWndFixture.h"

#include <QAbstractButton>
#include <QTabBar>

namespace
{

using Texts = std::vector<std::vector<std::string>>;

Texts GridTexts(const CKestrelGrid& grid)
{
    Texts texts;
    for (int r = 0; r < grid.GetRows(); ++r)
    {
        std::vector<std::string> row;
        for (int c = 0; c < grid.GetCols(); ++c)
            row.push_back(grid.GetCellValue(r, c).str());
        texts.push_back(row);
    }
    return texts;
}

// What the window shows, as far as a person can read it.
struct CView
{
    long nTreeGroup = -2;
    Texts list;
    int nFocus = -1;
    std::string container; // "case 3" / "group 2"
    int nTab = -1;
    Texts page;
    std::string summaryNode; // the selected node of a summary tree, "" elsewhere
    long nYear = 0, nMonth = 0;

    bool operator==(const CView&) const = default;
};

class WalkTest : public MainWndTest
{
protected:
    void SetUp() override
    {
        MainWndTest::SetUp();
        const long nUsd = AddCurrency("美元", "$");
        SetRate(nUsd, 20000101, 8000000);
        m_gStock = AddGroup(m_nRoot, "股票");
        m_gBlue = AddGroup(m_gStock, "蓝筹");
        m_iBond = AddInvest("国债", 20040110, 2000000, m_nCny, {m_nRoot});
        AddMove<CInvProfitTable>(m_iBond, 20041231, 60000);
        AddMove<CInvProfitTable>(m_iBond, 20051231, 62000);
        m_iCmb = AddInvest("招商银行", 20040315, 1000000, m_nCny, {m_gStock, m_gBlue});
        AddMove<CInvIncTable>(m_iCmb, 20040601, 500000);
        AddMove<CInvLossTable>(m_iCmb, 20041130, 30000);
        AddMove<CInvProfitTable>(m_iCmb, 20050630, 210000);
        AddWithdrawal(m_iCmb, 20051015, 100000, AccountOf(m_iBond));
        m_iUsd = AddInvest("美股", 20050201, 300000, nUsd, {m_gStock});
        AddMove<CInvProfitTable>(m_iUsd, 20060301, 15000);
        ASSERT_TRUE(m_top2.Create(nullptr, CRect(0, 0, 1000, 640), 0));
        // Shown, so that visibility reads as a person sees it.
        m_top.ShowWindow(SW_SHOW);
        m_top2.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        m_top2.DestroyWindow();
        MainWndTest::TearDown();
    }

    static CInvestTabContainerDlg_Inv& Visible(CInvestDlg_Inv& dlg)
    {
        if (dlg.IsCaseShown())
            return dlg.m_dlgCase;
        return dlg.m_dlgGroup;
    }
    static CTreeCtrl* SummaryTree(CInvestPageDlg_Inv* pPage)
    {
        return pPage ? dynamic_cast<CTreeCtrl*>(pPage->GetDlgItem(IDC_INVEST_TREE)) : nullptr;
    }

    static CView Read(CInvestDlg_Inv& dlg)
    {
        CView v;
        const HTREEITEM hGroup = dlg.m_tree.GetSelectedItem();
        v.nTreeGroup = hGroup ? dlg.m_tree.GetItemID(hGroup) : -2;
        v.list = GridTexts(dlg.m_list);
        v.nFocus = dlg.m_list.GetFocusRow();
        v.container = (dlg.IsCaseShown() ? "case " : "group ") + std::to_string(dlg.GetShownID());
        // Exactly one container is visible, and it is the one the window says.
        EXPECT_NE(dlg.m_dlgCase.IsWindowVisible(), dlg.m_dlgGroup.IsWindowVisible());
        EXPECT_EQ(dlg.m_dlgCase.IsWindowVisible() != 0, dlg.IsCaseShown());
        CInvestTabContainerDlg_Inv& container = Visible(dlg);
        EXPECT_EQ(container.GetCurrentID(), dlg.GetShownID());
        v.nTab = container.GetTabCtrl().GetCurSel();
        CInvestPageDlg_Inv* pPage = container.GetVisiblePage();
        if (pPage)
        {
            EXPECT_TRUE(pPage->IsWindowVisible());
            if (auto* pGrid = dynamic_cast<CKestrelGrid*>(pPage->GetDlgItem(IDC_INVEST_GRID)))
                v.page = GridTexts(*pGrid);
            if (CTreeCtrl* pTree = SummaryTree(pPage))
            {
                const HTREEITEM hNode = pTree->GetSelectedItem();
                v.summaryNode = hNode ? pTree->GetItemText(hNode).str() : "";
            }
        }
        v.nYear = dlg.GetSummarySelectYear();
        v.nMonth = dlg.GetSummarySelectMonth();
        return v;
    }

    // A window opened now on the same store, led to the same group, row, tab and period.
    CView Fresh()
    {
        const CView walked = Read(Dlg());
        CInvestDlg_Inv fresh;
        EXPECT_TRUE(fresh.Create(&m_top2));
        fresh.ShowWindow(SW_SHOW);
        fresh.MoveWindow(0, 0, 1000, 640);
        fresh.SetSummarySelectYearMonth(walked.nYear, walked.nMonth);
        const HTREEITEM hGroup = walked.nTreeGroup == m_nRoot ? fresh.m_tree.GetRootItem()
                                                              : fresh.m_tree.FindItemByID(walked.nTreeGroup);
        fresh.m_tree.SelectItem(hGroup);
        const InvestRowInfo* pWalked = Dlg().GetRowInfo(walked.nFocus);
        for (int r = 1; pWalked && r < fresh.m_list.GetRows(); ++r)
            if (const InvestRowInfo* p = fresh.GetRowInfo(r);
                p && p->bIsGroup == pWalked->bIsGroup && p->nID == pWalked->nID)
            {
                fresh.m_list.SetFocusRow(r);
                fresh.UpdateDetail();
                break;
            }
        if (walked.nTab > 0)
            Visible(fresh).GetTabCtrl().GetTabBar()->setCurrentIndex(walked.nTab);
        return Read(fresh);
    }

    void Check(const char* pszStep)
    {
        SCOPED_TRACE(pszStep);
        const CView walked = Read(Dlg());
        const CView fresh = Fresh();
        EXPECT_EQ(walked.list, fresh.list);
        EXPECT_EQ(walked.nFocus, fresh.nFocus);
        EXPECT_EQ(walked.container, fresh.container);
        EXPECT_EQ(walked.nTab, fresh.nTab);
        EXPECT_EQ(walked.page, fresh.page);
        EXPECT_EQ(walked.summaryNode, fresh.summaryNode);
        EXPECT_EQ(walked.nYear, fresh.nYear);
        EXPECT_EQ(walked.nMonth, fresh.nMonth);
    }

    // A person's choice of a tab.
    void ChooseTab(int nTab)
    {
        Visible(Dlg()).GetTabCtrl().GetTabBar()->setCurrentIndex(nTab);
        ASSERT_EQ(Visible(Dlg()).GetTabCtrl().GetCurSel(), nTab);
    }
    // A month, then its year, in the visible summary page's tree.
    void ChooseMonthAndYear(const char* pszWhere)
    {
        CTreeCtrl* pTree = SummaryTree(Visible(Dlg()).GetVisiblePage());
        ASSERT_NE(pTree, nullptr);
        const HTREEITEM hRoot = pTree->GetRootItem();
        ASSERT_NE(hRoot, nullptr);
        // The second year from the top (the first is the running year, which may hold nothing yet).
        HTREEITEM hYear = pTree->GetChildItem(hRoot);
        ASSERT_NE(hYear, nullptr);
        if (HTREEITEM hNext = pTree->GetNextSiblingItem(hYear))
            hYear = hNext;
        HTREEITEM hMonth = pTree->GetChildItem(hYear);
        ASSERT_NE(hMonth, nullptr);
        for (int i = 0; i < 5 && pTree->GetNextSiblingItem(hMonth); ++i)
            hMonth = pTree->GetNextSiblingItem(hMonth);
        pTree->SelectItem(hMonth);
        EXPECT_GT(Dlg().GetSummarySelectMonth(), 0);
        Check((std::string(pszWhere) + ": a month").c_str());
        pTree->SelectItem(hYear);
        EXPECT_EQ(Dlg().GetSummarySelectMonth(), 0);
        EXPECT_GT(Dlg().GetSummarySelectYear(), 2000);
        Check((std::string(pszWhere) + ": a year").c_str());
    }
    void PressMain(int nID) { Dlg().m_btnRow.GetItemButton(nID)->click(); }

    CWnd m_top2;
    long m_gStock = -1, m_gBlue = -1, m_iBond = -1, m_iCmb = -1, m_iUsd = -1;
};

TEST_F(WalkTest, EveryStepShowsWhatTheStoreHolds)
{
    Open();
    Check("opened");

    SelectTreeGroup(m_gStock);
    Check("股票 in the tree");

    // An investment: the case container with each of its tabs.
    ClickRow(RowNamed("招商银行"));
    ASSERT_EQ(Shown(), "case " + std::to_string(m_iCmb));
    Check("招商银行, detail");
    ChooseTab(1);
    Check("招商银行, yield");
    ChooseTab(2);
    Check("招商银行, overview");
    ChooseMonthAndYear("招商银行");

    // The sub-group row, then the total row: the group container with each of its tabs.
    ClickRow(RowNamed("蓝筹"));
    ASSERT_EQ(Shown(), "group " + std::to_string(m_gBlue));
    Check("蓝筹, yield");
    ChooseTab(1);
    Check("蓝筹, overview");
    ChooseMonthAndYear("蓝筹");
    ClickRow(List().GetRows() - 1);
    ASSERT_EQ(Shown(), "group " + std::to_string(m_gStock));
    Check("total row, overview");
    ChooseTab(0);
    Check("total row, yield");

    // A new investment in 股票, entered in the dialog.
    m_seam.QueueModal(
        [&](CDialog& d)
        {
            auto& dlg = dynamic_cast<CInvestAeDlg_Oper&>(d);
            dlg.m_editName.SetWindowText("新能源基金");
            dlg.m_editDate.SetWindowText("2005-09-01");
            dlg.m_editMoney.SetWindowText("2,000");
            for (int i = 0; i < dlg.m_listGroups.GetCount(); ++i)
                dlg.m_listGroups.SetCheck(i, dlg.m_listGroups.GetText(i).Find("股票") >= 0 ? 1 : 0);
            dlg.OnOK();
            return dlg.GetModalResult();
        });
    PressMain(CInvestDlg_Inv::kBtnAdd);
    const int nNewRow = RowNamed("新能源基金");
    ASSERT_GT(nNewRow, 0);
    const long nNewID = Dlg().GetRowInfo(nNewRow)->nID;
    ASSERT_EQ(Shown(), "case " + std::to_string(nNewID));
    Check("new investment");

    // A profit booked on its detail page: the page asks the window to read everything again.
    ChooseTab(0);
    auto& detail = Dlg().m_dlgCase.GetDetailPage();
    m_seam.QueueModal(
        [](CDialog& d)
        {
            auto& dlg = dynamic_cast<CInvProfitAeDlg_Oper&>(d);
            dlg.m_editDate.SetWindowText("2006-01-20");
            dlg.m_editMoney.SetWindowText("150.50");
            dlg.OnOK();
            return dlg.GetModalResult();
        });
    detail.GetButtonRow().GetItemButton(CCaseDetailDlg_Inv::kBtnProfit)->click();
    EXPECT_EQ(List().GetCellValue(RowNamed("新能源基金"), 2).str(), "¥2,150.50");
    EXPECT_EQ(detail.GetGrid().GetRows(), 1 + 2);
    Check("profit booked");

    // The profit deleted again on the detail page.
    int nProfitRow = -1;
    for (int r = 1; r < detail.GetGrid().GetRows(); ++r)
        if (const auto* p = detail.GetRowInfo(r); p && p->nType == 523)
            nProfitRow = r;
    ASSERT_GT(nProfitRow, 0);
    detail.GetGrid().SetFocusRow(nProfitRow);
    detail.GetGrid().SetRowSelect(nProfitRow);
    m_seam.ClearRecords();
    m_seam.QueueAnswer(IDYES);
    detail.GetButtonRow().GetItemButton(CCaseDetailDlg_Inv::kBtnDelete)->click();
    ASSERT_EQ(m_seam.GetMessages().size(), 1u); // the question, answered Yes
    EXPECT_EQ(List().GetCellValue(RowNamed("新能源基金"), 2).str(), "¥2,000.00");
    EXPECT_EQ(detail.GetGrid().GetRows(), 1 + 1);
    Check("profit deleted");

    // The investment deleted: its row goes, and the total row shows the new total at once.
    ClickRow(RowNamed("新能源基金"));
    const std::string totalBefore = List().GetCellValue(List().GetRows() - 1, 2).str();
    m_seam.QueueAnswer(IDYES);
    PressMain(CInvestDlg_Inv::kBtnDelete);
    EXPECT_EQ(RowNamed("新能源基金"), -1);
    EXPECT_EQ(Count(CString::Formatted("SELECT COUNT(*) FROM Invest WHERE nID=%ld", nNewID)), 0);
    const std::string totalAfter = List().GetCellValue(List().GetRows() - 1, 2).str();
    EXPECT_NE(totalAfter, totalBefore);
    Dlg().UpdateShow();
    Check("investment deleted, then refreshed");
    EXPECT_EQ(List().GetCellValue(List().GetRows() - 1, 2).str(), totalAfter);
}

} // namespace
