// The layout engine with the main window's tree of nodes, on a window of the test's own: where the
// bars and the leaves go on resizes and drags.

#include "main/InvestMainLayout.h"
#include "frame/OutputWndLayout.h"
#include "frame/SplitWndLayout.h"
#include "frame/StackWndLayout.h"
#include "frame/WndLayoutDlg.h"
#include "frame/WndLayoutMgr.h"
#include "res/InvestResource.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{

// Records the rectangle each leaf reported last, and how many reports came.
class CLeafRecorder : public IVXWndLayoutMgr
{
public:
    void OnUpdateLayout(COutputWndLayout* pLayout, const CRect& rect) override
    {
        m_rects[pLayout->GetID()] = rect;
        ++m_nReports;
    }
    std::map<int, CRect> m_rects;
    int m_nReports = 0;
};

CRect WindowRect(const CWnd& wnd)
{
    CRect rc;
    wnd.GetWindowRect(&rc);
    return rc;
}

class MainLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_owner.Create(nullptr, CRect(0, 0, 800, 406), 0)); }
    void Build() { m_layout.Build(m_mgr); }
    CSplitWndLayout& Root() { return *m_layout.GetRoot(); }
    CStackWndLayout& Stack() { return *m_layout.GetStack(); }
    const CRect& Leaf(int nID) { return m_recorder.m_rects[nID]; }

    CWnd m_owner;
    CLeafRecorder m_recorder;
    CWndLayoutMgr m_mgr{&m_owner, &m_recorder};
    CInvestMainLayout m_layout;
};

TEST_F(MainLayoutTest, BuildPutsTheTreeBarAtItsLeastWidthAndSharesTheStack55To45)
{
    Build();
    // Bars are children of the owner with their ids; the tree's bar moved from 0 to 120.
    ASSERT_NE(m_owner.GetDlgItem(CSplitWndLayout::kBarID), nullptr);
    ASSERT_NE(m_owner.GetDlgItem(CStackWndLayout::kFirstBarID), nullptr);
    EXPECT_TRUE(Stack().GetBar(0).IsHorizontalMode());
    EXPECT_FALSE(Root().GetBar().IsHorizontalMode());
    EXPECT_EQ(Root().GetBarPos(), 120);
    EXPECT_EQ(Root().GetSecondMinSize(), 120);
    EXPECT_EQ(Root().GetBar().GetRightBottomForbidWidth(), 350);
    EXPECT_EQ(WindowRect(Root().GetBar()), CRect(120, 0, 126, 406));

    // Height 406 less one bar leaves 400: the bar's top is at 55 / 100 * 400.
    EXPECT_EQ(Leaf(CInvestMainLayout::kLeafTree), CRect(0, 0, 120, 406));
    EXPECT_EQ(WindowRect(Stack().GetBar(0)), CRect(126, 220, 800, 226));
    EXPECT_EQ(Leaf(CInvestMainLayout::kLeafList), CRect(126, 0, 800, 220));
    EXPECT_EQ(Leaf(CInvestMainLayout::kLeafDetail), CRect(126, 226, 800, 406));
}

TEST_F(MainLayoutTest, DraggingTheStackBarSetsTheWeightsFromThePaneHeights)
{
    Build();
    // The person lets go with the upper pane 300 high and the lower one 100.
    EXPECT_EQ(Stack().GetBar(0).DragTo(300), 300);
    EXPECT_DOUBLE_EQ(Stack().GetPaneWeight(0), 75.0);
    EXPECT_DOUBLE_EQ(Stack().GetPaneWeight(1), 25.0);
    EXPECT_DOUBLE_EQ(Stack().GetPaneRatio(0), 0.75);
    EXPECT_EQ(WindowRect(Stack().GetBar(0)), CRect(126, 300, 800, 306));
    EXPECT_EQ(Leaf(CInvestMainLayout::kLeafList), CRect(126, 0, 800, 300));
    EXPECT_EQ(Leaf(CInvestMainLayout::kLeafDetail), CRect(126, 306, 800, 406));

    // The weights hold for the next size: 600 high leaves 594, three quarters of it above the bar.
    m_mgr.Resize(800, 600);
    EXPECT_EQ(WindowRect(Stack().GetBar(0)), CRect(126, 445, 800, 451));
    EXPECT_EQ(Leaf(CInvestMainLayout::kLeafDetail), CRect(126, 451, 800, 600));

    // A report from an id that is not one of the stack's bars changes nothing.
    Stack().OnBarMove(CStackWndLayout::kFirstBarID + 1, 10, 16);
    EXPECT_DOUBLE_EQ(Stack().GetPaneWeight(0), 75.0);
}

