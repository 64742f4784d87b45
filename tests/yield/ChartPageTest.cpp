// The chart pages in the real main window, on stores written through the host's tables: every series
// holds what the other pages show (the overviews' year-end values, the list's market value, the yield
// pages' yearly figures, the list's group totals), the line since the start against an XIRR written
// here, the hint where the timing of money changed the yield, and a holding sold whole.

#include "tests/main/MainWndFixture.h"

#include "app/common/StoreTool.h"
#include "host/Database/AccountTable.h"
#include "store/DateNumber.h"
#include "store/Money.h"
#include "store/NumberFormat.h"
#include "tests/summary/SummaryTestWindow.h"
#include "views/InvestCaseDlg_Inv.h"
#include "views/InvestGroupDlg_Inv.h"

#include <QTabBar>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The figure in a cell such as "¥1,234.56", "HK$ 1,234.56" or "1,234.56", as a number of hundredths.
long long Hundredths(const std::string& text)
{
    std::string digits;
    bool bNegative = false;
    for (char c : text)
    {
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c == '-')
            bNegative = true;
    }
    const long long n = digits.empty() ? 0 : std::atoll(digits.c_str());
    return bNegative ? -n : n;
}

long long Cents(double d)
{
    return std::llround(d * 100.0);
}

class ChartPageTest : public MainWndTest
{
protected:
    long AddAccount(const char* pszName)
    {
        long id = -1;
        CAccountTable t(Conn());
        EXPECT_TRUE(t.Add(pszName, id)) << t.GetError().str();
        return id;
    }
    void ChooseCaseTab(int nTab) { Dlg().m_dlgCase.GetTabCtrl().GetTabBar()->setCurrentIndex(nTab); }
    void ChooseGroupTab(int nTab) { Dlg().m_dlgGroup.GetTabCtrl().GetTabBar()->setCurrentIndex(nTab); }

    // The yield page's rows as year → yield text, for the subject in view.
    std::vector<std::pair<std::string, std::string>> YieldCells(CKestrelGrid& grid)
    {
        std::vector<std::pair<std::string, std::string>> cells;
        for (int r = 1; r < grid.GetRows(); ++r)
            cells.emplace_back(grid.GetCellValue(r, 1).str(), grid.GetCellValue(r, 4).str());
        return cells;
    }

    // Every series of a chart page against the page it comes from: the yearly bars and the yield page,
    // the month ends of each year end and the year overview's 年末市值, the last point and the list.
    template <class Container>
    void ExpectSeriesOfTheOtherPages(Container& container, CChartPageDlg_Inv& chart, CKestrelGrid& yieldGrid,
                                     CWnd& summaryPage, const std::string& sListValue, int nListCut)
    {
        // A copy: choosing the chart tab again below refreshes the page's own.
        const CChartData data = chart.GetData();
        ASSERT_TRUE(data.bHasSubject);
        const auto yields = YieldCells(yieldGrid);
        ASSERT_EQ(data.years.size(), yields.size());
        const std::vector<CChartBar>& bars = chart.GetYearChart().GetBars();
        ASSERT_EQ(bars.size(), yields.size());
        const std::vector<double> gains = chart.GetYearChart().GetDrawnBarValues(0);
        const std::vector<double> losses = chart.GetYearChart().GetDrawnBarValues(1);
        const std::vector<double> projected = chart.GetYearChart().GetDrawnBarValues(2);
        for (std::size_t i = 0; i < yields.size(); ++i)
        {
            SCOPED_TRACE(yields[i].first);
            EXPECT_EQ(std::to_string(data.years[i].nYear), yields[i].first);
            EXPECT_EQ(YieldCellText(data.years[i].dYield, data.years[i].outcome).str(), yields[i].second);
            // A bar only where the page shows a figure, of that figure, in one of the three sets.
            const double dDrawn = gains[i] + losses[i] + projected[i];
            if (data.years[i].outcome == CInvestSerial::YieldOutcome::Solved)
                EXPECT_NEAR(dDrawn, data.years[i].dYield * 100.0, 1e-9);
            else
                EXPECT_EQ(dDrawn, 0.0);
            // Hatched exactly where the yield page marks its end value as projected.
            const bool bMarked =
                yieldGrid.GetCellValue(static_cast<int>(i) + 1, 3).str().rfind(YIELD_PROJECTED_PREFIX, 0) ==
                0;
            EXPECT_EQ(data.years[i].bProjected, bMarked);
            EXPECT_EQ(projected[i] != 0.0, bMarked && dDrawn != 0.0);
        }

        // The value line is drawn from the month ends.
        const auto drawn = chart.GetValueChart().GetDrawnPoints(1);
        ASSERT_EQ(drawn.size(), data.months.size());
        for (std::size_t i = 0; i < drawn.size(); ++i)
            EXPECT_EQ(drawn[i].second, data.months[i].dValue);

        // Each year end against the year overview, as the chart's tooltip shows it.
        const std::vector<CChartLinePoint> points = chart.GetValueChart().GetLinePoints();
        ASSERT_EQ(points.size(), data.months.size());
        int nChecked = 0;
        for (std::size_t i = 0; i < data.months.size(); ++i)
        {
            const CChartMonth& m = data.months[i];
            if (m.nDate % 10000 != 1231)
                continue;
            const long nYear = m.nDate / 10000;
            Dlg().SetSummarySelectYearMonth(nYear, 0);
            container.GetTabCtrl().GetTabBar()->setCurrentIndex(Container::kTabSummary);
            CKestrelGrid& summary = SummaryGrid(summaryPage);
            ASSERT_GE(summary.GetRows(), 3) << nYear;
            ASSERT_EQ(summary.GetCellValue(2, 1).str(), "年末市值");
            EXPECT_EQ(summary.GetCellValue(2, 2).str(), points[i].sValueText.str()) << nYear;
            // Back to the chart, so that the next period comes with the next choice of the tab.
            container.GetTabCtrl().GetTabBar()->setCurrentIndex(Container::kTabChart);
            ++nChecked;
        }
        EXPECT_GT(nChecked, 0);
        container.GetTabCtrl().GetTabBar()->setCurrentIndex(Container::kTabChart);
        ASSERT_FALSE(data.months.empty());
        EXPECT_EQ(data.months.back().nDate, TodayDateNumber());
        // An investment's market value in the list is the tooltip's text; a group's total is the figure
        // alone, cut at the cent, not rounded.
        if (nListCut == 0)
            EXPECT_EQ(points.back().sValueText.str(), sListValue);
        else
            EXPECT_LE(std::llabs(Cents(data.months.back().dValue) - Hundredths(sListValue)), nListCut);
    }
};

