#include "engine/InvestSerial.h"
#include "engine/ComputeWindow.h"
#include "engine/InvestCompute.h"

#include <cmath>
#include <iterator>
#include <vector>

namespace
{
using InvestEngineDetail::ChangeSpan;

// The whole part of a time, truncated toward zero: the calendar year of the year-unit series.
int WholeYear(double dTime)
{
    return static_cast<int>(std::trunc(dTime));
}

// The cash changes of the year-record walk, in item order, with absolute times. Built before the walk
// (they do not depend on it), so that a call during the walk sees exactly the changes added so far: a
// prefix of this array.
class CYearChanges
{
public:
    void Reserve(std::size_t n)
    {
        m_values.reserve(n);
        m_pointers.reserve(n);
    }
    void Add(double dMoney, double dTime) { m_values.push_back({dMoney, dTime}); }
    // Called once all changes are added; from then on the addresses are stable.
    void Seal()
    {
        for (auto& change : m_values)
            m_pointers.push_back(&change);
        m_bSorted = InvestEngineDetail::IsTimeOrdered(m_pointers.data(), m_pointers.size());
    }
    // The changes from the nFrom-th up to (not including) the nTo-th, in item order.
    ChangeSpan Range(std::size_t nFrom, std::size_t nTo) const
    {
        ChangeSpan span;
        span.pFirst = m_pointers.data();
        span.nCount = m_pointers.size();
        span.bSorted = m_bSorted;
        return InvestEngineDetail::SubSpan(span, nFrom, nTo);
    }
    std::size_t Count() const { return m_pointers.size(); }

private:
    std::vector<InvestCompute::ChangeInfo> m_values;
    std::vector<InvestCompute::ChangeInfo*> m_pointers;
    bool m_bSorted = false;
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
    // Walking in order and inserting at the end keeps the order of equal times.
    for (const auto& [dKey, pItem] : other.m_mapItem)
        m_mapItem.emplace_hint(m_mapItem.end(), dKey, new ItemInfo(*pItem));
    POSITION pos = other.m_listYield.GetHeadPosition();
    while (pos)
    {
        YieldInfo* pCopy = new YieldInfo(*other.m_listYield.GetNext(pos));
        m_listYield.AddTail(pCopy);
        m_vecYield.Add(pCopy);
    }
    m_vecOutcome = other.m_vecOutcome;
    m_vecEndSound = other.m_vecEndSound;
}

void CInvestSerial::FreeItems()
{
    for (auto& entry : m_mapItem)
        delete entry.second;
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
}

bool CInvestSerial::AddItem(CInvestSerial::ItemType nType, double dTime, double dMoney)
{
    if (nType == FirstInvest && m_bHasFirst)
        return false;
    if (!m_mapItem.empty())
    {
        const ItemInfo* pEarliest = m_mapItem.begin()->second;
        if (pEarliest->nType == FirstInvest && !(dTime > pEarliest->dTime))
            return false;
    }

    ItemInfo* pItem = new ItemInfo{nType, dTime, dMoney, 0.0};
    // A multimap inserts after the items of equal time.
    m_mapItem.emplace(dTime, pItem);
    if (nType != FirstInvest)
        return true;

    // The first investment opens the series: whatever is ordered before it goes.
    m_bHasFirst = true;
    auto it = m_mapItem.begin();
    while (it != m_mapItem.end() && it->second != pItem)
    {
        delete it->second;
        it = m_mapItem.erase(it);
    }
    return true;
}

void CInvestSerial::OffsetAllItemsTime(double dOffset)
{
    // The ordering keys follow the shift, so that GetItems and AddItem see the times the items now have.
    // Subtracting one offset keeps every pair in order, so the items keep their order.
    std::multimap<double, ItemInfo*> shifted;
    for (auto& entry : m_mapItem)
    {
        entry.second->dTime -= dOffset;
        shifted.emplace_hint(shifted.end(), entry.second->dTime, entry.second);
    }
    m_mapItem.swap(shifted);
}

void CInvestSerial::GetItems(double dBegin, double dEnd,
                             CList<const CInvestSerial::ItemInfo*, const CInvestSerial::ItemInfo*>& list)
{
    for (auto it = m_mapItem.lower_bound(dBegin); it != m_mapItem.end() && it->second->dTime < dEnd; ++it)
        list.AddTail(it->second);
}

std::multimap<double, CInvestSerial::ItemInfo*>::iterator
CInvestSerial::FindProfitLossIterator(std::multimap<double, CInvestSerial::ItemInfo*>::iterator it)
{
    while (it != m_mapItem.end() && it->second->nType != ProfitLoss)
        ++it;
    return it;
}

void CInvestSerial::ComputeYield()
{
    if (!m_bHasFirst)
        return;

    // Each period's changes, with times relative to the period's base. The storage is reserved for every
    // item up front, so the pointers in the array stay valid while it fills.
    std::vector<InvestCompute::ChangeInfo> values;
    values.reserve(m_mapItem.size());
    CArray<InvestCompute::ChangeInfo*, InvestCompute::ChangeInfo*> changes;
    auto addChange = [&](double dMoney, double dTime)
    {
        values.push_back({dMoney, dTime});
        changes.Add(&values.back());
    };

    auto it = m_mapItem.begin();
    const ItemInfo* pFirst = it->second;
    double dBase = std::trunc(pFirst->dTime);
    addChange(pFirst->dMoney, pFirst->dTime - dBase);
    double dValue = pFirst->dMoney;
    double dPrevValue = 0.0;

    for (++it; it != m_mapItem.end(); ++it)
    {
        ItemInfo* pItem = it->second;
        switch (pItem->nType)
        {
        case Increase:
            addChange(pItem->dMoney, pItem->dTime - dBase);
            dValue += pItem->dMoney;
            break;
        case Decrease:
            addChange(-pItem->dMoney, pItem->dTime - dBase);
            dValue -= pItem->dMoney;
            break;
        case ProfitLoss:
            dValue += pItem->dMoney;
            // The period's changes are those since the previous valuation; one booked at this moment
            // before it is part of the value booked here.
            pItem->dYield = InvestEngineDetail::SolveYield(dPrevValue, dValue, 0.0, pItem->dTime - dBase,
                                                           InvestEngineDetail::MakeCheckedSpan(&changes),
                                                           InvestEngineDetail::WindowEnd::Closed)
                                .dRate;
            changes.RemoveAll();
            values.clear();
            dPrevValue = dValue;
            dBase = pItem->dTime;
            break;
        default:
            break;
        }
    }
}

void CInvestSerial::ComputeYieldList()
{
    using InvestEngineDetail::WindowEnd;
    ComputeYield();
    FreeYields();
    if (!m_bHasFirst)
        return;

    const ItemInfo* pFirst = m_mapItem.begin()->second;
    const int nLastYear = WholeYear(std::prev(m_mapItem.end())->second->dTime);
    int nYear = WholeYear(pFirst->dTime);
    const int nFirstYear = nYear;

    CYearChanges changes;
    changes.Reserve(m_mapItem.size());
    const ItemInfo* pLatest = pFirst; // the latest item of a kind that counts
    for (const auto& entry : m_mapItem)
    {
        const ItemInfo* pItem = entry.second;
        if (pItem == pFirst || pItem->nType == Increase)
            changes.Add(pItem->dMoney, pItem->dTime);
        else if (pItem->nType == Decrease)
            changes.Add(-pItem->dMoney, pItem->dTime);
        if (pItem->nType >= FirstInvest && pItem->nType <= Decrease)
            pLatest = pItem;
    }
    changes.Seal();

    std::vector<double> yearEnds; // the year-end value of nFirstYear + index
    std::vector<bool> yearEndSound;
    std::size_t nAdded = 1;   // the changes met so far in the walk
    std::size_t nOpening = 0; // the changes met before the valuation that opened the current period
    double dPeriodTime = static_cast<double>(nYear);
    double dPeriodValue = 0.0;
    double dValue = pFirst->dMoney;
    double dRate = 0.0;
    bool bRateSound = true; // no valuation yet: the rate 0 is no solve
    bool bValued = false;   // a ProfitLoss item met

    // Year ends from the period's start up to (not including) nUntilYear, at the current rate. Only the
    // changes after the period's opening valuation grow: one at the opening moment before it is already
    // in the value booked there.
    auto fillYearEnds = [&](int nUntilYear)
    {
        double dStartValue = dPeriodValue;
        double dStartTime = dPeriodTime;
        const ChangeSpan span = changes.Range(nOpening, nAdded);
        while (nUntilYear > nYear)
        {
            const double dYearEnd = static_cast<double>(nYear + 1);
            const ChangeSpan window = InvestEngineDetail::NarrowToWindow(span, dStartTime, dYearEnd);
            const double dEndValue =
                InvestEngineDetail::TimeMoney(dStartValue, dStartTime, dYearEnd, dRate, window);
            yearEnds.push_back(dEndValue);
            yearEndSound.push_back(bRateSound);
            dStartValue = dEndValue;
            ++nYear;
            dStartTime = nYear;
        }
    };

    // A valuation at t closes the period: its rate, the year ends it spans, and the next period's start.
    // pValuation is the ProfitLoss item, or null for the valuation a closing withdrawal implies.
    auto closePeriod = [&](double t, const ItemInfo* pValuation)
    {
        const ChangeSpan span = changes.Range(nOpening, nAdded);
        InvestEngineDetail::YieldSolve solve;
        // From the second valuation on, ComputeYield solved the same bisection when the period has no
        // change: its begin value is this period start value, its span (t − base) − 0.0 is t − period
        // start, and its own window is then empty too. Its rate is the one this call would find, bit for
        // bit, so it is taken instead of solving again.
        if (pValuation && bValued && span.nCount == 0)
            solve = {pValuation->dYield,
                     InvestCompute::ComputeEndMoney(dPeriodValue, t - dPeriodTime, pValuation->dYield) -
                         dValue};
        else
            solve =
                InvestEngineDetail::SolveYield(dPeriodValue, dValue, dPeriodTime, t, span, WindowEnd::Closed);
        dRate = solve.dRate;
        bRateSound = InvestEngineDetail::IsSolved(solve);
        bValued = true;
        if (WholeYear(t) > nYear)
            fillYearEnds(WholeYear(t));
        dPeriodTime = t;
        dPeriodValue = dValue;
        nOpening = nAdded;
    };

    for (auto it = std::next(m_mapItem.begin()); it != m_mapItem.end(); ++it)
    {
        const ItemInfo* pItem = it->second;
        switch (pItem->nType)
        {
        case Increase:
            ++nAdded;
            dValue += pItem->dMoney;
            break;
        case Decrease:
            ++nAdded;
            dValue -= pItem->dMoney;
            break;
        case ProfitLoss:
            dValue += pItem->dMoney;
            closePeriod(pItem->dTime, pItem);
            break;
        default:
            break;
        }
    }

    // A series that ends on a withdrawal of everything is closed there: nothing is left to grow, as if
    // the remainder had been valued at 0 right after it.
    if (pLatest->nType == Decrease && dValue <= InvestEngineDetail::kHalfCent)
    {
        dValue = 0.0;
        closePeriod(pLatest->dTime, nullptr);
        for (; nYear <= nLastYear; ++nYear)
        {
            yearEnds.push_back(0.0);
            yearEndSound.push_back(true);
        }
    }
    else
    {
        // The years after the last valuation, projected at the last rate.
        fillYearEnds(nLastYear + 1);
    }

    const ChangeSpan all = changes.Range(0, changes.Count());
    double dBegin = 0.0;
    for (std::size_t i = 0; i < yearEnds.size(); ++i)
    {
        const int y = nFirstYear + static_cast<int>(i);
        const double dEnd = yearEnds[i];
        const double dYearBegin = static_cast<double>(y);
        const double dYearEnd = static_cast<double>(y + 1);
        const InvestEngineDetail::YieldSolve solve =
            InvestEngineDetail::SolveYield(dBegin, dEnd, dYearBegin, dYearEnd, all);
        YieldInfo* pInfo = new YieldInfo{y, dBegin, dEnd, solve.dRate};
        m_listYield.AddTail(pInfo);
        m_vecYield.Add(pInfo);

        YieldOutcome outcome = YieldOutcome::Solved;
        const ChangeSpan window = InvestEngineDetail::NarrowToWindow(all, dYearBegin, dYearEnd);
        if (!yearEndSound[i] || (i > 0 && !yearEndSound[i - 1]))
            outcome = YieldOutcome::NotComputable;
        else if (dBegin == 0.0 && InvestEngineDetail::CountInWindow(window, dYearBegin, dYearEnd) == 0)
            outcome = YieldOutcome::NothingToMeasure;
        else if (!InvestEngineDetail::IsSolved(solve))
            outcome = InvestEngineDetail::TimeMoney(dBegin, dYearBegin, dYearEnd,
                                                    InvestEngineDetail::kHighestRate, window) < dEnd
                          ? YieldOutcome::AboveUpperBound
                          : YieldOutcome::NotComputable;
        m_vecOutcome.push_back(outcome);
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
