#pragma once
// Internal to the engine, not part of the library's boundary.
//
// The year loop of a series asks for a bisection over the whole change array at every valuation, and
// every bisection step walks the array. When the array is known to be in time order, the changes inside a
// window form one contiguous run, found once per call by binary search; summing only that run adds the
// same elements in the same order as the plain walk, so results stay bit-identical.

#include "engine/InvestCompute.h"

#include <cstddef>
#include <vector>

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

// Which changes a call counts. From the begin (begin <= dTime < end) is the public arithmetic. Through the
// end (begin < dTime <= end) is that of the series, whose times are moments at the end of a day: a period
// or a year is closed by its last moment, so what happens at that moment belongs to it, and what happened
// at its first moment belongs to the period before.
enum class Window
{
    FromBegin,
    ThroughEnd,
};

// How a value grows: the power function for every change (the public arithmetic, bit for bit as it always
// was), or the logarithm of the growth taken once per rate and an exponential per change (the series: the
// same figures to about 1e-15 relative, at a fraction of the cost).
enum class Growth
{
    Power,
    LogExp,
};

// The bounds of every bisection's rates.
inline constexpr double kLowestRate = -1.0;
inline constexpr double kHighestRate = 99.0;

// A bisection on doubles ends, at the latest, once its bounds are neighbours: from a width of at most
// about 1e308 down to the smallest spacing of doubles (about 5e-324) that is under 2,100 halvings. No
// bisection comes near this bound; it only makes sure that none can run on for ever.
inline constexpr int kMaxBisectionSteps = 4096;

// The changes put in time order, those of one moment made one, their money summed in the order given (so
// that the same changes in the same order give the same bits).
void MergeMoments(std::vector<InvestCompute::ChangeInfo>& changes);

// The number of changes of a span with begin <= dTime < end.
std::size_t CountInWindow(const ChangeSpan& span, double dBeginTime, double dEndTime);

// The part of a sorted span that lies in the window; an unsorted span is returned unchanged.
ChangeSpan NarrowToWindow(const ChangeSpan& span, double dBeginTime, double dEndTime,
                          Window window = Window::FromBegin);

// InvestCompute::ComputeTimeMoney and the five-argument InvestCompute::ComputeYield over a span.
double TimeMoney(double dBeginMoney, double dBeginTime, double dEndTime, double dRate, const ChangeSpan& span,
                 Window window = Window::FromBegin, Growth growth = Growth::Power);
double Yield(double dBeginMoney, double dEndMoney, double dBeginTime, double dEndTime,
             const ChangeSpan& span);

// The bisection's rate with the difference it ended on: the value at that rate minus the end money.
struct YieldSolve
{
    double dRate;
    double dMiss;
    // The bracket check: the value stayed below the end money at every rate tried, so that the rate that
    // gives it, if any, lies above the upper bound.
    bool bAboveBracket = false;
};

// The bisection of InvestCompute::ComputeYield between dLowRate and dHighRate.
YieldSolve SolveYield(double dBeginMoney, double dEndMoney, double dBeginTime, double dEndTime,
                      const ChangeSpan& span, Window window = Window::FromBegin,
                      Growth growth = Growth::Power, double dLowRate = kLowestRate,
                      double dHighRate = kHighestRate);

// Half a cent: the money is booked in hundredths, so a value nearer than this to its target is that target.
inline constexpr double kHalfCent = 0.005;

// A rate solves its period when the value it gives misses the end money by at most half a cent. Every
// bisection ends on some rate within the bounds, also where none fits: a loss beyond the money in, a
// growth far beyond the upper bound, nothing to measure. A NaN miss solves nothing.
inline bool IsSolved(const YieldSolve& solve)
{
    return solve.dMiss >= -kHalfCent && solve.dMiss <= kHalfCent;
}

// Within half a cent of 0: nothing, in money booked in hundredths.
inline bool IsNothing(double dMoney)
{
    return dMoney >= -kHalfCent && dMoney <= kHalfCent;
}
} // namespace InvestEngineDetail
