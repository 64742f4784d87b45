#pragma once
// What the views tests stand their pages in: the module's context on a fixture store (connection,
// settings file, button pictures), a main window that keeps the summary period and counts the
// refreshes it is asked for, and a container that holds one page and hands it its subject.

#include "frame/InvestPageDlg.h"
#include "frame/InvestSubjectSource.h"
#include "frame/InvestSummaryPeriod.h"
#include "frame/WndLayoutDlg.h"
#include "host/PubModule/VXVariant.h"
#include "host/VXCtrl/ButtonImages.h"
#include "platform/ui/ImageList.h"
#include "res/InvestResource.h"

#include <functional>
#include <memory>

// Points the module's context at a store file and a settings file of the test; puts the previous
// context back when it goes.
class CViewsTestContext
{
public:
    CViewsTestContext(const CString& sStorePath, const CString& sSettingsPath)
        : m_sOldIni(VXGetVariant().m_strIniFile), m_pOldImages(VXGetVariant().m_pImageList),
          m_pImages(VXCreateButtonImageList())
    {
        CVXVariant& variant = VXGetVariant();
        variant.m_strIniFile = sSettingsPath;
        variant.m_pImageList = m_pImages.get();
        variant.m_connection.Open(sStorePath, {});
    }
    ~CViewsTestContext()
    {
        CVXVariant& variant = VXGetVariant();
        variant.m_recordset.Close();
        variant.m_connection.Close();
        variant.m_strIniFile = m_sOldIni;
        variant.m_pImageList = m_pOldImages;
    }
    CViewsTestContext(const CViewsTestContext&) = delete;
    CViewsTestContext& operator=(const CViewsTestContext&) = delete;

private:
    CString m_sOldIni;
    CImageList* m_pOldImages;
    std::unique_ptr<CImageList> m_pImages;
};

// Plays the main window's part: the parent of the containers, asked to refresh after a change (it
// refreshes what it was told to, as the real one refreshes its visible container), and the keeper of
// the remembered summary period.
class CViewsTestMainWnd : public CWndLayoutDlg, public IInvestSummaryPeriod
{
public:
    CViewsTestMainWnd() : CWndLayoutDlg(IDD_INVEST_MAIN) {}
    ~CViewsTestMainWnd() override { DestroyWindow(); }

    void UpdateShow() override
    {
        ++m_nUpdateShow;
        if (m_onUpdateShow)
            m_onUpdateShow();
    }
    long GetSummarySelectYear() override { return m_nYear; }
    long GetSummarySelectMonth() override { return m_nMonth; }
    void SetSummarySelectYearMonth(long nYear, long nMonth) override
    {
        m_nYear = nYear;
        m_nMonth = nMonth;
    }

    std::function<void()> m_onUpdateShow;
    int m_nUpdateShow = 0;
    long m_nYear = 0;
    long m_nMonth = 0;
};

// A container of one page: the page fills it, and the identifier it holds is the page's subject.
template <class Page> class CViewsTestContainer : public CDialog, public IInvestSubjectSource
{
public:
    CViewsTestContainer() : CDialog(IDD_INVEST_CASE) {}
    ~CViewsTestContainer() override { DestroyWindow(); }

    long GetCurrentID() const override { return m_nID; }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_page.Create(m_nPageTemplate, this);
        m_page.ShowWindow(SW_SHOW);
        CRect rc;
        GetClientRect(&rc);
        m_page.MoveWindow(rc);
        return TRUE;
    }
    void OnSize(UINT nType, int cx, int cy) override
    {
        CDialog::OnSize(nType, cx, cy);
        if (m_page.IsWindow())
            m_page.MoveWindow(0, 0, cx, cy);
    }
    void Show(long nID)
    {
        m_nID = nID;
        m_page.UpdateShow(0);
    }

    UINT m_nPageTemplate = 0;
    Page m_page;
    long m_nID = -1;
};
