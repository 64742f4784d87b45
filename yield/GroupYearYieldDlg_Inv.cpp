#include "yield/GroupYearYieldDlg_Inv.h"

#include "engine/YearUnitMultiInvestSerial.h"
#include "engine/YieldJobs.h"
#include "frame/ModuleContext.h"
#include "res/InvestResource.h"
#include "store/YieldLoading.h"
#include "yield/ChartData.h"

CGroupYearYieldDlg_Inv::CGroupYearYieldDlg_Inv(CWnd* pParentWnd)
    : CYearYieldPageDlg_Inv(IDD_GROUP_YEAR_YIELD, pParentWnd,
                            {"Invest_GroupYearYield_", "请在上表中选择需要打印年化收益率的投资分组。",
                             "请在上表中选择需要导出年化收益率的投资分组。"})
{
}

void CGroupYearYieldDlg_Inv::Refill(long nGroupID)
{
    CYearUnitMultiInvestSerial portfolio;
    CYieldCurrency currency;
    // Without a main currency there is nothing to show the amounts in: the header stays alone.
    if (!LoadGroupYieldSerial(InvestConnection(), InvestRecordset(), nGroupID, portfolio, currency))
        return;
    // The members on every core; the page waits for them here, and the figures are those of one thread.
    portfolio.ComputeYieldList(YieldJobsOf(DefaultYieldJobs()));
    FillRows(
        portfolio.m_vecYield, [&](int nYear) { return portfolio.GetYieldOutcome(nYear); }, currency,
        portfolio.IsClosed());
    if (!portfolio.m_vecYield.IsEmpty())
        SetSinceText(SinceStartText(GroupSinceStart(portfolio, nGroupID), currency));
}

CString CGroupYearYieldDlg_Inv::LoadTitleName(long nGroupID)
{
    return LoadGroupYieldName(InvestConnection(), InvestRecordset(), nGroupID);
}
