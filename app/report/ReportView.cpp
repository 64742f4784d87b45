/*
 * Drives the module's real main window as a person would and reads back what it shows. Create
 * builds the window, Show picks a row in the list, then a page and if needed a period, and leaves
 * the page's grid in m_pGrid. The text, button and chart methods start from that grid and its
 * parent, so they have nothing to work on until Show has succeeded. Pages and button rows are
 * found by visibility and caption, which ties this code to the wording of the window.
 */
#include "app/report/ReportView.h"

#include "host/KSGrid/KestrelGrid.h"
#include "host/VXCtrl/BtnRowCtrl.h"
#include "host/VXCtrl/PMTabCtrl.h"
#include "main/InvestDlg_Inv.h"
#include "host/Chart/WindowPicture.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/TreeCtrl.h"
#include "store/DateNumber.h"
#include "yield/ChartPageDlg_Inv.h"
#include "yield/YearYieldPageDlg_Inv.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QApplication>
#include <QPixmap>
#include <QTabBar>
#include <QTableView>
#include <QWidget>

#include <iostream>
#include <vector>

namespace
{

// Captions of the month items in the overview tree, indexed by month minus one: March is index 2,
// 三月.
const char* const kMonthNames[] = {"一月", "二月", "三月", "四月", "五月",   "六月",
                                   "七月", "八月", "九月", "十月", "十一月", "十二月"};

// The window objects of a kind below a window whose widgets a person can see.
template <class T> std::vector<T*> VisibleBelow(const CWnd& wnd)
{
    std::vector<T*> found;
    QWidget* pTop = wnd.GetWidget();
    if (!pTop)
        return found;
    // Visibility is asked relative to the given window, so pages behind an unselected tab are left
    // out even though their widgets exist. Widgets whose window object is of another kind drop out
    // through the cast.
    for (QWidget* pWidget : pTop->findChildren<QWidget*>())
    {
        auto* pWnd = dynamic_cast<T*>(CWnd::FromWidget(pWidget));
        if (pWnd && pWidget->isVisibleTo(pTop))
            found.push_back(pWnd);
    }
    return found;
}

// Tab captions may be padded with spaces between their characters; without them "明 细" equals "明细".
// Only the plain space is removed.
std::string WithoutBlanks(const CString& sText)
{
    std::string sResult;
    for (char ch : std::string(sText.GetString()))
        if (ch != ' ')
            sResult += ch;
    return sResult;
}

// The second pass picks up work that was queued while the first one ran.
void LetWindowsSettle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

// The tree's items, parents before their children, in the order the tree shows them.
void CollectItems(const CTreeCtrl& tree, HTREEITEM hItem, std::vector<HTREEITEM>& items)
{
    // Siblings are walked in the loop and children by recursion, so the depth of calls follows the
    // depth of the tree. A null item, as for a leaf's children, ends it at once.
    for (; hItem; hItem = tree.GetNextSiblingItem(hItem))
    {
        items.push_back(hItem);
        CollectItems(tree, tree.GetChildItem(hItem), items);
    }
}

// Moves the list's focus the way a click on the row does (the window tells its own moves apart from
// a person's and follows only the latter).
void ClickRow(CKestrelGrid& grid, int nRow)
{
    QTableView* pView = grid.GetTableView();
    if (!pView || !pView->model())
        return;
    // The fixed row and column are the view's headers.
    const QModelIndex index = pView->model()->index(nRow - grid.GetFixRows(), 0);
    // Grid rows count the fixed header row and model rows do not: with one fixed row, grid row 3
    // is model row 2.
    pView->scrollTo(index);
    // Sets the current index as well as the selection, replacing any earlier one, so the whole row
    // becomes the single selected row.
    pView->selectionModel()->setCurrentIndex(index,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    LetWindowsSettle();
}

} // namespace

CReportView::CReportView() = default;

CReportView::~CReportView()
{
    // The host's order: the window goes first, then the object.
    if (m_pMain && m_pMain->IsWindow())
        m_pMain->DestroyWindow();
    m_pMain.reset();
    // The main window was created as a child of this one, so its parent goes last.
    m_pTop.reset();
}

bool CReportView::Create(int nWidth, int nHeight)
{
    // A plain window that stands in for the host's frame and gives the module a parent of fixed
    // size.
    m_pTop = std::make_unique<CWnd>();
    if (!m_pTop->Create(nullptr, CRect(0, 0, nWidth, nHeight), 0))
        return false;
    m_pMain = std::make_unique<CInvestDlg_Inv>();
    if (!m_pMain->Create(m_pTop.get()))
        return false;
    m_pMain->MoveWindow(0, 0, nWidth, nHeight);
    // The module is sized before it is shown, so its first layout already has the final
    // dimensions. After a false return the object may hold a half-built window, which the
    // destructor clears up.
    m_pMain->UpdateSize(nWidth, nHeight);
    m_pTop->ShowWindow(SW_SHOW);
    m_pMain->ShowWindow(SW_SHOW);
    LetWindowsSettle();
    return true;
}

bool CReportView::Show(const CReportArgs& args, long nSubjectID, std::string& sError, bool bGroup)
{
    bool bShown = false;
    // The steps of each case are chained with &&: a later step relies on the earlier one having
    // changed the window, and the first failure leaves its reason in sError.
    switch (args.nView)
    {
    case EReportView::List:
        bShown = ShowList(nSubjectID, sError);
        m_pGrid = &m_pMain->m_list;
        break;
    case EReportView::Detail:
        bShown = FocusInvestRow(nSubjectID, sError) && ChooseTab("明细", sError);
        break;
    case EReportView::Yield:
        bShown = FocusInvestRow(nSubjectID, sError) && ChooseTab("年化收益率", sError);
        break;
    case EReportView::Summary:
        bShown = FocusInvestRow(nSubjectID, sError) && ChooseTab("月度/年度概况", sError) &&
                 ChoosePeriod(args.period, sError);
        break;
    case EReportView::GroupYield:
        bShown = FocusGroupRow(nSubjectID, sError) && ChooseTab("年化收益率", sError);
        break;
    case EReportView::GroupSummary:
        bShown = FocusGroupRow(nSubjectID, sError) && ChooseTab("月度/年度概况", sError) &&
                 ChoosePeriod(args.period, sError);
        break;
    case EReportView::Groups: // read from the store alone, never through the window
        sError = "分组列表不在窗口中显示";
        break;
    case EReportView::Chart:
        // The same id number could stand for a group or an investment, so bGroup chooses which
        // rows are searched.
        bShown = (bGroup ? FocusGroupRow(nSubjectID, sError) : FocusInvestRow(nSubjectID, sError)) &&
                 ChooseTab("图表", sError);
        break;
    }
    if (!bShown)
        return false;
    LetWindowsSettle();
    // The list view reads the main list itself; the other views read the grid of the page that is
    // now in front, found only after the pending events have run.
    if (args.nView != EReportView::List)
        m_pGrid = FindPageGrid();
    if (!m_pGrid)
    {
        sError = "窗口中没有显示这个视图的表格";
        return false;
    }
    return true;
}

bool CReportView::ShowList(long nGroupID, std::string& sError)
{
    CGradeDbTreeCtrl& tree = m_pMain->m_tree;
    HTREEITEM hItem = tree.FindItemByID(nGroupID);
    if (!hItem)
    {
        sError = "分组树中没有这个分组";
        return false;
    }
    // Selecting the item makes the list show that group's rows, which the row searches in this
    // class depend on.
    tree.SelectItem(hItem);
    tree.EnsureVisible(hItem);
    LetWindowsSettle();
    return true;
}

bool CReportView::FocusGroupRow(long nGroupID, std::string& sError)
{
    // The group in the tree: its total row stands for the group.
    if (!ShowList(nGroupID, sError))
        return false;
    CKestrelGrid& list = m_pMain->m_list;
    // Searched from the bottom up, stopping above the fixed header rows. Both the kind and the id
    // are compared, since subgroups can have total rows of their own and an investment may carry
    // the same number.
    for (int nRow = list.GetRows() - 1; nRow >= list.GetFixRows(); --nRow)
    {
        const InvestRowInfo* pInfo = m_pMain->GetRowInfo(nRow);
        if (pInfo && pInfo->bIsGroup && pInfo->nID == nGroupID)
        {
            ClickRow(list, nRow);
            return true;
        }
    }
    sError = "投资列表中没有这个分组的合计行";
    return false;
}

bool CReportView::FocusInvestRow(long nInvestID, std::string& sError)
{
    // The first group, in the tree's order, whose list holds the investment.
    CGradeDbTreeCtrl& tree = m_pMain->m_tree;
    std::vector<HTREEITEM> items;
    CollectItems(tree, tree.GetRootItem(), items);
    CKestrelGrid& list = m_pMain->m_list;
    for (HTREEITEM hItem : items)
    {
        // The rows are read directly after the selection, so this counts on the list being
        // refilled within the call. An investment that is in several groups is taken from the
        // first one, and the tree stays on that group.
        tree.SelectItem(hItem);
        for (int nRow = list.GetFixRows(); nRow < list.GetRows(); ++nRow)
        {
            const InvestRowInfo* pInfo = m_pMain->GetRowInfo(nRow);
            if (pInfo && !pInfo->bIsGroup && pInfo->nID == nInvestID)
            {
                tree.EnsureVisible(hItem);
                ClickRow(list, nRow);
                return true;
            }
        }
    }
    // An investment in no group has no row in any list; the window shows it as it does a new one.
    std::cerr << "说明：这项投资不属于任何分组，不在投资列表中；直接显示它的页面。\n";
    // Reached only when no group's list held the row. The note goes to standard error, so the
    // report's text on standard output stays unmixed, and the result is still true.
    m_pMain->SelectInvest(nInvestID);
    LetWindowsSettle();
    (void)sError;
    return true;
}

bool CReportView::ChooseTab(const char* pszText, std::string& sError)
{
    for (CPMTabCtrl* pTabs : VisibleBelow<CPMTabCtrl>(*m_pMain))
    {
        for (int i = 0; i < pTabs->GetItemCount(); ++i)
        {
            // The caption is compared without spaces; pages are tried in all visible tab controls,
            // as tabs may be nested.
            if (WithoutBlanks(pTabs->GetItemText(i)) != pszText)
                continue;
            if (pTabs->GetCurSel() != i)
            {
                // The tab bar as a person clicks it: the container hears of the change.
                if (QTabBar* pBar = pTabs->GetTabBar())
                    pBar->setCurrentIndex(i);
            }
            LetWindowsSettle();
            // Read back after the events have run: the page counts as chosen only if the control
            // really moved to it.
            if (pTabs->GetCurSel() == i)
                return true;
        }
    }
    sError = std::string("窗口中没有“") + pszText + "”页";
    return false;
}

bool CReportView::ChoosePeriod(const CReportPeriod& period, std::string& sError)
{
    for (CTreeCtrl* pTree : VisibleBelow<CTreeCtrl>(*m_pMain))
    {
        // The group tree on the left is also visible and is not the overview's tree.
        if (pTree == &m_pMain->m_tree)
            continue;
        const HTREEITEM hRoot = pTree->GetRootItem();
        std::string sFirst, sLast;
        // Years are the children of the root, with captions such as "2024 年", and months are the
        // children of their year.
        for (HTREEITEM hYear = pTree->GetChildItem(hRoot); hYear; hYear = pTree->GetNextSiblingItem(hYear))
        {
            const std::string sYear = pTree->GetItemText(hYear).GetString();
            if (sFirst.empty())
                sFirst = sYear;
            sLast = sYear;
            if (sYear != std::to_string(period.nYear) + " 年")
                continue;
            HTREEITEM hTarget = hYear;
            if (period.nMonth > 0)
            {
                // Cleared first, so that a month missing from the tree ends in an error rather
                // than quietly showing the whole year.
                hTarget = nullptr;
                for (HTREEITEM hMonth = pTree->GetChildItem(hYear); hMonth;
                     hMonth = pTree->GetNextSiblingItem(hMonth))
                    if (pTree->GetItemText(hMonth) == kMonthNames[period.nMonth - 1])
                        hTarget = hMonth;
            }
            if (!hTarget)
                break;
            pTree->SelectItem(hTarget);
            pTree->EnsureVisible(hTarget);
            LetWindowsSettle();
            return true;
        }
        // The period is written back in the form it was typed, with a leading zero for months
        // below ten: 2024 and 3 give 2024-03. The range runs from the last year read to the first,
        // because the tree lists the newest year on top.
        sError =
            "期间不在概况树的范围内：" + std::to_string(period.nYear) +
            (period.nMonth ? "-" + std::string(period.nMonth < 10 ? "0" : "") + std::to_string(period.nMonth)
                           : std::string()) +
            (sFirst.empty() ? std::string("（树中没有年份）") : "（树中为 " + sLast + " 至 " + sFirst + "）");
        return false;
    }
    // Reached only if there is no other visible tree; the first one found has already decided the
    // result above.
    sError = "窗口中没有概况树";
    return false;
}

// The main list is visible beside the pages, so it must be passed over; the first other grid in
// view is taken as the page's.
CKestrelGrid* CReportView::FindPageGrid() const
{
    for (CKestrelGrid* pGrid : VisibleBelow<CKestrelGrid>(*m_pMain))
        if (pGrid != &m_pMain->m_list)
            return pGrid;
    return nullptr;
}

std::string CReportView::GridText() const
{
    std::string sText;
    if (!m_pGrid)
        return sText;
    // Starts at row 0, so the header row is part of the text. Column 0 is left out, and tabs stand
    // only between cells: three shown columns give two tabs.
    for (int nRow = 0; nRow < m_pGrid->GetRows(); ++nRow)
    {
        for (int nCol = 1; nCol < m_pGrid->GetCols(); ++nCol)
        {
            if (nCol > 1)
                sText += '\t';
            sText += m_pGrid->GetCellValue(nRow, nCol).GetString();
        }
        sText += '\n';
    }
    return sText;
}

bool CReportView::PressButton(const char* pszText)
{
    if (!m_pGrid || !m_pGrid->GetParent())
        return false;
    // The button row beside the grid, in the window that holds both.
    for (CBtnRowCtrl* pRow : VisibleBelow<CBtnRowCtrl>(*m_pGrid->GetParent()))
    {
        // The search also reaches rows nested deeper in the same window; only one that shares the
        // grid's direct parent belongs to this page.
        if (pRow->GetParent() != m_pGrid->GetParent())
            continue;
        for (int i = 0; i < pRow->GetItemCount(); ++i)
        {
            const long nID = pRow->GetItemID(i);
            // A disabled button is passed over like one with another caption, so the caller gets
            // false instead of a click without effect.
            if (pRow->IsSeparator(i) || pRow->GetItemText(i) != pszText || !pRow->IsItemEnabled(nID))
                continue;
            QAbstractButton* pButton = pRow->GetItemButton(nID);
            if (!pButton)
                return false;
            // The click runs the button's handler before it returns, and any dialog it opens is
            // answered by the seam, so the caller can read the seam's flags straight afterwards.
            pButton->click();
            LetWindowsSettle();
            return true;
        }
    }
    return false;
}

bool CReportView::SavePicture(const std::string& sPath, CString& sError)
{
    LetWindowsSettle();
    // Takes the picture from the outer window, not from the page, so tree, list and page are all
    // in it.
    return SavePictureFile(m_pTop->GetWidget()->grab(), sPath.c_str(), sError);
}

CChartPageDlg_Inv* CReportView::GetChartPage() const
{
    // The page is the grid's parent; on another kind of page the cast gives null, which the
    // callers test.
    return m_pGrid ? dynamic_cast<CChartPageDlg_Inv*>(m_pGrid->GetParent()) : nullptr;
}

std::string CReportView::ChartText() const
{
    std::string sText;
    CChartPageDlg_Inv* pPage = GetChartPage();
    if (!pPage)
        return sText;
    sText += "月末\t市值\t投入本金\n";
    // Takes the points and their texts from the chart control, so the figures are those the chart
    // holds, not a fresh calculation.
    for (const CChartLinePoint& point : pPage->GetValueChart().GetLinePoints())
        sText += std::string(DateNumberText(point.nDate).GetString()) + "\t" + point.sValueText.GetString() +
                 "\t" + point.sInputText.GetString() + "\n";
    sText += "\n";
    CKestrelGrid& grid = pPage->GetGrid();
    // Row 0 of the table supplies the second block's headings; the blank line before it separates
    // the two blocks.
    for (int nRow = 0; nRow < grid.GetRows(); ++nRow)
        sText += std::string(grid.GetCellValue(nRow, CChartPageDlg_Inv::kColYear).GetString()) + "\t" +
                 grid.GetCellValue(nRow, CChartPageDlg_Inv::kColYield).GetString() + "\t" +
                 grid.GetCellValue(nRow, CChartPageDlg_Inv::kColTwr).GetString() + "\n";
    return sText;
}

bool CReportView::SaveChart(const std::string& sPath, std::string& sError)
{
    CChartPageDlg_Inv* pPage = GetChartPage();
    if (!pPage)
    {
        sError = "窗口中没有图表页";
        return false;
    }
    LetWindowsSettle();
    CString sWhy;
    // One call serves both picture kinds; the path is all that tells them apart here.
    if (CWindowPicture::Write(*pPage, CChartPageDlg_Inv::kButtonRowHeight, pPage->LoadTitle(), sPath.c_str(),
                              sWhy))
        return true;
    sError = sWhy.GetString();
    return false;
}

bool CReportView::YieldTextWithTwr(std::string& sText, std::string& sError)
{
    auto* pYield = m_pGrid ? dynamic_cast<CYearYieldPageDlg_Inv*>(m_pGrid->GetParent()) : nullptr;
    if (!pYield)
    {
        sError = "窗口中没有年化收益率页";
        return false;
    }
    CKestrelGrid* pYieldGrid = m_pGrid;
    // The text and the grid pointer are taken before the tab changes, while the yield page is in
    // front. The grid is still read afterwards, when its page is hidden; m_pGrid itself is not
    // moved to the chart page.
    const std::string sSince = pYield->GetSinceText().GetString();
    if (!ChooseTab("图表", sError))
        return false;
    CKestrelGrid* pChartGrid = FindPageGrid();
    auto* pChart = pChartGrid ? dynamic_cast<CChartPageDlg_Inv*>(pChartGrid->GetParent()) : nullptr;
    if (!pChart)
    {
        sError = "窗口中没有图表页";
        return false;
    }
    sText.clear();
    for (int nRow = 0; nRow < pYieldGrid->GetRows(); ++nRow)
    {
        for (int nCol = 1; nCol < pYieldGrid->GetCols(); ++nCol)
            sText += std::string(nCol > 1 ? "\t" : "") + pYieldGrid->GetCellValue(nRow, nCol).GetString();
        // The same year's row of the chart page's table (row 0 is both headers).
        const CString sYear = pYieldGrid->GetCellValue(nRow, CYearYieldPageDlg_Inv::kColYear);
        // Rows are paired by the year's text and not by position, so the two tables may differ in
        // order or length. Header goes with header, as their captions need not agree. A row
        // without a partner ends without the extra cell.
        for (int nChartRow = 0; nChartRow < pChartGrid->GetRows(); ++nChartRow)
            if (nRow == 0 ? nChartRow == 0
                          : pChartGrid->GetCellValue(nChartRow, CChartPageDlg_Inv::kColYear) == sYear)
            {
                sText += std::string("\t") +
                         pChartGrid->GetCellValue(nChartRow, CChartPageDlg_Inv::kColTwr).GetString();
                break;
            }
        sText += "\n";
    }
    // The closing line with the figures since the start is left out when the page has none.
    if (!sSince.empty())
        sText += sSince + "\n";
    return true;
}
