/*
 * Checks the window class on real Qt widgets, with a recording subclass as the witness. A test
 * calls Create, MoveWindow or DestroyWindow, the virtual handlers store what arrives in vectors,
 * and the test reads those vectors back. The C++ object and its widget have separate lifetimes,
 * which is why many checks ask for IsWindow after one of the two has gone. Tests that look at
 * painting ask the widget itself.
 */
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A window that writes down the messages it gets.
class CRecordingWnd : public CWnd
{
public:
    // pLog is borrowed and may be null, in which case OnDestroy writes nothing. A non-null log
    // must stay valid for as long as OnDestroy can run.
    CRecordingWnd(std::string sName, std::vector<std::string>* pLog) : m_sName(std::move(sName)), m_pLog(pLog)
    {
    }
    std::vector<CSize> m_sizes;
    // Control ID first, then notification code.
    std::vector<std::pair<UINT, UINT>> m_notes;

protected:
    void OnSize(UINT, int cx, int cy) override { m_sizes.emplace_back(cx, cy); }
    void OnDestroy() override
    {
        // The suffix marks a handler that ran too late, so comparing the log with plain names
        // checks order and timing together: "a" passes, "a (no window)" does not.
        if (m_pLog)
            m_pLog->push_back(m_sName + (IsWindow() ? "" : " (no window)"));
    }
    BOOL OnNotify(UINT nCtrlID, UINT nCode, long* pResult) override
    {
        // Claims whatever code arrives as handled; the notification test expects
        // SendNotifyToParent to return true for it.
        m_notes.emplace_back(nCtrlID, nCode);
        *pResult = 1;
        return TRUE;
    }

private:
    std::string m_sName;
    std::vector<std::string>* m_pLog;
};
} // namespace

TEST(Wnd, CreateAsChildNeedsParentWindowAndOnlyOnce)
{
    CRecordingWnd parent("parent", nullptr), child("child", nullptr), orphan("orphan", nullptr);
    EXPECT_FALSE(child.Create(&orphan, CRect(0, 0, 10, 10), 5)) << "parent without a window";
    EXPECT_FALSE(child.IsWindow());
    ASSERT_TRUE(parent.Create(nullptr, CRect(0, 0, 400, 300), 0));
    ASSERT_TRUE(child.Create(&parent, CRect(10, 20, 110, 70), 5));
    // The refused call must leave the first window as it was: the checks below still find ID 5 and
    // the first rectangle, and nothing under ID 6.
    EXPECT_FALSE(child.Create(&parent, CRect(0, 0, 1, 1), 6)) << "second Create on a live window";

    EXPECT_EQ(child.GetWidget()->parentWidget(), parent.GetWidget());
    EXPECT_EQ(CWnd::FromWidget(child.GetWidget()), &child);
    EXPECT_EQ(child.GetParent(), &parent);
    EXPECT_EQ(parent.GetDlgItem(5), &child);
    EXPECT_EQ(parent.GetDlgItem(6), nullptr);
    EXPECT_EQ(child.GetDlgCtrlID(), 5);
    CRect rc;
    child.GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(10, 20, 110, 70));
    // Client coordinates start at zero, so the size is 110 - 10 = 100 by 70 - 20 = 50.
    child.GetClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 100, 50));
}

TEST(Wnd, SizeMessageCarriesNewClientSizeVisibleOrHidden)
{
    CRecordingWnd parent("parent", nullptr), child("child", nullptr);
    ASSERT_TRUE(parent.Create(nullptr, CRect(0, 0, 400, 300), 0));
    ASSERT_TRUE(child.Create(&parent, CRect(0, 0, 100, 50), 7, WS_CHILD)); // hidden
    ASSERT_FALSE(child.m_sizes.empty()) << "the size message arrives during Create";
    EXPECT_EQ(child.m_sizes.back(), CSize(100, 50));

    // Drops the sizes recorded during Create, so that the count below covers the move alone.
    child.m_sizes.clear();
    child.MoveWindow(5, 5, 300, 200);
    // Qt by itself holds back the resize event of a hidden widget until it is shown.
    ASSERT_EQ(child.m_sizes.size(), 1u) << "a hidden window is told at once, not when shown";
    EXPECT_EQ(child.m_sizes.back(), CSize(300, 200));

    child.MoveWindow(6, 6, 300, 200);
    EXPECT_EQ(child.m_sizes.size(), 1u) << "a move without a size change sends no size message";

    parent.ShowWindow(SW_SHOW);
    child.ShowWindow(SW_SHOW);
    // Cleared after showing, because showing may bring size messages of its own. From here the
    // last size counts, not the number of messages.
    child.m_sizes.clear();
    child.MoveWindow(CRect(0, 0, 120, 80));
    ASSERT_FALSE(child.m_sizes.empty());
    EXPECT_EQ(child.m_sizes.back(), CSize(120, 80));
    EXPECT_TRUE(child.IsWindowVisible());
}

