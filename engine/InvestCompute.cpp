/*
 * Values money that grows at a constant rate, with timed changes joining on the way, and finds by
 * bisection the rate that leads to a given end money. The public methods that take changes wrap
 * the array in a ChangeSpan, which borrows its pointers, and pass it to InvestEngineDetail. There
 * the run-time Window and then Growth become template arguments before TimeMoneyIn or SolveIn does
 * the work. SolveIn cuts the span to its window once and calls TimeMoneyIn at every step. A span's
 * bSorted must be true to its order, because the binary search relies on it.
 */
#include "engine/InvestCompute.h"
#include "engine/ComputeWindow.h"

#include <algorithm>
#include <cmath>

namespace InvestEngineDetail
{
bool IsTimeOrdered(InvestCompute::ChangeInfo* const* pFirst, std::size_t nCount)
{
    // The negated <= also fails when either time is NaN, which a plain > would let through. With
    // no changes the loop is skipped and pFirst, which may be null, is not read.
    for (std::size_t i = 1; i < nCount; ++i)
        if (!(pFirst[i - 1]->dTime <= pFirst[i]->dTime))
            return false;
    // A single NaN time fails no neighbour test but would confuse the binary search.
    return nCount != 1 || !std::isnan(pFirst[0]->dTime);
}

// The span points into the array's own storage, so it holds only while the array is neither
// resized nor destroyed. bSorted is taken on trust here; MakeCheckedSpan tests it.
ChangeSpan MakeSpan(const ChangeArray* pChanges, bool bSorted)
{
    ChangeSpan span;
    if (pChanges && !pChanges->IsEmpty())
    {
        span.pFirst = pChanges->GetData();
        span.nCount = static_cast<std::size_t>(pChanges->GetSize());
    }
    span.bSorted = bSorted;
    return span;
}

ChangeSpan MakeCheckedSpan(const ChangeArray* pChanges)
{
    ChangeSpan span = MakeSpan(pChanges, false);
    span.bSorted = IsTimeOrdered(span.pFirst, span.nCount);
    return span;
}

// The caller keeps nTo within span.nCount, as nothing is clipped here; nFrom at or past nTo gives
// an empty run. A part of a sorted run is itself sorted, so the flag carries over.
ChangeSpan SubSpan(const ChangeSpan& span, std::size_t nFrom, std::size_t nTo)
{
    ChangeSpan sub;
    sub.pFirst = span.pFirst ? span.pFirst + nFrom : nullptr;
    sub.nCount = nTo > nFrom ? nTo - nFrom : 0;
    sub.bSorted = span.bSorted;
    return sub;
}

// With times 1, 2, 3 and a window from 1 to 3, FromBegin keeps 1 and 2, while ThroughEnd keeps 2
// and 3.
ChangeSpan NarrowToWindow(const ChangeSpan& span, double dBeginTime, double dEndTime, Window window)
{
    if (!span.bSorted || span.nCount == 0)
        return span;
    auto* const pBegin = span.pFirst;
    auto* const pEnd = span.pFirst + span.nCount;
    auto before = [](const InvestCompute::ChangeInfo* p, double t) { return p->dTime < t; };
    auto notAfter = [](double t, const InvestCompute::ChangeInfo* p) { return t < p->dTime; };
    // From the begin: the first change with dTime >= begin up to the first with dTime >= end. Through the
    // end: the first with dTime > begin up to the first with dTime > end.
    auto* pLow = window == Window::FromBegin ? std::lower_bound(pBegin, pEnd, dBeginTime, before)
                                             : std::upper_bound(pBegin, pEnd, dBeginTime, notAfter);
    // The search starts at pLow, so an end before the begin gives an empty run rather than a
    // negative length.
    auto* pHigh = window == Window::FromBegin ? std::lower_bound(pLow, pEnd, dEndTime, before)
                                              : std::upper_bound(pLow, pEnd, dEndTime, notAfter);
    ChangeSpan narrowed;
    narrowed.pFirst = pLow;
    narrowed.nCount = pHigh > pLow ? static_cast<std::size_t>(pHigh - pLow) : 0;
    narrowed.bSorted = true;
    return narrowed;
}

void MergeMoments(std::vector<InvestCompute::ChangeInfo>& changes)
{
    // The sort has to be stable: changes of one moment keep their given order, and floating-point
    // sums depend on that order.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const InvestCompute::ChangeInfo& a, const InvestCompute::ChangeInfo& b)
                     { return a.dTime < b.dTime; });
    std::size_t nMoments = 0;
    // Merges in place: times 2, 1, 2 with money 10, 5, 3 are sorted to 1, 2, 2 and end as 5 at
    // time 1 and 13 at time 2. The inner loop steps past at least one change, so the write
    // position stays behind the read position.
    for (std::size_t i = 0; i < changes.size(); ++nMoments)
    {
        InvestCompute::ChangeInfo moment = changes[i];
        for (++i; i < changes.size() && changes[i].dTime == moment.dTime; ++i)
            moment.dMoney += changes[i].dMoney;
        changes[nMoments] = moment;
    }
    changes.resize(nMoments);
}

