// The case and the group container inside a window that plays the main window: their tabs and
// pages, their layout, which page a new subject or a tab choice refreshes, and a page's change
// reaching the main window.

#include "views/InvestCaseDlg_Inv.h"
#include "views/InvestGroupDlg_Inv.h"

#include "platform/OleDateTime.h"
#include "platform/ui/TreeCtrl.h"
#include "tests/host/Database/HostFixture.h"
#include "tests/support/ScriptedSeam.h"
#include "tests/views/ViewsTestWindow.h"

#include <gtest/gtest.h>

#include <QTabBar>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Drives the two tab containers through a fixture store and reads back what their pages display.
// SetUp opens the module's context, then builds a chain of windows: top window, test main window,
// and both containers as its children. A test writes investments and movements to the store, hands
// a container its subject with SetInvest or SetGroup, or changes the tab, and then counts grid
// rows and tree items. Rows must be in the store before the refresh that is to show them, because
// a page holds what it read last. Refresh requests travel the other way, from a page up to the
// main window's counter.
class InvestContainerTest : public HostFixture
{
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // The summary trees reach up to the running year: keep it fixed.
        COleDateTime::SetCurrentTimeOverride(COleDateTime(2008, 6, 15, 12, 0, 0));
        // The context comes before the windows, so that the shared connection, settings path and
        // button pictures are in place when the pages are created.
        m_pContext = std::make_unique<CViewsTestContext>((m_dir / "store.db").string(),
                                                         (m_dir / "settings.ini").string());
        m_pTop = std::make_unique<CWnd>();
        ASSERT_TRUE(m_pTop->Create(nullptr, CRect(0, 0, 900, 560), 0));
        m_pTop->ShowWindow(SW_SHOW);
        m_pMain = std::make_unique<CViewsTestMainWnd>();
        ASSERT_TRUE(m_pMain->Create(IDD_INVEST_MAIN, m_pTop.get()));
        m_pMain->MoveWindow(0, 0, 900, 560);
        m_pMain->ShowWindow(SW_SHOW);
        m_pCase = std::make_unique<CInvestCaseDlg_Inv>();
        m_pGroup = std::make_unique<CInvestGroupDlg_Inv>();
        // Before the windows exist the containers show nothing.
        EXPECT_EQ(m_pCase->GetCurrentID(), -1);
        EXPECT_EQ(m_pGroup->GetCurrentID(), -1);
        // The main window is the parent because a page's refresh request goes to the container's
        // parent, where m_nUpdateShow counts it.
        ASSERT_TRUE(m_pCase->Create(IDD_INVEST_CASE, m_pMain.get()));
        ASSERT_TRUE(m_pGroup->Create(IDD_INVEST_GROUP, m_pMain.get()));
        m_pCase->MoveWindow(0, 0, 900, 560);
        m_pGroup->MoveWindow(0, 0, 900, 560);
        // The group container covers the same area but stays hidden here. A test that looks at its
        // pages has to show it first, since a page inside a hidden container does not count as
        // visible.
        m_pCase->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // Children go before their parents, and the context goes last: its destructor closes the
        // connection and frees the button pictures, which must outlive the windows.
        m_pGroup.reset();
        m_pCase.reset();
        m_pMain.reset();
        m_pTop.reset();
        m_pContext.reset();
        COleDateTime realClock;
        // The override is static and would carry the 2008 date into later tests of the same
        // process. Handing over a date with null status takes that fixed date away again.
        realClock.SetStatus(COleDateTime::null);
        COleDateTime::SetCurrentTimeOverride(realClock);
        HostFixture::TearDown();
    }

    // As a person clicks a tab.
    static void ChooseTab(CInvestTabContainerDlg_Inv& container, int nIndex)
    {
        // Qt signals a change only when the index differs, so choosing the tab that is already
        // current triggers no refresh.
        container.GetTabCtrl().GetTabBar()->setCurrentIndex(nIndex);
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_EQ(container.GetTabCtrl().GetCurSel(), nIndex);
    }
    static std::vector<bool> Visible(const CInvestTabContainerDlg_Inv& container)
    {
        // One flag per page in tab order. Comparing the whole list proves both that the chosen
        // page is shown and that the others are hidden.
        std::vector<bool> visible;
        for (int i = 0; i < container.GetPageCount(); ++i)
            visible.push_back(container.GetPage(i)->IsWindowVisible() != FALSE);
        return visible;
    }
    static CTreeCtrl& SummaryTree(CInvestPageDlg_Inv& page)
    {
        // Looking the tree up by control id lets one helper serve the case and the group summary
        // page, which share no more than the page base class here.
        auto* pTree = dynamic_cast<CTreeCtrl*>(page.GetDlgItem(IDC_INVEST_TREE));
        EXPECT_NE(pTree, nullptr);
        return *pTree;
    }
    static std::vector<std::string> Years(CKestrelGrid& grid)
    {
        std::vector<std::string> years;
        // Starts below the fixed header rows, so a grid that holds nothing but its header gives an
        // empty list.
        for (int r = grid.GetFixRows(); r < grid.GetRows(); ++r)
            years.push_back(grid.GetCellValue(r, CYearYieldPageDlg_Inv::kColYear).str());
        return years;
    }

    std::unique_ptr<CViewsTestContext> m_pContext;
    CScriptedSeam m_seam;
    std::unique_ptr<CWnd> m_pTop;
    std::unique_ptr<CViewsTestMainWnd> m_pMain;
    std::unique_ptr<CInvestCaseDlg_Inv> m_pCase;
    std::unique_ptr<CInvestGroupDlg_Inv> m_pGroup;
};

