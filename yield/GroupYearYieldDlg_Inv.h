#pragma once
// CGroupYearYieldDlg_Inv: the yearly yield of the group that the group container shows, with every
// group below it, as one portfolio in the main currency.

#include "yield/YearYieldPageDlg_Inv.h"

class CGroupYearYieldDlg_Inv : public CYearYieldPageDlg_Inv
{
public:
    explicit CGroupYearYieldDlg_Inv(CWnd* pParentWnd = nullptr);

protected:
    void Refill(long nGroupID) override;
    CString LoadTitleName(long nGroupID) override;
};
