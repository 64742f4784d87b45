/*
 * Ties window objects to Qt widgets, so that widget events reach virtual handlers and a widget can
 * be traced back to its object. Create makes the widget; AttachWidget enters it in a shared map,
 * installs an event filter and watches for its deletion. From then on resize and paint events pass
 * through the filter to OnSize and OnPaint. Teardown runs either from DestroyWindow, which
 * notifies the window and its children before deleting, or from Qt, when HandleWidgetGone only
 * clears the bookkeeping. Handlers run synchronously and may destroy the window, so m_pWidget is
 * tested again after such calls.
 */
#include "platform/ui/Wnd.h"

#include "platform/ui/WndPrivate.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>

#include <algorithm>

namespace
{
// Widget → window object. A hash rather than a dynamic property so that a const widget can be looked
// up and a detached widget leaves nothing behind.
QHash<const QWidget*, CWnd*>& WindowMap()
{
    // Keys are only compared, not dereferenced, so HandleWidgetGone can still remove a widget
    // whose destructor is already running.
    static QHash<const QWidget*, CWnd*> map;
    return map;
}
} // namespace

void VXSendResizeIfHidden(QWidget* pWidget, const QSize& oldSize)
{
    // A hidden widget gets its resize event only when it is shown; windows expect their size
    // message at once, whether visible or not (layouts size hidden pages).
    if (pWidget == nullptr || pWidget->isVisible() || oldSize == pWidget->size())
        return;
    // Qt sets this flag when a hidden widget is resized and sends the event on show. Clearing it
    // keeps the same change from being reported twice.
    pWidget->setAttribute(Qt::WA_PendingResizeEvent, false);
    QResizeEvent event(pWidget->size(), oldSize);
    // sendEvent passes through the installed event filters before it returns, so OnSize has
    // already run when the caller continues.
    QCoreApplication::sendEvent(pWidget, &event);
}

CWndEventFilter::CWndEventFilter(CWnd* pWnd) : m_pWnd(pWnd) {}

// Returning false lets the widget process the event itself; returning true ends its delivery here.
bool CWndEventFilter::eventFilter(QObject* pObject, QEvent* pEvent)
{
    // HandleWidgetGone clears this pointer while the filter waits for its deferred deletion.
    if (m_pWnd == nullptr)
        return false;
    QWidget* pWidget = m_pWnd->m_pWidget;
    if (pObject != pWidget || pWidget == nullptr)
        return false;
    switch (pEvent->type())
    {
    case QEvent::Resize:
    {
        const QSize size = static_cast<QResizeEvent*>(pEvent)->size();
        m_pWnd->HandleResize(size.width(), size.height());
        return false;
    }
    case QEvent::Paint:
    {
        // The sendEvent below comes back through this same filter. The flag lets that inner event
        // pass to the widget instead of recursing.
        if (m_bInPaint)
            return false;
        // Let the widget paint itself first, then the window draws over it.
        m_bInPaint = true;
        QCoreApplication::sendEvent(pWidget, pEvent);
        m_bInPaint = false;
        m_pWnd->OnPaint();
        // The widget has painted already; letting the event continue would paint it again over
        // what OnPaint drew.
        return true;
    }
    default:
        return false;
    }
}

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // Derived handlers are gone by now; only this class's OnDestroy can run.
    DestroyWindow();
}

QWidget* CWnd::CreateWidget(QWidget* pParentWidget)
{
    return new QWidget(pParentWidget);
}

BOOL CWnd::Create(CWnd* pParent, const CRect& rect, UINT nID, DWORD dwStyle)
{
    if (m_pWidget != nullptr)
        return FALSE;
    QWidget* pParentWidget = nullptr;
    if (pParent != nullptr)
    {
        pParentWidget = pParent->GetWidget();
        if (pParentWidget == nullptr)
            return FALSE;
    }
    // Stored before CreateWidget, so that an override can choose its widget's options from the
    // style.
    m_dwStyle = dwStyle;
    QWidget* pWidget = CreateWidget(pParentWidget);
    if (pWidget == nullptr)
        return FALSE;
    pWidget->setEnabled((dwStyle & WS_DISABLED) == 0);
    AttachWidget(pWidget, nID);
    // Moved only after attaching, because the filter must be in place for OnSize to report the
    // initial size. Showing comes last, so the window first appears at its final position.
    MoveWindow(rect, FALSE);
    if (dwStyle & WS_VISIBLE)
        pWidget->show();
    return TRUE;
}

