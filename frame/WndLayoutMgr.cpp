/*
 * Keeps the root of a layout tree and passes it the owner window's size. SetRoot attaches before
 * it lays out, because leaves report through the manager.
 */
#include "frame/WndLayoutMgr.h"

#include "frame/WndLayout.h"
#include "platform/ui/Wnd.h"

CWndLayoutMgr::CWndLayoutMgr(CWnd* pOwnerWnd, IVXWndLayoutMgr* pCallback)
    : m_pOwnerWnd(pOwnerWnd), m_pCallback(pCallback)
{
}

CWndLayoutMgr::~CWndLayoutMgr()
{
    if (m_bOwnsRoot)
        delete m_pRoot;
}

void CWndLayoutMgr::SetRoot(CWndLayout* pRoot, bool bOwned)
{
    // Setting the same root again must not delete it; only the ownership flag changes.
    if (m_bOwnsRoot && m_pRoot != pRoot)
        delete m_pRoot;
    m_pRoot = pRoot;
    m_bOwnsRoot = bOwned;
    if (!m_pRoot)
        return;
    m_pRoot->Attach(this);
    CRect rcClient;
    if (m_pOwnerWnd)
        m_pOwnerWnd->GetClientRect(&rcClient);
    m_pRoot->SetLayoutRect(rcClient);
}

void CWndLayoutMgr::Resize(int cx, int cy)
{
    if (m_pRoot)
        m_pRoot->SetLayoutRect(CRect(0, 0, cx, cy));
}
