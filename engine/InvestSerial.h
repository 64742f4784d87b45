#pragma once
// CInvestSerial: the dated items of one investment and the yields computed from them:
// a rate for each period between two valuations and one record per calendar year.
//
// A time is a moment, in years, so every rate is a rate per year. Year y runs from moment y (not
// included) to moment y + 1 (included): a time on a whole number closes the year before it, as a
// movement dated 31 December closes its year (see the year-unit series). Everything booked at one moment
// is one event, whatever the order it was added in: its flows are summed, its profits and losses are
// one valuation of their sum, and a flow at a valuation's moment belongs to the period that valuation
// closes. A withdrawal that leaves at most half a cent closes the holding at 0.

#include "engine/InvestCompute.h"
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

    // False when refused: a second first investment, or any item before the first investment (one at its
    // moment adds to it). A first investment removes every item of an earlier time.
    bool AddItem(CInvestSerial::ItemType nType, double dTime, double dMoney);
    // Subtracts dOffset from every item's time; the order of the items stays.
    void OffsetAllItemsTime(double dOffset);
    // Appends the items with dBegin <= time < dEnd, in time order; the series keeps owning them.
    void GetItems(double dBegin, double dEnd,
                  CList<const CInvestSerial::ItemInfo*, const CInvestSerial::ItemInfo*>& list);
    // Fills dYield of the ProfitLoss items: the rate of the period their moment closes.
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
    // True when the series ends with nothing held after a withdrawal of everything: its last year-end
    // value, 0, is known rather than projected.
    bool IsClosed() const;
    // Appends the cash changes of the moments with dAfter < time <= dThrough (one per moment: its money
    // in less its money out), in time order, each time less dOffset. Filled by ComputeYieldList.
    void GetFlows(double dAfter, double dThrough, double dOffset,
                  std::vector<InvestCompute::ChangeInfo>& flows) const;

    // Owning, in year order.
    CList<CInvestSerial::YieldInfo*, CInvestSerial::YieldInfo*> m_listYield;
    // The same records, for lookup by year (not owning).
    CArray<CInvestSerial::YieldInfo*, CInvestSerial::YieldInfo*> m_vecYield;
    bool m_bHasFirst;
    // Ordered by time; equal times keep their insertion order. Each item lives in its node, so that its
    // address stays while the series keeps it.
    std::multimap<double, CInvestSerial::ItemInfo> m_mapItem;

private:
    std::multimap<double, CInvestSerial::ItemInfo>::iterator
    FindProfitLossIterator(std::multimap<double, CInvestSerial::ItemInfo>::iterator it);
    // Beside m_vecYield, one per record.
    std::vector<CInvestSerial::YieldOutcome> m_vecOutcome;
    std::vector<bool> m_vecEndSound;
    // The moments' cash changes, in time order, absolute times.
    std::vector<InvestCompute::ChangeInfo> m_vecFlow;
    bool m_bClosed = false;

    // The walk of the moments behind ComputeYield and ComputeYieldList; the year records only when asked.
    void Compute(bool bRecords);

    void CopyFrom(const CInvestSerial& other);
    void FreeItems();
    void FreeYields();
};
