/*
 * Turns a mouse drag on a Qt widget into moves of the CMoveBar that owns it. The widget works out
 * the wanted edge in the parent's coordinates; while the button is down each mouse move goes
 * through ClampPosition and MoveTo, and the release goes through EndDrag, which alone tells the
 * owner. DragTo enters at EndDrag, so a drag made by code takes the same last step. The widget
 * keeps a plain pointer back to the bar, cut by Forget before the bar goes.
 */
#include "host/VXCtrl/MoveBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

// The bar's widget: draws the bar and turns a mouse drag into moves of the bar.
class CMoveBarWidget : public QWidget
{
public:
    CMoveBarWidget(QWidget* pParent, CMoveBar* pBar) : QWidget(pParent), m_pBar(pBar)
    {
        // Makes Qt repaint when the mouse enters or leaves, which keeps the underMouse colour in
        // paintEvent current.
        setAttribute(Qt::WA_Hover);
        UpdateCursor();
    }
    void UpdateCursor() { setCursor(m_pBar->IsHorizontalMode() ? Qt::SplitVCursor : Qt::SplitHCursor); }
    // With the pointer gone the mouse handlers fall back to QWidget, and painting needs no bar.
    void Forget() { m_pBar = nullptr; }

protected:
    int Along(const QPointF& ptInParent) const
    {
        return static_cast<int>(m_pBar->IsHorizontalMode() ? ptInParent.y() : ptInParent.x());
    }
    // The bar moves under the mouse during a drag, so positions relative to it would shift with
    // every step; the parent's coordinates hold still.
    QPointF InParent(QMouseEvent* pEvent) const { return mapToParent(pEvent->position()); }

    void mousePressEvent(QMouseEvent* pEvent) override
    {
        if (m_pBar == nullptr || pEvent->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(pEvent);
        m_bDragging = true;
        // Where on the bar it was grabbed, so that the bar does not jump to the mouse.
        m_nGrab = Along(InParent(pEvent)) - m_pBar->CurrentPosition();
        update();
    }
    void mouseMoveEvent(QMouseEvent* pEvent) override
    {
        if (m_pBar == nullptr || !m_bDragging)
            return QWidget::mouseMoveEvent(pEvent);
        // Grabbed at 103 with its edge at 100, the bar has a grab of 3; the mouse at 150 then asks
        // for edge 147.
        m_pBar->MoveTo(m_pBar->ClampPosition(Along(InParent(pEvent)) - m_nGrab));
    }
    void mouseReleaseEvent(QMouseEvent* pEvent) override
    {
        if (m_pBar == nullptr || !m_bDragging || pEvent->button() != Qt::LeftButton)
            return QWidget::mouseReleaseEvent(pEvent);
        m_bDragging = false;
        update();
        m_pBar->EndDrag(Along(InParent(pEvent)) - m_nGrab);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const bool bActive = m_bDragging || underMouse();
        painter.fillRect(rect(), bActive ? QColor(0xc9, 0xd8, 0xec) : QColor(0xe4, 0xe8, 0xee));
        painter.setPen(QColor(0xc3, 0xc9, 0xd3));
        const bool bHorizontal = m_pBar != nullptr && m_pBar->IsHorizontalMode();
        if (bHorizontal)
        {
            painter.drawLine(0, 0, width(), 0);
            painter.drawLine(0, height() - 1, width(), height() - 1);
        }
        else
        {
            painter.drawLine(0, 0, 0, height());
            painter.drawLine(width() - 1, 0, width() - 1, height());
        }
        // A short grip of dots in the middle, where a person looks for the handle.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x8a, 0x94, 0xa3));
        const QPoint centre = rect().center();
        for (int i = -2; i <= 2; ++i)
        {
            // Five one-pixel dots, 4 pixels apart along the bar, from 8 before the centre to 8
            // after it.
            const QPoint dot =
                bHorizontal ? QPoint(centre.x() + i * 4, centre.y()) : QPoint(centre.x(), centre.y() + i * 4);
            painter.drawRect(dot.x(), dot.y(), 1, 1);
        }
    }

private:
    CMoveBar* m_pBar;
    bool m_bDragging = false;
    int m_nGrab = 0;
};

CMoveBar::CMoveBar() = default;

CMoveBar::~CMoveBar()
{
    // The owner and the widget are both cut off first, so that nothing during the teardown calls
    // the owner or reaches back into this object.
    m_pInterface = nullptr;
    if (auto* pWidget = static_cast<CMoveBarWidget*>(GetWidget()))
        pWidget->Forget();
    DestroyWindow();
}

QWidget* CMoveBar::CreateWidget(QWidget* pParentWidget)
{
    return new CMoveBarWidget(pParentWidget, this);
}

void CMoveBar::SetType(bool bHorizontal)
{
    m_bHorizontal = bHorizontal;
    if (auto* pWidget = static_cast<CMoveBarWidget*>(GetWidget()))
        pWidget->UpdateCursor();
}

int CMoveBar::CurrentPosition() const
{
    CRect rc;
    GetWindowRect(&rc);
    return m_bHorizontal ? rc.top : rc.left;
}

int CMoveBar::ClampPosition(int nPos) const
{
    CRect rc;
    GetWindowRect(&rc);
    const int nThickness = m_bHorizontal ? rc.Height() : rc.Width();
    // The order of the limits decides which wins. With limits 100 and 150 and a bar 5 thick, a
    // parent of 400 allows edges 100 to 245. A parent of 200 gives 100, then 200 - 150 - 5 = 45,
    // so 45 stands; a parent of 120 gives -35, raised to 0.
    int nPos2 = std::max(nPos, m_nLeftTopForbid);
    QWidget* pWidget = GetWidget();
    if (pWidget != nullptr && pWidget->parentWidget() != nullptr)
    {
        const QSize parent = pWidget->parentWidget()->size();
        const int nExtent = m_bHorizontal ? parent.height() : parent.width();
        nPos2 = std::min(nPos2, nExtent - m_nRightBottomForbid - nThickness);
    }
    return std::max(nPos2, 0);
}

void CMoveBar::MoveTo(int nPos)
{
    CRect rc;
    GetWindowRect(&rc);
    if (m_bHorizontal)
        MoveWindow(rc.left, nPos, rc.Width(), rc.Height());
    else
        MoveWindow(nPos, rc.top, rc.Width(), rc.Height());
}

void CMoveBar::EndDrag(int nPos)
{
    const int nNew = ClampPosition(nPos);
    MoveTo(nNew);
    CRect rc;
    // Read again after the move, so that the owner hears the edges the bar really has.
    GetWindowRect(&rc);
    if (m_pInterface != nullptr && !IsDestroying())
    {
        if (m_bHorizontal)
            m_pInterface->OnBarMove(GetDlgCtrlID(), rc.top, rc.bottom);
        else
            m_pInterface->OnBarMove(GetDlgCtrlID(), rc.left, rc.right);
    }
}

// Without a window nothing moves, the owner hears nothing and nPos comes back without the limits
// applied.
int CMoveBar::DragTo(int nPos)
{
    if (!IsWindow())
        return nPos;
    EndDrag(nPos);
    return CurrentPosition();
}