std::size_t CountInWindow(const ChangeSpan& span, double dBeginTime, double dEndTime)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < span.nCount; ++i)
        if (dBeginTime <= span.pFirst[i]->dTime && span.pFirst[i]->dTime < dEndTime)
            ++n;
    return n;
}

namespace
{
// (1 + rate) ^ span, the two ways of Growth.
template <Growth kGrowth> class CGrowth
{
public:
    // The logarithm is taken once per rate, leaving one exponential per change. At 0.05 it is
    // about 0.04879, and over a span of 2 exp(0.09758) gives 1.1025, the same as 1.05 squared.
    explicit CGrowth(double dRate)
        : m_dRate(dRate), m_dLog(kGrowth == Growth::LogExp ? std::log1p(dRate) : 0.0)
    {
    }
    double Over(double dSpan) const
    {
        if constexpr (kGrowth == Growth::Power)
            return std::pow(1.0 + m_dRate, dSpan);
        else
            // A span of 0 grows by 1 also at −100 %, whose logarithm is −inf.
            return dSpan == 0.0 ? 1.0 : std::exp(m_dLog * dSpan);
    }

private:
    double m_dRate;
    double m_dLog;
};

template <Window kWindow> bool IsInside(double dBeginTime, double dTime, double dEndTime)
{
    return kWindow == Window::FromBegin ? dBeginTime <= dTime && dTime < dEndTime
                                        : dBeginTime < dTime && dTime <= dEndTime;
}

template <Window kWindow, Growth kGrowth>
double TimeMoneyIn(double dBeginMoney, double dBeginTime, double dEndTime, double dRate,
                   const ChangeSpan& span)
{
    const CGrowth<kGrowth> growth(dRate);
    double dValue = dBeginMoney * growth.Over(dEndTime - dBeginTime);
    // The window test stays even on a narrowed span (where it always holds): one code path for both.
    for (std::size_t i = 0; i < span.nCount; ++i)
    {
        const InvestCompute::ChangeInfo* p = span.pFirst[i];
        if (IsInside<kWindow>(dBeginTime, p->dTime, dEndTime))
            dValue += p->dMoney * growth.Over(dEndTime - p->dTime);
    }
    return dValue;
}

// From 100 to 110 over a span of 1, the rates tried are 49, 24, 11.5, 5.25 and so on, closing in
// on 0.1.
template <Window kWindow, Growth kGrowth>
YieldSolve SolveIn(double dBeginMoney, double dEndMoney, double dBeginTime, double dEndTime,
                   const ChangeSpan& span, double dLowRate, double dHighRate)
{
    const ChangeSpan window = NarrowToWindow(span, dBeginTime, dEndTime, kWindow);
    double dLow = dLowRate;
    double dHigh = dHighRate;
    double dPrevDiff = 0.0;
    bool bHighMoved = false;
    YieldSolve solve{dLow + (dHigh - dLow) * 0.5, 0.0};
    for (int nStep = 0; nStep < kMaxBisectionSteps; ++nStep)
    {
        const double dMid = dLow + (dHigh - dLow) * 0.5;
        const double dDiff =
            TimeMoneyIn<kWindow, kGrowth>(dBeginMoney, dBeginTime, dEndTime, dMid, window) - dEndMoney;
        solve = {dMid, dDiff};
        // NaN compares false with everything, so without this exit it would count as too low at
        // each step and never meet the test for equal differences. The NaN stays in dMiss, where
        // IsSolved rejects it.
        if (dDiff == 0.0 || std::isnan(dDiff))
            break;
        // Two steps running with the same difference mean that halving no longer changes the
        // value, as when the rates are almost neighbours or no money depends on the rate.
        if (nStep > 0 && dDiff == dPrevDiff)
            break;
        // The choice of half takes the value to rise with the rate: too much money at the end
        // means that the rate was too high.
        if (dDiff > 0.0)
        {
            dHigh = dMid;
            bHighMoved = true;
        }
        else
            dLow = dMid;
        dPrevDiff = dDiff;
    }
    // From 1 to 1000 over a span of 1, even rate 99 gives just 100, so the upper bound never moves
    // and the miss stays near -900: the flag is set. An end money of 100 is approached to within
    // half a cent and leaves it unset.
    solve.bAboveBracket = !bHighMoved && solve.dMiss < -kHalfCent;
    return solve;
}

// An unsorted span keeps the growth asked for, because narrowing returns it whole and its count
// would say nothing about the window.
template <Window kWindow>
YieldSolve SolveWith(Growth growth, double dBeginMoney, double dEndMoney, double dBeginTime, double dEndTime,
                     const ChangeSpan& span, double dLowRate, double dHighRate)
{
    // A logarithm per step pays only where it saves a power per change: with one change or none the
    // power function is as cheap, and agrees to the same 1e-15.
    if (growth == Growth::LogExp && span.bSorted &&
        NarrowToWindow(span, dBeginTime, dEndTime, kWindow).nCount < 2)
        growth = Growth::Power;
    return growth == Growth::Power ? SolveIn<kWindow, Growth::Power>(dBeginMoney, dEndMoney, dBeginTime,
                                                                     dEndTime, span, dLowRate, dHighRate)
                                   : SolveIn<kWindow, Growth::LogExp>(dBeginMoney, dEndMoney, dBeginTime,
                                                                      dEndTime, span, dLowRate, dHighRate);
}

template <Window kWindow>
double TimeMoneyWith(Growth growth, double dBeginMoney, double dBeginTime, double dEndTime, double dRate,
                     const ChangeSpan& span)
{
    return growth == Growth::Power
               ? TimeMoneyIn<kWindow, Growth::Power>(dBeginMoney, dBeginTime, dEndTime, dRate, span)
               : TimeMoneyIn<kWindow, Growth::LogExp>(dBeginMoney, dBeginTime, dEndTime, dRate, span);
}
} // namespace

