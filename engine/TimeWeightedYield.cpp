#include "engine/TimeWeightedYield.h"

#include "engine/ComputeWindow.h"
#include "engine/InvestCompute.h"
#include "engine/YieldJobs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using InvestEngineDetail::kHalfCent;
using Outcome = CInvestSerial::YieldOutcome;

// One moment of a holding's value path: the value just before the moment's flows and just after them,
// and the growth per year of the stretch that follows, up to the next knot.
struct CKnot
{
    double dTime;
    double dBefore;
    double dAfter;
    double dLogGrowth; // ln of the growth factor per year; -inf when everything was lost
    bool bRateKnown;   // false: no valuation fixes the rate of the stretch (the value is a guess)
};

// What happened at one moment of a holding: its flows and whether it was valued there.
struct CMoment
{
    double dTime;
    double dFlow;
    double dProfitLoss;
    bool bValued;
};

std::vector<CMoment> MomentsOf(const CInvestSerial& serial, double dUntil)
{
    std::vector<CMoment> moments;
    for (const auto& entry : serial.m_mapItem)
    {
        const CInvestSerial::ItemInfo& item = entry.second;
        if (item.dTime > dUntil)
            break;
        double dFlow = 0.0;
        double dProfitLoss = 0.0;
        switch (item.nType)
        {
        case CInvestSerial::FirstInvest:
        case CInvestSerial::Increase:
            dFlow = item.dMoney;
            break;
        case CInvestSerial::Decrease:
            dFlow = -item.dMoney;
            break;
        case CInvestSerial::ProfitLoss:
            dProfitLoss = item.dMoney;
            break;
        default:
            continue; // kinds the series ignores
        }
        // All lines of one moment are one event.
        if (moments.empty() || moments.back().dTime != item.dTime)
            moments.push_back({item.dTime, 0.0, 0.0, false});
        moments.back().dFlow += dFlow;
        moments.back().dProfitLoss += dProfitLoss;
        moments.back().bValued = moments.back().bValued || item.nType == CInvestSerial::ProfitLoss;
    }
    return moments;
}

// The value path of one holding.
class CValuePath
{
public:
    CValuePath() = default;
    // The path up to the last item, items after dUntil left out; its end is yet to be drawn (DrawEnd).
    CValuePath(const CInvestSerial& serial, double dUntil);
    // bProjected: after the last valuation grow at the last rate up to dStopTime and stay there;
    // otherwise take the books as they stand.
    void DrawEnd(bool bProjected, double dStopTime);

    const std::vector<CKnot>& Knots() const { return m_knots; }

    // Where a walk that begins at dTime starts its cursor: the first knot not before dTime.
    std::size_t CursorAt(double dTime) const;
    // The value just before and just after the moment dTime, and whether the stretch arriving at it has a
    // known rate. The calls of one cursor must come in ascending time.
    void ValueAt(double dTime, std::size_t& nCursor, double& dBefore, double& dAfter, bool& bKnown) const;

private:
    void ClosePeriod(double dTime, double dEndValue, double dEndFlow);
    // Knots for the pending flows before dLimit, the stretches between them growing at dLogGrowth.
    void EmitPending(double dLogGrowth, bool bKnown, double dLimit);

    std::vector<CKnot> m_knots;
    std::vector<InvestCompute::ChangeInfo> m_pending; // flow moments after the period's start
    double m_dStartTime = 0.0;
    double m_dStartValue = 0.0;
    double m_dLastLog = 0.0;
    bool m_bLastKnown = true;
    bool m_bReopened = false; // money put in again after a closing, not valued since
};

// True when the series has no item that a path counts after dFrom up to dUntil.
bool NoItemsBetween(const CInvestSerial& serial, double dFrom, double dUntil)
{
    for (auto at = serial.m_mapItem.upper_bound(dFrom); at != serial.m_mapItem.end() && at->first <= dUntil;
         ++at)
        switch (at->second.nType)
        {
        case CInvestSerial::FirstInvest:
        case CInvestSerial::Increase:
        case CInvestSerial::Decrease:
        case CInvestSerial::ProfitLoss:
            return false;
        default:
            break;
        }
    return true;
}

