#include "summary/SummaryPageDlg_Inv.h"

#include "frame/InvestSummaryPeriod.h"
#include "frame/ModuleContext.h"
#include "host/PubModule/KSDatePeriod.h"
#include "host/PubModule/VX.h"
#include "platform/OleDateTime.h"
#include "platform/data/Recordset.h"
#include "platform/data/StoreError.h"
#include "res/InvestResource.h"
#include "store/PageLoading.h"
#include "store/Money.h"
#include "store/DateNumber.h"
#include "store/StoreErrorReport.h"

namespace
{
constexpr int kButtonBandHeight = 44;
constexpr const char* kRule = "-----";

struct CRowLayout
{
    const char* pszLabel;
    COLORREF color;
};

constexpr CRowLayout kMonthRows[] = {
    {"月初市值", CSummaryPageDlg_Inv::kMarketValueColor},
    {"月末市值", CSummaryPageDlg_Inv::kMarketValueColor},
    {"本月投入", CSummaryPageDlg_Inv::kInOutColor},
    {"本月取现", CSummaryPageDlg_Inv::kInOutColor},
    {"净投入", CSummaryPageDlg_Inv::kInOutColor},
    {"本月获利", CSummaryPageDlg_Inv::kProfitLossColor},
    {"本月损失", CSummaryPageDlg_Inv::kProfitLossColor},
    {"净获利", CSummaryPageDlg_Inv::kProfitLossColor},
};

constexpr CRowLayout kYearRows[] = {
    {"年初市值", CSummaryPageDlg_Inv::kMarketValueColor},
    {"年末市值", CSummaryPageDlg_Inv::kMarketValueColor},
    {"年度累计投入", CSummaryPageDlg_Inv::kInOutColor},
    {"年度累计取现", CSummaryPageDlg_Inv::kInOutColor},
    {"净投入", CSummaryPageDlg_Inv::kInOutColor},
    {"月均净投入", CSummaryPageDlg_Inv::kInOutColor},
    {"年度累计获利", CSummaryPageDlg_Inv::kProfitLossColor},
    {"年度累计损失", CSummaryPageDlg_Inv::kProfitLossColor},
    {"净获利", CSummaryPageDlg_Inv::kProfitLossColor},
    {"月均净获利", CSummaryPageDlg_Inv::kProfitLossColor},
};
} // namespace

CSummaryPageDlg_Inv::CSummaryPageDlg_Inv(UINT nIDTemplate, CWnd* pParentWnd)
    : CInvestPageDlg_Inv(nIDTemplate, pParentWnd)
{
}

CSummaryPageDlg_Inv::~CSummaryPageDlg_Inv()
{
    // The window goes while the page is still whole: no tree notification reaches a half-gone page.
    DestroyWindow();
}

void CSummaryPageDlg_Inv::DoDataExchange(CDataExchange* pDX)
{
    CInvestPageDlg_Inv::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INVEST_TREE, m_tree);
    DDX_Control(pDX, IDC_INVEST_BTNROW, m_btnRow);
    DDX_Control(pDX, IDC_INVEST_GRID, m_grid);
}

BOOL CSummaryPageDlg_Inv::OnInitDialog()
{
    CInvestPageDlg_Inv::OnInitDialog();

    // The band carries no buttons; it keeps the pages of a container level with each other.
    m_btnRow.SetImageList(InvestImageList());
    m_btnRow.SetInterface(this);

    m_grid.CreateData();
    m_grid.SetAllowAdjustColWidth(true);
    m_grid.SetInterface(this);
    m_grid.SetRows(1);
    m_grid.SetCols(3);
    m_grid.SetFixRows(1);
    m_grid.SetFixCols(1);
    m_grid.SetColWidth(0, 20);
    // Wide enough for the longest label, "其它盈亏(如汇率转换)", in the fonts the grid draws with here.
    m_grid.SetColWidth(1, 140);
    m_grid.SetColWidth(2, 300);
    m_grid.SetCellValue(0, 1, "项目");
    m_grid.SetCellValue(0, 2, "内容");

    CRect rc;
    GetClientRect(&rc);
    UpdateSize(rc.Width(), rc.Height());
    return TRUE;
}

void CSummaryPageDlg_Inv::UpdateSize(int cx, int cy)
{
    m_btnRow.MoveWindow(0, 0, cx, kButtonBandHeight);
    m_tree.MoveWindow(0, kButtonBandHeight, kTreeWidth, cy - kButtonBandHeight);
    m_grid.MoveWindow(kTreeWidth + kTreeGridGap, kButtonBandHeight, cx - kTreeWidth - kTreeGridGap,
                      cy - kButtonBandHeight);
}

void CSummaryPageDlg_Inv::UpdateShow(INT_PTR)
{
    // The host's tables raise a store error when the store cannot answer; like every store error of
    // the module it is shown and ends the program, rather than leaving through the window system.
    try
    {
        RebuildTree();
    }
    catch (const CStoreError& error)
    {
        ReportStoreErrorAndExit(error);
    }
}

