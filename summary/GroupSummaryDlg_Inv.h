#pragma once
// CGroupSummaryDlg_Inv: the monthly and yearly overview of an investment group, every investment of
// the group and of the groups below it together, converted into the main currency. Besides the rows
// of one investment's overview it shows, when the figures do not add up, the gains and losses that
// no movement explains, such as the effect of a change of currency rates, to the cent.

#include "summary/SummaryPageDlg_Inv.h"

class CGroupSummaryDlg_Inv : public CSummaryPageDlg_Inv
{
public:
    explicit CGroupSummaryDlg_Inv(CWnd* pParent = nullptr);
    ~CGroupSummaryDlg_Inv() override;

protected:
    CString GetSubjectName(long nID) override;
    bool GetSubjectDateBound(long nID, long& nFirst, long& nLast) override;
    COverviewTotals ReadOverviewTotals(const struct KSDatePeriod& period, long nOpenDate,
                                       long nCloseDate) override;
    bool ShowsOtherGains() const override { return true; }
};
