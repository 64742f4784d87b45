/*
 * Checks that a CPMTabCtrl, the QTabBar inside it and its owner agree on the tabs and the
 * selection. Clicks go to the tab bar and are reported to the owner with the new and the old
 * index, while changes made by code stay unreported. A close button only asks: the owner's
 * callback removes the item itself. The last test adds tabs to a CMainTabCtrl before and after its
 * window exists, then removes them all.
 */
#include "host/VXCtrl/MainTabCtrl.h"
#include "host/VXCtrl/PMTabCtrl.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace
{
class CTabOwner : public IPMTabCtrl
{
public:
    void On_PMTabCtrl_OnSelChange(CPMTabCtrl* pCtrl, int nNewIndex, int nOldIndex) override
    {
        m_changes.emplace_back(pCtrl, nNewIndex, nOldIndex);
        // Read inside the callback, to show that the control has already changed its selection
        // when the owner hears of it.
        m_nCurSelSeen = pCtrl->GetCurSel();
    }
    void On_PMTabCtrl_OnCloseItem(CPMTabCtrl* pCtrl, int nIndex) override
    {
        m_closed.push_back(nIndex);
        // The item is removed while the control is still in its callback, so the control must cope
        // with its tabs shrinking during this call.
        pCtrl->RemoveItem(nIndex);
    }
    std::vector<std::tuple<CPMTabCtrl*, int, int>> m_changes;
    std::vector<int> m_closed;
    // Neither an index nor the -1 for no selection, so a callback that never came cannot look like
    // a result.
    int m_nCurSelSeen = -2;
};

// The spaces belong to the texts, which must come back unchanged.
const char* const kTabs[] = {" 明   细 ", " 年化收益率 ", " 月度/年度概况 "};

class PMTabCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.Create(nullptr, CRect(0, 0, 500, 100), 0, WS_POPUP | WS_VISIBLE));
        ASSERT_TRUE(m_tab.Create(&m_parent, CRect(0, 0, 500, 21), 28007));
        m_tab.SetInterface(&m_owner);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(m_tab.AddItem(kTabs[i]), i);
            // A different value for each tab, so a test can tell whether the data moves along when
            // an index changes.
            m_tab.SetItemData(i, static_cast<DWORD_PTR>(0x1000 + i));
        }
        m_parent.GetWidget()->show();
        QApplication::processEvents();
    }
    void ClickTab(int nIndex)
    {
        QTabBar* pBar = m_tab.GetTabBar();
        // The tab's place is asked for at each click, as it depends on the tabs present at that
        // time.
        QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier, pBar->tabRect(nIndex).center());
    }

    CWnd m_parent;
    CPMTabCtrl m_tab;
    CTabOwner m_owner;
};

TEST_F(PMTabCtrlTest, TabsKeepTheirTextsAndDataAndTheFirstIsSelected)
{
    ASSERT_EQ(m_tab.GetItemCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(m_tab.GetItemText(i), kTabs[i]);
        EXPECT_EQ(m_tab.GetItemData(i), static_cast<DWORD_PTR>(0x1000 + i));
    }
    // An index past the end gives 0 as its data.
    EXPECT_EQ(m_tab.GetItemData(3), 0u);
    EXPECT_EQ(m_tab.GetCurSel(), 0);
    EXPECT_EQ(m_tab.GetTabBar()->count(), 3);
    // Nobody chose anything yet.
    EXPECT_TRUE(m_owner.m_changes.empty());
}

TEST_F(PMTabCtrlTest, TheOwnerHearsTheNewAndOldIndexOfAUserChoice)
{
    ClickTab(2);
    ClickTab(1);
    ClickTab(1); // the selected tab again: no change
    // From tab 0 the first click gives 2 after 0 and the second 1 after 2; the third adds nothing.
    const std::vector<std::tuple<CPMTabCtrl*, int, int>> expected = {{&m_tab, 2, 0}, {&m_tab, 1, 2}};
    EXPECT_EQ(m_owner.m_changes, expected);
    EXPECT_EQ(m_owner.m_nCurSelSeen, 1);
    EXPECT_EQ(m_tab.GetCurSel(), 1);

    // A change by code is the caller's own knowledge: not reported.
    EXPECT_EQ(m_tab.SetCurSel(0), 1);
    EXPECT_EQ(m_tab.GetCurSel(), 0);
    EXPECT_EQ(m_tab.GetTabBar()->currentIndex(), 0);
    EXPECT_EQ(m_owner.m_changes.size(), 2u);
    // SetCurSel returns the index selected before, as with the 1 above. An index that does not
    // exist gives -1 and leaves the selection alone.
    EXPECT_EQ(m_tab.SetCurSel(5), -1);
    EXPECT_EQ(m_tab.GetCurSel(), 0);
}