void CSummaryPageDlg_Inv::RebuildTree()
{
    // Read before the tree changes: clearing and rebuilding it selects nodes, and every selection
    // writes the pair back.
    long nYear = 0, nMonth = 0;
    if (IInvestSummaryPeriod* pPeriod = GetSummaryPeriod())
    {
        nYear = pPeriod->GetSummarySelectYear();
        nMonth = pPeriod->GetSummarySelectMonth();
    }

    ClearTree();

    const long nID = GetSubjectID();
    long nFirst = 0, nLast = 0;
    if (!GetSubjectDateBound(nID, nFirst, nLast))
    {
        m_grid.SetRows(m_grid.GetFixRows());
        m_grid.ReDraw();
        return;
    }

    const HTREEITEM hRoot = m_tree.InsertItem(GetSubjectName(nID));
    const long nFirstYear = DateNumberYear(nFirst);
    long nLastYear = DateNumberYear(nLast);
    // Years still without a movement up to the running one are shown, so that the current month can
    // be chosen also for a subject that has been quiet for a while.
    const long nThisYear = DateNumberYear(TodayDateNumber());
    if (nLastYear < nThisYear)
        nLastYear = nThisYear;

    for (long y = nLastYear; y >= nFirstYear; --y)
    {
        const HTREEITEM hYear = m_tree.InsertItem(CString::Formatted("%ld 年", y), hRoot);
        m_nodeInfos.push_back(
            std::make_unique<SummaryNodeInfo>(SummaryNodeInfo{SummaryNodeInfo::KindYear, y, 0}));
        m_tree.SetItemData(hYear, reinterpret_cast<DWORD_PTR>(m_nodeInfos.back().get()));
        for (long m = 1; m <= 12; ++m)
        {
            const HTREEITEM hMonth = m_tree.InsertItem(VX::NumToChinese(static_cast<int>(m)) + "月", hYear);
            m_nodeInfos.push_back(
                std::make_unique<SummaryNodeInfo>(SummaryNodeInfo{SummaryNodeInfo::KindMonth, y, m}));
            m_tree.SetItemData(hMonth, reinterpret_cast<DWORD_PTR>(m_nodeInfos.back().get()));
            if (y == nYear && m == nMonth)
                m_tree.SelectItem(hMonth);
        }
        if (nMonth == 0 && y == nYear)
            m_tree.SelectItem(hYear);
    }
    m_tree.Expand(hRoot, TVE_EXPAND);
    // A remembered period outside the subject's years (or a month outside 1..12) ends on the root,
    // which sets the remembered pair to nothing chosen.
    if (m_tree.GetSelectedItem() == nullptr)
        m_tree.SelectItem(hRoot);
}

BOOL CSummaryPageDlg_Inv::OnNotify(UINT nCtrlID, UINT nCode, long* pResult)
{
    if (nCtrlID == IDC_INVEST_TREE && nCode == TVN_SELCHANGED)
    {
        OnSelchangedTree(pResult);
        return TRUE;
    }
    return CInvestPageDlg_Inv::OnNotify(nCtrlID, nCode, pResult);
}

void CSummaryPageDlg_Inv::OnSelchangedTree(long* pResult)
{
    if (pResult)
        *pResult = 0;
    const HTREEITEM hItem = m_tree.GetSelectedItem();
    if (hItem == nullptr)
        return;
    const auto* pInfo = reinterpret_cast<const SummaryNodeInfo*>(m_tree.GetItemData(hItem));
    if (pInfo == nullptr)
    {
        SetRememberedPeriod(0, 0);
        m_grid.SetRows(1);
        m_grid.ReDraw();
        return;
    }
    const long nYear = pInfo->nYear, nMonth = pInfo->nMonth;
    const bool bYear = pInfo->nKind == SummaryNodeInfo::KindYear;
    try
    {
        if (bYear)
            ShowYearSummary(nYear);
        else
            ShowMonthSummary(nYear, nMonth);
    }
    catch (const CStoreError& error)
    {
        ReportStoreErrorAndExit(error);
    }
    SetRememberedPeriod(nYear, bYear ? 0 : nMonth);
}

void CSummaryPageDlg_Inv::OnDestroy()
{
    CInvestPageDlg_Inv::OnDestroy();
    ClearTree();
}

void CSummaryPageDlg_Inv::ClearTree()
{
    // The nodes go first: a selection change while they go finds no selected node, never a record
    // that is already released.
    m_tree.DeleteAllItems();
    m_nodeInfos.clear();
}

void CSummaryPageDlg_Inv::SetRememberedPeriod(long nYear, long nMonth)
{
    if (IInvestSummaryPeriod* pPeriod = GetSummaryPeriod())
        pPeriod->SetSummarySelectYearMonth(nYear, nMonth);
}

void CSummaryPageDlg_Inv::ShowMonthSummary(long nYear, long nMonth)
{
    const long nOpenDate =
        nMonth == 1 ? MakeDateNumber(nYear - 1, 12, 31) : LastDayOfMonthNumber(nYear, nMonth - 1);
    ShowSummary(false, KSDatePeriod(nYear, nMonth, 1, KSDatePeriod::KindMonth), nOpenDate,
                LastDayOfMonthNumber(nYear, nMonth));
}

