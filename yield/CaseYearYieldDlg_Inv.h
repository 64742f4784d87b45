#pragma once
// CCaseYearYieldDlg_Inv: the yearly yield of the one investment that the case container shows, in
// the investment's own currency.

#include "yield/YearYieldPageDlg_Inv.h"

class CCaseYearYieldDlg_Inv : public CYearYieldPageDlg_Inv
{
public:
    explicit CCaseYearYieldDlg_Inv(CWnd* pParentWnd = nullptr);

protected:
    void Refill(long nInvestID) override;
    CString LoadTitleName(long nInvestID) override;
};
