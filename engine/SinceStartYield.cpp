/*
 * Pools the dated items of several series into one list of cash flows and derives gain, return and
 * annualised yield from it. Totals and booked value build up in one pass over the items; the
 * merged flows then fix the begin time, the end time and the input of the yield solve. Return and
 * yield carry separate outcomes, so one can be solved while the other is not.
 */
#include "engine/SinceStartYield.h"

#include "engine/ComputeWindow.h"
#include "engine/InvestCompute.h"
#include "engine/YearUnitTime.h"

#include <algorithm>
#include <cmath>

CSinceStartFigures ComputeSinceStartFigures(const std::vector<const CInvestSerial*>& members, double dEndTime,
                                            double dValue)
{
    using InvestEngineDetail::kHalfCent;
    using Outcome = CInvestSerial::YieldOutcome;
    CSinceStartFigures figures;
    figures.dValue = dValue;

    std::vector<InvestCompute::ChangeInfo> flows;
    double dBooked = 0.0; // every member's booked value after its last item
    for (const CInvestSerial* pSerial : members)
    {
        if (!pSerial->m_bHasFirst)
            continue;
        for (const auto& entry : pSerial->m_mapItem)
        {
            const CInvestSerial::ItemInfo& item = entry.second;
            // Leaving the loop here relies on the items being in ascending time.
            if (item.dTime > dEndTime)
                break;
            switch (item.nType)
            {
            case CInvestSerial::FirstInvest:
            case CInvestSerial::Increase:
                figures.dMoneyIn += item.dMoney;
                dBooked += item.dMoney;
                flows.push_back({item.dMoney, item.dTime});
                break;
            case CInvestSerial::Decrease:
                figures.dMoneyOut += item.dMoney;
                dBooked -= item.dMoney;
                flows.push_back({-item.dMoney, item.dTime});
                break;
            case CInvestSerial::ProfitLoss:
                // A profit or loss moves the booked value but is no cash flow. With 100 in, a
                // profit of 20 and 120 out, dBooked ends at 0 and the gain is 120 + 0 − 100 = 20,
                // a return of 0.2.
                dBooked += item.dMoney;
                break;
            default:
                break;
            }
        }
    }
    if (flows.empty())
        return figures;

    // One change per moment, in time order: the bisection walks them at every step.
    InvestEngineDetail::MergeMoments(flows);

    figures.dGain = figures.dMoneyOut + dValue - figures.dMoneyIn;
    if (figures.dMoneyIn > kHalfCent)
    {
        figures.dReturn = figures.dGain / figures.dMoneyIn;
        figures.returnOutcome = Outcome::Solved;
    }

    figures.dBeginTime = flows.front().dTime;
    // Both must be near zero: a value of 0 with money still booked stays open and is measured to
    // dEndTime.
    figures.bClosed = std::fabs(dValue) <= kHalfCent && std::fabs(dBooked) <= kHalfCent;
    figures.dEndTime = figures.bClosed ? flows.back().dTime : std::max(dEndTime, flows.back().dTime);
    if (figures.dEndTime <= figures.dBeginTime)
        return figures; // no time to measure a rate over

    // The first moment's money is the begin value; every later flow grows from its own moment on.
    std::vector<InvestCompute::ChangeInfo*> pointers;
    // The pointers refer into flows, which must not grow or be reordered until the solve is done.
    for (std::size_t i = 1; i < flows.size(); ++i)
        pointers.push_back(&flows[i]);
    const InvestEngineDetail::ChangeSpan span{pointers.data(), pointers.size(), true};
    const double dEndValue = figures.bClosed ? 0.0 : dValue;
    const InvestEngineDetail::YieldSolve solve = InvestEngineDetail::SolveYield(
        flows.front().dMoney, dEndValue, figures.dBeginTime, figures.dEndTime, span,
        InvestEngineDetail::Window::ThroughEnd, InvestEngineDetail::Growth::LogExp);
    // Stored even when the solve fails, so yieldOutcome decides whether the rate counts.
    figures.dYield = solve.dRate;
    if (InvestEngineDetail::IsSolved(solve))
        figures.yieldOutcome = Outcome::Solved;
    else
        figures.yieldOutcome = solve.bAboveBracket ? Outcome::AboveUpperBound : Outcome::NotComputable;
    return figures;
}

double YearUnitTimeOfDate(const COleDateTime& date)
{
    return InvestEngineDetail::YearUnitTime(date);
}
