/*
 * Shows one investment's or group's figures as charts, a table of years and a closing line.
 * UpdateShow has the derived class load m_data from the store, and ShowData then draws everything
 * from m_data without reading the store again. The derived classes supply the loader, the name for
 * the title and the texts, whose bShares flag decides whether the make-up chart takes part in
 * layout and drawing. Printing and export take a picture of the window as it stands, so they show
 * the last loaded figures.
 */
#include "yield/ChartPageDlg_Inv.h"

#include "frame/InvestSettings.h"
#include "frame/ModuleContext.h"
#include "host/Chart/WindowPicture.h"
#include "host/PubModule/VX.h"
#include "platform/Seam.h"
#include "platform/data/StoreError.h"
#include "res/InvestResource.h"
#include "store/NumberFormat.h"
#include "store/StoreErrorReport.h"

#include <algorithm>
#include <iterator>

namespace
{
// The table's columns; their width keys follow the page's prefix.
constexpr CInvestPageDlg_Inv::CGridColumn kColumns[] = {
    {"年份", "GCW_Year", 60, KSGRID_ALIGN_RIGHT},
    {"年化收益率", "GCW_Yield", 90, KSGRID_ALIGN_RIGHT},
    {"时间加权收益率", "GCW_Twr", 100, KSGRID_ALIGN_RIGHT},
    {"说明", "GCW_Hint", 200, KSGRID_ALIGN_LEFT},
};
// The grid has one column more than this table describes. The check stops the build when a column
// is added to the enum or to the table alone.
static_assert(std::size(kColumns) == CChartPageDlg_Inv::kColCount - 1);

using Outcome = CInvestSerial::YieldOutcome;

CString Money(const CYieldCurrency& currency, double dValue)
{
    return VX::GetCurrencyShowStr(currency.nShowFormat, currency.sSign, dValue);
}
} // namespace

CChartPageDlg_Inv::CChartPageDlg_Inv(UINT nIDTemplate, CWnd* pParentWnd, const CPageTexts& texts)
    : CInvestPageDlg_Inv(nIDTemplate, pParentWnd), m_texts(texts)
{
}

CChartPageDlg_Inv::~CChartPageDlg_Inv()
{
    // OnDestroy reads m_grid and m_texts, so the window has to go while these members still exist.
    DestroyWindow();
}

void CChartPageDlg_Inv::DoDataExchange(CDataExchange* pDX)
{
    CInvestPageDlg_Inv::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INVEST_BTNROW, m_btnRow);
    DDX_Control(pDX, IDC_INVEST_GRID, m_grid);
}

BOOL CChartPageDlg_Inv::OnInitDialog()
{
    CInvestPageDlg_Inv::OnInitDialog();

    SetupPrintExportRow(m_btnRow, *this, kBtnPrint, kBtnExport);

    // A placeholder size; UpdateSize below gives the controls their real places.
    const CRect rcNone(0, 0, 10, 10);
    m_chartValue.Create(this, rcNone, IDC_INVEST_CHART_VALUE);
    m_chartYears.Create(this, rcNone, IDC_INVEST_CHART_YEARS);
    m_chartShares.Create(this, rcNone, IDC_INVEST_CHART_SHARES,
                         m_texts.bShares ? WS_CHILD | WS_VISIBLE : WS_CHILD);
    // An investment's page has no make-up: hidden for good, or it would be shown with the page, a
    // sliver over the buttons where it was made.
    if (!m_texts.bShares)
        m_chartShares.ShowWindow(SW_HIDE);
    m_lineSince.Create(this, rcNone, IDC_INVEST_SINCE);
    // A right click on a chart opens the same menu as one on the grid, see OnGridContextMenu.
    for (CChartCtrl* pChart : {&m_chartValue, &m_chartYears, &m_chartShares})
        pChart->SetContextMenuHandler([this](const CPoint& pt) { m_btnRow.TrackPopupMenu(pt); });

    SetupColumnGrid(m_grid, *this, kColumns);

    CRect rc;
    GetClientRect(&rc);
    UpdateSize(rc.Width(), rc.Height());
    ApplyColumnWidths(m_grid, m_texts.pszWidthPrefix, kColumns);
    // Nothing has been loaded yet, so bHasSubject is false and the page starts with its empty
    // texts.
    ShowData();
    return TRUE;
}

