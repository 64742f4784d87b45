#pragma once
// CWnd: a window object that wraps one Qt widget. The object lives on after its window is destroyed
// (the host destroys the window, then deletes the object). Messages reach virtual handlers.
//
// Lifecycle: no widget before Create; DestroyWindow first calls OnDestroy of this window and then of
// its child windows (parents first, as the framework sends its destroy message), then deletes the
// widget; when a parent widget is deleted, the CWnd objects of its children notice and hold no widget.
// A control whose widget calls back into the derived class should call DestroyWindow in its own
// destructor: ~CWnd runs after the derived members are gone.
// Size messages arrive also while a window is hidden (MoveWindow sends them at once).

#include "platform/String.h"
#include "platform/Types.h"

#include <memory>

class QWidget;
class CDialog;
class CDataExchange;

// Styles the templates and Create use (framework values).
enum : DWORD
{
    WS_CHILD = 0x40000000u,
    WS_VISIBLE = 0x10000000u,
    WS_DISABLED = 0x08000000u,
    WS_BORDER = 0x00800000u,
    WS_TABSTOP = 0x00010000u,
    WS_POPUP = 0x80000000u,
    WS_CAPTION = 0x00C00000u,
};
enum
{
    SW_HIDE = 0,
    SW_SHOW = 5,
};
// Notification codes delivered through OnNotify.
enum : UINT
{
    TVN_SELCHANGED = 0xFFFFFE6Au, // the tree's selection changed (sent synchronously)
    NM_RCLICK = 0xFFFFFFFBu,      // the context menu was asked for over the control
    BN_CLICKED = 0,
};

class CWnd
{
public:
    CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd(); // destroys the window if it still exists (OnDestroy runs first)

    // Creates the window as a child of pParent (null: a top-level window) at rect (client coordinates
    // of the parent) with the control id. FALSE when the window cannot be created (no parent widget
    // for a child, or it already exists).
    virtual BOOL Create(CWnd* pParent, const CRect& rect, UINT nID, DWORD dwStyle = WS_CHILD | WS_VISIBLE);
    virtual BOOL DestroyWindow();

    QWidget* GetWidget() const { return m_pWidget; }
    BOOL IsWindow() const { return m_pWidget != nullptr; }
    // The CWnd object that owns a widget, or null.
    static CWnd* FromWidget(const QWidget* pWidget);

    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(const CRect& rect, BOOL bRepaint = TRUE);
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    // Schedules a repaint; with bErase the background is painted first.
    void Invalidate(BOOL bErase = TRUE);
    void UpdateWindow();
    void GetClientRect(CRect* pRect) const; // (0, 0, width, height)
    void GetWindowRect(CRect* pRect) const; // in the parent's client coordinates (screen for top level)
    CWnd* GetParent() const;
    CWnd* GetDlgItem(int nID) const; // a direct or indirect child window with that id, or null
    int GetDlgCtrlID() const { return static_cast<int>(m_nID); }
    void SetDlgCtrlID(UINT nID) { m_nID = nID; }
    void SetWindowText(const CString& text);
    CString GetWindowText() const;
    // The text of the child window with that id (empty when there is none).
    void SetDlgItemText(int nID, const CString& text);
    CString GetDlgItemText(int nID) const;
    // FALSE stops repainting (while a control is filled), TRUE lets it repaint again.
    void SetRedraw(BOOL bRedraw = TRUE);
    void SetFocus();

    // A child control tells its parent window what happened (tree selection, button press, ...).
    // The parent answers in OnNotify; *pResult is the notification's result (0 unless set).
    BOOL SendNotifyToParent(UINT nCode);

protected:
    // Makes the Qt widget of this window; the default is a plain widget. Controls override it.
    virtual QWidget* CreateWidget(QWidget* pParentWidget);
    // Takes an existing widget as this object's window (used when a control replaces a template
    // placeholder). The widget must not belong to another CWnd.
    void AttachWidget(QWidget* pWidget, UINT nID);
    // Called once the window has its widget (after Create or AttachWidget), before any message:
    // controls connect their widget's signals here.
    virtual void OnWidgetCreated();
    // True when a template control's widget is of this control's own kind, so that DDX_Control can
    // adopt it instead of replacing it. A plain window adopts nothing.
    virtual BOOL AcceptsWidget(const QWidget* pWidget) const;
    // While a window is being destroyed it sends no notifications: its parent may be half gone.
    BOOL IsDestroying() const { return m_bDestroying; }

    // The style passed to Create (or of the template control the window took over).
    DWORD m_dwStyle = 0;

    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnDestroy();
    // A child window's notification; TRUE when handled.
    virtual BOOL OnNotify(UINT nCtrlID, UINT nCode, long* pResult);
    // The widget was painted (after the widget's own painting); for windows that draw themselves.
    // A QPainter on GetWidget() may be used here. Scroll areas paint their viewport, not the widget.
    virtual void OnPaint();

private:
    friend class CWndEventFilter;
    friend class CDialog;
    friend void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
    // Gives the widget up without deleting it (the reverse of AttachWidget).
    QWidget* DetachWidget();
    void MarkDestroying(QWidget* pWidget, bool bNotify);
    void HandleResize(int cx, int cy);
    void HandleWidgetGone();
    QWidget* m_pWidget = nullptr;
    UINT m_nID = 0;
    std::unique_ptr<class CWndEventFilter> m_pFilter; // not a child of the widget: it outlives it
    bool m_bDestroying = false;
};
