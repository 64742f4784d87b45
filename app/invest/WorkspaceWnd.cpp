#include "app/invest/WorkspaceWnd.h"

void CWorkspaceWnd::SetChild(CWnd* pChild)
{
    m_pChild = pChild;
    if (m_pChild != nullptr && m_pChild->IsWindow() && IsWindow())
    {
        CRect rect;
        GetClientRect(&rect);
        m_pChild->MoveWindow(0, 0, rect.Width(), rect.Height());
    }
}

void CWorkspaceWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // The module's window hears its own resize and lays itself out from it.
    if (m_pChild != nullptr && m_pChild->IsWindow())
        m_pChild->MoveWindow(0, 0, cx, cy);
}