void CChartPageDlg_Inv::OnDestroy()
{
    // A parent gets WM_DESTROY before its child windows are destroyed, so the grid can still be
    // asked for its widths here.
    WriteColumnWidths(m_grid, m_texts.pszWidthPrefix, kColumns);
    CInvestPageDlg_Inv::OnDestroy();
}

void CChartPageDlg_Inv::UpdateSize(int cx, int cy)
{
    // The value over the top half; below it the yearly bars, the table and (for a group) the make-up;
    // the line since the start at the bottom.
    m_btnRow.MoveWindow(0, 0, cx, kButtonRowHeight);
    const int nTop = kButtonRowHeight;
    // Held at nTop or below it, so that a very low window gives the charts a height of zero and
    // not a negative one.
    const int nBottom = std::max<int>(nTop, cy - kSinceLineHeight);
    m_lineSince.MoveWindow(6, nBottom, std::max(0, cx - 6), cy - nBottom);
    // Low on room (the list above takes the window's upper part): the charts stand side by side, each
    // of the full height, so that their axes keep their labels.
    if (nBottom - nTop < kTwoRowsHeight)
    {
        const int nHeight = nBottom - nTop;
        // At 1,000 pixels an investment gets 380 for the value, 320 for the bars and 300 for the
        // table; a group gets 300, 250, 250 and 200 for the make-up. The last control takes what
        // is left, so rounding leaves no gap at the right edge.
        const int nValue = cx * (m_texts.bShares ? 30 : 38) / 100;
        const int nBars = cx * (m_texts.bShares ? 25 : 32) / 100;
        const int nTable = m_texts.bShares ? cx * 25 / 100 : cx - nValue - nBars;
        m_chartValue.MoveWindow(0, nTop, nValue, nHeight);
        m_chartYears.MoveWindow(nValue, nTop, nBars, nHeight);
        m_grid.MoveWindow(nValue + nBars, nTop, nTable, nHeight);
        if (m_texts.bShares)
            m_chartShares.MoveWindow(nValue + nBars + nTable, nTop, cx - nValue - nBars - nTable, nHeight);
        return;
    }
    // The upper chart gets 11/20 of the height: of 400 pixels, 220 go to the value and 180 to the
    // row below.
    const int nSplit = nTop + (nBottom - nTop) * 11 / 20;
    m_chartValue.MoveWindow(0, nTop, cx, nSplit - nTop);
    const int nLow = nBottom - nSplit;
    if (m_texts.bShares)
    {
        // The table wide enough at 1,400 pixels for its columns with the hint beside a year.
        const int nBars = cx * 2 / 5;
        // At 1,400 pixels the bars take 560, the table 490 and the make-up the remaining 350.
        const int nTable = cx * 7 / 20;
        m_chartYears.MoveWindow(0, nSplit, nBars, nLow);
        m_grid.MoveWindow(nBars, nSplit, nTable, nLow);
        m_chartShares.MoveWindow(nBars + nTable, nSplit, cx - nBars - nTable, nLow);
    }
    else
    {
        const int nBars = cx * 11 / 20;
        m_chartYears.MoveWindow(0, nSplit, nBars, nLow);
        m_grid.MoveWindow(nBars, nSplit, cx - nBars, nLow);
    }
}

void CChartPageDlg_Inv::UpdateShow(INT_PTR)
{
    const long nID = GetSubjectID();
    try
    {
        // Both loaders reset the data first, so nothing of the previous subject remains when the
        // new one has nothing to show.
        LoadData(nID, m_data);
    }
    catch (const CStoreError& error)
    {
        ReportStoreErrorAndExit(error);
    }
    ShowData();
}