TEST_F(InvestContainerTest, TabsCarryTheirPagesAndOnlyTheFirstIsInView)
{
    struct Expected
    {
        // The three lists run in parallel: entry i of each describes tab i.
        CInvestTabContainerDlg_Inv* pContainer;
        std::vector<std::string> tabs;
        std::vector<CInvestPageDlg_Inv*> pages;
        std::vector<UINT> templates;
    };
    // The blanks inside the tab texts are part of the comparison. The group has no detail tab, so
    // the yield page is at index 1 in the case container and at index 0 in the group container.
    const Expected cases[] = {
        {m_pCase.get(),
         {" 明   细 ", " 年化收益率 ", " 月度/年度概况 ", " 图   表 "},
         {&m_pCase->GetDetailPage(), &m_pCase->GetYieldPage(), &m_pCase->GetSummaryPage(),
          &m_pCase->GetChartPage()},
         {IDD_CASE_DETAIL, IDD_CASE_YEAR_YIELD, IDD_CASE_SUMMARY, IDD_CASE_CHART}},
        {m_pGroup.get(),
         {" 年化收益率 ", " 月度/年度概况 ", " 图   表 "},
         {&m_pGroup->GetYieldPage(), &m_pGroup->GetSummaryPage(), &m_pGroup->GetChartPage()},
         {IDD_GROUP_YEAR_YIELD, IDD_GROUP_SUMMARY, IDD_GROUP_CHART}},
    };
    for (const Expected& c : cases)
    {
        CInvestTabContainerDlg_Inv& container = *c.pContainer;
        SCOPED_TRACE(container.GetTemplateID());
        CPMTabCtrl& tab = container.GetTabCtrl();
        ASSERT_EQ(tab.GetItemCount(), static_cast<int>(c.tabs.size()));
        ASSERT_EQ(container.GetPageCount(), static_cast<int>(c.tabs.size()));
        for (int i = 0; i < tab.GetItemCount(); ++i)
        {
            EXPECT_EQ(tab.GetItemText(i).str(), c.tabs[i]);
            EXPECT_FALSE(tab.IsItemCloseButtonShown(i));
            // The item data ties a tab to its page. It is compared as the address of the page's
            // base class, the type that the list holds.
            EXPECT_EQ(tab.GetItemData(i), reinterpret_cast<DWORD_PTR>(c.pages[i]));
            EXPECT_EQ(container.GetPage(i), c.pages[i]);
            EXPECT_EQ(c.pages[i]->GetParent(), &container);
            EXPECT_EQ(c.pages[i]->GetTemplateID(), c.templates[i]);
        }
        EXPECT_EQ(tab.GetCurSel(), 0);
        EXPECT_EQ(container.GetVisiblePage(), c.pages[0]);
        std::vector<bool> expected(c.tabs.size(), false);
        expected[0] = true;
        // SetUp left the group container hidden; without this call all of its flags would be
        // false.
        if (&container == m_pGroup.get())
            container.ShowWindow(SW_SHOW);
        EXPECT_EQ(Visible(container), expected);
    }
    // Nothing was refreshed at initialisation: the first subject comes from the main window.
    EXPECT_EQ(m_pCase->GetDetailPage().GetGrid().GetRows(), 1);
    // Building the containers must not send a refresh request up to the main window.
    EXPECT_EQ(m_pMain->m_nUpdateShow, 0);
}