CValuePath::CValuePath(const CInvestSerial& serial, double dUntil)
{
    if (!serial.m_bHasFirst)
        return;
    const std::vector<CMoment> moments = MomentsOf(serial, dUntil);
    if (moments.empty())
        return;
    double dValue = moments[0].dFlow + moments[0].dProfitLoss;
    m_knots.push_back({moments[0].dTime, 0.0, dValue, 0.0, true});
    m_dStartTime = moments[0].dTime;
    m_dStartValue = dValue;
    for (std::size_t i = 1; i < moments.size(); ++i)
    {
        const CMoment& m = moments[i];
        if (m.dFlow == 0.0 && !m.bValued)
            continue;
        const double dBeforeFlow = dValue;
        dValue += m.dFlow + m.dProfitLoss;
        const bool bClosing = !m.bValued && m.dFlow < 0.0 && std::fabs(dValue) <= kHalfCent;
        if (m.bValued || bClosing)
        {
            if (bClosing)
                dValue = 0.0;
            if (m.dFlow != 0.0)
                m_pending.push_back({m.dFlow, m.dTime});
            ClosePeriod(m.dTime, dValue, m.dFlow);
            m_bReopened = false;
        }
        else if (std::fabs(dBeforeFlow) <= kHalfCent && m_pending.empty())
        {
            // Nothing was held: the money starts a new holding, whose rate no valuation knows yet.
            m_knots.back().dLogGrowth = 0.0;
            m_knots.back().bRateKnown = true;
            m_knots.push_back({m.dTime, dBeforeFlow, dValue, 0.0, true});
            m_dStartTime = m.dTime;
            m_dStartValue = dValue;
            m_bReopened = true;
        }
        else
            m_pending.push_back({m.dFlow, m.dTime});
    }
}

void CValuePath::DrawEnd(bool bProjected, double dStopTime)
{
    if (m_knots.empty())
        return;
    double dTailLog = 0.0;
    bool bTailKnown = true;
    if (bProjected && m_bReopened)
        bTailKnown = false;
    else if (bProjected)
    {
        dTailLog = m_dLastLog;
        bTailKnown = m_bLastKnown;
    }
    EmitPending(dTailLog, bTailKnown, std::numeric_limits<double>::infinity());
    CKnot& last = m_knots.back();
    last.dLogGrowth = dTailLog;
    last.bRateKnown = bTailKnown;
    if (bProjected && dStopTime > last.dTime)
    {
        const double dStop = last.dAfter * std::exp(dTailLog * (dStopTime - last.dTime));
        const double dStopValue = std::fabs(last.dAfter) <= kHalfCent ? last.dAfter : dStop;
        m_knots.push_back({dStopTime, dStopValue, dStopValue, 0.0, true});
    }
}

void CValuePath::ClosePeriod(double dTime, double dEndValue, double dEndFlow)
{
    const double dSpan = dTime - m_dStartTime;
    bool bKnown = true;
    double dLog = 0.0;
    // A flow at the valuation's own moment belongs to the period it closes, growing over no time.
    const bool bFlowsInside =
        std::any_of(m_pending.begin(), m_pending.end(),
                    [&](const InvestCompute::ChangeInfo& c) { return c.dTime < dTime; });
    if (!bFlowsInside)
    {
        const double dFactor = m_dStartValue > kHalfCent ? (dEndValue - dEndFlow) / m_dStartValue : -1.0;
        if (dFactor < 0.0)
            bKnown = false;
        else
            dLog = std::log(dFactor) / dSpan;
    }
    else
    {
        // Solved in units of the period itself, so that the bisection's bounds hold any plausible
        // period, however short.
        std::vector<InvestCompute::ChangeInfo> scaled;
        std::vector<InvestCompute::ChangeInfo*> pointers;
        scaled.reserve(m_pending.size());
        for (const InvestCompute::ChangeInfo& c : m_pending)
            scaled.push_back({c.dMoney, (c.dTime - m_dStartTime) / dSpan});
        for (InvestCompute::ChangeInfo& c : scaled)
            pointers.push_back(&c);
        const InvestEngineDetail::ChangeSpan span{pointers.data(), pointers.size(), true};
        const InvestEngineDetail::YieldSolve solve = InvestEngineDetail::SolveYield(
            m_dStartValue, dEndValue, 0.0, 1.0, span, InvestEngineDetail::Window::ThroughEnd,
            InvestEngineDetail::Growth::LogExp);
        bKnown = InvestEngineDetail::IsSolved(solve) && solve.dRate >= -1.0;
        if (bKnown)
            dLog = std::log1p(solve.dRate) / dSpan;
    }
    m_knots.back().dLogGrowth = dLog;
    m_knots.back().bRateKnown = bKnown;
    EmitPending(dLog, bKnown, dTime);
    // The valuation's own knot: its value is the booked one.
    const CKnot& prev = m_knots.back();
    const double dGrown =
        prev.dAfter * (dTime > prev.dTime ? std::exp(prev.dLogGrowth * (dTime - prev.dTime)) : 1.0);
    const double dBefore = std::fabs(prev.dAfter) <= kHalfCent ? prev.dAfter : dGrown;
    m_knots.push_back({dTime, dBefore, dEndValue, 0.0, true});
    m_dLastLog = dLog;
    m_bLastKnown = bKnown;
    m_dStartTime = dTime;
    m_dStartValue = dEndValue;
}

