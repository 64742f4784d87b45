// The page base: when resizes reach a page, how a page finds its subject and whom it asks to refresh,
// and the standard layout of a button row over a grid.

#include "frame/WndLayoutDlg.h"
#include "res/InvestResource.h"
#include "tests/main/LayoutTestWindow.h"
#include "frame/InvestPageDlg.h"
#include "frame/InvestSubjectSource.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A page that resizes itself once before the framework's initialisation has run, as a template's
// own sizing does, and records every UpdateSize.
class CEarlyResizePage : public CInvestPageDlg_Inv
{
public:
    CEarlyResizePage() : CInvestPageDlg_Inv(IDD_CASE_YEAR_YIELD) {}
    BOOL OnInitDialog() override
    {
        MoveWindow(0, 0, 300, 200);
        m_bInitialisedBeforeBase = IsInitialized();
        return CInvestPageDlg_Inv::OnInitDialog();
    }
    void UpdateSize(int cx, int cy) override { m_sizes.emplace_back(cx, cy); }

    BOOL m_bInitialisedBeforeBase = TRUE;
    std::vector<CSize> m_sizes;
};

class CContainer : public CDialog, public IInvestSubjectSource
{
public:
    CContainer() : CDialog(IDD_INVEST_GROUP) {}
    long GetCurrentID() const override { return m_nID; }
    long m_nID = -1;
};

class CCountingMainWnd : public CWndLayoutDlg
{
public:
    CCountingMainWnd() : CWndLayoutDlg(IDD_INVEST_MAIN) {}
    void UpdateShow() override { ++m_nUpdateShow; }
    int m_nUpdateShow = 0;
};

class PageBaseTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_top.Create(nullptr, CRect(0, 0, 800, 600), 0)); }
    CWnd m_top;
};

TEST_F(PageBaseTest, ResizeReachesUpdateSizeOnlyAfterInitialisation)
{
    CEarlyResizePage page;
    EXPECT_FALSE(page.IsInitialized());
    ASSERT_TRUE(page.Create(IDD_CASE_YEAR_YIELD, &m_top));
    EXPECT_FALSE(page.m_bInitialisedBeforeBase);
    EXPECT_TRUE(page.IsInitialized());
    // Neither the template's own sizing nor the early resize came through.
    EXPECT_TRUE(page.m_sizes.empty());

    page.MoveWindow(0, 0, 400, 250);
    ASSERT_EQ(page.m_sizes.size(), 1u);
    EXPECT_EQ(page.m_sizes[0], CSize(400, 250));
}

TEST_F(PageBaseTest, SubjectIsAskedOfTheContainerEveryTime)
{
    CContainer container;
    ASSERT_TRUE(container.Create(IDD_INVEST_GROUP, &m_top));
    CLayoutTestPage page;
    ASSERT_TRUE(page.Create(IDD_CASE_DETAIL, &container));
    EXPECT_EQ(page.GetSubjectID(), -1);
    container.m_nID = 42;
    EXPECT_EQ(page.GetSubjectID(), 42);
    page.UpdateShow(0);
    EXPECT_EQ(page.m_nShownID, 42);

    // A page outside any container shows nothing.
    CLayoutTestPage loose;
    EXPECT_EQ(loose.GetSubjectID(), -1);
    ASSERT_TRUE(loose.Create(IDD_CASE_DETAIL, &m_top));
    EXPECT_EQ(loose.GetSubjectID(), -1);
}

TEST_F(PageBaseTest, RefreshGoesToTheParentOfTheContainer)
{
    CCountingMainWnd mainWnd;
    ASSERT_TRUE(mainWnd.Create(IDD_INVEST_MAIN, &m_top));
    CContainer container;
    ASSERT_TRUE(container.Create(IDD_INVEST_GROUP, &mainWnd));
    CLayoutTestPage page;
    ASSERT_TRUE(page.Create(IDD_CASE_DETAIL, &container));

    EXPECT_EQ(page.GetMainWnd(), &mainWnd);
    page.RefreshMainWnd();
    EXPECT_EQ(mainWnd.m_nUpdateShow, 1);

    // A container that does not sit in a main window: nobody to ask, and nothing breaks.
    CContainer stray;
    ASSERT_TRUE(stray.Create(IDD_INVEST_GROUP, &m_top));
    CLayoutTestPage strayPage;
    ASSERT_TRUE(strayPage.Create(IDD_CASE_DETAIL, &stray));
    EXPECT_EQ(strayPage.GetMainWnd(), nullptr);
    strayPage.RefreshMainWnd();
    EXPECT_EQ(mainWnd.m_nUpdateShow, 1);
}

TEST_F(PageBaseTest, StandardLayoutPutsTheButtonRowOverTheGrid)
{
    CLayoutTestContainer container;
    ASSERT_TRUE(container.Create(IDD_INVEST_CASE, &m_top));
    container.MoveWindow(0, 0, 640, 321);
    CLayoutTestPage& page = container.m_page;
    CRect rc;
    page.GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(0, 21, 640, 321));
    page.m_btnRow.GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 640, 44));
    page.m_grid.GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(0, 44, 640, 300));
}

} // namespace
