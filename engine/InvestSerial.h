#pragma once
// CInvestSerial: the dated items of one investment and the yields computed from them:
// a rate for each period between two profit/loss bookings and one record per calendar year.
// The whole part of an item's time is its year, so every rate is a rate per year.

#include "platform/Array.h"
#include "platform/List.h"

#include <map>
#include <vector>

class CInvestSerial
{
public:
    // A 32-bit int underneath, so that any value may be stored (other values are kept but ignored).
    enum ItemType : int
    {
        FirstInvest = 0, // opens the series: + money
        ProfitLoss = 1,  // a profit (positive) or loss (negative) booked; a valuation point
        Increase = 2,    // money added: + money
        Decrease = 3,    // money taken out, given positive: − money
    };

    struct ItemInfo
    {
        ItemType nType;
        double dTime;
        double dMoney;
        double dYield; // the rate of the period ending here; ProfitLoss items only
    };

    struct YieldInfo
    {
        int nYear;
        double dBeginMoney;
        double dEndMoney;
        double dYield; // annualised, as a fraction
    };

    // How the yield of a year record came out. The bisection returns a rate within its bounds whatever
    // it is given, so a record's dYield alone cannot tell a yield from a figure where none exists.
    enum class YieldOutcome : int
    {
        Solved = 0,       // dYield is the year's yield
        NothingToMeasure, // no value at the start and no movement in the year
        NotComputable,    // no rate in the bounds solves the year, or its values rest on a period none solves
        AboveUpperBound,  // the year grows the money faster than the upper bound of the rates
    };

    CInvestSerial();
    CInvestSerial(const CInvestSerial& other);
    CInvestSerial& operator=(const CInvestSerial& other);
    virtual ~CInvestSerial();

    // False when refused: a second first investment, or any item at or before the first investment.
    // A first investment removes every item ordered before it.
    bool AddItem(CInvestSerial::ItemType nType, double dTime, double dMoney);
    // Subtracts dOffset from every item's time; the order of the items stays.
    void OffsetAllItemsTime(double dOffset);
    // Appends the items with dBegin <= time < dEnd, in time order; the series keeps owning them.
    void GetItems(double dBegin, double dEnd,
                  CList<const CInvestSerial::ItemInfo*, const CInvestSerial::ItemInfo*>& list);
    // Fills dYield of the ProfitLoss items.
    void ComputeYield();
    // Rebuilds the year records (calls ComputeYield first).
    void ComputeYieldList();

    const CInvestSerial::YieldInfo* GetYieldInfo(int nYear) const;
    const CInvestSerial::YieldInfo* GetLastYieldInfo() const;
    int GetYieldCount() const;
    // How the record of that year came out; Solved for a year without a record.
    CInvestSerial::YieldOutcome GetYieldOutcome(int nYear) const;
    // False when the record's end value was grown at the rate of a valuation period that no rate solves,
    // so that it is no value either; true for a year without a record.
    bool IsEndMoneySound(int nYear) const;

    // Owning, in year order.
    CList<CInvestSerial::YieldInfo*, CInvestSerial::YieldInfo*> m_listYield;
    // The same records, for lookup by year (not owning).
    CArray<CInvestSerial::YieldInfo*, CInvestSerial::YieldInfo*> m_vecYield;
    bool m_bHasFirst;
    // Owning, ordered by time; equal times keep their insertion order.
    std::multimap<double, CInvestSerial::ItemInfo*> m_mapItem;

private:
    std::multimap<double, CInvestSerial::ItemInfo*>::iterator
    FindProfitLossIterator(std::multimap<double, CInvestSerial::ItemInfo*>::iterator it);
    // Beside m_vecYield, one per record.
    std::vector<CInvestSerial::YieldOutcome> m_vecOutcome;
    std::vector<bool> m_vecEndSound;

    void CopyFrom(const CInvestSerial& other);
    void FreeItems();
    void FreeYields();
};
