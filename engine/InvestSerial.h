#pragma once
// CInvestSerial: the dated items of one investment and the yields computed from them:
// a rate for each period between two profit/loss bookings and one record per calendar year.
// The whole part of an item's time is its year, so every rate is a rate per year.

#include "platform/Array.h"
#include "platform/List.h"

#include <map>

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
    void CopyFrom(const CInvestSerial& other);
    void FreeItems();
    void FreeYields();
};
