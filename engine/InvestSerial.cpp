#include "engine/InvestSerial.h"
#include "engine/ComputeWindow.h"
#include "engine/InvestCompute.h"
#include "engine/YearOutcome.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace
{
using InvestEngineDetail::ChangeSpan;
using InvestEngineDetail::Growth;
using InvestEngineDetail::IsNothing;
using InvestEngineDetail::kHalfCent;
using InvestEngineDetail::Window;

// The year a moment belongs to: the one it ends or falls in (year y runs from y, excluded, to y + 1).
int YearOf(double dTime)
{
    return static_cast<int>(std::ceil(dTime)) - 1;
}

// A sum of the terms whatever their order: sorted first, so that the same terms give the same bits.
double OrderFreeSum(std::vector<double>& terms)
{
    if (terms.size() > 1)
        std::sort(terms.begin(), terms.end());
    double dSum = 0.0;
    for (double d : terms)
        dSum += d;
    return dSum;
}

// Everything booked at one moment, as one event.
struct CMoment
{
    double dTime = 0.0;
    double dFlow = 0.0;       // money in less money out
    double dGain = 0.0;       // profits less losses
    bool bValued = false;     // a profit or loss is booked: the value here is known
    bool bWithdrawal = false; // money is taken out
};

std::vector<CMoment> MomentsOf(const std::multimap<double, CInvestSerial::ItemInfo>& items)
{
    std::vector<CMoment> moments;
    std::vector<double> flows;
    std::vector<double> gains;
    for (auto it = items.begin(); it != items.end();)
    {
        CMoment moment;
        moment.dTime = it->first;
        flows.clear();
        gains.clear();
        for (; it != items.end() && it->first == moment.dTime; ++it)
        {
            const CInvestSerial::ItemInfo& item = it->second;
            switch (item.nType)
            {
            case CInvestSerial::FirstInvest:
            case CInvestSerial::Increase:
                flows.push_back(item.dMoney);
                break;
            case CInvestSerial::Decrease:
                flows.push_back(-item.dMoney);
                moment.bWithdrawal = true;
                break;
            case CInvestSerial::ProfitLoss:
                gains.push_back(item.dMoney);
                moment.bValued = true;
                break;
            default:
                break;
            }
        }
        moment.dFlow = OrderFreeSum(flows);
        // Money is booked in hundredths: flows that cancel within half a cent are no flow, as one line of
        // their sum would be.
        if (IsNothing(moment.dFlow))
            moment.dFlow = 0.0;
        moment.dGain = OrderFreeSum(gains);
        moments.push_back(moment);
    }
    return moments;
}

// The cash changes of the walk, in time order (one per moment with a flow), with absolute times. Built
// before the walk (they do not depend on it), so that a call during the walk sees exactly the changes met
// so far: a prefix of this array.
class CYearChanges
{
public:
    explicit CYearChanges(const std::vector<CMoment>& moments)
    {
        for (const CMoment& moment : moments)
            if (moment.dFlow != 0.0)
                m_values.push_back({moment.dFlow, moment.dTime});
        for (auto& change : m_values)
            m_pointers.push_back(&change);
    }
    // The changes from the nFrom-th up to (not including) the nTo-th.
    ChangeSpan Range(std::size_t nFrom, std::size_t nTo) const
    {
        ChangeSpan span;
        span.pFirst = m_pointers.data();
        span.nCount = m_pointers.size();
        span.bSorted = true;
        return InvestEngineDetail::SubSpan(span, nFrom, nTo);
    }
    std::size_t Count() const { return m_pointers.size(); }
    const std::vector<InvestCompute::ChangeInfo>& Values() const { return m_values; }

private:
    std::vector<InvestCompute::ChangeInfo> m_values;
    std::vector<InvestCompute::ChangeInfo*> m_pointers;
};

// The rate of a valuation period: the bisection over the rates shown, and where the period grows faster
// than their upper bound, over a bracket wide enough to hold its rate, so that the values inside it are
// those of its true rate and a year it ends ends at the books.
InvestEngineDetail::YieldSolve SolvePeriod(double dBegin, double dEnd, double dBeginTime, double dEndTime,
                                           const ChangeSpan& span)
{
    using namespace InvestEngineDetail;
    YieldSolve solve =
        SolveYield(dBegin, dEnd, dBeginTime, dEndTime, span, Window::ThroughEnd, Growth::LogExp);
    if (IsSolved(solve) || !solve.bAboveBracket)
        return solve;
    // (1 + rate) doubles at each widening: a handful of values before the bracket holds the end money.
    constexpr double kWidestRate = 1e300;
    const ChangeSpan window = NarrowToWindow(span, dBeginTime, dEndTime, Window::ThroughEnd);
    double dLow = kHighestRate;
    double dHigh = kHighestRate;
    while (dHigh < kWidestRate)
    {
        dLow = dHigh;
        dHigh = dHigh * 2.0 + 1.0;
        const double dMiss =
            TimeMoney(dBegin, dBeginTime, dEndTime, dHigh, window, Window::ThroughEnd, Growth::LogExp) - dEnd;
        if (!(dMiss < 0.0))
            break;
    }
    return SolveYield(dBegin, dEnd, dBeginTime, dEndTime, window, Window::ThroughEnd, Growth::LogExp, dLow,
                      dHigh);
}

// The walk of a series' moments: each valuation closes a period (its rate, the year ends inside it, the
// start of the next), and the years after the last one are projected at the last rate. A year-end value
// is sound when it is a value: booked, grown at a rate that solves its period, or 0 with nothing held.
class CYearWalk
{
public:
    CYearWalk(const std::vector<CMoment>& moments, int nFirstYear)
        : m_moments(moments), m_changes(moments), m_nYear(nFirstYear),
          m_dPeriodTime(static_cast<double>(nFirstYear))
    {
    }

    // Walks every moment, then projects the year ends up to that of nLastYear.
    void Run(int nLastYear)
    {
        m_momentRates.assign(m_moments.size(), 0.0);
        for (std::size_t i = 0; i < m_moments.size(); ++i)
        {
            const CMoment& moment = m_moments[i];
            if (moment.dFlow != 0.0)
            {
                ++m_nAdded;
                m_bClosed = false;
            }
            m_dValue += moment.dFlow + moment.dGain;
            if (moment.bWithdrawal && m_dValue <= kHalfCent)
                ClosePeriod(moment.dTime, 0.0, true);
            else if (moment.bValued)
                ClosePeriod(moment.dTime, m_dValue, false);
            else
                continue;
            m_momentRates[i] = m_dPeriodRate;
        }
        FillYearEnds(static_cast<double>(nLastYear) + 1.0, true, m_dRate, m_bRateSound);
    }

    const std::vector<double>& YearEnds() const { return m_yearEnds; }
    const std::vector<bool>& YearEndsSound() const { return m_yearEndSound; }
    const CYearChanges& Changes() const { return m_changes; }
    // The rate of the period that moment i closes (0 for a moment that closes none).
    double RateAt(std::size_t i) const { return m_momentRates[i]; }
    bool IsClosed() const { return m_bClosed; }

private:
    // A valuation (booked, or 0 after a withdrawal of everything) at moment t.
    void ClosePeriod(double t, double dEndValue, bool bClosing)
    {
        // Within half a cent of 0 is nothing held: the dust of summing hundredths in binary is not a value.
        if (IsNothing(dEndValue))
            dEndValue = 0.0;
        const ChangeSpan span = m_changes.Range(m_nOpening, m_nAdded);
        // Nothing at risk: no money at the start and none before this moment. Every rate gives the same
        // value, so the period measures none, and what was known before stays known.
        const bool bAtRisk = !IsNothing(m_dPeriodValue) || (span.nCount > 0 && span.pFirst[0]->dTime < t);
        double dRate = m_dRate;
        bool bSound = m_bRateSound;
        if (bAtRisk)
        {
            if (m_dPeriodValue < -kHalfCent || dEndValue < -kHalfCent)
            {
                // A value below 0 grows at no rate: shown as booked, not solved.
                dRate = 0.0;
                bSound = false;
            }
            else
            {
                const InvestEngineDetail::YieldSolve solve =
                    SolvePeriod(m_dPeriodValue, dEndValue, m_dPeriodTime, t, span);
                dRate = solve.dRate;
                bSound = InvestEngineDetail::IsSolved(solve);
            }
        }
        FillYearEnds(t, false, dRate, bSound);
        m_dPeriodRate = dRate;
        // A year that ends at this moment ends at the books.
        if (static_cast<double>(m_nYear) + 1.0 == t)
        {
            m_yearEnds.push_back(dEndValue);
            m_yearEndSound.push_back(dEndValue >= -kHalfCent);
            ++m_nYear;
        }
        if (IsNothing(dEndValue))
        {
            // Nothing held: money put in from here on has no rate until a valuation gives it one.
            m_dRate = 0.0;
            m_bRateSound = false;
        }
        else
        {
            m_dRate = dRate;
            m_bRateSound = bSound;
        }
        m_bClosed = bClosing;
        m_dPeriodTime = t;
        m_dPeriodValue = dEndValue;
        m_dValue = dEndValue;
        m_nOpening = m_nAdded;
    }

    // The year ends before dUntil (through it, when bThrough) from the period's start, at dRate; an
    // unsound rate gives the booked values, without growth.
    void FillYearEnds(double dUntil, bool bThrough, double dRate, bool bRateSound)
    {
        const ChangeSpan span = m_changes.Range(m_nOpening, m_nAdded);
        const double dUseRate = bRateSound ? dRate : 0.0;
        double dStartValue = m_dPeriodValue;
        double dStartTime = m_dPeriodTime;
        for (;;)
        {
            const double dYearEnd = static_cast<double>(m_nYear) + 1.0;
            if (bThrough ? dYearEnd > dUntil : dYearEnd >= dUntil)
                break;
            const ChangeSpan window =
                InvestEngineDetail::NarrowToWindow(span, dStartTime, dYearEnd, Window::ThroughEnd);
            const double dEndValue = InvestEngineDetail::TimeMoney(
                dStartValue, dStartTime, dYearEnd, dUseRate, window, Window::ThroughEnd, Growth::LogExp);
            // Without a rate, a value is known only while nothing is held.
            const bool bFlowSince = span.nCount > 0 && span.pFirst[0]->dTime <= dYearEnd;
            m_yearEnds.push_back(dEndValue);
            m_yearEndSound.push_back(bRateSound || (IsNothing(m_dPeriodValue) && !bFlowSince));
            dStartValue = dEndValue;
            dStartTime = dYearEnd;
            ++m_nYear;
        }
    }

    const std::vector<CMoment>& m_moments;
    CYearChanges m_changes;
    int m_nYear;          // the year whose end is the next to fill
    double m_dPeriodTime; // the moment the current period opened
    double m_dPeriodValue = 0.0;
    double m_dValue = 0.0; // the booked value so far
    double m_dRate = 0.0;  // the rate of the last period; a new investment grows at 0 until valued
    bool m_bRateSound = true;
    bool m_bClosed = false;
    std::size_t m_nAdded = 0;       // the changes met so far
    std::size_t m_nOpening = 0;     // the changes met before the current period opened
    std::vector<double> m_yearEnds; // the year-end value of the first year + index
    std::vector<bool> m_yearEndSound;
    std::vector<double> m_momentRates;
    double m_dPeriodRate = 0.0; // the rate of the period last closed
};
} // namespace

