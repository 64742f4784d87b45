#include "yield/ChartData.h"

#include "engine/YearUnitInvestSerial.h"
#include "engine/YearUnitMultiInvestSerial.h"
#include "engine/YieldJobs.h"
#include "frame/ModuleContext.h"
#include "host/Database/InvGroupTable.h"
#include "host/Database/InvestTable.h"
#include "host/PubModule/VX.h"
#include "platform/data/Recordset.h"
#include "store/DateNumber.h"
#include "store/Money.h"
#include "store/NumberFormat.h"
#include "store/PageLoading.h"
#include "store/Queries.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <set>
#include <thread>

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
            const CInvestSerial::ItemInfo& item = entry.second;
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

// The time-weighted yields of the years of the yield table and since the start, on nJobs workers.
CTimeWeightedYield::CFigures
TimeWeightedOf(const CArray<CInvestSerial::YieldInfo*, CInvestSerial::YieldInfo*>& records,
               const std::vector<const CInvestSerial*>& members, long nToday, int nJobs)
{
    CTimeWeightedYield twr;
    for (const CInvestSerial* pSerial : members)
        twr.AddMember(*pSerial);
    const int nFirst = records.IsEmpty() ? 1 : records[0]->nYear;
    const int nLast = records.IsEmpty() ? 0 : records[records.GetUpperBound()]->nYear;
    return twr.Compute(nFirst, nLast, TimeOfDateNumber(nToday), nJobs);
}

// The years of the yield table with their time-weighted yields, and the time-weighted yield since the start.
void FillYears(CChartData& data, const CArray<CInvestSerial::YieldInfo*, CInvestSerial::YieldInfo*>& records,
               const std::function<Outcome(int)>& outcomeOf, const CTimeWeightedYield::CFigures& twr,
               bool bClosed)
{
    data.twrSince = twr.since;
    for (int i = 0; i < records.GetSize(); ++i)
    {
        const CInvestSerial::YieldInfo& r = *records[i];
        const CTimeWeightedYield::CYearYield& t = twr.years[static_cast<std::size_t>(i)];
        // The last year ends after the last valuation, as the yield table marks it, unless nothing is
        // held any more.
        data.years.push_back({r.nYear, r.dYield, outcomeOf(r.nYear), !bClosed && i == records.GetUpperBound(),
                              t.dYield, t.outcome});
    }
}

std::vector<const CInvestSerial*> MembersOf(const CMultiInvestSerial& portfolio)
{
    std::vector<const CInvestSerial*> members;
    for (int i = 0; i < portfolio.m_vecSerial.GetSize(); ++i)
        members.push_back(portfolio.m_vecSerial[i]);
    return members;
}

// A computation beside the calling thread. Join waits for it and raises what it raised; an object that
// goes without Join (the caller left through an error) still waits for it.
class CBeside
{
public:
    template <class F>
    explicit CBeside(F compute)
        : m_thread(
              [this, compute = std::move(compute)]
              {
                  try
                  {
                      compute();
                  }
                  catch (...)
                  {
                      m_error = std::current_exception();
                  }
              })
    {
    }
    void Join()
    {
        m_thread.join();
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    std::exception_ptr m_error;
    std::jthread m_thread; // last: it starts when the rest is there, and is joined before it goes
};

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

    const std::map<long, __int128> values =
        CInvGroupTable(InvestConnection()).GetInvestmentConvertedValues(nGroupID, nToday);
    std::set<long> counted;
    std::vector<CChartShareRow> shares;
    for (const auto& [sName, ids] : parts)
    {
        __int128 total = 0; // hundredths × rate millionths, summed exactly as the group's total is
        for (long nInvID : ids)
            if (counted.insert(nInvID).second)
                if (const auto at = values.find(nInvID); at != values.end())
                    total += at->second;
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
    const long nToday = TodayDateNumber();
    FillYears(
        data, serial.m_vecYield, [&](int y) { return serial.GetYieldOutcome(y); },
        TimeWeightedOf(serial.m_vecYield, {&serial}, nToday, 1), serial.IsClosed());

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
}

void LoadGroupChartData(long nGroupID, CChartData& data)
{
    data = CChartData();
    CYearUnitMultiInvestSerial portfolio;
    if (!LoadGroupYieldSerial(InvestConnection(), InvestRecordset(), nGroupID, portfolio, data.currency))
        return;
    const std::vector<const CInvestSerial*> members = MembersOf(portfolio);
    if (members.empty())
        return;
    data.bHasSubject = true;
    const long nToday = TodayDateNumber();

    // The yearly yields (the members on every core, the figures those of one thread, as the yield page
    // computes them) and then the time-weighted ones, beside this thread while it reads the store.
    CTimeWeightedYield::CFigures twr;
    CBeside yearly(
        [&]
        {
            portfolio.ComputeYieldList(YieldJobsOf(DefaultYieldJobs()));
            twr = TimeWeightedOf(portfolio.m_vecYield, members, nToday, DefaultYieldJobs());
        });
    CInvGroupTable groups(InvestConnection());
    const double dValueToday = GroupValueOn(groups, nGroupID, nToday);
    long nFirst = 0;
    long nLast = 0;
    std::vector<long> dates;
    if (groups.GetInvestDateBound(nGroupID, nFirst, nLast))
        dates = MonthEnds(nFirst, nToday);
    // The money put in and the figures since the start read only the members' movements (their kinds,
    // times and amounts, which the yearly yields leave as they are): beside both.
    std::vector<double> inputs;
    CSinceStartFigures since;
    CBeside sinceStart(
        [&]
        {
            inputs = InputsAt(members, dates);
            since = ComputeSinceStartFigures(members, TimeOfDateNumber(nToday), dValueToday);
        });
    const std::vector<__int128> values = groups.GetGroupConvertedValues(nGroupID, dates);
    data.shares = LoadShares(nGroupID, nToday);
    yearly.Join();
    sinceStart.Join();

    FillYears(
        data, portfolio.m_vecYield, [&](int y) { return portfolio.GetYieldOutcome(y); }, twr,
        portfolio.IsClosed());
    for (std::size_t i = 0; i < dates.size(); ++i)
        data.months.push_back({dates[i], CMoney::FromConverted(values[i]).ToUnits(), inputs[i]});
    data.since = since;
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
