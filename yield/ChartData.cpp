#include "yield/ChartData.h"

#include "engine/YearUnitInvestSerial.h"
#include "engine/YearUnitMultiInvestSerial.h"
#include "engine/YieldJobs.h"
#include "frame/ModuleContext.h"
#include "host/Database/InvGroupTable.h"
#include "host/Database/InvestTable.h"
#include "host/PubModule/VX.h"
#include "platform/data/Recordset.h"
#include "store/CurrencyRates.h"
#include "store/DateNumber.h"
#include "store/Money.h"
#include "store/NumberFormat.h"
#include "store/PageLoading.h"
#include "store/Queries.h"

#include <algorithm>
#include <set>
#include <cmath>

namespace
{
using Outcome = CInvestSerial::YieldOutcome;

// A group's value on the date as the overviews and the list show it: converted exactly, rounded to the
// cent once.
double GroupValueOn(CInvGroupTable& groups, long nGroupID, long nDate)
{
    return CMoney::FromConverted(groups.GetGroupConvertedValue(nGroupID, nDate)).ToUnits();
}

double TimeOfDateNumber(long nDate)
{
    return YearUnitTimeOfDate(DateNumberToDate(nDate));
}

// The month ends from the month of nFirst up to today's month; the last point is today.
std::vector<long> MonthEnds(long nFirst, long nToday)
{
    std::vector<long> dates;
    int y = DateNumberYear(nFirst);
    int m = static_cast<int>(nFirst / 100 % 100);
    while (true)
    {
        const long nEnd = LastDayOfMonthNumber(y, m);
        if (nEnd == 0 || nEnd >= nToday)
        {
            dates.push_back(nToday);
            break;
        }
        dates.push_back(nEnd);
        if (++m > 12)
        {
            m = 1;
            ++y;
        }
    }
    return dates;
}

// The money put in (first investment and increases, less withdrawals) by each of the dates, from the
// members' own items.
std::vector<double> InputsAt(const std::vector<const CInvestSerial*>& members, const std::vector<long>& dates)
{
    std::vector<std::pair<double, double>> flows;
    for (const CInvestSerial* pSerial : members)
        for (const auto& entry : pSerial->m_mapItem)
        {
            const CInvestSerial::ItemInfo& item = *entry.second;
            if (item.nType == CInvestSerial::FirstInvest || item.nType == CInvestSerial::Increase)
                flows.emplace_back(item.dTime, item.dMoney);
            else if (item.nType == CInvestSerial::Decrease)
                flows.emplace_back(item.dTime, -item.dMoney);
        }
    std::stable_sort(flows.begin(), flows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<double> inputs;
    double dSum = 0.0;
    std::size_t i = 0;
    for (long nDate : dates)
    {
        const double t = TimeOfDateNumber(nDate);
        for (; i < flows.size() && flows[i].first <= t; ++i)
            dSum += flows[i].second;
        inputs.push_back(dSum);
    }
    return inputs;
}

void FillYears(CChartData& data, const CArray<CInvestSerial::YieldInfo*, CInvestSerial::YieldInfo*>& records,
               const std::function<Outcome(int)>& outcomeOf, const CTimeWeightedYield& twr, bool bClosed)
{
    if (records.IsEmpty())
        return;
    const int nFirst = records[0]->nYear;
    const int nLast = records[records.GetUpperBound()]->nYear;
    const std::vector<CTimeWeightedYield::CYearYield> twrYears = twr.ComputeYears(nFirst, nLast);
    for (int i = 0; i < records.GetSize(); ++i)
    {
        const CInvestSerial::YieldInfo& r = *records[i];
        const CTimeWeightedYield::CYearYield& t = twrYears[static_cast<std::size_t>(i)];
        // The last year ends after the last valuation, as the yield table marks it, unless nothing is
        // held any more.
        data.years.push_back({r.nYear, r.dYield, outcomeOf(r.nYear), !bClosed && i == records.GetUpperBound(),
                              t.dYield, t.outcome});
    }
}

CTimeWeightedYield::CSpanYield TwrSinceStart(const std::vector<const CInvestSerial*>& members, long nToday)
{
    CTimeWeightedYield twr;
    for (const CInvestSerial* pSerial : members)
        twr.AddMember(*pSerial);
    return twr.ComputeSinceStart(TimeOfDateNumber(nToday));
}

std::vector<const CInvestSerial*> MembersOf(const CMultiInvestSerial& portfolio)
{
    std::vector<const CInvestSerial*> members;
    for (int i = 0; i < portfolio.m_vecSerial.GetSize(); ++i)
        members.push_back(portfolio.m_vecSerial[i]);
    return members;
}

// The investments of a group with every group below it, in the store's order.
std::vector<long> InvestmentsOf(long nGroupID)
{
    std::vector<long> ids;
    CRecordset& rs = InvestRecordset();
    rs.Open(QueryGroupInvestmentsSubSelect(), InvestConnection(), {CDbVariant(nGroupID)});
    CRecordsetScope closer(rs);
    for (; !rs.IsEOF(); rs.MoveNext())
        ids.push_back(rs.GetLong("nInvID"));
    return ids;
}

// A group's parts today, in the list's order: its sub-groups, then its own investments. Each
// investment counts once, in the first part that holds it (an investment may sit in two sub-groups),
// at today's market value converted at today's rate, so that the parts add up to the group's total.
std::vector<CChartShareRow> LoadShares(long nGroupID, long nToday)
{
    std::vector<std::pair<CString, std::vector<long>>> parts;
    for (const CListGroupRow& sub : LoadListSubGroups(InvestConnection(), InvestRecordset(), nGroupID))
        parts.emplace_back(sub.sName, InvestmentsOf(sub.nID));
    for (const CListInvestRow& own : LoadListInvestments(InvestConnection(), InvestRecordset(), nGroupID))
        parts.push_back({own.sAccount, {own.nID}});

    CInvestTable invest(InvestConnection());
    const CCurrencyRates rates(InvestConnection());
    std::set<long> counted;
    std::vector<CChartShareRow> shares;
    for (const auto& [sName, ids] : parts)
    {
        __int128 total = 0; // hundredths × rate millionths, summed exactly as the group's total is
        for (long nInvID : ids)
            if (counted.insert(nInvID).second)
                total += static_cast<__int128>(invest.GetSurplus(nInvID, nToday)) *
                         rates.RateInForceOn(invest.GetCurrencyID(nInvID), nToday);
        shares.push_back({sName, CMoney::FromConverted(total).ToUnits()});
    }
    return shares;
}
} // namespace

CSinceStartFigures CaseSinceStart(const CInvestSerial& serial, long nInvID)
{
    const long nToday = TodayDateNumber();
    CInvestTable invest(InvestConnection());
    const double dValue = static_cast<double>(invest.GetSurplus(nInvID, nToday)) * 0.01;
    return ComputeSinceStartFigures({&serial}, TimeOfDateNumber(nToday), dValue);
}

CSinceStartFigures GroupSinceStart(const CMultiInvestSerial& portfolio, long nGroupID)
{
    const long nToday = TodayDateNumber();
    CInvGroupTable groups(InvestConnection());
    return ComputeSinceStartFigures(MembersOf(portfolio), TimeOfDateNumber(nToday),
                                    GroupValueOn(groups, nGroupID, nToday));
}

void LoadCaseChartData(long nInvID, CChartData& data)
{
    data = CChartData();
    CYearUnitInvestSerial serial;
    if (!LoadCaseYieldSerial(InvestConnection(), InvestRecordset(), nInvID, serial, data.currency) ||
        !serial.m_bHasFirst)
        return;
    data.bHasSubject = true;
    serial.ComputeYieldList();
    CTimeWeightedYield twr;
    twr.AddMember(serial);
    FillYears(
        data, serial.m_vecYield, [&](int y) { return serial.GetYieldOutcome(y); }, twr, serial.IsClosed());

    const long nToday = TodayDateNumber();
    CInvestTable invest(InvestConnection());
    long nFirst = 0;
    long nLast = 0;
    if (invest.GetInvestDateBound(nInvID, nFirst, nLast))
    {
        const std::vector<long> dates = MonthEnds(nFirst, nToday);
        const std::vector<double> inputs = InputsAt({&serial}, dates);
        const std::vector<long> values = invest.GetSurpluses(nInvID, dates);
        for (std::size_t i = 0; i < dates.size(); ++i)
            data.months.push_back({dates[i], static_cast<double>(values[i]) * 0.01, inputs[i]});
    }
    data.since = CaseSinceStart(serial, nInvID);
    data.twrSince = TwrSinceStart({&serial}, nToday);
}

void LoadGroupChartData(long nGroupID, CChartData& data)
{
    data = CChartData();
    CYearUnitMultiInvestSerial portfolio;
    if (!LoadGroupYieldSerial(InvestConnection(), InvestRecordset(), nGroupID, portfolio, data.currency))
        return;
    // As the yield page computes them: the members on every core, the figures those of one thread.
    portfolio.ComputeYieldList(YieldJobsOf(DefaultYieldJobs()));
    const std::vector<const CInvestSerial*> members = MembersOf(portfolio);
    if (members.empty())
        return;
    data.bHasSubject = true;
    CTimeWeightedYield twr;
    for (const CInvestSerial* pSerial : members)
        twr.AddMember(*pSerial);
    FillYears(
        data, portfolio.m_vecYield, [&](int y) { return portfolio.GetYieldOutcome(y); }, twr,
        portfolio.IsClosed());

    const long nToday = TodayDateNumber();
    CInvGroupTable groups(InvestConnection());
    long nFirst = 0;
    long nLast = 0;
    if (groups.GetInvestDateBound(nGroupID, nFirst, nLast))
    {
        const std::vector<long> dates = MonthEnds(nFirst, nToday);
        const std::vector<double> inputs = InputsAt(members, dates);
        const std::vector<__int128> values = groups.GetGroupConvertedValues(nGroupID, dates);
        for (std::size_t i = 0; i < dates.size(); ++i)
            data.months.push_back({dates[i], CMoney::FromConverted(values[i]).ToUnits(), inputs[i]});
    }
    data.shares = LoadShares(nGroupID, nToday);
    data.since = GroupSinceStart(portfolio, nGroupID);
    data.twrSince = TwrSinceStart(members, nToday);
}

CString SinceStartText(const CSinceStartFigures& since, const CYieldCurrency& currency)
{
    CString s = since.bClosed ? "成立以来（已清仓）" : "成立以来";
    s += "    年化收益率 " + YieldCellText(since.dYield, since.yieldOutcome);
    s += "    累计收益 " + VX::GetCurrencyShowStr(currency.nShowFormat, currency.sSign, since.dGain);
    s += "    累计收益率 " + YieldCellText(since.dReturn, since.returnOutcome);
    return s;
}

bool FlowTimingMatters(const CChartYear& year)
{
    return year.outcome == Outcome::Solved && year.twrOutcome == Outcome::Solved &&
           std::fabs(year.dYield - year.dTwr) > 0.01;
}