TEST_F(ChartPageTest, EverySeriesOfTheDemoIsWhatTheOtherPagesShow)
{
    COleDateTime::SetCurrentTimeOverride(COleDateTime(2026, 6, 30, 10, 0, 0));
    CStoreTool::FillDemo(Conn());
    Open();

    // The root group: its total row.
    const int nTotal = List().GetRows() - 1;
    ASSERT_EQ(List().GetCellValue(nTotal, 1).str(), "合 计");
    const std::string sTotal = List().GetCellValue(nTotal, 2).str();
    Dlg().SelectGroup(m_nRoot);
    ChooseGroupTab(CInvestGroupDlg_Inv::kTabChart);
    CInvestGroupDlg_Inv& group = Dlg().m_dlgGroup;
    CGroupChartDlg_Inv& groupChart = group.GetChartPage();
    ChooseGroupTab(CInvestGroupDlg_Inv::kTabYield);
    ChooseGroupTab(CInvestGroupDlg_Inv::kTabChart);
    ExpectSeriesOfTheOtherPages(group, groupChart, group.GetYieldPage().GetGrid(), group.GetSummaryPage(),
                                sTotal, 1);

    // The month ends, read in one pass, are the host's market value on each of their dates.
    {
        CInvGroupTable groups(Conn());
        for (const CChartMonth& m : groupChart.GetData().months)
            ASSERT_EQ(Cents(m.dValue),
                      CMoney::FromConverted(groups.GetGroupConvertedValue(m_nRoot, m.nDate)).Hundredths())
                << m.nDate;
    }

    // The make-up: one part per row of the list, each investment counted once, so that the parts add up
    // to the list's total (which shows its figure cut, not rounded, at the cent) and to 100 %; a part
    // is at most its row's group total.
    const std::vector<CChartShare>& shares = groupChart.GetShareChart().GetShares();
    ASSERT_FALSE(shares.empty());
    double dShares = 0.0;
    double dSum = 0.0;
    for (const CChartShare& share : shares)
    {
        dShares += share.dShare;
        dSum += share.dValue;
        const int nRow = RowNamed(share.sName.GetString());
        ASSERT_GE(nRow, 0) << share.sName.str();
        EXPECT_LE(Cents(share.dValue), Hundredths(List().GetCellValue(nRow, 2).str()) + 1)
            << share.sName.str();
    }
    EXPECT_NEAR(dShares, 1.0, 1e-12);
    EXPECT_LE(std::llabs(Cents(dSum) - Hundredths(sTotal)), 1);
    EXPECT_EQ(groupChart.GetShareChart().GetDrawnSliceValues().size(), shares.size());

    // Every investment, each in the first group of the tree that lists it.
    std::set<long> seen;
    std::function<void(long)> visit = [&](long nGroupID)
    {
        HTREEITEM hItem = Dlg().m_tree.FindItemByID(nGroupID);
        ASSERT_NE(hItem, nullptr);
        Dlg().m_tree.SelectItem(hItem);
        std::vector<std::pair<long, std::string>> investments;
        std::vector<long> groups;
        for (int r = List().GetFixRows(); r < List().GetRows(); ++r)
        {
            const InvestRowInfo* pInfo = Dlg().GetRowInfo(r);
            if (pInfo && pInfo->bIsGroup && pInfo->nID != nGroupID)
                groups.push_back(pInfo->nID);
            else if (pInfo && !pInfo->bIsGroup && seen.insert(pInfo->nID).second)
                investments.emplace_back(pInfo->nID, List().GetCellValue(r, 2).str());
        }
        CInvestCaseDlg_Inv& kase = Dlg().m_dlgCase;
        for (const auto& [nID, sValue] : investments)
        {
            SCOPED_TRACE(nID);
            Dlg().SelectInvest(nID);
            ChooseCaseTab(CInvestCaseDlg_Inv::kTabYield);
            ChooseCaseTab(CInvestCaseDlg_Inv::kTabChart);
            ExpectSeriesOfTheOtherPages(kase, kase.GetChartPage(), kase.GetYieldPage().GetGrid(),
                                        kase.GetSummaryPage(), sValue, 0);
            CInvestTable invest(Conn());
            for (const CChartMonth& m : kase.GetChartPage().GetData().months)
                ASSERT_EQ(Cents(m.dValue), invest.GetSurplus(nID, m.nDate)) << m.nDate;
        }
        for (long nSub : groups)
        {
            visit(nSub);
            Dlg().m_tree.SelectItem(hItem);
        }
    };
    visit(m_nRoot);
    EXPECT_GT(seen.size(), 5u);
}

