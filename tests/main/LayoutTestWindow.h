#pragma once
// A page and a container built the way the module builds its own, for the tests of the page base: a
// page of the standard kind (a button row over a grid) and a container with tabs over that page.

#include "host/KSGrid/KestrelGrid.h"
#include "host/VXCtrl/BtnRowCtrl.h"
#include "host/VXCtrl/PMTabCtrl.h"
#include "frame/ModuleContext.h"
#include "frame/WndLayoutDlg.h"
#include "res/InvestResource.h"
#include "frame/InvestPageDlg.h"
#include "frame/InvestSubjectSource.h"

// A page of the standard kind: a button row over a grid.
class CLayoutTestPage : public CInvestPageDlg_Inv
{
public:
    CLayoutTestPage() : CInvestPageDlg_Inv(IDD_CASE_DETAIL) {}

    void DoDataExchange(CDataExchange* pDX) override
    {
        CInvestPageDlg_Inv::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_INVEST_BTNROW, m_btnRow);
        DDX_Control(pDX, IDC_INVEST_GRID, m_grid);
    }
    BOOL OnInitDialog() override
    {
        CInvestPageDlg_Inv::OnInitDialog();
        if (InvestImageList())
            m_btnRow.SetImageList(InvestImageList());
        m_btnRow.AddItem("打印", 1, 3, 0x0000ff);
        m_btnRow.AddItem("导出", 2, 4, 0x0000ff);
        m_grid.CreateData();
        m_grid.SetAllowAdjustColWidth(true);
        m_grid.SetRows(4);
        m_grid.SetCols(5);
        m_grid.SetFixRows(1);
        m_grid.SetFixCols(1);
        m_grid.SetColWidth(0, 20);
        const char* const headers[] = {"", "年份", "年初金额", "年末金额", "年化收益率"};
        for (int c = 1; c < 5; ++c)
        {
            m_grid.SetCellValue(0, c, headers[c]);
            m_grid.SetColAlignment(c, KSGRID_ALIGN_RIGHT);
        }
        const char* const rows[3][4] = {{"2004", "0.00", "10,500.00", "5.00%"},
                                        {"2005", "10,500.00", "11,340.00", "8.00%"},
                                        {"2006", "11,340.00", "11,907.00*", "5.00%"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                m_grid.SetCellValue(r + 1, c + 1, rows[r][c]);
        CRect rc;
        GetClientRect(&rc);
        UpdateSize(rc.Width(), rc.Height());
        return TRUE;
    }
    void UpdateSize(int cx, int cy) override
    {
        ++m_nUpdateSize;
        LayoutButtonRowAndGrid(m_btnRow, m_grid, cx, cy);
    }
    void UpdateShow(INT_PTR) override
    {
        ++m_nUpdateShow;
        m_nShownID = GetSubjectID();
    }

    CBtnRowCtrl m_btnRow;
    CKestrelGrid m_grid;
    int m_nUpdateSize = 0;
    int m_nUpdateShow = 0;
    long m_nShownID = -2;
};

// A container of the case kind: a tab control over its page, and the identifier the page shows.
class CLayoutTestContainer : public CDialog, public IInvestSubjectSource
{
public:
    CLayoutTestContainer() : CDialog(IDD_INVEST_CASE) {}

    long GetCurrentID() const override { return m_nID; }
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_INVEST_TAB, m_tab);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_page.Create(IDD_CASE_DETAIL, this);
        m_page.ShowWindow(SW_SHOW);
        const char* const tabs[] = {" 明   细 ", " 年化收益率 ", " 月度/年度概况 "};
        for (const char* pszTab : tabs)
        {
            const int nIndex = m_tab.AddItem(pszTab);
            m_tab.ShowItemCloseButton(nIndex, FALSE);
        }
        CRect rc;
        GetClientRect(&rc);
        Layout(rc.Width(), rc.Height());
        return TRUE;
    }
    void Layout(int cx, int cy)
    {
        m_tab.MoveWindow(0, 0, cx, 21);
        m_page.MoveWindow(0, 21, cx, cy - 21);
    }
    void OnSize(UINT nType, int cx, int cy) override
    {
        CDialog::OnSize(nType, cx, cy);
        if (m_tab.IsWindow())
            Layout(cx, cy);
    }

    CPMTabCtrl m_tab;
    CLayoutTestPage m_page;
    long m_nID = -1;
};