// Does nothing if this object already has a widget or the widget already has an owner: the map
// holds one object per widget.
void CWnd::AttachWidget(QWidget* pWidget, UINT nID)
{
    if (pWidget == nullptr || m_pWidget != nullptr || WindowMap().contains(pWidget))
        return;
    m_pWidget = pWidget;
    m_nID = nID;
    m_bDestroying = false;
    WindowMap().insert(pWidget, this);
    m_pFilter = std::make_unique<CWndEventFilter>(this);
    pWidget->installEventFilter(m_pFilter.get());
    // Cut again in DetachWidget, so that an object that gave its widget up (or is gone) is never called.
    m_pFilter->m_connection = QObject::connect(pWidget, &QObject::destroyed, m_pFilter.get(),
                                               [this](QObject*) { HandleWidgetGone(); });
    // Called last, so that an override finds GetWidget, FromWidget and the filter already working.
    OnWidgetCreated();
}

QWidget* CWnd::DetachWidget()
{
    QWidget* pWidget = m_pWidget;
    if (pWidget == nullptr)
        return nullptr;
    pWidget->removeEventFilter(m_pFilter.get());
    // With the connection cut, the delete in DestroyWindow does not come back to this object
    // through HandleWidgetGone. Child objects keep their connections and are cleared that way.
    QObject::disconnect(m_pFilter->m_connection);
    m_pFilter.reset();
    WindowMap().remove(pWidget);
    m_pWidget = nullptr;
    return pWidget;
}

void CWnd::HandleWidgetGone()
{
    // Qt deleted the widget (its parent went away): keep the object, forget the window.
    if (m_pWidget != nullptr)
        WindowMap().remove(m_pWidget);
    m_pWidget = nullptr;
    // Also resets objects that MarkDestroying flagged, so they can be given a new window by
    // Create.
    m_bDestroying = false;
    // The filter is the receiver of the signal that is running now: it may only go later.
    if (m_pFilter != nullptr)
    {
        QObject::disconnect(m_pFilter->m_connection);
        m_pFilter->m_pWnd = nullptr;
        // Ownership leaves the unique_ptr first; otherwise it would delete the filter at once or a
        // second time later.
        m_pFilter.release()->deleteLater();
    }
}

// Descends through widgets without a window object too, since windows may sit below them. With
// bNotify false it sets the flags without calling OnDestroy.
void CWnd::MarkDestroying(QWidget* pWidget, bool bNotify)
{
    // Parents first, then children depth-first in creation order, as the destroy messages arrive.
    // A handler may destroy other windows meanwhile, hence the guarded copy of the child list.
    QList<QPointer<QWidget>> children;
    for (QObject* pChild : pWidget->children())
    {
        if (auto* pChildWidget = qobject_cast<QWidget*>(pChild))
            children.append(pChildWidget);
    }
    for (const QPointer<QWidget>& pChildWidget : children)
    {
        if (pChildWidget.isNull())
            continue;
        CWnd* pWnd = WindowMap().value(pChildWidget.data(), nullptr);
        // A window already flagged is skipped, so its OnDestroy does not run twice when its own
        // destruction is under way.
        if (pWnd != nullptr && pWnd != this && !pWnd->m_bDestroying)
        {
            pWnd->m_bDestroying = true;
            if (bNotify)
                pWnd->OnDestroy();
        }
        // OnDestroy may have deleted this widget, which turns the guarded pointer null.
        if (!pChildWidget.isNull())
            MarkDestroying(pChildWidget.data(), bNotify);
    }
}