// The rate r under which Σ f·(1 + r)^(T − t) equals the end value, t in whole years.
double Xirr(const std::vector<std::pair<double, double>>& flows, double dEnd, double dValue)
{
    double lo = -0.99;
    double hi = 10.0;
    for (int i = 0; i < 200; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        double v = 0.0;
        for (const auto& [t, f] : flows)
            v += f * std::pow(1.0 + mid, dEnd - t);
        (v > dValue ? hi : lo) = mid;
    }
    return 0.5 * (lo + hi);
}

TEST_F(ChartPageTest, TheLineSinceTheStartIsAnXirrOfTheFlowsAgainstTodaysValue)
{
    // Every date the first of January: the moments lie whole years apart whatever a day counts.
    COleDateTime::SetCurrentTimeOverride(COleDateTime(2023, 1, 1, 10, 0, 0));
    const long nBank = AddAccount("活期");
    const long nA = AddInvest("基金甲", 20190101, 1000000);
    AddMove<CInvIncTable>(nA, 20200101, 500000);
    AddMove<CInvProfitTable>(nA, 20210101, 150000);
    AddWithdrawal(nA, 20220101, 300000, nBank);
    Open();
    Dlg().SelectInvest(nA);
    ChooseCaseTab(CInvestCaseDlg_Inv::kTabYield);

    const double r = Xirr({{0, 10000}, {1, 5000}, {3, -3000}}, 4, 13500);
    char szRate[32];
    std::snprintf(szRate, sizeof szRate, "%.2f%%", r * 100.0);
    EXPECT_EQ(Dlg().m_dlgCase.GetYieldPage().GetSinceText().str(),
              std::string("成立以来    年化收益率 ") + szRate +
                  "    累计收益 ¥1,500.00    累计收益率 10.00%");

    // The chart page says the same in its table's last row.
    ChooseCaseTab(CInvestCaseDlg_Inv::kTabChart);
    CKestrelGrid& table = Dlg().m_dlgCase.GetChartPage().GetGrid();
    const int nLast = table.GetRows() - 1;
    EXPECT_EQ(table.GetCellValue(nLast, CChartPageDlg_Inv::kColYear).str(), "成立以来");
    EXPECT_EQ(table.GetCellValue(nLast, CChartPageDlg_Inv::kColYield).str(), szRate);
    EXPECT_EQ(Dlg().m_dlgCase.GetChartPage().GetSinceText(), Dlg().m_dlgCase.GetYieldPage().GetSinceText());
}

