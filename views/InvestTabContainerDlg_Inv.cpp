/*
 * Turns a list of registered pages into windows and tabs. AddPage collects the entries while the
 * derived container is constructed, and OnInitDialog then creates the page windows and stores each
 * page's pointer as its tab's item data. From then on the tab control links selection to page:
 * GetVisiblePage and the selection handler cast that item data back to a page.
 */
#include "views/InvestTabContainerDlg_Inv.h"

#include "res/InvestResource.h"

CInvestTabContainerDlg_Inv::CInvestTabContainerDlg_Inv(UINT nIDTemplate, CWnd* pParentWnd)
    : CDialog(nIDTemplate, pParentWnd)
{
}

CInvestTabContainerDlg_Inv::~CInvestTabContainerDlg_Inv() = default;

void CInvestTabContainerDlg_Inv::AddPage(const char* pszTabText, CInvestPageDlg_Inv& page, UINT nPageTemplate)
{
    // Keeps the page's address, so the page must outlive this entry. OnInitDialog walks m_pages
    // once, so a page added later would get neither window nor tab.
    m_pages.push_back({pszTabText, &page, nPageTemplate});
}

CInvestPageDlg_Inv* CInvestTabContainerDlg_Inv::GetPage(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetPageCount())
        return nullptr;
    return m_pages[static_cast<size_t>(nIndex)].pPage;
}

CInvestPageDlg_Inv* CInvestTabContainerDlg_Inv::GetVisiblePage() const
{
    const int nSel = m_tab.GetCurSel();
    if (nSel < 0)
        return nullptr;
    return reinterpret_cast<CInvestPageDlg_Inv*>(m_tab.GetItemData(nSel));
}

void CInvestTabContainerDlg_Inv::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INVEST_TAB, m_tab);
}

BOOL CInvestTabContainerDlg_Inv::OnInitDialog()
{
    CDialog::OnInitDialog();

    // Only the first page is in view; the others wait hidden for their tab.
    for (size_t i = 0; i < m_pages.size(); ++i)
    {
        m_pages[i].pPage->Create(m_pages[i].nTemplate, this);
        m_pages[i].pPage->ShowWindow(i == 0 ? SW_SHOW : SW_HIDE);
    }

    m_tab.SetInterface(this);
    for (const CPageEntry& entry : m_pages)
    {
        const int nIndex = m_tab.AddItem(entry.sTabText);
        m_tab.ShowItemCloseButton(nIndex, FALSE);
        m_tab.SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(entry.pPage));
    }

    // No page is refreshed here: the first subject comes from the main window.
    CRect rc;
    GetClientRect(&rc);
    Layout(rc.Width(), rc.Height());
    return TRUE;
}

void CInvestTabContainerDlg_Inv::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive while the dialog is still being created, before DDX_Control has attached
    // m_tab; OnInitDialog does the first layout itself.
    if (m_tab.IsWindow())
        Layout(cx, cy);
}

void CInvestTabContainerDlg_Inv::Layout(int cx, int cy)
{
    // For a 600 by 400 client area the tabs take rows 0 to 20 and each page gets 600 by 379.
    m_tab.MoveWindow(0, 0, cx, kTabHeight);
    for (const CPageEntry& entry : m_pages)
        entry.pPage->MoveWindow(0, kTabHeight, cx, cy - kTabHeight);
    Invalidate(TRUE);
}

void CInvestTabContainerDlg_Inv::SetCurrentID(long nID)
{
    // Stored before the refresh, because UpdateShow(0) carries no identifier.
    m_nCurrentID = nID;
    if (CInvestPageDlg_Inv* pPage = GetVisiblePage())
        pPage->UpdateShow(0);
}

void CInvestTabContainerDlg_Inv::On_PMTabCtrl_OnSelChange(CPMTabCtrl* pCtrl, int nNewIndex, int nOldIndex)
{
    if (pCtrl != &m_tab)
        return;
    if (auto* pOld = reinterpret_cast<CInvestPageDlg_Inv*>(m_tab.GetItemData(nOldIndex)))
        pOld->ShowWindow(SW_HIDE);
    if (auto* pNew = reinterpret_cast<CInvestPageDlg_Inv*>(m_tab.GetItemData(nNewIndex)))
    {
        pNew->ShowWindow(SW_SHOW);
        // A page always shows its subject as the store holds it when it comes into view.
        pNew->UpdateShow(0);
    }
}
