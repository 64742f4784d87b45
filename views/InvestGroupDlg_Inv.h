#pragma once
// CInvestGroupDlg_Inv: one investment group below the investment list, in two tabs: the group's
// year-by-year yield and its monthly and yearly overview.

#include "summary/GroupSummaryDlg_Inv.h"
#include "views/InvestTabContainerDlg_Inv.h"
#include "yield/GroupYearYieldDlg_Inv.h"

class CInvestGroupDlg_Inv : public CInvestTabContainerDlg_Inv
{
public:
    // Tab indexes.
    enum : int
    {
        kTabYield = 0,
        kTabSummary = 1,
    };

    explicit CInvestGroupDlg_Inv(CWnd* pParentWnd = nullptr);
    ~CInvestGroupDlg_Inv() override;

    // The group to show, -1 for none; the visible page shows it at once.
    void SetGroup(long nGroupID);

    CGroupYearYieldDlg_Inv& GetYieldPage() { return m_yieldDlg; }
    CGroupSummaryDlg_Inv& GetSummaryPage() { return m_summaryDlg; }

private:
    CGroupYearYieldDlg_Inv m_yieldDlg;
    CGroupSummaryDlg_Inv m_summaryDlg;
};