TEST_F(ChartPageTest, AYearWhoseMoneyCameAtABadMomentIsHinted)
{
    COleDateTime::SetCurrentTimeOverride(COleDateTime(2022, 3, 1, 10, 0, 0));
    // 2020: half lost, then much more money at that moment, then +20 %: the money-weighted yield is
    // far above the time-weighted 0.5 × 1.2 − 1 = −40 % (a day's projection at either end aside).
    // 2021: no flow, both alike.
    const long nA = AddInvest("基金甲", 20200101, 1000000);
    AddMove<CInvLossTable>(nA, 20200630, 500000);
    AddMove<CInvIncTable>(nA, 20200630, 4500000);
    AddMove<CInvProfitTable>(nA, 20201231, 1000000);
    AddMove<CInvProfitTable>(nA, 20211231, 600000);
    Open();
    Dlg().SelectInvest(nA);
    ChooseCaseTab(CInvestCaseDlg_Inv::kTabChart);
    const CChartData& data = Dlg().m_dlgCase.GetChartPage().GetData();
    ASSERT_GE(data.years.size(), 2u);
    EXPECT_EQ(data.years[0].nYear, 2020);
    EXPECT_NEAR(data.years[0].dTwr, 0.5 * 1.2 - 1.0, 0.005);
    EXPECT_GT(data.years[0].dYield, 0.0);
    CKestrelGrid& table = Dlg().m_dlgCase.GetChartPage().GetGrid();
    EXPECT_EQ(table.GetCellValue(1, CChartPageDlg_Inv::kColTwr).str(),
              YieldCellText(data.years[0].dTwr, CInvestSerial::YieldOutcome::Solved).str());
    EXPECT_EQ(table.GetCellValue(1, CChartPageDlg_Inv::kColHint).str(), kFlowTimingHint);
    EXPECT_EQ(table.GetCellValue(2, CChartPageDlg_Inv::kColHint).str(), "");
    // The second figure of each year is drawn beside its bar.
    const auto points = Dlg().m_dlgCase.GetChartPage().GetYearChart().GetDrawnPoints(1);
    ASSERT_FALSE(points.empty());
    EXPECT_NEAR(points[0].second, data.years[0].dTwr * 100.0, 1e-9);
}

TEST_F(ChartPageTest, TheYearsUnderTheBarsFollowTheChartsWidth)
{
    COleDateTime::SetCurrentTimeOverride(COleDateTime(2026, 3, 1, 10, 0, 0));
    const long nA = AddInvest("基金甲", 20200101, 1000000);
    for (long nYear = 2020; nYear <= 2025; ++nYear)
        AddMove<CInvProfitTable>(nA, nYear * 10000 + 1231, 10000);
    Open();
    Dlg().SelectInvest(nA);
    ChooseCaseTab(CInvestCaseDlg_Inv::kTabChart);
    CChartCtrl& bars = Dlg().m_dlgCase.GetChartPage().GetYearChart();
    const int nBars = static_cast<int>(bars.GetBars().size());
    ASSERT_GE(nBars, 6); // few enough for the labels to lie flat
    ASSERT_LE(nBars, 12);
    auto firstLabel = [&]
    {
        const std::vector<CString> labels = bars.GetDrawnCategories();
        return labels.empty() ? std::string() : labels.front().str();
    };
    // Room for whole years, then for two digits only, then whole again: the labels follow each width.
    bars.MoveWindow(0, 0, 80 + nBars * 60, 300);
    EXPECT_EQ(firstLabel(), "2020");
    bars.MoveWindow(0, 0, 80 + nBars * 30, 300);
    EXPECT_EQ(firstLabel(), "20");
    bars.MoveWindow(0, 0, 80 + nBars * 60, 300);
    EXPECT_EQ(firstLabel(), "2020");
}