BOOL CWnd::DestroyWindow()
{
    if (m_pWidget == nullptr || m_bDestroying)
        return FALSE;
    // Set before the handler runs: a nested DestroyWindow call then returns FALSE, and
    // SendNotifyToParent stays silent.
    m_bDestroying = true;
    OnDestroy();
    // If the handler caused the widget to be deleted, HandleWidgetGone has done the cleanup and
    // nothing is left to delete.
    if (m_pWidget == nullptr)
        return TRUE;
    MarkDestroying(m_pWidget, true);
    if (m_pWidget == nullptr)
        return TRUE;
    QWidget* pWidget = DetachWidget();
    delete pWidget; // child windows hear of it through QObject::destroyed
    m_bDestroying = false;
    return TRUE;
}

CWnd* CWnd::FromWidget(const QWidget* pWidget)
{
    return pWidget ? WindowMap().value(pWidget, nullptr) : nullptr;
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    if (m_pWidget == nullptr)
        return;
    const QSize oldSize = m_pWidget->size();
    // Negative extents become zero: a width of -4 from a layout that ran out of room gives 0.
    m_pWidget->setGeometry(x, y, std::max(0, nWidth), std::max(0, nHeight));
    VXSendResizeIfHidden(m_pWidget, oldSize);
    // The size message above may have destroyed the window.
    if (bRepaint && m_pWidget != nullptr)
        m_pWidget->update();
}

void CWnd::MoveWindow(const CRect& rect, BOOL bRepaint)
{
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), bRepaint);
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (m_pWidget == nullptr)
        return FALSE;
    // isHidden tells the window's own state. A shown child of a hidden parent counts as visible
    // here, while IsWindowVisible returns FALSE for it.
    const BOOL bWasVisible = m_pWidget->isHidden() ? FALSE : TRUE;
    m_pWidget->setVisible(nCmdShow != SW_HIDE);
    return bWasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_pWidget != nullptr && m_pWidget->isVisible();
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (m_pWidget == nullptr)
        return FALSE;
    // A window also counts as disabled when one of its parents is.
    const BOOL bWasDisabled = !m_pWidget->isEnabled();
    m_pWidget->setEnabled(bEnable != FALSE);
    return bWasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_pWidget != nullptr && m_pWidget->isEnabled();
}

void CWnd::Invalidate(BOOL bErase)
{
    if (m_pWidget == nullptr)
        return;
    // The fill stays switched on for later paints; a call with FALSE does not turn it off.
    if (bErase)
        m_pWidget->setAutoFillBackground(true);
    m_pWidget->update();
}

void CWnd::UpdateWindow()
{
    // repaint draws before it returns, whereas update in Invalidate only queues the painting.
    if (m_pWidget != nullptr && m_pWidget->isVisible())
        m_pWidget->repaint();
}

void CWnd::GetClientRect(CRect* pRect) const
{
    if (pRect == nullptr)
        return;
    if (m_pWidget == nullptr)
    {
        *pRect = CRect();
        return;
    }
    pRect->SetRect(0, 0, m_pWidget->width(), m_pWidget->height());
}

