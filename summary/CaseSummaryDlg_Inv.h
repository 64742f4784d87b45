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
    void ShowYearSummary(long nYear) override;
    void ShowMonthSummary(long nYear, long nMonth) override;

private:
    // Both overviews: the grid laid out, then the figures of the period that the market values at
    // the two dates enclose.
    void ShowSummary(bool bYear, const struct KSDatePeriod& period, long nOpenDate, long nCloseDate);
};