TEST_F(MainLayoutTest, DraggingTheTreeBarStoresItsPosition)
{
    Build();
    // The bar keeps its drags inside the least widths the layout gave it: 120 for the tree, 350
    // right of the bar.
    EXPECT_EQ(Root().GetBar().DragTo(50), 120);
    EXPECT_EQ(Root().GetBarPos(), 120);
    EXPECT_EQ(Root().GetBar().DragTo(700), 800 - 350 - 6);
    EXPECT_EQ(Leaf(CInvestMainLayout::kLeafList), CRect(450, 0, 800, 220));
    EXPECT_EQ(Root().GetBar().DragTo(200), 200);
    EXPECT_EQ(Root().GetBarPos(), 200);
    EXPECT_EQ(Leaf(CInvestMainLayout::kLeafTree), CRect(0, 0, 200, 406));
    EXPECT_EQ(Leaf(CInvestMainLayout::kLeafList), CRect(206, 0, 800, 220));
    m_mgr.Resize(900, 406);
    EXPECT_EQ(Leaf(CInvestMainLayout::kLeafTree), CRect(0, 0, 200, 406));
}

TEST_F(MainLayoutTest, NarrowingKeepsTheRightPartAndWideningRestoresTheBar)
{
    Build();
    Root().SetBarPos(160);
    struct Case
    {
        int cx;
        int nBarLeft;
    };
    // Only the right-hand limit holds on a resize: at 400 the tree gets 44 (< 120) so that the right
    // part keeps 350; below 356 there is nothing left to give and the bar stops at the left edge.
    const Case cases[] = {{800, 160}, {516, 160}, {515, 159}, {400, 44}, {356, 0}, {300, 0}, {800, 160}};
    for (const Case& c : cases)
    {
        m_mgr.Resize(c.cx, 406);
        SCOPED_TRACE(c.cx);
        EXPECT_EQ(WindowRect(Root().GetBar()), CRect(c.nBarLeft, 0, c.nBarLeft + 6, 406));
        EXPECT_EQ(Root().GetBarPos(), c.nBarLeft);
        EXPECT_EQ(Leaf(CInvestMainLayout::kLeafTree), CRect(0, 0, c.nBarLeft, 406));
        EXPECT_EQ(Leaf(CInvestMainLayout::kLeafList).left, c.nBarLeft + 6);
        EXPECT_EQ(Leaf(CInvestMainLayout::kLeafList).right, c.cx);
    }
}

TEST_F(MainLayoutTest, ResizeBeforeTheLayoutExistsDoesNothing)
{
    m_mgr.Resize(800, 406);
    EXPECT_EQ(m_recorder.m_nReports, 0);
    EXPECT_EQ(m_owner.GetDlgItem(CSplitWndLayout::kBarID), nullptr);

    Build();
    const int nReports = m_recorder.m_nReports;
    m_mgr.Resize(800, 406); // the same rectangle again: nothing moves
    EXPECT_EQ(m_recorder.m_nReports, nReports);
    m_mgr.Resize(800, 500);
    EXPECT_GT(m_recorder.m_nReports, nReports);
    EXPECT_EQ(Leaf(CInvestMainLayout::kLeafDetail).bottom, 500);
}

