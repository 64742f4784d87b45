/*
 * Supplies the shared summary page with a group's name, date range and period totals in the main
 * currency. Market values come from the group table, movement totals from the accounts of the
 * group's investments, and the base class turns both into rows.
 */
#include "summary/GroupSummaryDlg_Inv.h"

#include "frame/ModuleContext.h"
#include "host/Database/CurrencyTable.h"
#include "host/Database/InOutTable.h"
#include "host/Database/InvGroupTable.h"
#include "host/PubModule/KSDatePeriod.h"
#include "res/InvestResource.h"
#include "store/Schema.h"

CGroupSummaryDlg_Inv::CGroupSummaryDlg_Inv(CWnd* pParent) : CSummaryPageDlg_Inv(IDD_GROUP_SUMMARY, pParent) {}

CGroupSummaryDlg_Inv::~CGroupSummaryDlg_Inv()
{
    // The window has to go while this class's overrides still answer; the base destructor's call
    // comes after that.
    DestroyWindow();
}

CString CGroupSummaryDlg_Inv::GetSubjectName(long nID)
{
    return CInvGroupTable(InvestConnection()).GetName(nID);
}

bool CGroupSummaryDlg_Inv::GetSubjectDateBound(long nID, long& nFirst, long& nLast)
{
    return CInvGroupTable(InvestConnection()).GetInvestDateBound(nID, nFirst, nLast);
}

CSummaryPageDlg_Inv::COverviewTotals CGroupSummaryDlg_Inv::ReadOverviewTotals(const KSDatePeriod& period,
                                                                              long nOpenDate, long nCloseDate)
{
    const long nGroup = GetSubjectID();
    CInvGroupTable group(InvestConnection());
    COverviewTotals totals;
    totals.nCurrID = CCurrencyTable(InvestConnection()).GetMainCurrencyID();
    CList<long, long> listAccountID;
    // Filled before the lambda below, which hands the same list to all five totals.
    group.GetGroupAllInvestAccountID(nGroup, listAccountID);
    // Already converted, so no RATE_UNIT factor is applied here.
    totals.close = group.GetGroupConvertedValue(nGroup, nCloseDate);
    totals.open = group.GetGroupConvertedValue(nGroup, nOpenDate);
    CInOutTable inOut(InvestConnection());
    auto total = [&](short nType)
    { return inOut.GetPeriodInOutConvertedTotalByType(period, listAccountID, nType); };
    // Opening 100, closing 130, net input 20 and net profit 5 leave 5, which the page shows as
    // other gains.
    totals.increase = total(INOUT_TYPE_INCREASE);
    totals.first = total(INOUT_TYPE_FIRST_INVEST);
    totals.decrease = total(INOUT_TYPE_DECREASE);
    totals.profit = total(INOUT_TYPE_PROFIT);
    totals.loss = total(INOUT_TYPE_LOSS);
    return totals;
}