void CChartPageDlg_Inv::ShowData()
{
    const CYieldCurrency& currency = m_data.currency;
    if (!m_data.bHasSubject)
    {
        m_chartValue.ShowEmpty("市值与投入本金", "没有可显示的投资");
        m_chartYears.ShowEmpty("年化收益率", "");
        m_chartShares.ShowEmpty("构成", "");
        // Leaves just the fixed heading rows, which removes the years of the subject shown before.
        m_grid.SetRows(m_grid.GetFixRows());
        m_grid.ReDraw();
        m_lineSince.SetWindowText("");
        return;
    }

    std::vector<CChartLinePoint> points;
    for (const CChartMonth& m : m_data.months)
        points.push_back({m.nDate, m.dValue, m.dInput, Money(currency, m.dValue), Money(currency, m.dInput)});
    m_chartValue.ShowValueLines("市值与投入本金", points, currency.sSign, "市值", "投入本金");

    std::vector<CChartBar> bars;
    for (const CChartYear& y : m_data.years)
    {
        CChartBar bar;
        bar.sLabel.Format("%d", y.nYear);
        // The yield counts as a number only when the outcome is Solved; otherwise YieldCellText
        // supplies the text to show in its place.
        bar.bHasValue = y.outcome == Outcome::Solved;
        bar.dValue = y.dYield;
        bar.bProjected = y.bProjected;
        bar.sValueText = YieldCellText(y.dYield, y.outcome);
        // A year without a figure keeps its label, with the reason under it.
        if (!bar.bHasValue)
            bar.sLabel += "<br>" + bar.sValueText;
        else if (y.bProjected)
            bar.sLabel += "<br>[预计]";
        // Judged apart from the first bar: a year may have one of the two yields without the
        // other.
        bar.bHasSecond = y.twrOutcome == Outcome::Solved;
        bar.dSecond = y.dTwr;
        bar.sSecondText = YieldCellText(y.dTwr, y.twrOutcome);
        bars.push_back(bar);
    }
    m_chartYears.ShowYearBars("年化收益率与时间加权收益率", bars, "年化收益率", "时间加权收益率");

    if (m_texts.bShares)
    {
        double dSum = 0.0;
        for (const CChartShareRow& s : m_data.shares)
            dSum += s.dValue;
        std::vector<CChartShare> shares;
        // Guards the division below. Parts of 300 and 100 give fractions of 0.75 and 0.25; with a
        // sum of zero the list stays empty and the chart says that there is no value today.
        if (dSum > 0.0)
            for (const CChartShareRow& s : m_data.shares)
                shares.push_back({s.sName, s.dValue, Money(currency, s.dValue), s.dValue / dSum});
        if (shares.empty())
            m_chartShares.ShowEmpty("构成（今日市值）", "今日没有市值");
        else
            m_chartShares.ShowShares("构成（今日市值）", shares);
    }

    // One heading row, one row for each year and one for the time since the start: five years make
    // seven rows, with the years in rows 1 to 5 and the last line in row 6.
    const int nRows = static_cast<int>(m_data.years.size()) + 2;
    m_grid.SetRows(nRows);
    for (std::size_t i = 0; i < m_data.years.size(); ++i)
    {
        const CChartYear& y = m_data.years[i];
        const int nRow = static_cast<int>(i) + 1;
        m_grid.SetCellValue(nRow, kColYear, CString::Formatted("%d", y.nYear));
        // The prefix depends on bProjected alone, so it also stands before the text of a year
        // without a yield. The bar labels above differ: they mark a projected year only when it
        // has a figure.
        m_grid.SetCellValue(nRow, kColYield,
                            (y.bProjected ? CString(YIELD_PROJECTED_PREFIX) : CString()) +
                                YieldCellText(y.dYield, y.outcome));
        m_grid.SetCellValue(nRow, kColTwr, YieldCellText(y.dTwr, y.twrOutcome));
        // Yields are fractions here: 0.12 against 0.105 differ by more than 0.01 and bring the
        // hint, 0.12 against 0.115 do not.
        m_grid.SetCellValue(nRow, kColHint, FlowTimingMatters(y) ? kFlowTimingHint : "");
    }
    const int nSince = nRows - 1;
    const CSinceStartFigures& since = m_data.since;
    m_grid.SetCellValue(nSince, kColYear, "成立以来");
    m_grid.SetCellValue(nSince, kColYield, YieldCellText(since.dYield, since.yieldOutcome));
    m_grid.SetCellValue(nSince, kColTwr, YieldCellText(m_data.twrSince.dYield, m_data.twrSince.outcome));
    // Dressed as a year so that the same test serves the last row. Year 0 and the false flag are
    // fillers that FlowTimingMatters does not read.
    const CChartYear sinceAsYear{0,     since.dYield,           since.yieldOutcome,
                                 false, m_data.twrSince.dYield, m_data.twrSince.outcome};
    m_grid.SetCellValue(nSince, kColHint, FlowTimingMatters(sinceAsYear) ? kFlowTimingHint : "");
    m_grid.ReDraw();
    m_lineSince.SetWindowText(SinceStartText(since, currency));
}