TEST(StackWndLayout, ThreePanesShareTheHeightAndAnEmptyPaneIsSkipped)
{
    CWnd owner;
    ASSERT_TRUE(owner.Create(nullptr, CRect(0, 0, 100, 112), 0));
    CLeafRecorder recorder;
    CWndLayoutMgr mgr(&owner, &recorder);
    auto* pStack = new CStackWndLayout(3);
    pStack->SetPane(0, new COutputWndLayout(1), true);
    pStack->SetPane(2, new COutputWndLayout(3), true);
    // A filled pane keeps its node; a refused node that was handed over is deleted, a lent one is not.
    struct CWatchedLeaf : COutputWndLayout
    {
        CWatchedLeaf(int nID, bool& bGone) : COutputWndLayout(nID), m_bGone(bGone) {}
        ~CWatchedLeaf() override { m_bGone = true; }
        bool& m_bGone;
    };
    bool bHandedOverGone = false, bLentGone = false;
    pStack->SetPane(2, new CWatchedLeaf(9, bHandedOverGone), true);
    EXPECT_TRUE(bHandedOverGone);
    CWatchedLeaf lent(9, bLentGone);
    pStack->SetPane(2, &lent, false);
    pStack->SetPane(7, &lent, false);
    EXPECT_FALSE(bLentGone);
    pStack->SetPaneWeight(0, 1.0);
    pStack->SetPaneWeight(1, 2.0);
    pStack->SetPaneWeight(2, 1.0);
    mgr.SetRoot(pStack, true);

    // 112 less two bars leaves 100: 25, 50, 25.
    EXPECT_EQ(WindowRect(*owner.GetDlgItem(1000)), CRect(0, 25, 100, 31));
    EXPECT_EQ(WindowRect(*owner.GetDlgItem(1001)), CRect(0, 81, 100, 87));
    EXPECT_EQ(recorder.m_rects[1], CRect(0, 0, 100, 25));
    EXPECT_EQ(recorder.m_rects[3], CRect(0, 87, 100, 112));
    EXPECT_EQ(recorder.m_rects.count(9), 0u);
    EXPECT_DOUBLE_EQ(pStack->GetPaneRatio(1), 0.5);

    // Dragging the second bar moves weight only between the panes on either side of it.
    pStack->OnBarMove(1001, 56, 62);
    EXPECT_DOUBLE_EQ(pStack->GetPaneWeight(0), 1.0);
    EXPECT_DOUBLE_EQ(pStack->GetPaneWeight(1), 1.0);
    EXPECT_DOUBLE_EQ(pStack->GetPaneWeight(2), 2.0);
    EXPECT_EQ(recorder.m_rects[3], CRect(0, 62, 100, 112));
}

TEST(WndLayoutMgr, DeletingTheRootDestroysTheBarWindows)
{
    CWnd owner;
    ASSERT_TRUE(owner.Create(nullptr, CRect(0, 0, 800, 406), 0));
    CLeafRecorder recorder;
    {
        CWndLayoutMgr mgr(&owner, &recorder);
        CInvestMainLayout layout;
        layout.Build(mgr);
        ASSERT_NE(owner.GetDlgItem(1000), nullptr);
        ASSERT_NE(owner.GetDlgItem(1001), nullptr);
    }
    EXPECT_EQ(owner.GetDlgItem(1000), nullptr);
    EXPECT_EQ(owner.GetDlgItem(1001), nullptr);
}

// A window whose template sizing and one early resize come before the framework's initialisation.
class CSizeRecordingDlg : public CWndLayoutDlg
{
public:
    CSizeRecordingDlg() : CWndLayoutDlg(IDD_INVEST_MAIN) {}
    BOOL OnInitDialog() override
    {
        MoveWindow(0, 0, 500, 300);
        return CWndLayoutDlg::OnInitDialog();
    }
    void UpdateSize(int cx, int cy) override { m_sizes.emplace_back(cx, cy); }
    std::vector<CSize> m_sizes;
};

TEST(WndLayoutDlg, ResizeReachesUpdateSizeOnlyOnceInitialised)
{
    CWnd top;
    ASSERT_TRUE(top.Create(nullptr, CRect(0, 0, 800, 600), 0));
    CSizeRecordingDlg dlg;
    EXPECT_FALSE(dlg.IsInitialized());
    ASSERT_TRUE(dlg.Create(IDD_INVEST_MAIN, &top));
    EXPECT_TRUE(dlg.IsInitialized());
    EXPECT_TRUE(dlg.m_sizes.empty());
    dlg.MoveWindow(0, 0, 640, 480);
    dlg.MoveWindow(0, 0, 700, 480);
    ASSERT_EQ(dlg.m_sizes.size(), 2u);
    EXPECT_EQ(dlg.m_sizes[0], CSize(640, 480));
    EXPECT_EQ(dlg.m_sizes[1], CSize(700, 480));
    // The base's own operations do nothing but keep the tab control's pointer.
    dlg.UpdateShow();
    dlg.AttachMainTabCtrl(nullptr);
    EXPECT_EQ(dlg.GetMainTabCtrl(), nullptr);
}

} // namespace