void CSummaryPageDlg_Inv::ShowYearSummary(long nYear)
{
    ShowSummary(true, KSDatePeriod(nYear, 12, 31, KSDatePeriod::KindYear), MakeDateNumber(nYear - 1, 12, 31),
                MakeDateNumber(nYear, 12, 31));
}

void CSummaryPageDlg_Inv::ShowSummary(bool bYear, const KSDatePeriod& period, long nOpenDate, long nCloseDate)
{
    PrepareOverview(bYear);
    const COverviewTotals totals = ReadOverviewTotals(period, nOpenDate, nCloseDate);
    short nShowFormat = 0;
    CString sSign;
    ReadCurrencyShow(totals.nCurrID, nShowFormat, sSign);

    const CMoney s = CMoney::FromConverted(totals.open);
    const CMoney e = CMoney::FromConverted(totals.close);
    const CMoney i = CMoney::FromConverted(totals.first) + CMoney::FromConverted(totals.increase);
    const CMoney w = CMoney::FromConverted(totals.decrease);
    const CMoney p = CMoney::FromConverted(totals.profit);
    const CMoney l = CMoney::FromConverted(totals.loss);
    const CMoney nNetInput = i + w;
    const CMoney nNetProfit = p + l;
    // A rule where nothing moved; an amount that only rounds to 0.00 still moved.
    const bool bNoInput = totals.first + totals.increase == 0;
    const bool bNoInOut = bNoInput && totals.decrease == 0;
    const bool bNoProfitLoss = totals.profit == 0 && totals.loss == 0;
    // The monthly averages of a year divide by twelve, also for a year that is not over yet.
    auto average = [](CMoney m) { return static_cast<double>(m.Hundredths()) * (1.0 / 1200.0); };

    std::vector<CFigure> figures = {
        {s.ToUnits(), false},
        {e.ToUnits(), false},
        {i.ToUnits(), bNoInput},
        {w.ToUnits(), totals.decrease == 0},
        {nNetInput.ToUnits(), bNoInOut},
    };
    if (bYear)
        figures.push_back({average(nNetInput), bNoInOut});
    figures.push_back({p.ToUnits(), totals.profit == 0});
    figures.push_back({l.ToUnits(), totals.loss == 0});
    figures.push_back({nNetProfit.ToUnits(), bNoProfitLoss});
    if (bYear)
        figures.push_back({average(nNetProfit), bNoProfitLoss});
    FillOverview(figures, nShowFormat, sSign);

    // What the movements do not explain closes the balance of the period: opening value + net input
    // + net profit + other gains = closing value, in the figures as shown.
    const CMoney o = e - s - (nNetProfit + nNetInput);
    if (ShowsOtherGains() && !o.IsZero())
    {
        const int nRow = static_cast<int>(figures.size()) + 1;
        m_grid.SetRows(nRow + 1);
        m_grid.SetCellValue(nRow, 1, "其它盈亏(如汇率转换)");
        m_grid.SetCellValue(nRow, 2, VX::GetCurrencyShowStr(nShowFormat, sSign, o.ToUnits()));
    }
    m_grid.ReDraw();
}

void CSummaryPageDlg_Inv::PrepareOverview(bool bYear)
{
    const CRowLayout* pRows = bYear ? kYearRows : kMonthRows;
    const int nRows =
        bYear ? static_cast<int>(std::size(kYearRows)) : static_cast<int>(std::size(kMonthRows));
    // Down to the header first, so that nothing of the previous overview (an extra row, a colour)
    // survives.
    m_grid.SetRows(1);
    m_grid.SetRows(nRows + 1);
    for (int i = 0; i < nRows; ++i)
    {
        m_grid.SetCellValue(i + 1, 1, pRows[i].pszLabel);
        m_grid.SetRowNoFixBackColor(i + 1, pRows[i].color);
    }
}

void CSummaryPageDlg_Inv::FillOverview(const std::vector<CFigure>& figures, short nShowFormat,
                                       const CString& sSign)
{
    for (size_t i = 0; i < figures.size(); ++i)
    {
        const CFigure& figure = figures[i];
        m_grid.SetCellValue(static_cast<int>(i) + 1, 2,
                            figure.bRule ? CString(kRule)
                                         : VX::GetCurrencyShowStr(nShowFormat, sSign, figure.dAmount));
    }
}

void CSummaryPageDlg_Inv::ReadCurrencyShow(long nCurrID, short& nShowFormat, CString& sSign)
{
    CRecordset& rs = InvestRecordset();
    try
    {
        const CCurrencyShow show = LoadCurrencyShow(InvestConnection(), rs, nCurrID);
        nShowFormat = show.nShowFormat;
        sSign = show.sSign;
    }
    catch (const CStoreError& error)
    {
        rs.Close();
        ReportStoreErrorAndExit(error);
    }
}
