#pragma once
// Inside the window layer only: the event filter that turns a widget's events into a window's
// handlers.

#include "platform/ui/Wnd.h"

#include <QObject>

class QTreeWidget;
class QDateEdit;
class QWidget;
class QSize;

class CWndEventFilter : public QObject
{
public:
    explicit CWndEventFilter(CWnd* pWnd);
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

    CWnd* m_pWnd;
    QMetaObject::Connection m_connection; // the widget's destroyed signal

private:
    bool m_bInPaint = false;
};

// The widgets of the framework's tree and date picker, shared by the template and the controls.
QTreeWidget* VXCreateTreeWidget(QWidget* pParent, DWORD dwStyle);
QDateEdit* VXCreateDateEdit(QWidget* pParent);
// Delivers the size message of a hidden widget at once, as a window expects.
void VXSendResizeIfHidden(QWidget* pWidget, const QSize& oldSize);
