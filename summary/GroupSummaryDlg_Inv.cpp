#include "summary/GroupSummaryDlg_Inv.h"

#include "frame/ModuleContext.h"
#include "host/Database/CurrencyTable.h"
#include "host/Database/InOutTable.h"
#include "host/Database/InvGroupTable.h"
#include "host/PubModule/KSDatePeriod.h"
#include "host/PubModule/VX.h"
#include "res/InvestResource.h"
#include "store/Schema.h"

CGroupSummaryDlg_Inv::CGroupSummaryDlg_Inv(CWnd* pParent) : CSummaryPageDlg_Inv(IDD_GROUP_SUMMARY, pParent) {}

CGroupSummaryDlg_Inv::~CGroupSummaryDlg_Inv()
{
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

void CGroupSummaryDlg_Inv::ShowSummary(bool bYear, const KSDatePeriod& period, long nOpenDate,
                                       long nCloseDate)
{
    const long nGroup = GetSubjectID();
    PrepareOverview(bYear);

    CInvGroupTable group(InvestConnection());
    CCurrencyTable currency(InvestConnection());
    const long nMainCurrency = currency.GetMainCurrencyID();
    CList<long, long> listAccountID;
    group.GetGroupAllInvestAccountID(nGroup, listAccountID);
    short nShowFormat = 0;
    CString sSign;
    ReadCurrencyShow(nMainCurrency, nShowFormat, sSign);

    const double e = group.GetGroupAllInvestSurplusMoney(nGroup, nCloseDate);
    const double s = group.GetGroupAllInvestSurplusMoney(nGroup, nOpenDate);
    CInOutTable inOut(InvestConnection());
    const double a = inOut.GetPeriodInOutConversionTotalByType(period, listAccountID, INOUT_TYPE_INCREASE);
    const double b =
        inOut.GetPeriodInOutConversionTotalByType(period, listAccountID, INOUT_TYPE_FIRST_INVEST);
    const double w = inOut.GetPeriodInOutConversionTotalByType(period, listAccountID, INOUT_TYPE_DECREASE);
    const double p = inOut.GetPeriodInOutConversionTotalByType(period, listAccountID, INOUT_TYPE_PROFIT);
    const double l = inOut.GetPeriodInOutConversionTotalByType(period, listAccountID, INOUT_TYPE_LOSS);
    const double i = b + a;

    const bool bNoInOut = i == 0.0 && w == 0.0;
    const bool bNoProfitLoss = p == 0.0 && l == 0.0;
    std::vector<CFigure> figures = {
        {s, false}, {e, false}, {i, i == 0.0}, {w, w == 0.0}, {w + i, bNoInOut},
    };
    if (bYear)
        figures.push_back({(w + i) * (1.0 / 12.0), bNoInOut});
    figures.push_back({p, p == 0.0});
    figures.push_back({l, l == 0.0});
    figures.push_back({l + p, bNoProfitLoss});
    if (bYear)
        figures.push_back({(l + p) * (1.0 / 12.0), bNoProfitLoss});
    FillOverview(figures, nShowFormat, sSign);

    // What the movements do not explain closes the balance of the period: opening value + input +
    // withdrawal + profit + loss + other gains = closing value.
    const double o = (e - s) - (((l + p) + w) + i);
    if (o > kOtherGainsThreshold || o < -kOtherGainsThreshold)
    {
        const int nRow = static_cast<int>(figures.size()) + 1;
        m_grid.SetRows(nRow + 1);
        m_grid.SetCellValue(nRow, 1, "其它盈亏(如汇率转换)");
        m_grid.SetCellValue(nRow, 2, VX::GetCurrencyShowStr(nShowFormat, sSign, o));
    }
    m_grid.ReDraw();
}
