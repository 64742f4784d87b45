#include "engine/InvestCompute.h"
#include "engine/ComputeWindow.h"

#include <algorithm>
#include <cmath>

namespace InvestEngineDetail
{
bool IsTimeOrdered(InvestCompute::ChangeInfo* const* pFirst, std::size_t nCount)
{
    for (std::size_t i = 1; i < nCount; ++i)
        if (!(pFirst[i - 1]->dTime <= pFirst[i]->dTime))
            return false;
    // A single NaN time fails no neighbour test but would confuse the binary search.
    return nCount != 1 || !std::isnan(pFirst[0]->dTime);
}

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

ChangeSpan SubSpan(const ChangeSpan& span, std::size_t nFrom, std::size_t nTo)
{
    ChangeSpan sub;
    sub.pFirst = span.pFirst ? span.pFirst + nFrom : nullptr;
    sub.nCount = nTo > nFrom ? nTo - nFrom : 0;
    sub.bSorted = span.bSorted;
    return sub;
}

ChangeSpan NarrowToWindow(const ChangeSpan& span, double dBeginTime, double dEndTime, WindowEnd end)
{
    if (!span.bSorted || span.nCount == 0)
        return span;
    auto* const pBegin = span.pFirst;
    auto* const pEnd = span.pFirst + span.nCount;
    auto before = [](const InvestCompute::ChangeInfo* p, double t) { return p->dTime < t; };
    auto notAfter = [](double t, const InvestCompute::ChangeInfo* p) { return t < p->dTime; };
    // First change with dTime >= begin; then the first with dTime >= end (open) or > end (closed).
    auto* pLow = std::lower_bound(pBegin, pEnd, dBeginTime, before);
    auto* pHigh = end == WindowEnd::Open ? std::lower_bound(pLow, pEnd, dEndTime, before)
                                         : std::upper_bound(pLow, pEnd, dEndTime, notAfter);
    ChangeSpan narrowed;
    narrowed.pFirst = pLow;
    narrowed.nCount = pHigh > pLow ? static_cast<std::size_t>(pHigh - pLow) : 0;
    narrowed.bSorted = true;
    return narrowed;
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
template <WindowEnd kEnd>
double TimeMoneyIn(double dBeginMoney, double dBeginTime, double dEndTime, double dRate,
                   const ChangeSpan& span)
{
    double dValue = InvestCompute::ComputeEndMoney(dBeginMoney, dEndTime - dBeginTime, dRate);
    // The window test stays even on a narrowed span (where it always holds): one code path for both.
    for (std::size_t i = 0; i < span.nCount; ++i)
    {
        const InvestCompute::ChangeInfo* p = span.pFirst[i];
        const bool bInside = kEnd == WindowEnd::Open ? dBeginTime <= p->dTime && p->dTime < dEndTime
                                                     : dBeginTime <= p->dTime && p->dTime <= dEndTime;
        if (bInside)
            dValue += p->dMoney * std::pow(1.0 + dRate, dEndTime - p->dTime);
    }
    return dValue;
}

template <WindowEnd kEnd>
YieldSolve SolveIn(double dBeginMoney, double dEndMoney, double dBeginTime, double dEndTime,
                   const ChangeSpan& span)
{
    const ChangeSpan window = NarrowToWindow(span, dBeginTime, dEndTime, kEnd);
    double dLow = kLowestRate;
    double dHigh = kHighestRate;
    double dPrevDiff = 0.0;
    for (int nStep = 0;; ++nStep)
    {
        const double dMid = dLow + (dHigh - dLow) * 0.5;
        const double dDiff = TimeMoneyIn<kEnd>(dBeginMoney, dBeginTime, dEndTime, dMid, window) - dEndMoney;
        if (dDiff == 0.0 || std::isnan(dDiff))
            return {dMid, dDiff};
        if (nStep > 0 && dDiff == dPrevDiff)
            return {dMid, dDiff};
        if (dDiff > 0.0)
            dHigh = dMid;
        else
            dLow = dMid;
        dPrevDiff = dDiff;
    }
}
} // namespace

double TimeMoney(double dBeginMoney, double dBeginTime, double dEndTime, double dRate, const ChangeSpan& span,
                 WindowEnd end)
{
    return end == WindowEnd::Open
               ? TimeMoneyIn<WindowEnd::Open>(dBeginMoney, dBeginTime, dEndTime, dRate, span)
               : TimeMoneyIn<WindowEnd::Closed>(dBeginMoney, dBeginTime, dEndTime, dRate, span);
}

YieldSolve SolveYield(double dBeginMoney, double dEndMoney, double dBeginTime, double dEndTime,
                      const ChangeSpan& span, WindowEnd end)
{
    return end == WindowEnd::Open
               ? SolveIn<WindowEnd::Open>(dBeginMoney, dEndMoney, dBeginTime, dEndTime, span)
               : SolveIn<WindowEnd::Closed>(dBeginMoney, dEndMoney, dBeginTime, dEndTime, span);
}

double Yield(double dBeginMoney, double dEndMoney, double dBeginTime, double dEndTime, const ChangeSpan& span)
{
    return SolveYield(dBeginMoney, dEndMoney, dBeginTime, dEndTime, span).dRate;
}
} // namespace InvestEngineDetail

InvestCompute::~InvestCompute() {}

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

double InvestCompute::ComputeYield(double dBeginMoney, double dEndMoney, double dEndTime,
                                   CArray<InvestCompute::ChangeInfo*, InvestCompute::ChangeInfo*>* pChanges)
{
    return ComputeYield(dBeginMoney, dEndMoney, 0.0, dEndTime, pChanges);
}