CInvestSerial::CInvestSerial() : m_bHasFirst(false) {}

CInvestSerial::CInvestSerial(const CInvestSerial& other) : m_bHasFirst(false)
{
    CopyFrom(other);
}

CInvestSerial& CInvestSerial::operator=(const CInvestSerial& other)
{
    if (this != &other)
    {
        FreeItems();
        FreeYields();
        CopyFrom(other);
    }
    return *this;
}

CInvestSerial::~CInvestSerial()
{
    FreeItems();
    FreeYields();
}

void CInvestSerial::CopyFrom(const CInvestSerial& other)
{
    m_bHasFirst = other.m_bHasFirst;
    m_mapItem = other.m_mapItem; // a copy keeps the order of equal times
    POSITION pos = other.m_listYield.GetHeadPosition();
    while (pos)
    {
        YieldInfo* pCopy = new YieldInfo(*other.m_listYield.GetNext(pos));
        m_listYield.AddTail(pCopy);
        m_vecYield.Add(pCopy);
    }
    m_vecOutcome = other.m_vecOutcome;
    m_vecEndSound = other.m_vecEndSound;
    m_vecFlow = other.m_vecFlow;
    m_bClosed = other.m_bClosed;
}

void CInvestSerial::FreeItems()
{
    m_mapItem.clear();
    m_bHasFirst = false;
}