TEST_F(InvestContainerTest, TabsOverTheTop21PixelsAndEveryPageBelow)
{
    const CSize sizes[] = {{900, 560}, {640, 321}, {350, 120}, {1200, 800}};
    for (CInvestTabContainerDlg_Inv* pContainer : {static_cast<CInvestTabContainerDlg_Inv*>(m_pCase.get()),
                                                   static_cast<CInvestTabContainerDlg_Inv*>(m_pGroup.get())})
    {
        for (const CSize& size : sizes)
        {
            SCOPED_TRACE(testing::Message()
                         << pContainer->GetTemplateID() << " " << size.cx << "x" << size.cy);
            // The container's corner stays at 0,0, so the expected rectangles follow directly from
            // its size.
            pContainer->MoveWindow(0, 0, size.cx, size.cy);
            CRect rc;
            pContainer->GetTabCtrl().GetWindowRect(&rc);
            EXPECT_EQ(rc, CRect(0, 0, size.cx, 21));
            for (int i = 0; i < pContainer->GetPageCount(); ++i)
            {
                pContainer->GetPage(i)->GetWindowRect(&rc);
                // The last two values are right and bottom, not width and height: at 640x321 the
                // page runs from 21 to 321 and is 300 high. Hidden pages are measured too, so a
                // resize has to reach them as well as the page in view.
                EXPECT_EQ(rc, CRect(0, 21, size.cx, size.cy)) << i;
                // The page laid its own children out in what it got.
                CRect rcClient;
                pContainer->GetPage(i)->GetClientRect(&rcClient);
                EXPECT_EQ(rcClient.Height(), size.cy - 21);
            }
        }
    }
    // The detail page's own layout follows: its grid ends at the container's bottom.
    m_pCase->MoveWindow(0, 0, 700, 400);
    CRect rcGrid;
    m_pCase->GetDetailPage().GetGrid().GetWindowRect(&rcGrid);
    EXPECT_EQ(rcGrid, CRect(0, 44, 700, 379));
}

