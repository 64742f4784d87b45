#pragma once
// A small stand-in for the main window and the containers, for the summary pages' tests: the main
// window keeps the remembered summary period (and notes every write), each container tells its
// page the subject. Pages find both the way they find them in the real module: the container is
// the page's parent, the main window the container's parent.

#include "frame/InvestSubjectSource.h"
#include "frame/InvestSummaryPeriod.h"
#include "frame/WndLayoutDlg.h"
#include "host/KSGrid/KestrelGrid.h"
#include "platform/OleDateTime.h"
#include "platform/ui/TreeCtrl.h"
#include "res/InvestResource.h"
#include "summary/CaseSummaryDlg_Inv.h"
#include "summary/GroupSummaryDlg_Inv.h"

#include <string>
#include <utility>
#include <vector>

class CSummaryTestMainWnd : public CWndLayoutDlg, public IInvestSummaryPeriod
{
public:
    // As the main window does: the running month is remembered from the start.
    CSummaryTestMainWnd()
        : CWndLayoutDlg(IDD_INVEST_MAIN), m_nYear(COleDateTime::GetCurrentTime().GetYear()),
          m_nMonth(COleDateTime::GetCurrentTime().GetMonth())
    {
    }
    ~CSummaryTestMainWnd() override { DestroyWindow(); }

    long GetSummarySelectYear() override { return m_nYear; }
    long GetSummarySelectMonth() override { return m_nMonth; }
    void SetSummarySelectYearMonth(long nYear, long nMonth) override
    {
        m_nYear = nYear;
        m_nMonth = nMonth;
        m_writes.emplace_back(nYear, nMonth);
    }

    long m_nYear;
    long m_nMonth;
    std::vector<std::pair<long, long>> m_writes;
};

class CSummaryTestContainer : public CWnd, public IInvestSubjectSource
{
public:
    long GetCurrentID() const override { return m_nID; }
    long m_nID = -1;
};

// The controls of a summary page, found as the page's children by their template ids.
inline CTreeCtrl& SummaryTree(CWnd& page)
{
    return *dynamic_cast<CTreeCtrl*>(page.GetDlgItem(IDC_INVEST_TREE));
}
inline CKestrelGrid& SummaryGrid(CWnd& page)
{
    return *dynamic_cast<CKestrelGrid*>(page.GetDlgItem(IDC_INVEST_GRID));
}

// The node of a year (month 0) or of a month of a year, found by its text; null when there is none.
inline HTREEITEM FindSummaryNode(CTreeCtrl& tree, long nYear, long nMonth)
{
    const CString sYear = CString::Formatted("%ld 年", nYear);
    static const char* const kMonths[] = {"一月", "二月", "三月", "四月", "五月",   "六月",
                                          "七月", "八月", "九月", "十月", "十一月", "十二月"};
    for (HTREEITEM hYear = tree.GetChildItem(tree.GetRootItem()); hYear;
         hYear = tree.GetNextSiblingItem(hYear))
    {
        if (tree.GetItemText(hYear) != sYear)
            continue;
        if (nMonth == 0)
            return hYear;
        for (HTREEITEM h = tree.GetChildItem(hYear); h; h = tree.GetNextSiblingItem(h))
            if (nMonth >= 1 && nMonth <= 12 && tree.GetItemText(h) == kMonths[nMonth - 1])
                return h;
    }
    return nullptr;
}

// Column 2 of the grid below the header, row by row.
inline std::vector<std::string> SummaryFigures(const CKestrelGrid& grid)
{
    std::vector<std::string> cells;
    for (int r = 1; r < grid.GetRows(); ++r)
        cells.push_back(grid.GetCellValue(r, 2).GetString());
    return cells;
}
inline std::vector<std::string> SummaryLabels(const CKestrelGrid& grid)
{
    std::vector<std::string> cells;
    for (int r = 1; r < grid.GetRows(); ++r)
        cells.push_back(grid.GetCellValue(r, 1).GetString());
    return cells;
}
