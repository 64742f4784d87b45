#include "views/InvestCaseDlg_Inv.h"

#include "res/InvestResource.h"

CInvestCaseDlg_Inv::CInvestCaseDlg_Inv(CWnd* pParentWnd)
    : CInvestTabContainerDlg_Inv(IDD_INVEST_CASE, pParentWnd)
{
    AddPage(" 明   细 ", m_detailDlg, IDD_CASE_DETAIL);
    AddPage(" 年化收益率 ", m_yieldDlg, IDD_CASE_YEAR_YIELD);
    AddPage(" 月度/年度概况 ", m_summaryDlg, IDD_CASE_SUMMARY);
    AddPage(" 图   表 ", m_chartDlg, IDD_CASE_CHART);
}

CInvestCaseDlg_Inv::~CInvestCaseDlg_Inv()
{
    // The pages write their widths when their windows go: while they are all still there.
    DestroyWindow();
}

void CInvestCaseDlg_Inv::SetInvest(long nInvestID)
{
    SetCurrentID(nInvestID);
}