// A new investment reaches only the page in view; another page shows it once its tab is chosen.
TEST_F(InvestContainerTest, OnlyTheVisibleCasePageIsRefreshed)
{
    const long nA = AddInvest("基金甲", 20050315, 100000);
    AddMove<CInvProfitTable>(nA, 20060301, 5000);
    const long nB = AddInvest("基金乙", 20070110, 200000);
    AddMove<CInvProfitTable>(nB, 20080105, 7000);
    AddMove<CInvProfitTable>(nB, 20080205, 7000);
    CCaseDetailDlg_Inv& detail = m_pCase->GetDetailPage();
    CKestrelGrid& yield = m_pCase->GetYieldPage().GetGrid();

    m_pCase->SetInvest(nA);
    EXPECT_EQ(m_pCase->GetCurrentID(), nA);
    // The header, the profit of 2006 and the opening investment make three rows.
    EXPECT_EQ(detail.GetGrid().GetRows(), 3);
    // A lone header row shows that the hidden yield page has not been filled.
    EXPECT_EQ(yield.GetRows(), 1);
    EXPECT_EQ(SummaryTree(m_pCase->GetSummaryPage()).GetCount(), 0u);

    ChooseTab(*m_pCase, CInvestCaseDlg_Inv::kTabYield);
    EXPECT_EQ(Visible(*m_pCase), (std::vector<bool>{false, true, false, false}));
    // The list runs from the opening year to the year of the last movement, not on to the fixed
    // current year 2008.
    EXPECT_EQ(Years(yield), (std::vector<std::string>{"2005", "2006"}));

    // With the yield tab in view the detail page keeps what it showed.
    m_pCase->SetInvest(nB);
    EXPECT_EQ(Years(yield), (std::vector<std::string>{"2007", "2008"}));
    // The second investment would give four rows at this point, so three rows prove that the
    // hidden page still holds the first one.
    EXPECT_EQ(detail.GetGrid().GetRows(), 3);
    EXPECT_EQ(detail.GetGrid().GetCellValue(1, CCaseDetailDlg_Inv::kColDate).str(), "2006-03-01");

    // Choosing the detail tab shows the same investment, as the store holds it now.
    AddMove<CInvLossTable>(nB, 20080305, 1000);
    ChooseTab(*m_pCase, CInvestCaseDlg_Inv::kTabDetail);
    EXPECT_EQ(Visible(*m_pCase), (std::vector<bool>{true, false, false, false}));
    // Header, opening investment, two profits and the new loss. The newest movement stands first,
    // so the loss of 5 March 2008 is in row 1.
    ASSERT_EQ(detail.GetGrid().GetRows(), 5);
    EXPECT_EQ(detail.GetGrid().GetCellValue(1, CCaseDetailDlg_Inv::kColType).str(), "亏损");

    ChooseTab(*m_pCase, CInvestCaseDlg_Inv::kTabSummary);
    EXPECT_EQ(Visible(*m_pCase), (std::vector<bool>{false, false, true, false}));
    CTreeCtrl& tree = SummaryTree(m_pCase->GetSummaryPage());
    ASSERT_NE(tree.GetRootItem(), nullptr);
    EXPECT_EQ(tree.GetItemText(tree.GetRootItem()).str(), "基金乙");

    // The chart page drew nothing while hidden; chosen, it draws the investment in view.
    CCaseChartDlg_Inv& chart = m_pCase->GetChartPage();
    EXPECT_FALSE(chart.GetData().bHasSubject);
    ChooseTab(*m_pCase, CInvestCaseDlg_Inv::kTabChart);
    EXPECT_EQ(Visible(*m_pCase), (std::vector<bool>{false, false, false, true}));
    ASSERT_TRUE(chart.GetData().bHasSubject);
    // One bar for each year of the second investment, 2007 and 2008.
    EXPECT_EQ(chart.GetYearChart().GetBars().size(), 2u);
    EXPECT_EQ(chart.GetYearChart().GetBars().front().sLabel.str(), "2007");
    // New subjects and tab choices flow downwards and must not ask the main window to refresh.
    EXPECT_EQ(m_pMain->m_nUpdateShow, 0);
}

// No investment: whichever page is in view shows its empty state.
TEST_F(InvestContainerTest, NoInvestmentEmptiesThePageInView)
{
    const long nA = AddInvest("基金甲", 20050315, 100000);
    AddMove<CInvProfitTable>(nA, 20060301, 5000);
    const struct
    {
        int nTab;
    } cases[] = {
        {CInvestCaseDlg_Inv::kTabDetail}, {CInvestCaseDlg_Inv::kTabYield}, {CInvestCaseDlg_Inv::kTabSummary}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nTab);
        ChooseTab(*m_pCase, c.nTab);
        // Fills the page first; a page that had held nothing would pass the checks below without
        // having been emptied.
        m_pCase->SetInvest(nA);
        m_pCase->SetInvest(-1);
        EXPECT_EQ(m_pCase->GetCurrentID(), -1);
        switch (c.nTab)
        {
        case CInvestCaseDlg_Inv::kTabDetail:
            EXPECT_EQ(m_pCase->GetDetailPage().GetGrid().GetRows(), 1);
            // Without an investment these row buttons must be disabled as well.
            for (int nID : {5, 6, 7, 8})
                EXPECT_FALSE(m_pCase->GetDetailPage().GetButtonRow().IsItemEnabled(nID)) << nID;
            break;
        case CInvestCaseDlg_Inv::kTabYield:
            EXPECT_EQ(m_pCase->GetYieldPage().GetGrid().GetRows(), 1);
            break;
        case CInvestCaseDlg_Inv::kTabSummary:
            EXPECT_EQ(SummaryTree(m_pCase->GetSummaryPage()).GetCount(), 0u);
            break;
        }
    }
}

