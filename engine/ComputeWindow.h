#pragma once
// Internal to the engine, not part of the library's boundary.
//
// The year loop of a series asks for a bisection over the whole change array at every profit/loss item,
// and every bisection step walks the array. When the array is known to be in time order, the changes
// inside a window [begin, end) form one contiguous run, found once per call by binary search; summing
// only that run adds the same elements in the same order as the plain walk, so results stay bit-identical.

#include "engine/InvestCompute.h"

#include <cstddef>

namespace InvestEngineDetail
{
using ChangeArray = CArray<InvestCompute::ChangeInfo*, InvestCompute::ChangeInfo*>;

// A run of change pointers. bSorted promises dTime[i] <= dTime[i + 1] for every neighbour pair (which
// also rules out NaN times); without it the run is walked in full, each element tested against the window.
struct ChangeSpan
{
    InvestCompute::ChangeInfo* const* pFirst = nullptr;
    std::size_t nCount = 0;
    bool bSorted = false;
};

// True when every neighbour pair is in time order (no NaN): the condition under which the window may be
// cut out by binary search.
bool IsTimeOrdered(InvestCompute::ChangeInfo* const* pFirst, std::size_t nCount);

// The span of an array (null: empty), with bSorted as given.
ChangeSpan MakeSpan(const ChangeArray* pChanges, bool bSorted);

// The span of an array with its order checked once.
ChangeSpan MakeCheckedSpan(const ChangeArray* pChanges);

// The elements from nFrom up to (not including) nTo of a span.
ChangeSpan SubSpan(const ChangeSpan& span, std::size_t nFrom, std::size_t nTo);

// Which changes a call counts. Half-open (begin <= dTime < end) is the public arithmetic. Through the end
// (begin <= dTime <= end) is for a valuation period: its changes are chosen by item order, and a movement
// booked at the valuation's own moment, before it, belongs to the period it closes, growing over no time.
enum class WindowEnd
{
    Open,
    Closed,
};

// The bounds of every bisection's rates.
inline constexpr double kLowestRate = -1.0;
inline constexpr double kHighestRate = 99.0;

// The number of changes of a span with begin <= dTime < end.
std::size_t CountInWindow(const ChangeSpan& span, double dBeginTime, double dEndTime);

// The part of a sorted span that lies in the window; an unsorted span is returned unchanged.
ChangeSpan NarrowToWindow(const ChangeSpan& span, double dBeginTime, double dEndTime,
                          WindowEnd end = WindowEnd::Open);

// InvestCompute::ComputeTimeMoney and the five-argument InvestCompute::ComputeYield over a span.
double TimeMoney(double dBeginMoney, double dBeginTime, double dEndTime, double dRate, const ChangeSpan& span,
                 WindowEnd end = WindowEnd::Open);
double Yield(double dBeginMoney, double dEndMoney, double dBeginTime, double dEndTime,
             const ChangeSpan& span);

// The bisection's rate with the difference it ended on: the value at that rate minus the end money.
struct YieldSolve
{
    double dRate;
    double dMiss;
};
YieldSolve SolveYield(double dBeginMoney, double dEndMoney, double dBeginTime, double dEndTime,
                      const ChangeSpan& span, WindowEnd end = WindowEnd::Open);

// Half a cent: the money is booked in hundredths, so a value nearer than this to its target is that target.
inline constexpr double kHalfCent = 0.005;

// A rate solves its period when the value it gives misses the end money by at most half a cent. Every
// bisection ends on some rate within the bounds, also where none fits: a loss beyond the money in, a
// growth far beyond the upper bound, nothing to measure. A NaN miss solves nothing.
inline bool IsSolved(const YieldSolve& solve)
{
    return solve.dMiss >= -kHalfCent && solve.dMiss <= kHalfCent;
}
} // namespace InvestEngineDetail
