#pragma once
// CChartPageDlg_Inv: the chart page of both containers, after the pages of the tables. For the subject
// the container holds: its value at every month end against the money put in, its yearly yields as bars
// with the time-weighted yield beside each, and for a group its make-up today; under the charts a table
// of the yearly yields, money- and time-weighted, with the line since the start. "打印" prints the
// charts and the table on one page, "导出" saves them as a PNG or SVG picture.

#include "frame/InvestPageDlg.h"
#include "host/Chart/ChartCtrl.h"
#include "host/KSGrid/IKestrelGrid.h"
#include "host/KSGrid/KestrelGrid.h"
#include "host/VXCtrl/BtnRowCtrl.h"
#include "host/VXCtrl/IBtnRowCtrl.h"
#include "platform/String.h"
#include "platform/ui/Static.h"
#include "yield/ChartData.h"

class CChartPageDlg_Inv : public CInvestPageDlg_Inv, public IBtnRowCtrl, public IKestrelGrid
{
public:
    enum : int
    {
        kBtnPrint = 1,
        kBtnExport = 2,
    };
    // The table's columns.
    enum : int
    {
        kColYear = 1,
        kColYield = 2,
        kColTwr = 3,
        kColHint = 4,
        kColCount = 5,
    };
    // Below this height the charts stand in one row instead of two.
    static constexpr int kTwoRowsHeight = 480;

    ~CChartPageDlg_Inv() override;

    void UpdateShow(INT_PTR nUnused = 0) override;
    void UpdateSize(int cx, int cy) override;
    void On_BtnRowCtrl_OnButtonDown(CBtnRowCtrl* pCtrl, int nID) override;
    // A right click on the table or a chart offers the page's commands.
    void OnGridContextMenu(int nCtrlID, int nRow, CPoint ptScreen) override;

    // What the last refresh showed.
    const CChartData& GetData() const { return m_data; }
    CChartCtrl& GetValueChart() { return m_chartValue; }
    CChartCtrl& GetYearChart() { return m_chartYears; }
    CChartCtrl& GetShareChart() { return m_chartShares; }
    CKestrelGrid& GetGrid() { return m_grid; }
    CBtnRowCtrl& GetButtonRow() { return m_btnRow; }
    CString GetSinceText() const { return m_lineSince.GetWindowText(); }
    // The title of a print or an export: "（招商银行）图表"; store errors are raised.
    CString LoadTitle();

protected:
    struct CPageTexts
    {
        const char* pszWidthPrefix;
        const char* pszNoPrintText;
        const char* pszNoExportText;
        bool bShares; // a group's page: the make-up chart
    };
    CChartPageDlg_Inv(UINT nIDTemplate, CWnd* pParentWnd, const CPageTexts& texts);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnDestroy() override;

    // Fills m_data for the subject; store errors are raised.
    virtual void LoadData(long nID, CChartData& data) = 0;
    virtual CString LoadTitleName(long nID) = 0;

private:
    void ShowData();
    void PrintOrExport(bool bExport);

    CPageTexts m_texts;
    CBtnRowCtrl m_btnRow;
    CKestrelGrid m_grid;
    CChartCtrl m_chartValue;
    CChartCtrl m_chartYears;
    CChartCtrl m_chartShares;
    CStatic m_lineSince;
    CChartData m_data;
};

// The chart page of one investment, in its own currency.
class CCaseChartDlg_Inv : public CChartPageDlg_Inv
{
public:
    explicit CCaseChartDlg_Inv(CWnd* pParentWnd = nullptr);

protected:
    void LoadData(long nID, CChartData& data) override;
    CString LoadTitleName(long nID) override;
};

// The chart page of a group with every group below it, in the main currency.
class CGroupChartDlg_Inv : public CChartPageDlg_Inv
{
public:
    explicit CGroupChartDlg_Inv(CWnd* pParentWnd = nullptr);

protected:
    void LoadData(long nID, CChartData& data) override;
    CString LoadTitleName(long nID) override;
};
