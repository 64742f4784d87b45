#include "engine/TimeWeightedYield.h"

#include "engine/ComputeWindow.h"
#include "engine/InvestCompute.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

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
        const CInvestSerial::ItemInfo& item = *entry.second;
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
    // bProjected: after the last valuation grow at the last rate up to dStopTime and stay there;
    // otherwise take the books as they stand. Items after dUntil are left out.
    CValuePath(const CInvestSerial& serial, bool bProjected, double dStopTime, double dUntil);

    const std::vector<CKnot>& Knots() const { return m_knots; }

    // The value just before and just after the moment dTime, and whether the stretch arriving at it has a
    // known rate. Calls must come in ascending time.
    void ValueAt(double dTime, double& dBefore, double& dAfter, bool& bKnown);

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
    std::size_t m_nCursor = 0;
};

CValuePath::CValuePath(const CInvestSerial& serial, bool bProjected, double dStopTime, double dUntil)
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
    bool bReopened = false; // money put in again after a closing, not valued since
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
            bReopened = false;
        }
        else if (std::fabs(dBeforeFlow) <= kHalfCent && m_pending.empty())
        {
            // Nothing was held: the money starts a new holding, whose rate no valuation knows yet.
            m_knots.back().dLogGrowth = 0.0;
            m_knots.back().bRateKnown = true;
            m_knots.push_back({m.dTime, dBeforeFlow, dValue, 0.0, true});
            m_dStartTime = m.dTime;
            m_dStartValue = dValue;
            bReopened = true;
        }
        else
            m_pending.push_back({m.dFlow, m.dTime});
    }

    double dTailLog = 0.0;
    bool bTailKnown = true;
    if (bProjected && bReopened)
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

void CValuePath::ValueAt(double dTime, double& dBefore, double& dAfter, bool& bKnown)
{
    while (m_nCursor < m_knots.size() && m_knots[m_nCursor].dTime <= dTime)
        ++m_nCursor;
    // m_nCursor: the first knot after dTime.
    if (m_nCursor == 0)
    {
        dBefore = dAfter = 0.0;
        bKnown = true;
        return;
    }
    const CKnot& k = m_knots[m_nCursor - 1];
    if (k.dTime == dTime)
    {
        dBefore = k.dBefore;
        dAfter = k.dAfter;
        bKnown = m_nCursor < 2 || m_knots[m_nCursor - 2].bRateKnown;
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

// Walks the moments (sorted, unique) of every path; onInterval(begin, end, chain step) for each stretch
// between two consecutive moments.
template <class F>
void WalkPortfolio(std::vector<std::unique_ptr<CValuePath>>& paths, const std::vector<double>& times,
                   F onInterval)
{
    double dPrevAfter = 0.0;
    for (std::size_t i = 0; i < times.size(); ++i)
    {
        double dBefore = 0.0;
        double dAfter = 0.0;
        bool bUnknown = false;
        for (auto& pPath : paths)
        {
            double b = 0.0;
            double a = 0.0;
            bool bKnown = true;
            pPath->ValueAt(times[i], b, a, bKnown);
            dBefore += b;
            dAfter += a;
            if (!bKnown && std::fabs(b) > kHalfCent)
                bUnknown = true;
        }
        if (i > 0)
        {
            CChain step;
            if (dPrevAfter > kHalfCent)
            {
                step.dFactor = dBefore / dPrevAfter;
                step.dHeld = times[i] - times[i - 1];
                step.bUnknown = bUnknown;
            }
            else if (dPrevAfter < -kHalfCent)
            {
                step.dHeld = times[i] - times[i - 1];
                step.bUnknown = true; // a negative value grows at no meaningful rate
            }
            onInterval(times[i - 1], times[i], step);
        }
        dPrevAfter = dAfter;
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
} // namespace

void CTimeWeightedYield::AddMember(const CInvestSerial& serial)
{
    m_members.push_back(&serial);
}

std::vector<CTimeWeightedYield::CYearYield> CTimeWeightedYield::ComputeYears(int nFirstYear,
                                                                             int nLastYear) const
{
    std::vector<CYearYield> years;
    if (nLastYear < nFirstYear)
        return years;
    const double dEnd = static_cast<double>(nLastYear + 1);
    std::vector<std::unique_ptr<CValuePath>> paths;
    std::vector<double> times;
    for (const CInvestSerial* pSerial : m_members)
    {
        const CInvestSerial::YieldInfo* pLast = pSerial->GetLastYieldInfo();
        const double dStop = pLast ? static_cast<double>(pLast->nYear + 1) : dEnd;
        paths.push_back(std::make_unique<CValuePath>(*pSerial, true, dStop, dEnd));
        for (const CKnot& k : paths.back()->Knots())
            times.push_back(k.dTime);
    }
    for (int y = nFirstYear; y <= nLastYear + 1; ++y)
        times.push_back(static_cast<double>(y));
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());

    std::vector<CChain> chains(static_cast<std::size_t>(nLastYear - nFirstYear + 1));
    WalkPortfolio(paths, times,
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
        CYearYield year{y, 0.0, Outcome::NothingToMeasure};
        year.outcome = Finish(chains[static_cast<std::size_t>(y - nFirstYear)], year.dYield);
        years.push_back(year);
    }
    return years;
}

CTimeWeightedYield::CSpanYield CTimeWeightedYield::ComputeSinceStart(double dEndTime) const
{
    CSpanYield result;
    std::vector<std::unique_ptr<CValuePath>> paths;
    std::vector<double> times;
    for (const CInvestSerial* pSerial : m_members)
    {
        paths.push_back(std::make_unique<CValuePath>(*pSerial, false, dEndTime, dEndTime));
        for (const CKnot& k : paths.back()->Knots())
            times.push_back(k.dTime);
    }
    if (times.empty())
        return result;
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    result.dBeginTime = times.front();
    // Nothing held after the last moment: the holding closed there.
    double dLastValue = 0.0;
    for (auto& pPath : paths)
        if (!pPath->Knots().empty())
            dLastValue += pPath->Knots().back().dAfter;
    result.dEndTime = std::fabs(dLastValue) <= kHalfCent ? times.back() : std::max(dEndTime, times.back());
    if (result.dEndTime > times.back())
        times.push_back(result.dEndTime);
    CChain chain;
    WalkPortfolio(paths, times, [&](double, double, const CChain& step) { AddStep(chain, step); });
    result.outcome = Finish(chain, result.dYield);
    return result;
}
