#pragma once
// Internal to the engine: how a year's yield came out, the same rule for one investment and a portfolio.

#include "engine/ComputeWindow.h"
#include "engine/InvestSerial.h"

namespace InvestEngineDetail
{
// The outcome of a year from dBegin at dYearBegin to dEnd at dYearEnd with the changes of window (those
// with dYearBegin < time <= dYearEnd count) and the bisection's result; bValuesSound when both values are
// values.
inline CInvestSerial::YieldOutcome YearOutcome(double dBegin, double dEnd, double dYearBegin, double dYearEnd,
                                               const ChangeSpan& window, const YieldSolve& solve,
                                               bool bValuesSound)
{
    using Outcome = CInvestSerial::YieldOutcome;
    if (!bValuesSound)
        return Outcome::NotComputable;
    if (IsNothing(dBegin))
    {
        // Nothing at risk: no money at the start and none before the year's last moment, so that every
        // rate gives the same value. Nothing to measure when the end is just that money; no rate else.
        bool bAtRisk = false;
        double dAtEnd = 0.0;
        for (std::size_t i = 0; i < window.nCount; ++i)
        {
            const InvestCompute::ChangeInfo* p = window.pFirst[i];
            if (dYearBegin < p->dTime && p->dTime < dYearEnd)
                bAtRisk = true;
            else if (p->dTime == dYearEnd)
                dAtEnd += p->dMoney;
        }
        if (!bAtRisk)
            return IsNothing(dEnd - dAtEnd) ? Outcome::NothingToMeasure : Outcome::NotComputable;
    }
    if (IsSolved(solve))
        return Outcome::Solved;
    return solve.bAboveBracket ? Outcome::AboveUpperBound : Outcome::NotComputable;
}
} // namespace InvestEngineDetail
