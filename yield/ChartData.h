#pragma once
// The figures of the chart page, and of the line "成立以来" under both yield tables, for one investment
// or one group. Every figure comes from where the other pages take it: month-end values from the host's
// market values (the overviews' GetSurplus and GetGroupAllInvestSurplusMoney), the yearly yields from
// the yield tables' own loading and engine, the make-up from the list's group totals. Only the
// time-weighted yields and the figures since the start are computed here, by the engine.

#include "engine/SinceStartYield.h"
#include "engine/TimeWeightedYield.h"
#include "platform/String.h"
#include "store/YieldLoading.h"

#include <vector>

class CMultiInvestSerial;

struct CChartMonth
{
    long nDate;    // a month end, the last one today
    double dValue; // the market value then
    double dInput; // the money put in by then, net of withdrawals
};

struct CChartYear
{
    int nYear;
    double dYield; // as the yield table shows it
    CInvestSerial::YieldOutcome outcome;
    bool bProjected;
    double dTwr; // time-weighted
    CInvestSerial::YieldOutcome twrOutcome;
};

struct CChartShareRow
{
    CString sName;
    double dValue; // in the main currency
};

struct CChartData
{
    bool bHasSubject = false; // false: nothing to show (no currency, no investment)
    CYieldCurrency currency;
    std::vector<CChartMonth> months;
    std::vector<CChartYear> years;
    std::vector<CChartShareRow> shares; // a group's parts today; empty for an investment
    CSinceStartFigures since;
    CTimeWeightedYield::CSpanYield twrSince;
};

// Store errors are raised (CStoreError).
void LoadCaseChartData(long nInvID, CChartData& data);
void LoadGroupChartData(long nGroupID, CChartData& data);

// The figures since the start of a computed series (or portfolio), today's value read as the list reads it.
CSinceStartFigures CaseSinceStart(const CInvestSerial& serial, long nInvID);
CSinceStartFigures GroupSinceStart(const CMultiInvestSerial& portfolio, long nGroupID);

// "成立以来  年化收益率 12.34%    累计收益 ¥1,234.56    累计收益率 23.45%", the yearly cells' texts where a
// figure does not exist; "（已清仓）" after 成立以来 for a holding sold whole.
CString SinceStartText(const CSinceStartFigures& since, const CYieldCurrency& currency);

// True when the two yields of a year differ by more than one point (both must exist).
bool FlowTimingMatters(const CChartYear& year);
// The hint shown beside such a year.
inline constexpr const char* kFlowTimingHint = "资金进出的时点影响了年化收益率";