// The span is not narrowed here; TimeMoneyIn tests each change against the window, so any order
// will do.
double TimeMoney(double dBeginMoney, double dBeginTime, double dEndTime, double dRate, const ChangeSpan& span,
                 Window window, Growth growth)
{
    return window == Window::FromBegin
               ? TimeMoneyWith<Window::FromBegin>(growth, dBeginMoney, dBeginTime, dEndTime, dRate, span)
               : TimeMoneyWith<Window::ThroughEnd>(growth, dBeginMoney, dBeginTime, dEndTime, dRate, span);
}

YieldSolve SolveYield(double dBeginMoney, double dEndMoney, double dBeginTime, double dEndTime,
                      const ChangeSpan& span, Window window, Growth growth, double dLowRate, double dHighRate)
{
    return window == Window::FromBegin
               ? SolveWith<Window::FromBegin>(growth, dBeginMoney, dEndMoney, dBeginTime, dEndTime, span,
                                              dLowRate, dHighRate)
               : SolveWith<Window::ThroughEnd>(growth, dBeginMoney, dEndMoney, dBeginTime, dEndTime, span,
                                               dLowRate, dHighRate);
}

// Relies on the defaults of SolveYield: FromBegin, Power and rates from -1 to 99. The miss is
// dropped, so a caller that must know whether the rate fits needs SolveYield and IsSolved.
double Yield(double dBeginMoney, double dEndMoney, double dBeginTime, double dEndTime, const ChangeSpan& span)
{
    return SolveYield(dBeginMoney, dEndMoney, dBeginTime, dEndTime, span).dRate;
}
} // namespace InvestEngineDetail

InvestCompute::~InvestCompute() {}

// dTime counts in the periods of dRate, and a negative one discounts: 121 over -2 at 0.1 gives
// 100.
double InvestCompute::ComputeEndMoney(double dMoney, double dTime, double dRate)
{
    return dMoney * std::pow(1.0 + dRate, dTime);
}

double
InvestCompute::ComputeTimeMoney(double dBeginMoney, double dBeginTime, double dEndTime, double dRate,
                                CArray<InvestCompute::ChangeInfo*, InvestCompute::ChangeInfo*>* pChanges)
{
    // One evaluation walks the array once anyway: nothing to gain from checking its order.
    return InvestEngineDetail::TimeMoney(dBeginMoney, dBeginTime, dEndTime, dRate,
                                         InvestEngineDetail::MakeSpan(pChanges, false));
}

double InvestCompute::ComputeYield(double dBeginMoney, double dEndMoney, double dBeginTime, double dEndTime,
                                   CArray<InvestCompute::ChangeInfo*, InvestCompute::ChangeInfo*>* pChanges)
{
    // Callers may pass the changes in any order: the window is cut out only when one pass finds them sorted.
    return InvestEngineDetail::Yield(dBeginMoney, dEndMoney, dBeginTime, dEndTime,
                                     InvestEngineDetail::MakeCheckedSpan(pChanges));
}

// The period starts at 0, so the changes' times must count from its start; those before 0 or at
// dEndTime and later are left out.
double InvestCompute::ComputeYield(double dBeginMoney, double dEndMoney, double dEndTime,
                                   CArray<InvestCompute::ChangeInfo*, InvestCompute::ChangeInfo*>* pChanges)
{
    return ComputeYield(dBeginMoney, dEndMoney, 0.0, dEndTime, pChanges);
}
