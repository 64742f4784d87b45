#include "views/InvestGroupDlg_Inv.h"

#include "res/InvestResource.h"

CInvestGroupDlg_Inv::CInvestGroupDlg_Inv(CWnd* pParentWnd)
    : CInvestTabContainerDlg_Inv(IDD_INVEST_GROUP, pParentWnd)
{
    AddPage(" 年化收益率 ", m_yieldDlg, IDD_GROUP_YEAR_YIELD);
    AddPage(" 月度/年度概况 ", m_summaryDlg, IDD_GROUP_SUMMARY);
    AddPage(" 图   表 ", m_chartDlg, IDD_GROUP_CHART);
}

CInvestGroupDlg_Inv::~CInvestGroupDlg_Inv()
{
    // The pages write their widths when their windows go: while they are all still there.
    DestroyWindow();
}

void CInvestGroupDlg_Inv::SetGroup(long nGroupID)
{
    SetCurrentID(nGroupID);
}