void CInvestSerial::FreeYields()
{
    POSITION pos = m_listYield.GetHeadPosition();
    while (pos)
        delete m_listYield.GetNext(pos);
    m_listYield.RemoveAll();
    m_vecYield.RemoveAll();
    m_vecOutcome.clear();
    m_vecEndSound.clear();
    m_vecFlow.clear();
    m_bClosed = false;
}

bool CInvestSerial::AddItem(CInvestSerial::ItemType nType, double dTime, double dMoney)
{
    if (nType == FirstInvest && m_bHasFirst)
        return false;
    if (!m_mapItem.empty())
    {
        if (m_bHasFirst && !(dTime >= m_mapItem.begin()->second.dTime))
            return false;
    }

    // A multimap inserts after the items of equal time.
    m_mapItem.emplace(dTime, ItemInfo{nType, dTime, dMoney, 0.0});
    if (nType != FirstInvest)
        return true;

    // The first investment opens the series: whatever came earlier goes; what shares its moment is part
    // of the same event and stays, in whichever order it was added.
    m_bHasFirst = true;
    auto it = m_mapItem.begin();
    while (it != m_mapItem.end() && it->first < dTime)
        it = m_mapItem.erase(it);
    return true;
}

void CInvestSerial::OffsetAllItemsTime(double dOffset)
{
    // The ordering keys follow the shift, so that GetItems and AddItem see the times the items now have.
    // Subtracting one offset keeps every pair in order, so the items keep their order.
    // The nodes move across, so that every item keeps its address.
    std::multimap<double, ItemInfo> shifted;
    while (!m_mapItem.empty())
    {
        auto node = m_mapItem.extract(m_mapItem.begin());
        node.mapped().dTime -= dOffset;
        node.key() = node.mapped().dTime;
        shifted.insert(shifted.end(), std::move(node));
    }
    m_mapItem.swap(shifted);
}

