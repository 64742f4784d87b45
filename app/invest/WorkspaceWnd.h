#pragma once
// CWorkspaceWnd: the frame's middle area as a window of the window layer, so that the module's main
// window can be created as its child. Every resize of the workspace sizes the window it holds.

#include "platform/ui/Wnd.h"

class CWorkspaceWnd : public CWnd
{
public:
    // The window that fills the workspace; null for none.
    void SetChild(CWnd* pChild);
    CWnd* GetChild() const { return m_pChild; }

protected:
    void OnSize(UINT nType, int cx, int cy) override;

private:
    CWnd* m_pChild = nullptr;
};
