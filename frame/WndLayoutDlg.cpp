#include "frame/WndLayoutDlg.h"

CWndLayoutDlg::CWndLayoutDlg(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd), m_layoutMgr(this, this)
{
}

CWndLayoutDlg::~CWndLayoutDlg() = default;

void CWndLayoutDlg::UpdateShow() {}

void CWndLayoutDlg::DetachMainTabCtrl()
{
    m_pMainTabCtrl = nullptr;
}

void CWndLayoutDlg::AttachMainTabCtrl(CMainTabCtrl* pMainTabCtrl)
{
    m_pMainTabCtrl = pMainTabCtrl;
}

void CWndLayoutDlg::UpdateSize(int, int) {}

void CWndLayoutDlg::OnUpdateLayout(COutputWndLayout*, const CRect&) {}

BOOL CWndLayoutDlg::OnInitDialog()
{
    const BOOL bResult = CDialog::OnInitDialog();
    // From here on a resize may lay the window out; the derived window's own initialisation
    // continues after this and may already resize.
    m_bInitialized = TRUE;
    return bResult;
}

void CWndLayoutDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (m_bInitialized)
        UpdateSize(cx, cy);
}