void CInvestSerial::GetItems(double dBegin, double dEnd,
                             CList<const CInvestSerial::ItemInfo*, const CInvestSerial::ItemInfo*>& list)
{
    for (auto it = m_mapItem.lower_bound(dBegin); it != m_mapItem.end() && it->second.dTime < dEnd; ++it)
        list.AddTail(&it->second);
}

std::multimap<double, CInvestSerial::ItemInfo>::iterator
CInvestSerial::FindProfitLossIterator(std::multimap<double, CInvestSerial::ItemInfo>::iterator it)
{
    while (it != m_mapItem.end() && it->second.nType != ProfitLoss)
        ++it;
    return it;
}

void CInvestSerial::ComputeYield()
{
    Compute(false);
}

void CInvestSerial::ComputeYieldList()
{
    Compute(true);
}

void CInvestSerial::Compute(bool bRecords)
{
    if (bRecords)
        FreeYields();
    if (!m_bHasFirst)
        return;

    const std::vector<CMoment> moments = MomentsOf(m_mapItem);
    const int nFirstYear = YearOf(moments.front().dTime);
    const int nLastYear = YearOf(moments.back().dTime);
    CYearWalk walk(moments, nFirstYear);
    walk.Run(nLastYear);
    // Each profit or loss gets the rate of the period its moment closes.
    std::size_t nMoment = 0;
    for (auto& [dKey, item] : m_mapItem)
    {
        while (moments[nMoment].dTime != dKey)
            ++nMoment;
        if (item.nType == ProfitLoss)
            item.dYield = walk.RateAt(nMoment);
    }
    if (!bRecords)
        return;

    m_vecFlow = walk.Changes().Values();
    m_bClosed = walk.IsClosed();
    const ChangeSpan all = walk.Changes().Range(0, walk.Changes().Count());
    const std::vector<double>& yearEnds = walk.YearEnds();
    const std::vector<bool>& yearEndSound = walk.YearEndsSound();
    double dBegin = 0.0;
    for (std::size_t i = 0; i < yearEnds.size(); ++i)
    {
        const int y = nFirstYear + static_cast<int>(i);
        const double dEnd = yearEnds[i];
        const double dYearBegin = static_cast<double>(y);
        const double dYearEnd = static_cast<double>(y + 1);
        const ChangeSpan window =
            InvestEngineDetail::NarrowToWindow(all, dYearBegin, dYearEnd, Window::ThroughEnd);
        const InvestEngineDetail::YieldSolve solve = InvestEngineDetail::SolveYield(
            dBegin, dEnd, dYearBegin, dYearEnd, window, Window::ThroughEnd, Growth::LogExp);
        YieldInfo* pInfo = new YieldInfo{y, dBegin, dEnd, solve.dRate};
        m_listYield.AddTail(pInfo);
        m_vecYield.Add(pInfo);
        const bool bSound = yearEndSound[i] && (i == 0 || yearEndSound[i - 1]);
        m_vecOutcome.push_back(
            InvestEngineDetail::YearOutcome(dBegin, dEnd, dYearBegin, dYearEnd, window, solve, bSound));
        m_vecEndSound.push_back(yearEndSound[i]);
        dBegin = dEnd;
    }
}

