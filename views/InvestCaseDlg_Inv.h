#pragma once
// CInvestCaseDlg_Inv: one investment (a "case") below the investment list, in three tabs: its
// movements, its year-by-year yield, its monthly and yearly overview, and its charts.

#include "summary/CaseSummaryDlg_Inv.h"
#include "views/CaseDetailDlg_Inv.h"
#include "views/InvestTabContainerDlg_Inv.h"
#include "yield/CaseYearYieldDlg_Inv.h"
#include "yield/ChartPageDlg_Inv.h"

class CInvestCaseDlg_Inv : public CInvestTabContainerDlg_Inv
{
public:
    // Tab indexes.
    enum : int
    {
        kTabDetail = 0,
        kTabYield = 1,
        kTabSummary = 2,
        kTabChart = 3,
    };

    explicit CInvestCaseDlg_Inv(CWnd* pParentWnd = nullptr);
    ~CInvestCaseDlg_Inv() override;

    // The investment to show, -1 for none; the visible page shows it at once.
    void SetInvest(long nInvestID);

    CCaseDetailDlg_Inv& GetDetailPage() { return m_detailDlg; }
    CCaseYearYieldDlg_Inv& GetYieldPage() { return m_yieldDlg; }
    CCaseSummaryDlg_Inv& GetSummaryPage() { return m_summaryDlg; }
    CCaseChartDlg_Inv& GetChartPage() { return m_chartDlg; }

private:
    CCaseDetailDlg_Inv m_detailDlg;
    CCaseYearYieldDlg_Inv m_yieldDlg;
    CCaseSummaryDlg_Inv m_summaryDlg;
    CCaseChartDlg_Inv m_chartDlg;
};
