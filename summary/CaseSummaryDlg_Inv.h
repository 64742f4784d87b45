#pragma once
// CCaseSummaryDlg_Inv: the monthly and yearly overview of one investment, in its own currency:
// opening and closing market value, money put in and taken out, profits and losses, the net figures
// and, for a year, the monthly averages.

#include "summary/SummaryPageDlg_Inv.h"

class CCaseSummaryDlg_Inv : public CSummaryPageDlg_Inv
{
public:
    explicit CCaseSummaryDlg_Inv(CWnd* pParent = nullptr);
    ~CCaseSummaryDlg_Inv() override;

protected:
    CString GetSubjectName(long nID) override;
    bool GetSubjectDateBound(long nID, long& nFirst, long& nLast) override;
    COverviewTotals ReadOverviewTotals(const struct KSDatePeriod& period, long nOpenDate,
                                       long nCloseDate) override;
};
