/*
 * Checks how CMoveBar moves within its parent, between two limits, and what it tells its owner.
 * The tests place it by DragTo or by mouse events sent to its widget, then compare its rectangle
 * and the recorded reports of ID, start and end edge. Both ways lead to the same clamping, and a
 * whole mouse drag counts as one report. The bar needs its parent, type and both limits before it
 * is moved.
 */
#include "host/VXCtrl/MoveBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace
{
class CBarOwner : public IMoveBar
{
public:
    void OnBarMove(int nID, int nStart, int nEnd) override { m_moves.emplace_back(nID, nStart, nEnd); }
    std::vector<std::tuple<int, int, int>> m_moves;
};

class MoveBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.Create(nullptr, CRect(0, 0, 600, 406), 0, WS_POPUP | WS_VISIBLE));
    }
    // The two limits are widths to keep free, not positions: one is measured from the parent's
    // left or top edge, the other from its right or bottom edge. The furthest start is therefore
    // parent size - nRightBottom - bar thickness.
    void MakeBar(bool bHorizontal, const CRect& rect, UINT nID, int nLeftTop, int nRightBottom)
    {
        ASSERT_TRUE(m_bar.Create(&m_parent, rect, nID));
        m_bar.SetInterface(&m_owner);
        m_bar.SetType(bHorizontal);
        m_bar.SetLeftTopForbidWidth(nLeftTop);
        m_bar.SetRightBottomForbidWidth(nRightBottom);
    }
    // Press on the bar, move the mouse by (dx, dy), release: the way a person drags it. Mouse
    // positions are kept in the parent's coordinates and given to the bar relative to where it is at
    // that moment, as the window system does while the bar follows the mouse.
    void MouseDrag(int dx, int dy)
    {
        QWidget* pBar = m_bar.GetWidget();
        const QPointF from = pBar->mapToParent(QPointF(pBar->width() / 2.0, pBar->height() / 2.0));
        const QPointF to = from + QPointF(dx, dy);
        auto send =
            [&](QEvent::Type type, QPointF ptInParent, Qt::MouseButton button, Qt::MouseButtons buttons)
        {
            const QPointF local = pBar->mapFromParent(ptInParent);
            QMouseEvent event(type, local, pBar->mapToGlobal(local), button, buttons, Qt::NoModifier);
            // sendEvent returns after the bar has handled the event, so the next position is
            // worked out from where the bar then is.
            QApplication::sendEvent(pBar, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // A stop halfway gives two moves in one drag, so a bar that reported each move would be
        // caught. As Qt has it for moves, no button caused the event, but the left one is held.
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    CRect BarRect()
    {
        CRect rc;
        m_bar.GetWindowRect(&rc);
        return rc;
    }

    CWnd m_parent;
    CMoveBar m_bar;
    CBarOwner m_owner;
};

TEST_F(MoveBarTest, VerticalBarStaysInsideBothLimitsAndReportsItsEdges)
{
    // The main window's tree bar: the tree keeps 120, the right side 350, in a window 600 wide.
    MakeBar(false, CRect(160, 0, 166, 406), 1001, 120, 350);
    EXPECT_FALSE(m_bar.IsHorizontalMode());
    EXPECT_EQ(m_bar.GetWidget()->cursor().shape(), Qt::SplitHCursor);
    // drag to, left edge after
    const std::vector<std::pair<int, int>> cases = {
        {50, 120}, {200, 200}, {500, 244}, {244, 244}, {-30, 120}};
    // The right limit is 600 - 350 - 6 = 244: 500 is pulled back to it, while 244 itself is still
    // allowed. At the other end 50 and -30 both stop at 120.
    for (auto [nTo, nLeft] : cases)
    {
        SCOPED_TRACE(nTo);
        EXPECT_EQ(m_bar.ClampPosition(nTo), nLeft);
        EXPECT_EQ(m_bar.DragTo(nTo), nLeft);
        EXPECT_EQ(BarRect(), CRect(nLeft, 0, nLeft + 6, 406));
        EXPECT_EQ(m_owner.m_moves.back(), std::make_tuple(1001, nLeft, nLeft + 6));
    }
    // One report for each DragTo; ClampPosition only calculates and tells nobody.
    EXPECT_EQ(m_owner.m_moves.size(), cases.size());
}

TEST_F(MoveBarTest, HorizontalBarMovesUpAndDownInsideItsLimits)
{
    // The stack's bar at 220 of 406.
    MakeBar(true, CRect(170, 220, 600, 226), 1000, 30, 40);
    EXPECT_TRUE(m_bar.IsHorizontalMode());
    EXPECT_EQ(m_bar.GetWidget()->cursor().shape(), Qt::SplitVCursor);
    EXPECT_EQ(m_bar.DragTo(5), 30);
    EXPECT_EQ(m_bar.DragTo(390), 406 - 40 - 6);
    EXPECT_EQ(m_bar.DragTo(300), 300);
    // Only top and bottom follow the drag; the bar keeps its left and right edges.
    EXPECT_EQ(BarRect(), CRect(170, 300, 600, 306));
    const std::vector<std::tuple<int, int, int>> expected = {
        {1000, 30, 36}, {1000, 360, 366}, {1000, 300, 306}};
    EXPECT_EQ(m_owner.m_moves, expected);
}

TEST_F(MoveBarTest, MouseDragIsClampedAndReportedOnceAtTheEnd)
{
    MakeBar(false, CRect(160, 0, 166, 406), 1001, 120, 350);
    m_parent.GetWidget()->show();
    QApplication::processEvents();
    // From 160 the bar goes to 190 and ends at 196. The 7 pixels downwards must have no effect on
    // a vertical bar.
    MouseDrag(30, 7);
    ASSERT_EQ(m_owner.m_moves.size(), 1u);
    EXPECT_EQ(m_owner.m_moves[0], std::make_tuple(1001, 190, 196));
    // 190 - 200 would be -10, so the bar stops at the left limit of 120.
    MouseDrag(-200, 0);
    ASSERT_EQ(m_owner.m_moves.size(), 2u);
    EXPECT_EQ(m_owner.m_moves[1], std::make_tuple(1001, 120, 126));
    EXPECT_EQ(BarRect().left, 120);
}

TEST_F(MoveBarTest, InAParentTooNarrowForBothLimitsThePartAfterTheBarKeepsItsRoom)
{
    m_parent.MoveWindow(0, 0, 400, 406);
    MakeBar(false, CRect(120, 0, 126, 406), 1001, 120, 350);
    // This is 44, less than the 120 asked for on the left: when both limits cannot be kept, the
    // right one wins.
    EXPECT_EQ(m_bar.DragTo(200), 400 - 350 - 6);
    // The bar stays as it was made and only the parent shrinks, so the limits must be taken from
    // the parent's size at the time of the drag. 300 - 350 - 6 gives -56, which is raised to 0.
    m_parent.MoveWindow(0, 0, 300, 406);
    EXPECT_EQ(m_bar.DragTo(200), 0); // never beyond the parent's left edge
}
} // namespace
