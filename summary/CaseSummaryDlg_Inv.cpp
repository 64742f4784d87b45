/*
 * Supplies the shared summary page with one investment's name, date range and period totals. The
 * base class builds the year and month tree, calls ReadOverviewTotals for the chosen node and
 * formats the result; nothing is kept here between calls.
 */
#include "summary/CaseSummaryDlg_Inv.h"

#include "frame/ModuleContext.h"
#include "host/Database/InOutTable.h"
#include "host/Database/InvestTable.h"
#include "host/PubModule/KSDatePeriod.h"
#include "res/InvestResource.h"
#include "store/Schema.h"

CCaseSummaryDlg_Inv::CCaseSummaryDlg_Inv(CWnd* pParent) : CSummaryPageDlg_Inv(IDD_CASE_SUMMARY, pParent) {}

CCaseSummaryDlg_Inv::~CCaseSummaryDlg_Inv()
{
    // Called here as well as in the base destructor, because after this body virtual calls no
    // longer reach this class's overrides.
    DestroyWindow();
}

CString CCaseSummaryDlg_Inv::GetSubjectName(long nID)
{
    return CInvestTable(InvestConnection()).GetName(nID);
}

bool CCaseSummaryDlg_Inv::GetSubjectDateBound(long nID, long& nFirst, long& nLast)
{
    return CInvestTable(InvestConnection()).GetInvestDateBound(nID, nFirst, nLast);
}

CSummaryPageDlg_Inv::COverviewTotals CCaseSummaryDlg_Inv::ReadOverviewTotals(const KSDatePeriod& period,
                                                                             long nOpenDate, long nCloseDate)
{
    const long nInvest = GetSubjectID();
    CInvestTable invest(InvestConnection());
    // Market values are looked up by investment, movement totals by its account.
    const long nAccount = invest.GetAccountID(nInvest);
    COverviewTotals totals;
    totals.nCurrID = invest.GetCurrencyID(nInvest);
    // In the investment's own currency: hundredths at the unit rate.
    auto exact = [](long nHundredths) { return static_cast<__int128>(nHundredths) * RATE_UNIT; };
    // 12.34 is 1234 hundredths and travels as 1234 * RATE_UNIT; widening before the multiplication
    // keeps the product from overflowing long.
    totals.close = exact(invest.GetSurplus(nInvest, nCloseDate));
    totals.open = exact(invest.GetSurplus(nInvest, nOpenDate));
    CInOutTable inOut(InvestConnection());
    auto total = [&](short nType)
    { return exact(inOut.GetPeriodInOutTotalByType(period, nAccount, totals.nCurrID, nType)); };
    // Signs stay as read: the page adds decrease to input and loss to profit.
    totals.increase = total(INOUT_TYPE_INCREASE);
    totals.first = total(INOUT_TYPE_FIRST_INVEST);
    totals.decrease = total(INOUT_TYPE_DECREASE);
    totals.profit = total(INOUT_TYPE_PROFIT);
    totals.loss = total(INOUT_TYPE_LOSS);
    return totals;
}