void CWnd::GetWindowRect(CRect* pRect) const
{
    if (pRect == nullptr)
        return;
    if (m_pWidget == nullptr)
    {
        *pRect = CRect();
        return;
    }
    const QRect r = m_pWidget->isWindow() ? m_pWidget->frameGeometry() : m_pWidget->geometry();
    // The far edges are computed from the size because QRect::right() is one less: left 84 and
    // width 359 give 443, not 442.
    pRect->SetRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

CWnd* CWnd::GetParent() const
{
    if (m_pWidget == nullptr)
        return nullptr;
    // Widgets without a window object are skipped, so the result may be a more distant ancestor.
    for (QWidget* p = m_pWidget->parentWidget(); p != nullptr; p = p->parentWidget())
    {
        if (CWnd* pWnd = FromWidget(p))
            return pWnd;
    }
    return nullptr;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    if (m_pWidget == nullptr)
        return nullptr;
    // Breadth first: a direct child wins over a grandchild with the same id.
    QList<QWidget*> pending{m_pWidget};
    while (!pending.isEmpty())
    {
        QWidget* pWidget = pending.takeFirst();
        for (QObject* pChild : pWidget->children())
        {
            auto* pChildWidget = qobject_cast<QWidget*>(pChild);
            if (pChildWidget == nullptr)
                continue;
            CWnd* pWnd = FromWidget(pChildWidget);
            if (pWnd != nullptr && pWnd->GetDlgCtrlID() == nID)
                return pWnd;
            // Queued even without a window object, so that windows nested inside plain widgets are
            // found. The starting window itself is not tested.
            pending.append(pChildWidget);
        }
    }
    return nullptr;
}

void CWnd::SetWindowText(const CString& text)
{
    if (m_pWidget == nullptr)
        return;
    const QString s = QString::fromUtf8(text.GetString());
    // The widget's class decides which property carries the text. In a non-editable combo box a
    // text matching no entry gives index -1, which clears the selection.
    if (auto* pEdit = qobject_cast<QLineEdit*>(m_pWidget))
        pEdit->setText(s);
    else if (auto* pLabel = qobject_cast<QLabel*>(m_pWidget))
        pLabel->setText(s);
    else if (auto* pButton = qobject_cast<QAbstractButton*>(m_pWidget))
        pButton->setText(s);
    else if (auto* pGroup = qobject_cast<QGroupBox*>(m_pWidget))
        pGroup->setTitle(s);
    else if (auto* pCombo = qobject_cast<QComboBox*>(m_pWidget))
    {
        // A drop-down list has no text of its own: the entry with that text becomes the selection.
        if (pCombo->isEditable())
            pCombo->setEditText(s);
        else
            pCombo->setCurrentIndex(pCombo->findText(s, Qt::MatchExactly));
    }
    else
        m_pWidget->setWindowTitle(s);
}

CString CWnd::GetWindowText() const
{
    if (m_pWidget == nullptr)
        return CString();
    QString s;
    if (auto* pEdit = qobject_cast<QLineEdit*>(m_pWidget))
        s = pEdit->text();
    else if (auto* pLabel = qobject_cast<QLabel*>(m_pWidget))
        s = pLabel->text();
    else if (auto* pButton = qobject_cast<QAbstractButton*>(m_pWidget))
        s = pButton->text();
    else if (auto* pGroup = qobject_cast<QGroupBox*>(m_pWidget))
        s = pGroup->title();
    else if (auto* pCombo = qobject_cast<QComboBox*>(m_pWidget))
        s = pCombo->currentText();
    else
        s = m_pWidget->windowTitle();
    return CString(s.toUtf8().toStdString());
}

void CWnd::SetDlgItemText(int nID, const CString& text)
{
    if (CWnd* pItem = GetDlgItem(nID))
        pItem->SetWindowText(text);
}

CString CWnd::GetDlgItemText(int nID) const
{
    CWnd* pItem = GetDlgItem(nID);
    return pItem ? pItem->GetWindowText() : CString();
}

void CWnd::SetRedraw(BOOL bRedraw)
{
    if (m_pWidget == nullptr)
        return;
    m_pWidget->setUpdatesEnabled(bRedraw != FALSE);
    if (bRedraw)
        m_pWidget->update();
}

void CWnd::SetFocus()
{
    if (m_pWidget != nullptr)
        m_pWidget->setFocus(Qt::OtherFocusReason);
}

BOOL CWnd::SendNotifyToParent(UINT nCode)
{
    if (m_pWidget == nullptr || m_bDestroying)
        return FALSE;
    // This is the nearest ancestor with a window object, so plain widgets in between do not stop
    // the notification.
    CWnd* pParent = GetParent();
    if (pParent == nullptr || pParent->m_bDestroying)
        return FALSE;
    // The parent's result value is dropped here; the caller learns only whether the notification
    // was handled.
    long nResult = 0;
    return pParent->OnNotify(m_nID, nCode, &nResult);
}

void CWnd::OnWidgetCreated() {}

BOOL CWnd::AcceptsWidget(const QWidget*) const
{
    return FALSE;
}

void CWnd::OnSize(UINT, int, int) {}

void CWnd::OnDestroy() {}

BOOL CWnd::OnNotify(UINT, UINT, long*)
{
    return FALSE;
}

void CWnd::OnPaint() {}

void CWnd::HandleResize(int cx, int cy)
{
    // The size type passed is 0 for every resize.
    OnSize(0, cx, cy);
}