const CInvestSerial::YieldInfo* CInvestSerial::GetYieldInfo(int nYear) const
{
    if (m_vecYield.IsEmpty())
        return nullptr;
    const int nFirst = m_vecYield[0]->nYear;
    const int nLast = m_vecYield[m_vecYield.GetUpperBound()]->nYear;
    if (nYear < nFirst || nYear > nLast)
        return nullptr;
    return m_vecYield[nYear - nFirst];
}

const CInvestSerial::YieldInfo* CInvestSerial::GetLastYieldInfo() const
{
    return m_vecYield.IsEmpty() ? nullptr : m_vecYield[m_vecYield.GetUpperBound()];
}

int CInvestSerial::GetYieldCount() const
{
    return static_cast<int>(m_vecYield.GetSize());
}

CInvestSerial::YieldOutcome CInvestSerial::GetYieldOutcome(int nYear) const
{
    const YieldInfo* pInfo = GetYieldInfo(nYear);
    return pInfo ? m_vecOutcome[static_cast<std::size_t>(nYear - m_vecYield[0]->nYear)]
                 : YieldOutcome::Solved;
}

bool CInvestSerial::IsEndMoneySound(int nYear) const
{
    const YieldInfo* pInfo = GetYieldInfo(nYear);
    return pInfo ? m_vecEndSound[static_cast<std::size_t>(nYear - m_vecYield[0]->nYear)] : true;
}

bool CInvestSerial::IsClosed() const
{
    return m_bClosed;
}

void CInvestSerial::GetFlows(double dAfter, double dThrough, double dOffset,
                             std::vector<InvestCompute::ChangeInfo>& flows) const
{
    auto later = [](double t, const InvestCompute::ChangeInfo& c) { return t < c.dTime; };
    auto it = std::upper_bound(m_vecFlow.begin(), m_vecFlow.end(), dAfter, later);
    for (; it != m_vecFlow.end() && it->dTime <= dThrough; ++it)
        flows.push_back({it->dMoney, it->dTime - dOffset});
}