// The total row and then a sub-group row: the page in view shows each group in turn.
TEST_F(InvestContainerTest, EachNewGroupRefreshesThePageInView)
{
    // Both containers occupy the same rectangle, so they change places for this test.
    m_pCase->ShowWindow(SW_HIDE);
    m_pGroup->ShowWindow(SW_SHOW);
    const long nStocks = AddGroup(m_nRoot, "股票");
    const long nA = AddInvest("基金甲", 20030315, 100000);
    AddMove<CInvProfitTable>(nA, 20040301, 5000);
    const long nB = AddInvest("股票乙", 20060110, 200000, -1, {nStocks});
    AddMove<CInvProfitTable>(nB, 20070105, 7000);
    CKestrelGrid& yield = m_pGroup->GetYieldPage().GetGrid();

    m_pGroup->SetGroup(m_nRoot);
    EXPECT_EQ(m_pGroup->GetCurrentID(), m_nRoot);
    // The root takes in both investments: from the first one's opening in 2003 to the second one's
    // profit in 2007. 2005 is listed although nothing moved in that year.
    EXPECT_EQ(Years(yield), (std::vector<std::string>{"2003", "2004", "2005", "2006", "2007"}));
    m_pGroup->SetGroup(nStocks);
    // The sub-group holds only the second investment, which opened in 2006 and last moved in 2007.
    EXPECT_EQ(Years(yield), (std::vector<std::string>{"2006", "2007"}));
    // The summary page was not in view: it shows the group once chosen.
    CTreeCtrl& tree = SummaryTree(m_pGroup->GetSummaryPage());
    EXPECT_EQ(tree.GetCount(), 0u);
    ChooseTab(*m_pGroup, CInvestGroupDlg_Inv::kTabSummary);
    EXPECT_EQ(Visible(*m_pGroup), (std::vector<bool>{false, true, false}));
    ASSERT_NE(tree.GetRootItem(), nullptr);
    EXPECT_EQ(tree.GetItemText(tree.GetRootItem()).str(), "股票");

    // No group: an empty tree, and an empty yield grid once that tab is chosen.
    m_pGroup->SetGroup(-1);
    // The summary page is in view, so it empties at once; the yield grid follows when its tab is
    // chosen.
    EXPECT_EQ(tree.GetCount(), 0u);
    ChooseTab(*m_pGroup, CInvestGroupDlg_Inv::kTabYield);
    EXPECT_EQ(yield.GetRows(), 1);
}

// A change on the detail page asks the container's parent, the main window, to refresh.
TEST_F(InvestContainerTest, ADeleteOnTheDetailPageRefreshesTheMainWindow)
{
    const long nA = AddInvest("基金甲", 20050315, 100000);
    AddMove<CInvProfitTable>(nA, 20060301, 5000);
    // The test main window merely counts requests, so this hook supplies the refresh by setting
    // the current investment again.
    m_pMain->m_onUpdateShow = [this] { m_pCase->SetInvest(m_pCase->GetCurrentID()); };
    m_pCase->SetInvest(nA);
    CCaseDetailDlg_Inv& detail = m_pCase->GetDetailPage();
    detail.GetGrid().SetFocusRow(1);
    // Row 1 is the profit, just below the header; the opening investment is in row 2.
    detail.GetGrid().AddCellSelect(1, 1);
    // The answer must be waiting before the button is pressed, because the handler asks for
    // confirmation while it runs.
    m_seam.QueueAnswer(IDYES);
    detail.On_BtnRowCtrl_OnButtonDown(&detail.GetButtonRow(), CCaseDetailDlg_Inv::kBtnDelete);
    EXPECT_EQ(m_pMain->m_nUpdateShow, 1);
    // Down from three rows: the header and the opening investment remain.
    EXPECT_EQ(detail.GetGrid().GetRows(), 2);
}

} // namespace
