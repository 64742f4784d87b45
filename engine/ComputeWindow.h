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

// The part of a sorted span that lies in [dBeginTime, dEndTime); an unsorted span is returned unchanged.
ChangeSpan NarrowToWindow(const ChangeSpan& span, double dBeginTime, double dEndTime);

// InvestCompute::ComputeTimeMoney and the five-argument InvestCompute::ComputeYield over a span.
double TimeMoney(double dBeginMoney, double dBeginTime, double dEndTime, double dRate,
                 const ChangeSpan& span);
double Yield(double dBeginMoney, double dEndMoney, double dBeginTime, double dEndTime,
             const ChangeSpan& span);
} // namespace InvestEngineDetail