void CChartPageDlg_Inv::On_BtnRowCtrl_OnButtonDown(CBtnRowCtrl*, int nID)
{
    if (nID == kBtnPrint)
        PrintOrExport(false);
    else if (nID == kBtnExport)
        PrintOrExport(true);
}

void CChartPageDlg_Inv::OnGridContextMenu(int, int, CPoint ptScreen)
{
    m_btnRow.TrackPopupMenu(ptScreen);
}

CString CChartPageDlg_Inv::LoadTitle()
{
    CString sTitle;
    // The temporary returned by LoadTitleName lives until the end of this statement, so its
    // character pointer stays valid throughout Format.
    sTitle.Format("（%s）图表", LoadTitleName(GetSubjectID()).GetString());
    return sTitle;
}

void CChartPageDlg_Inv::PrintOrExport(bool bExport)
{
    // With no subject (-1) there is no name to load for the title, so the user is asked to select
    // one first.
    if (GetSubjectID() < 0)
    {
        AfxMessageBox(bExport ? m_texts.pszNoExportText : m_texts.pszNoPrintText, MB_ICONINFORMATION);
        return;
    }
    CString sTitle;
    try
    {
        sTitle = LoadTitle();
    }
    catch (const CStoreError& error)
    {
        ReportStoreErrorAndExit(error);
    }
    if (bExport)
        CWindowPicture::Export(*this, kButtonRowHeight, sTitle);
    else
        CWindowPicture::Print(*this, kButtonRowHeight, sTitle, this);
}

// The closing false is bShares: a single investment has no parts, and LoadCaseChartData leaves the
// shares empty.
CCaseChartDlg_Inv::CCaseChartDlg_Inv(CWnd* pParentWnd)
    : CChartPageDlg_Inv(IDD_CASE_CHART, pParentWnd,
                        {"Invest_CaseChart_", "请在上表中选择需要打印图表的投资。",
                         "请在上表中选择需要导出图表的投资。", false})
{
}

void CCaseChartDlg_Inv::LoadData(long nID, CChartData& data)
{
    LoadCaseChartData(nID, data);
}

CString CCaseChartDlg_Inv::LoadTitleName(long nID)
{
    return LoadInvestYieldName(InvestConnection(), InvestRecordset(), nID);
}

// The closing true is bShares: the make-up chart gets its place in UpdateSize and its parts from
// LoadGroupChartData.
CGroupChartDlg_Inv::CGroupChartDlg_Inv(CWnd* pParentWnd)
    : CChartPageDlg_Inv(IDD_GROUP_CHART, pParentWnd,
                        {"Invest_GroupChart_", "请在上表中选择需要打印图表的投资分组。",
                         "请在上表中选择需要导出图表的投资分组。", true})
{
}

void CGroupChartDlg_Inv::LoadData(long nID, CChartData& data)
{
    LoadGroupChartData(nID, data);
}

CString CGroupChartDlg_Inv::LoadTitleName(long nID)
{
    return LoadGroupYieldName(InvestConnection(), InvestRecordset(), nID);
}