TEST(Wnd, DestroyWindowTellsParentThenChildrenDepthFirstAndObjectsLiveOn)
{
    // Declared before the windows that point to it, so it is destroyed after them.
    std::vector<std::string> log;
    auto parent = std::make_unique<CRecordingWnd>("parent", &log);
    CRecordingWnd a("a", &log), a1("a1", &log), b("b", &log);
    ASSERT_TRUE(parent->Create(nullptr, CRect(0, 0, 200, 200), 0));
    ASSERT_TRUE(a.Create(parent.get(), CRect(0, 0, 50, 50), 1));
    ASSERT_TRUE(a1.Create(&a, CRect(0, 0, 10, 10), 2));
    ASSERT_TRUE(b.Create(parent.get(), CRect(60, 0, 100, 50), 3));
    // A QPointer becomes null when its object is deleted, which proves that the widget itself is
    // gone and not merely detached.
    QPointer<QWidget> a1Widget(a1.GetWidget());

    EXPECT_TRUE(parent->DestroyWindow());
    // Each handler runs while its window still exists.
    EXPECT_EQ(log, (std::vector<std::string>{"parent", "a", "a1", "b"}));
    EXPECT_FALSE(parent->IsWindow());
    EXPECT_FALSE(a.IsWindow());
    EXPECT_FALSE(a1.IsWindow());
    EXPECT_FALSE(b.IsWindow());
    EXPECT_TRUE(a1Widget.isNull());
    EXPECT_FALSE(parent->DestroyWindow()) << "nothing left to destroy";
    EXPECT_EQ(log.size(), 4u);

    // The objects are still usable and can make a new window.
    ASSERT_TRUE(parent->Create(nullptr, CRect(0, 0, 10, 10), 0));
    EXPECT_TRUE(parent->IsWindow());
}

TEST(Wnd, ParentWidgetDeletedByQtLeavesChildObjectWithoutWindow)
{
    CRecordingWnd parent("parent", nullptr);
    CRecordingWnd child("child", nullptr);
    ASSERT_TRUE(parent.Create(nullptr, CRect(0, 0, 200, 200), 0));
    ASSERT_TRUE(child.Create(&parent, CRect(0, 0, 50, 50), 1));
    QWidget* pChildWidget = child.GetWidget();
    // Qt deletes child widgets together with their parent, so this takes both windows away without
    // DestroyWindow. pChildWidget dangles from here on and serves just as a value to look up.
    delete parent.GetWidget();
    EXPECT_FALSE(parent.IsWindow());
    EXPECT_FALSE(child.IsWindow());
    EXPECT_EQ(CWnd::FromWidget(pChildWidget), nullptr);
    // Calls on a window-less object are harmless.
    child.MoveWindow(0, 0, 10, 10);
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_FALSE(child.SendNotifyToParent(BN_CLICKED));
}

TEST(Wnd, NotificationReachesNearestParentWindow)
{
    CRecordingWnd parent("parent", nullptr), child("child", nullptr);
    ASSERT_TRUE(parent.Create(nullptr, CRect(0, 0, 200, 200), 0));
    ASSERT_TRUE(child.Create(&parent, CRect(0, 0, 50, 50), 42));
    EXPECT_TRUE(child.SendNotifyToParent(TVN_SELCHANGED));
    ASSERT_EQ(parent.m_notes.size(), 1u);
    // The unsigned literal and the cast give the pair the same type as the recorded one.
    EXPECT_EQ(parent.m_notes[0], std::make_pair(42u, static_cast<UINT>(TVN_SELCHANGED)));
    EXPECT_FALSE(parent.SendNotifyToParent(BN_CLICKED)) << "a top-level window has nobody to tell";
}

TEST(Wnd, InvalidateWithEraseFillsTheBackground)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, CRect(0, 0, 20, 20), 0));
    EXPECT_FALSE(wnd.GetWidget()->autoFillBackground());
    wnd.Invalidate(TRUE);
    EXPECT_TRUE(wnd.GetWidget()->autoFillBackground());
}

TEST(Wnd, OnPaintDrawsOverTheWidgetsOwnPainting)
{
    class CPaintingWnd : public CWnd
    {
    public:
        int m_nPaints = 0;

    protected:
        void OnPaint() override
        {
            ++m_nPaints;
            QPainter painter(GetWidget());
            painter.fillRect(0, 0, 10, 10, Qt::red);
        }
    } wnd;
    ASSERT_TRUE(wnd.Create(nullptr, CRect(0, 0, 40, 30), 0));
    wnd.Invalidate(TRUE);
    // grab() paints the widget synchronously into a pixmap, so neither a shown window nor an event
    // loop is needed.
    const QImage image = wnd.GetWidget()->grab().toImage();
    EXPECT_GE(wnd.m_nPaints, 1);
    // (2, 2) lies inside the 10 by 10 square, (30, 20) outside it but still within the 40 by 30
    // widget.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(30, 20), QColor(Qt::red)) << "only what OnPaint drew is red";
}