TEST_F(PMTabCtrlTest, CloseButtonsCanBeHiddenAndAShownOneAsksTheOwner)
{
    // The close button is shown unless it is turned off; a hidden one is no longer there as a tab
    // button.
    EXPECT_NE(m_tab.GetTabBar()->tabButton(1, QTabBar::RightSide), nullptr);
    m_tab.ShowItemCloseButton(0, FALSE);
    m_tab.ShowItemCloseButton(2, FALSE);
    QApplication::processEvents();
    EXPECT_EQ(m_tab.GetTabBar()->tabButton(0, QTabBar::RightSide), nullptr);
    EXPECT_FALSE(m_tab.IsItemCloseButtonShown(2));

    QWidget* pClose = m_tab.GetTabBar()->tabButton(1, QTabBar::RightSide);
    ASSERT_NE(pClose, nullptr);
    QTest::mouseClick(pClose, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(m_owner.m_closed, std::vector<int>{1});
    ASSERT_EQ(m_tab.GetItemCount(), 2);
    // With tab 1 gone, the former tab 2 moves up to index 1 and must bring its text and its data
    // 0x1002 along.
    EXPECT_EQ(m_tab.GetItemText(1), kTabs[2]);
    EXPECT_EQ(m_tab.GetItemData(1), 0x1002u);
    EXPECT_EQ(m_tab.GetTabBar()->count(), 2);
}

// With the keyboard on the tabs, the current tab shows a focus mark; without it, none.
TEST_F(PMTabCtrlTest, TheFocusedTabShowsAFocusMark)
{
    QTabBar* pBar = m_tab.GetTabBar();
    m_parent.GetWidget()->activateWindow();
    QApplication::processEvents();
    // The picture without focus comes first, from the same widget and selection, so the focus is
    // the intended difference between the two.
    pBar->clearFocus();
    ASSERT_FALSE(pBar->hasFocus());
    const QImage without = pBar->grab().toImage();
    pBar->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(pBar->hasFocus());
    const QImage with = pBar->grab().toImage();
    // The mark lies inside the current tab, in the tabs' accent colour.
    const QRect tab = pBar->tabRect(pBar->currentIndex());
    // Counts only pixels that changed and now have exactly the accent colour. Accent pixels
    // present in both pictures do not count, nor do changes to other colours.
    int nMarked = 0;
    for (int y = tab.top(); y <= tab.bottom(); ++y)
        for (int x = tab.left(); x <= tab.right(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y) &&
                QColor(with.pixel(x, y)) == QColor(0x33, 0x78, 0xd0))
                ++nMarked;
    EXPECT_GT(nMarked, 20);
}

TEST(MainTabCtrl, RemoveAllItemsEmptiesTheWorkspaceTabs)
{
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, CRect(0, 0, 400, 30), 0, WS_POPUP));
    CMainTabCtrl tabs;
    // Added before there is a window; Create must bring it into the tab bar, so that the second
    // tab makes two.
    tabs.AddItem("首页");
    ASSERT_TRUE(tabs.Create(&parent, CRect(0, 0, 400, 21), 1));
    tabs.AddItem("投资");
    EXPECT_EQ(tabs.GetTabBar()->count(), 2);
    EXPECT_EQ(tabs.GetItemText(1), "投资");
    tabs.RemoveAllItems();
    EXPECT_EQ(tabs.GetItemCount(), 0);
    EXPECT_EQ(tabs.GetTabBar()->count(), 0);
    // With no tabs left there is no selection, which is reported as -1.
    EXPECT_EQ(tabs.GetCurSel(), -1);
}
} // namespace