void CValuePath::EmitPending(double dLogGrowth, bool bKnown, double dLimit)
{
    for (const InvestCompute::ChangeInfo& c : m_pending)
    {
        if (c.dTime >= dLimit)
            break; // the valuation's own moment: its knot follows
        CKnot& prev = m_knots.back();
        prev.dLogGrowth = dLogGrowth;
        prev.bRateKnown = bKnown;
        const double dBefore = prev.dAfter * std::exp(dLogGrowth * (c.dTime - prev.dTime));
        m_knots.push_back({c.dTime, dBefore, dBefore + c.dMoney, dLogGrowth, bKnown});
    }
    m_pending.clear();
}

std::size_t CValuePath::CursorAt(double dTime) const
{
    return static_cast<std::size_t>(std::lower_bound(m_knots.begin(), m_knots.end(), dTime,
                                                     [](const CKnot& k, double t) { return k.dTime < t; }) -
                                    m_knots.begin());
}

void CValuePath::ValueAt(double dTime, std::size_t& nCursor, double& dBefore, double& dAfter,
                         bool& bKnown) const
{
    while (nCursor < m_knots.size() && m_knots[nCursor].dTime <= dTime)
        ++nCursor;
    // nCursor: the first knot after dTime.
    if (nCursor == 0)
    {
        dBefore = dAfter = 0.0;
        bKnown = true;
        return;
    }
    const CKnot& k = m_knots[nCursor - 1];
    if (k.dTime == dTime)
    {
        dBefore = k.dBefore;
        dAfter = k.dAfter;
        bKnown = nCursor < 2 || m_knots[nCursor - 2].bRateKnown;
        return;
    }
    // A value of 0 stays 0 whatever the rate (and a lost holding's -inf growth gives no NaN).
    dBefore = dAfter = k.dAfter == 0.0 ? 0.0 : k.dAfter * std::exp(k.dLogGrowth * (dTime - k.dTime));
    bKnown = k.bRateKnown;
}

// The chained growth of the portfolio's value over consecutive moments.
struct CChain
{
    double dFactor = 1.0;
    double dHeld = 0.0; // years with something held
    bool bUnknown = false;
};

CInvestSerial::YieldOutcome Finish(const CChain& chain, double& dYield)
{
    dYield = 0.0;
    if (chain.dHeld <= 0.0)
        return Outcome::NothingToMeasure;
    if (chain.bUnknown || !(chain.dFactor >= 0.0) || std::isinf(chain.dFactor))
        return Outcome::NotComputable;
    // The growth per year held, like the yearly rates: a whole year held is its growth.
    dYield = std::fabs(chain.dHeld - 1.0) <= 1e-9 ? chain.dFactor - 1.0
                                                  : std::pow(chain.dFactor, 1.0 / chain.dHeld) - 1.0;
    if (dYield > InvestEngineDetail::kHighestRate)
        return Outcome::AboveUpperBound;
    return Outcome::Solved;
}

// The portfolio's value at one moment: the sum of its members' values, just before the moment's flows
// and just after them.
struct CMomentValue
{
    double dBefore = 0.0;
    double dAfter = 0.0;
    bool bUnknown = false; // a member held something whose rate no valuation fixes
};

