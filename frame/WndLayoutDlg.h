#pragma once
// CWndLayoutDlg: a child dialog whose children are placed by a layout tree. It is the base through
// which the host drives the module's main window: refresh, the workspace's tab control, resize.

#include "frame/WndLayoutMgr.h"
#include "platform/ui/Dialog.h"

class CMainTabCtrl;

class CWndLayoutDlg : public CDialog, public IVXWndLayoutMgr
{
public:
    explicit CWndLayoutDlg(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CWndLayoutDlg() override;

    // Data may have changed outside the window: read it again.
    virtual void UpdateShow();
    virtual void DetachMainTabCtrl();
    // Remembers the workspace's tab control (null allowed).
    virtual void AttachMainTabCtrl(CMainTabCtrl* pMainTabCtrl);
    // Lays the children out in (0, 0, cx, cy).
    virtual void UpdateSize(int cx, int cy);
    // A leaf of the layout has a new rectangle.
    void OnUpdateLayout(COutputWndLayout* pLayout, const CRect& rect) override;

    BOOL IsInitialized() const { return m_bInitialized; }
    CMainTabCtrl* GetMainTabCtrl() const { return m_pMainTabCtrl; }
    CWndLayoutMgr& GetLayoutMgr() { return m_layoutMgr; }

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy) override;

    BOOL m_bInitialized = FALSE;
    CMainTabCtrl* m_pMainTabCtrl = nullptr;
    CWndLayoutMgr m_layoutMgr;
};
