#pragma once
// Drives the module's real main window, offscreen, to the view a person asked for, the way a person
// would: the group in the tree, the row in the list, the tab, the period in the summary tree. What
// comes out is the grid of that view exactly as the window shows it; no figure is made here.

#include "app/report/ReportArgs.h"
#include "platform/String.h"

#include <memory>
#include <string>

class CChartPageDlg_Inv;
class CInvestDlg_Inv;
class CKestrelGrid;
class CWnd;

class CReportView
{
public:
    CReportView();
    ~CReportView();
    CReportView(const CReportView&) = delete;
    CReportView& operator=(const CReportView&) = delete;

    // Creates the main window on the context's open store at width × height pixels.
    bool Create(int nWidth, int nHeight);
    // Shows the view. nSubjectID: the group (list and group views) or the investment; for the chart
    // view bGroup says which. False with a one-line reason when the view cannot be reached (a period
    // outside the summary tree, say).
    bool Show(const CReportArgs& args, long nSubjectID, std::string& sError, bool bGroup = false);

    // The grid of the shown view, or null.
    CKestrelGrid* GetGrid() const { return m_pGrid; }
    // The grid as text: a line per row, header included, the fixed column 0 left out, cells joined
    // by one tab, each cell's text as shown.
    std::string GridText() const;
    // Presses the view's button with that text (打印, 导出) as a person would; false when the view
    // has no such enabled button.
    bool PressButton(const char* pszText);
    // A picture of the whole main window; false with the reason when it cannot be written.
    bool SavePicture(const std::string& sPath, CString& sError);

    // The chart page shown, or null.
    CChartPageDlg_Inv* GetChartPage() const;
    // The chart page's series as text: "月末\t市值\t投入本金" and a line per month end, an empty line,
    // then "年份\t年化收益率\t时间加权收益率" and a line per year, the texts as the page shows them.
    std::string ChartText() const;
    // The chart page's picture as 导出 writes it (SVG for a name ending in .svg); false with the reason.
    bool SaveChart(const std::string& sPath, std::string& sError);
    // The yield grid with the chart page's time-weighted yield of each year as a last column, and the
    // yield page's line since the start as the last line. Leaves the chart tab shown.
    bool YieldTextWithTwr(std::string& sText, std::string& sError);

    CInvestDlg_Inv* GetMainWnd() const { return m_pMain.get(); }

private:
    bool ShowList(long nGroupID, std::string& sError);
    bool FocusGroupRow(long nGroupID, std::string& sError);
    bool FocusInvestRow(long nInvestID, std::string& sError);
    bool ChooseTab(const char* pszText, std::string& sError);
    bool ChoosePeriod(const CReportPeriod& period, std::string& sError);
    // The visible grid of the area below the list, and the page that holds it.
    CKestrelGrid* FindPageGrid() const;

    std::unique_ptr<CWnd> m_pTop;
    std::unique_ptr<CInvestDlg_Inv> m_pMain;
    CKestrelGrid* m_pGrid = nullptr;
};