// The moments that a walk over the paths visits: every knot of every path and the extra times, sorted,
// each once.
std::vector<double> MomentsOfPaths(const std::vector<CValuePath>& paths, std::vector<double> times)
{
    for (const CValuePath& path : paths)
        for (const CKnot& k : path.Knots())
            times.push_back(k.dTime);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

// The portfolio's value at every moment. The moments are cut into stretches that the workers share,
// each stretch walking every path from its own cursor; every moment sums its members in their order,
// so the sums are the same for any number of workers.
std::vector<CMomentValue> SumPaths(const std::vector<CValuePath>& paths, const std::vector<double>& times,
                                   int nJobs)
{
    std::vector<CMomentValue> sums(times.size());
    constexpr std::size_t kLeastStretch = 64;
    const std::size_t nWanted = static_cast<std::size_t>(std::max(1, nJobs)) * 4;
    const std::size_t nStretch = std::max(kLeastStretch, (times.size() + nWanted - 1) / nWanted);
    const int nStretches = static_cast<int>((times.size() + nStretch - 1) / nStretch);
    RunYieldJobs(nJobs, nStretches,
                 [&](int nPart)
                 {
                     const std::size_t nBegin = static_cast<std::size_t>(nPart) * nStretch;
                     const std::size_t nEnd = std::min(times.size(), nBegin + nStretch);
                     std::vector<std::size_t> cursors(paths.size());
                     for (std::size_t p = 0; p < paths.size(); ++p)
                         cursors[p] = paths[p].CursorAt(times[nBegin]);
                     for (std::size_t i = nBegin; i < nEnd; ++i)
                     {
                         CMomentValue& sum = sums[i];
                         for (std::size_t p = 0; p < paths.size(); ++p)
                         {
                             double b = 0.0;
                             double a = 0.0;
                             bool bKnown = true;
                             paths[p].ValueAt(times[i], cursors[p], b, a, bKnown);
                             sum.dBefore += b;
                             sum.dAfter += a;
                             if (!bKnown && std::fabs(b) > kHalfCent)
                                 sum.bUnknown = true;
                         }
                     }
                 });
    return sums;
}

// Walks the moments (sorted, unique) of every path; onInterval(begin, end, chain step) for each stretch
// between two consecutive moments, in time order.
template <class F>
void WalkPortfolio(const std::vector<CValuePath>& paths, const std::vector<double>& times, int nJobs,
                   F onInterval)
{
    const std::vector<CMomentValue> sums = SumPaths(paths, times, nJobs);
    for (std::size_t i = 1; i < times.size(); ++i)
    {
        const double dPrevAfter = sums[i - 1].dAfter;
        CChain step;
        if (dPrevAfter > kHalfCent)
        {
            step.dFactor = sums[i].dBefore / dPrevAfter;
            step.dHeld = times[i] - times[i - 1];
            step.bUnknown = sums[i].bUnknown;
        }
        else if (dPrevAfter < -kHalfCent)
        {
            step.dHeld = times[i] - times[i - 1];
            step.bUnknown = true; // a negative value grows at no meaningful rate
        }
        onInterval(times[i - 1], times[i], step);
    }
}

void AddStep(CChain& chain, const CChain& step)
{
    if (step.dHeld <= 0.0)
        return;
    chain.dFactor *= step.dFactor;
    chain.dHeld += step.dHeld;
    chain.bUnknown = chain.bUnknown || step.bUnknown;
}

// The ends of a member's two paths: the years' (projected up to the stop, items up to the end of the last
// year) and the books' (items up to the end time).
struct CPathEnds
{
    double dYearsEnd;
    double dBooksEnd;
};

double ProjectionStop(const CInvestSerial& serial, double dYearsEnd)
{
    const CInvestSerial::YieldInfo* pLast = serial.GetLastYieldInfo();
    return pLast ? static_cast<double>(pLast->nYear + 1) : dYearsEnd;
}

// Every member's path of the years (pYears) and of the books (pBooks), each where asked for, one worker
// building a member's. Where both leave out the same items, the walk of the items is made once.
void BuildPaths(const std::vector<const CInvestSerial*>& members, const CPathEnds& ends, int nJobs,
                std::vector<CValuePath>* pYears, std::vector<CValuePath>* pBooks)
{
    if (pYears)
        pYears->assign(members.size(), CValuePath());
    if (pBooks)
        pBooks->assign(members.size(), CValuePath());
    RunYieldJobs(nJobs, static_cast<int>(members.size()),
                 [&](int n)
                 {
                     const std::size_t i = static_cast<std::size_t>(n);
                     const CInvestSerial& serial = *members[i];
                     bool bShared = false;
                     if (pYears)
                     {
                         (*pYears)[i] = CValuePath(serial, ends.dYearsEnd);
                         bShared = pBooks && NoItemsBetween(serial, std::min(ends.dYearsEnd, ends.dBooksEnd),
                                                            std::max(ends.dYearsEnd, ends.dBooksEnd));
                         if (bShared)
                             (*pBooks)[i] = (*pYears)[i];
                         (*pYears)[i].DrawEnd(true, ProjectionStop(serial, ends.dYearsEnd));
                     }
                     if (pBooks)
                     {
                         if (!bShared)
                             (*pBooks)[i] = CValuePath(serial, ends.dBooksEnd);
                         (*pBooks)[i].DrawEnd(false, ends.dBooksEnd);
                     }
                 });
}

std::vector<CTimeWeightedYield::CYearYield> YearsOfPaths(const std::vector<CValuePath>& paths, int nFirstYear,
                                                         int nLastYear, int nJobs)
{
    std::vector<CTimeWeightedYield::CYearYield> years;
    const double dEnd = static_cast<double>(nLastYear + 1);
    std::vector<double> bounds;
    for (int y = nFirstYear; y <= nLastYear + 1; ++y)
        bounds.push_back(static_cast<double>(y));
    const std::vector<double> times = MomentsOfPaths(paths, std::move(bounds));

    std::vector<CChain> chains(static_cast<std::size_t>(nLastYear - nFirstYear + 1));
    WalkPortfolio(paths, times, nJobs,
                  [&](double dBegin, double dEndTime, const CChain& step)
                  {
                      // The year boundaries are moments, so every stretch lies in the year it begins in.
                      const int y = static_cast<int>(std::floor(dBegin));
                      if (y < nFirstYear || dEndTime > dEnd)
                          return;
                      AddStep(chains[static_cast<std::size_t>(y - nFirstYear)], step);
                  });
    for (int y = nFirstYear; y <= nLastYear; ++y)
    {
        CTimeWeightedYield::CYearYield year{y, 0.0, Outcome::NothingToMeasure};
        year.outcome = Finish(chains[static_cast<std::size_t>(y - nFirstYear)], year.dYield);
        years.push_back(year);
    }
    return years;
}

CTimeWeightedYield::CSpanYield SinceOfPaths(const std::vector<CValuePath>& paths, double dEndTime, int nJobs)
{
    CTimeWeightedYield::CSpanYield result;
    std::vector<double> times = MomentsOfPaths(paths, {});
    if (times.empty())
        return result;
    result.dBeginTime = times.front();
    // Nothing held after the last moment: the holding closed there.
    double dLastValue = 0.0;
    for (const CValuePath& path : paths)
        if (!path.Knots().empty())
            dLastValue += path.Knots().back().dAfter;
    result.dEndTime = std::fabs(dLastValue) <= kHalfCent ? times.back() : std::max(dEndTime, times.back());
    if (result.dEndTime > times.back())
        times.push_back(result.dEndTime);
    CChain chain;
    WalkPortfolio(paths, times, nJobs, [&](double, double, const CChain& step) { AddStep(chain, step); });
    result.outcome = Finish(chain, result.dYield);
    return result;
}
} // namespace