TEST_F(ChartPageTest, AHoldingSoldWholeAndNoSubject)
{
    COleDateTime::SetCurrentTimeOverride(COleDateTime(2024, 5, 20, 10, 0, 0));
    const long nBank = AddAccount("活期");
    const long nA = AddInvest("定期", 20200101, 1000000);
    AddMove<CInvProfitTable>(nA, 20201231, 50000);
    AddWithdrawal(nA, 20210630, 1050000, nBank);
    Open();
    Dlg().SelectInvest(nA);
    ChooseCaseTab(CInvestCaseDlg_Inv::kTabChart);
    CCaseChartDlg_Inv& chart = Dlg().m_dlgCase.GetChartPage();
    const CChartData& data = chart.GetData();
    ASSERT_TRUE(data.bHasSubject);
    EXPECT_TRUE(data.since.bClosed);
    EXPECT_EQ(Cents(data.since.dGain), 50000);
    EXPECT_EQ(chart.GetSinceText().Left(static_cast<int>(std::strlen("成立以来（已清仓）"))).str(),
              "成立以来（已清仓）");
    // Nothing held since the sale: every month end after it is 0, the money put in all taken out.
    for (const CChartMonth& m : data.months)
        if (m.nDate > 20210630)
        {
            EXPECT_EQ(m.dValue, 0.0) << m.nDate;
            EXPECT_NEAR(m.dInput, -500.0, 1e-9) << m.nDate;
        }

    Dlg().SelectInvest(-1);
    EXPECT_FALSE(chart.GetData().bHasSubject);
    EXPECT_EQ(chart.GetValueChart().GetKind(), CChartCtrl::Kind::Empty);
    EXPECT_EQ(chart.GetGrid().GetRows(), 1);
    EXPECT_EQ(chart.GetSinceText(), "");
    // An investment's page has no make-up: its chart stays hidden, not a sliver over the buttons.
    ASSERT_TRUE(chart.IsWindowVisible());
    EXPECT_FALSE(chart.GetShareChart().IsWindowVisible());
}

TEST_F(ChartPageTest, ARightClickOffersPrintAndExportAndTheExportIsAPngOrAnSvg)
{
    COleDateTime::SetCurrentTimeOverride(COleDateTime(2024, 5, 20, 10, 0, 0));
    const long nA = AddInvest("基金甲", 20200101, 1000000);
    AddMove<CInvProfitTable>(nA, 20201231, 50000);
    Open();
    Dlg().SelectInvest(nA);
    ChooseCaseTab(CInvestCaseDlg_Inv::kTabChart);
    CCaseChartDlg_Inv& chart = Dlg().m_dlgCase.GetChartPage();

    // A right click on the table or on a chart itself.
    const struct
    {
        const char* pszName;
        const char* pszStart; // the first bytes of such a file
        bool bOnChart;
    } cases[] = {
        {"图表.png", "\x89PNG", false}, {"图表.svg", "<?xml", false}, {"图表2.png", "\x89PNG", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        const std::string sPath = (m_dir / c.pszName).string();
        m_seam.QueueMenuChoice(CChartPageDlg_Inv::kBtnExport);
        m_seam.QueueFile(CString(sPath));
        if (c.bOnChart)
            emit chart.GetValueChart().GetWidget()->customContextMenuRequested(QPoint(10, 10));
        else
            chart.OnGridContextMenu(IDC_INVEST_GRID, 1, CPoint(10, 10));
        ASSERT_FALSE(m_seam.GetMenus().empty());
        const std::vector<CMenuItem>& items = m_seam.GetMenus().back().items;
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].sText.str(), "打印");
        EXPECT_EQ(items[1].sText.str(), "导出");
        ASSERT_FALSE(m_seam.GetFileRequests().empty());
        EXPECT_EQ(m_seam.GetFileRequests().back().sSuggested.str(), "（基金甲）图表.png");
        std::ifstream in(sPath, std::ios::binary);
        std::string sHead(5, '\0');
        in.read(sHead.data(), 5);
        EXPECT_EQ(sHead.substr(0, std::strlen(c.pszStart)), c.pszStart);
    }
}

TEST(ChartCtrl, MoneyAxisLabelsCarryTheSignAndTheChineseUnit)
{
    const struct
    {
        double dValue, dStep;
        const char* pszText;
    } cases[] = {
        {0, 200000, "¥ 0"},    {1000000, 200000, "¥ 100万"}, {250000, 50000, "¥ 25万"},
        {3e8, 1e8, "¥ 3亿"},   {1500, 500, "¥ 1,500"},       {0.5, 0.1, "¥ 0.5"},
        {12.5, 0.5, "¥ 12.5"}, {-200000, 100000, "¥ -20万"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CChartCtrl::MoneyAxisText(c.dValue, c.dStep, "¥").str(), c.pszText) << c.dValue;
    EXPECT_EQ(CChartCtrl::MoneyAxisText(1000, 500, "").str(), "1,000");
}
} // namespace
