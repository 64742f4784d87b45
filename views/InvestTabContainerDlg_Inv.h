#pragma once
// CInvestTabContainerDlg_Inv: what the case and the group container share. A tab control on top and
// one page per tab below it; the container holds the identifier that all its pages show (their
// subject) and refreshes only the page that is visible: when the subject changes, and when another
// tab brings another page into view. The pages are members of the derived container, which adds
// them in tab order when it is constructed.

#include "frame/InvestPageDlg.h"
#include "frame/InvestSubjectSource.h"
#include "host/VXCtrl/IPMTabCtrl.h"
#include "host/VXCtrl/PMTabCtrl.h"
#include "platform/String.h"
#include "platform/ui/Dialog.h"

#include <vector>

class CInvestTabContainerDlg_Inv : public CDialog, public IPMTabCtrl, public IInvestSubjectSource
{
public:
    static constexpr int kTabHeight = 21;

    ~CInvestTabContainerDlg_Inv() override;

    // The identifier the pages show; -1 for none.
    long GetCurrentID() const override { return m_nCurrentID; }

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CInvestPageDlg_Inv* GetPage(int nIndex) const;
    // The page of the selected tab, or null when no tab is selected.
    CInvestPageDlg_Inv* GetVisiblePage() const;
    CPMTabCtrl& GetTabCtrl() { return m_tab; }

    void On_PMTabCtrl_OnSelChange(CPMTabCtrl* pCtrl, int nNewIndex, int nOldIndex) override;

protected:
    CInvestTabContainerDlg_Inv(UINT nIDTemplate, CWnd* pParentWnd);

    // Adds a page (a member of the derived container, created with the container's window from its
    // template) under the tab text.
    void AddPage(const char* pszTabText, CInvestPageDlg_Inv& page, UINT nPageTemplate);
    // A new subject: the visible page shows it at once, the others when they come into view.
    void SetCurrentID(long nID);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy) override;
    // Tabs over the top 21 pixels, every page below them.
    void Layout(int cx, int cy);

private:
    struct CPageEntry
    {
        CString sTabText;
        CInvestPageDlg_Inv* pPage;
        UINT nTemplate;
    };

    CPMTabCtrl m_tab;
    std::vector<CPageEntry> m_pages;
    long m_nCurrentID = -1;
};