void CTimeWeightedYield::AddMember(const CInvestSerial& serial)
{
    m_members.push_back(&serial);
}

std::vector<CTimeWeightedYield::CYearYield> CTimeWeightedYield::ComputeYears(int nFirstYear, int nLastYear,
                                                                             int nJobs) const
{
    return Compute(nFirstYear, nLastYear, std::numeric_limits<double>::quiet_NaN(), nJobs).years;
}

CTimeWeightedYield::CSpanYield CTimeWeightedYield::ComputeSinceStart(double dEndTime, int nJobs) const
{
    return Compute(1, 0, dEndTime, nJobs).since;
}

CTimeWeightedYield::CFigures CTimeWeightedYield::Compute(int nFirstYear, int nLastYear, double dEndTime,
                                                         int nJobs) const
{
    const bool bYears = nLastYear >= nFirstYear;
    const bool bSince = !std::isnan(dEndTime);
    std::vector<CValuePath> years;
    std::vector<CValuePath> books;
    BuildPaths(m_members, {static_cast<double>(nLastYear + 1), dEndTime}, nJobs, bYears ? &years : nullptr,
               bSince ? &books : nullptr);
    CFigures figures;
    if (bYears)
        figures.years = YearsOfPaths(years, nFirstYear, nLastYear, nJobs);
    if (bSince)
        figures.since = SinceOfPaths(books, dEndTime, nJobs);
    return figures;
}
