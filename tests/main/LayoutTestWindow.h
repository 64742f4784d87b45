#pragma once
// A window built the way the main window builds itself, for the layout tests: group tree, button row
// and investment list bound to the main template's controls, a case container with tabs over a page,
// the main window's layout tree, and its remembered values read at initialisation and written at
// destruction.

#include "host/KSGrid/KestrelGrid.h"
#include "host/VXCtrl/BtnRowCtrl.h"
#include "host/VXCtrl/PMTabCtrl.h"
#include "main/InvestMainLayout.h"
#include "frame/ModuleContext.h"
#include "frame/OutputWndLayout.h"
#include "frame/SplitWndLayout.h"
#include "frame/StackWndLayout.h"
#include "frame/WndLayoutDlg.h"
#include "platform/ui/TreeCtrl.h"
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

// Container: the stand-in above, or a real container of the module (what the screenshot shows).
template <class Container> class CLayoutTestDlgT : public CWndLayoutDlg
{
public:
    CLayoutTestDlgT() : CWndLayoutDlg(IDD_INVEST_MAIN) {}
    // Destroyed while the whole object is there, so that its values are written.
    ~CLayoutTestDlgT() override { DestroyWindow(); }

    void DoDataExchange(CDataExchange* pDX) override
    {
        CWndLayoutDlg::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_INVEST_TREE, m_tree);
        DDX_Control(pDX, IDC_INVEST_BTNROW, m_btnRow);
        DDX_Control(pDX, IDC_INVEST_GRID, m_list);
    }
    BOOL OnInitDialog() override
    {
        CWndLayoutDlg::OnInitDialog();
        if (InvestImageList())
            m_btnRow.SetImageList(InvestImageList());
        m_btnRow.AddItem("新投资", 1, 0, 0);
        m_btnRow.AddItem("修改", 2, 1, 0x0000ff);
        m_btnRow.AddItem("删除", 3, 2, 0xffffff);
        m_btnRow.AddSeparator();
        m_btnRow.AddItem("打印", 8, 3, 0x0000ff);
        m_btnRow.AddItem("导出", 9, 4, 0x0000ff);

        const HTREEITEM hRoot = m_tree.InsertItem("我的投资");
        m_tree.InsertItem("股票", hRoot);
        m_tree.InsertItem("基金", hRoot);
        m_tree.InsertItem("债券", hRoot);
        m_tree.Expand(hRoot, TVE_EXPAND);
        m_tree.SelectItem(hRoot);

        m_list.CreateData();
        m_list.SetSingleSelect(true);
        m_list.SetAllowAdjustColWidth(true);
        m_list.SetRows(5);
        m_list.SetCols(5);
        m_list.SetFixRows(1);
        m_list.SetFixCols(1);
        m_list.SetColWidth(0, 20);
        const char* const headers[] = {"", "名    称", "当前市值", "首笔投资日期", "首笔投资金额"};
        for (int c = 1; c < 5; ++c)
            m_list.SetCellValue(0, c, headers[c]);
        m_list.SetColAlignment(2, KSGRID_ALIGN_RIGHT);
        m_list.SetColAlignment(4, KSGRID_ALIGN_RIGHT);
        const char* const rows[3][4] = {{"招商银行", "12,480.00", "2004-03-15", "10,000.00"},
                                        {"华夏成长", "8,215.30", "2005-07-01", "8,000.00"},
                                        {"国债 0501", "20,600.00", "2005-01-10", "20,000.00"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                m_list.SetCellValue(r + 1, c + 1, rows[r][c]);
        m_list.SetRowHeight(4, 2);
        m_list.SetFocusRow(1);

        m_case.Create(IDD_INVEST_CASE, this);
        m_case.ShowWindow(SW_SHOW);

        m_layout.Build(m_layoutMgr);
        m_layout.AppIni(&m_list);
        return TRUE;
    }
    void OnDestroy() override
    {
        m_layout.WriteParam(&m_list);
        CWndLayoutDlg::OnDestroy();
    }
    void UpdateSize(int cx, int cy) override
    {
        ++m_nUpdateSize;
        m_layoutMgr.Resize(cx, cy);
    }
    void UpdateShow() override { ++m_nUpdateShow; }
    // Where the main window puts its children for each leaf.
    void OnUpdateLayout(COutputWndLayout* pLayout, const CRect& rc) override
    {
        switch (pLayout->GetID())
        {
        case CInvestMainLayout::kLeafTree:
            m_tree.MoveWindow(rc.left + 1, rc.top + 1, rc.Width() - 1, rc.Height() - 2);
            break;
        case CInvestMainLayout::kLeafList:
            m_btnRow.MoveWindow(rc.left, rc.top, rc.Width(), 44 - rc.top);
            m_list.MoveWindow(rc.left, 44, rc.Width(), rc.bottom - 44);
            break;
        case CInvestMainLayout::kLeafDetail:
            m_case.MoveWindow(rc);
            break;
        }
        Invalidate(TRUE);
    }

    CTreeCtrl m_tree;
    CBtnRowCtrl m_btnRow;
    CKestrelGrid m_list;
    Container m_case;
    CInvestMainLayout m_layout;
    int m_nUpdateSize = 0;
    int m_nUpdateShow = 0;
};

using CLayoutTestDlg = CLayoutTestDlgT<CLayoutTestContainer>;
