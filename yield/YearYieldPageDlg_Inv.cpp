#include "yield/YearYieldPageDlg_Inv.h"

#include "frame/InvestSettings.h"
#include "frame/ModuleContext.h"
#include "host/Export/ExportExcel.h"
#include "host/Print/PrintDlg_Pr.h"
#include "host/PubModule/VX.h"
#include "platform/Seam.h"
#include "platform/data/StoreError.h"
#include "res/InvestResource.h"
#include "store/NumberFormat.h"
#include "store/StoreErrorReport.h"
#include "store/YieldLoading.h"

#include <algorithm>
#include <iterator>

namespace
{
// Columns 1 to 4; column 0 is the narrow fixed column; the width keys follow the page's prefix. The
// amount columns start wider than 100 pixels: at that width the screen's font cut a seven-figure amount
// with a three-letter sign ("HK$ 1,581,521.49") short, and the end value of the last year carries the
// projection mark before such an amount besides.
constexpr CInvestPageDlg_Inv::CGridColumn kColumns[] = {
    {"年份", "GCW_Year", 70, KSGRID_ALIGN_RIGHT},
    {"年初金额", "GCW_BeginMoney", 115, KSGRID_ALIGN_RIGHT},
    {"年末金额", "GCW_EndMoney", 160, KSGRID_ALIGN_RIGHT},
    {"年化收益率", "GCW_Yield", 100, KSGRID_ALIGN_RIGHT},
};
static_assert(std::size(kColumns) == CYearYieldPageDlg_Inv::kColCount - 1);
} // namespace

CYearYieldPageDlg_Inv::CYearYieldPageDlg_Inv(UINT nIDTemplate, CWnd* pParentWnd, const CPageTexts& texts)
    : CInvestPageDlg_Inv(nIDTemplate, pParentWnd), m_texts(texts)
{
}

CYearYieldPageDlg_Inv::~CYearYieldPageDlg_Inv()
{
    // The window goes while the grid is still there to give its widths.
    DestroyWindow();
}

void CYearYieldPageDlg_Inv::DoDataExchange(CDataExchange* pDX)
{
    CInvestPageDlg_Inv::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INVEST_BTNROW, m_btnRow);
    DDX_Control(pDX, IDC_INVEST_GRID, m_grid);
}

BOOL CYearYieldPageDlg_Inv::OnInitDialog()
{
    CInvestPageDlg_Inv::OnInitDialog();

    SetupPrintExportRow(m_btnRow, *this, kBtnPrint, kBtnExport);

    SetupColumnGrid(m_grid, *this, kColumns);

    m_lineSince.Create(this, CRect(0, 0, 10, 10), IDC_INVEST_SINCE);

    CRect rc;
    GetClientRect(&rc);
    UpdateSize(rc.Width(), rc.Height());

    ApplyColumnWidths(m_grid, m_texts.pszWidthPrefix, kColumns);
    return TRUE;
}

void CYearYieldPageDlg_Inv::OnDestroy()
{
    WriteColumnWidths(m_grid, m_texts.pszWidthPrefix, kColumns);
    CInvestPageDlg_Inv::OnDestroy();
}

void CYearYieldPageDlg_Inv::UpdateSize(int cx, int cy)
{
    // The grid keeps its place above the line since the start.
    LayoutButtonRowAndGrid(m_btnRow, m_grid, cx, std::max<int>(kButtonRowHeight, cy - kSinceLineHeight));
    if (m_lineSince.IsWindow())
        m_lineSince.MoveWindow(6, std::max<int>(kButtonRowHeight, cy - kSinceLineHeight), std::max(0, cx - 6),
                               kSinceLineHeight);
}

void CYearYieldPageDlg_Inv::UpdateShow(INT_PTR)
{
    const long nID = GetSubjectID();
    m_grid.Invalidate(TRUE);
    m_grid.SetRows(m_grid.GetFixRows());
    m_lineSince.SetWindowText("");
    try
    {
        Refill(nID);
    }
    catch (const CStoreError& error)
    {
        ReportStoreErrorAndExit(error);
    }
    m_grid.ReDraw();
}

void CYearYieldPageDlg_Inv::FillRows(
    const CArray<CInvestSerial::YieldInfo*, CInvestSerial::YieldInfo*>& records,
    const std::function<CInvestSerial::YieldOutcome(int nYear)>& outcomeOf, const CYieldCurrency& currency,
    bool bClosed)
{
    const int nRows = static_cast<int>(records.GetSize()) + 1;
    m_grid.SetRows(nRows);
    for (int nRow = 1; nRow < nRows; ++nRow)
    {
        const CInvestSerial::YieldInfo& record = *records[nRow - 1];
        m_grid.SetCellValue(nRow, kColYear, CString::Formatted("%d", record.nYear));
        m_grid.SetCellValue(nRow, kColBeginMoney,
                            VX::GetCurrencyShowStr(currency.nShowFormat, currency.sSign, record.dBeginMoney));
        CString sEnd = VX::GetCurrencyShowStr(currency.nShowFormat, currency.sSign, record.dEndMoney);
        // The last year ends after the last valuation: its end value is projected, unless nothing is held.
        if (nRow == nRows - 1 && !bClosed)
            sEnd = YIELD_PROJECTED_PREFIX + sEnd;
        m_grid.SetCellValue(nRow, kColEndMoney, sEnd);
        m_grid.SetCellValue(nRow, kColYield, YieldCellText(record.dYield, outcomeOf(record.nYear)));
    }
}

CString CYearYieldPageDlg_Inv::YearYieldText(int nYear) const
{
    const CString sYear = CString::Formatted("%d", nYear);
    for (int nRow = m_grid.GetFixRows(); nRow < m_grid.GetRows(); ++nRow)
        if (m_grid.GetCellValue(nRow, kColYear) == sYear)
            return m_grid.GetCellValue(nRow, kColYield);
    return "-----";
}

void CYearYieldPageDlg_Inv::OnGridContextMenu(int, int, CPoint ptScreen)
{
    m_btnRow.TrackPopupMenu(ptScreen);
}

void CYearYieldPageDlg_Inv::On_BtnRowCtrl_OnButtonDown(CBtnRowCtrl*, int nID)
{
    if (nID == kBtnPrint)
        PrintOrExport(false);
    else if (nID == kBtnExport)
        PrintOrExport(true);
}

void CYearYieldPageDlg_Inv::PrintOrExport(bool bExport)
{
    const long nID = GetSubjectID();
    if (nID < 0)
    {
        AfxMessageBox(bExport ? m_texts.pszNoExportText : m_texts.pszNoPrintText, MB_ICONINFORMATION);
        return;
    }
    CString sName;
    try
    {
        sName = LoadTitleName(nID);
    }
    catch (const CStoreError& error)
    {
        ReportStoreErrorAndExit(error);
    }
    CString sTitle;
    sTitle.Format("（%s）年化收益率", sName.GetString());
    // The line since the start goes under the table, as the page shows it under the grid.
    const CString sSince = m_lineSince.GetWindowText();
    const char* pszBelow = sSince.IsEmpty() ? nullptr : sSince.GetString();
    if (bExport)
        CExportExcel::ExportCommon(sTitle, nullptr, false, m_grid, 0, m_grid.GetFixCols(), pszBelow);
    else
        CPrintDlg_Pr::PrintGrid(m_grid, sTitle, nullptr, this, pszBelow);
}
