/*
 * Loads one investment's movements, computes the yearly yields and passes them to the base page as
 * rows, followed by the line of figures since the start.
 */
#include "yield/CaseYearYieldDlg_Inv.h"

#include "engine/YearUnitInvestSerial.h"
#include "frame/ModuleContext.h"
#include "res/InvestResource.h"
#include "store/YieldLoading.h"
#include "yield/ChartData.h"

CCaseYearYieldDlg_Inv::CCaseYearYieldDlg_Inv(CWnd* pParentWnd)
    : CYearYieldPageDlg_Inv(IDD_CASE_YEAR_YIELD, pParentWnd,
                            {"Invest_CaseYearYield_", "请在上表中选择需要打印年化收益率的投资。",
                             "请在上表中选择需要导出年化收益率的投资。"})
{
}

void CCaseYearYieldDlg_Inv::Refill(long nInvestID)
{
    CYearUnitInvestSerial serial;
    CYieldCurrency currency;
    if (!LoadCaseYieldSerial(InvestConnection(), InvestRecordset(), nInvestID, serial, currency))
        return;
    // Must come before FillRows, which takes its rows from m_vecYield.
    serial.ComputeYieldList();
    FillRows(
        serial.m_vecYield, [&](int nYear) { return serial.GetYieldOutcome(nYear); }, currency,
        serial.IsClosed());
    // Without a first investment there is no start to measure from, so the line is not set here.
    if (serial.m_bHasFirst)
        SetSinceText(SinceStartText(CaseSinceStart(serial, nInvestID), currency));
}

CString CCaseYearYieldDlg_Inv::LoadTitleName(long nInvestID)
{
    return LoadInvestYieldName(InvestConnection(), InvestRecordset(), nInvestID);
}
