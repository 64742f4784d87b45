#pragma once
// CInvestGroupDlg_Inv: one investment group below the investment list, in two tabs: the group's
// year-by-year yield, its monthly and yearly overview, and its charts.

#include "summary/GroupSummaryDlg_Inv.h"
#include "views/InvestTabContainerDlg_Inv.h"
#include "yield/ChartPageDlg_Inv.h"
#include "yield/GroupYearYieldDlg_Inv.h"

class CInvestGroupDlg_Inv : public CInvestTabContainerDlg_Inv
{
public:
    // Tab indexes.
    enum : int
    {
        kTabYield = 0,
        kTabSummary = 1,
        kTabChart = 2,
    };

    explicit CInvestGroupDlg_Inv(CWnd* pParentWnd = nullptr);
    ~CInvestGroupDlg_Inv() override;

    // The group to show, -1 for none; the visible page shows it at once.
    void SetGroup(long nGroupID);

    CGroupYearYieldDlg_Inv& GetYieldPage() { return m_yieldDlg; }
    CGroupSummaryDlg_Inv& GetSummaryPage() { return m_summaryDlg; }
    CGroupChartDlg_Inv& GetChartPage() { return m_chartDlg; }

private:
    CGroupYearYieldDlg_Inv m_yieldDlg;
    CGroupSummaryDlg_Inv m_summaryDlg;
    CGroupChartDlg_Inv m_chartDlg;
};
