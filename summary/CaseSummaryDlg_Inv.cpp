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

void CCaseSummaryDlg_Inv::ShowSummary(bool bYear, const KSDatePeriod& period, long nOpenDate, long nCloseDate)
{
    const long nInvest = GetSubjectID();
    PrepareOverview(bYear);

    CInvestTable invest(InvestConnection());
    const long nAccount = invest.GetAccountID(nInvest);
    const long nCurrency = invest.GetCurrencyID(nInvest);
    short nShowFormat = 0;
    CString sSign;
    ReadCurrencyShow(nCurrency, nShowFormat, sSign);

    const long e = invest.GetSurplus(nInvest, nCloseDate);
    const long s = invest.GetSurplus(nInvest, nOpenDate);
    CInOutTable inOut(InvestConnection());
    const long a = inOut.GetPeriodInOutTotalByType(period, nAccount, nCurrency, INOUT_TYPE_INCREASE);
    const long b = inOut.GetPeriodInOutTotalByType(period, nAccount, nCurrency, INOUT_TYPE_FIRST_INVEST);
    const long w = inOut.GetPeriodInOutTotalByType(period, nAccount, nCurrency, INOUT_TYPE_DECREASE);
    const long p = inOut.GetPeriodInOutTotalByType(period, nAccount, nCurrency, INOUT_TYPE_PROFIT);
    const long l = inOut.GetPeriodInOutTotalByType(period, nAccount, nCurrency, INOUT_TYPE_LOSS);
    // Sums on the hundredths, before anything becomes a double.
    const long i = a + b;
    const long nNetInput = i + w;
    const long nNetProfit = p + l;

    auto units = [](long nHundredths) { return static_cast<double>(nHundredths) * 0.01; };
    auto average = [](long nHundredths) { return static_cast<double>(nHundredths) * (1.0 / 1200.0); };
    const bool bNoInOut = i == 0 && w == 0;
    const bool bNoProfitLoss = p == 0 && l == 0;

    std::vector<CFigure> figures = {
        {units(s), false},
        {units(e), false},
        {units(i), i == 0},
        {units(w), w == 0},
        {units(nNetInput), bNoInOut},
    };
    // The monthly averages of a year divide by twelve, also for a year that is not over yet.
    if (bYear)
        figures.push_back({average(nNetInput), bNoInOut});
    figures.push_back({units(p), p == 0});
    figures.push_back({units(l), l == 0});
    figures.push_back({units(nNetProfit), bNoProfitLoss});
    if (bYear)
        figures.push_back({average(nNetProfit), bNoProfitLoss});

    FillOverview(figures, nShowFormat, sSign);
    m_grid.ReDraw();
}
