#pragma once
// CMultiInvestSerial: several investment series computed as one portfolio: the value of all
// investments at each year end and the annualised money-weighted yield of the whole.

#include "engine/InvestSerial.h"
#include "platform/Array.h"

#include <functional>
#include <vector>

class CMultiInvestSerial
{
public:
    CMultiInvestSerial();
    CMultiInvestSerial(const CMultiInvestSerial& other);
    CMultiInvestSerial& operator=(const CMultiInvestSerial& other);
    virtual ~CMultiInvestSerial();

    // The index of a new empty series.
    int AddInvestSerial();
    void AddInvestSerials(int nCount);
    // AddItem of the series at nIndex, which must be below the number of series.
    bool AddItem(int nIndex, CInvestSerial::ItemType nType, double dTime, double dMoney);
    // Runs body(i) once for every i in [0, nCount), in any order, possibly side by side, and returns when
    // all have run.
    using ForEachYear = std::function<void(int nCount, const std::function<void(int)>& body)>;
    // Every series' records, then the portfolio's records in m_vecYield. A second call replaces the
    // records of the first. forEach, when given, runs the members' computations and then the
    // portfolio's years (see ComputePortfolioYieldList); the records are the same either way.
    void ComputeYieldList(const ForEachYear& forEach = ForEachYear());
    // The portfolio records alone, from the members' records as they stand (ComputeYieldList computes
    // the members first). The years' solves are independent of each other; forEachYear, when given, runs
    // them (a caller with threads to spare may spread them), else they run one after the other.
    void ComputePortfolioYieldList(const ForEachYear& forEachYear = ForEachYear());
    // How the portfolio record of that year came out; Solved for a year without a record.
    CInvestSerial::YieldOutcome GetYieldOutcome(int nYear) const;
    // True when every member with records is closed (CInvestSerial::IsClosed): the portfolio's last
    // year-end value is then known rather than projected.
    bool IsClosed() const;

    // Owning, one per year in ascending consecutive years.
    CArray<CInvestSerial::YieldInfo*, CInvestSerial::YieldInfo*> m_vecYield;
    // Owning; a series is addressed by its index.
    CArray<CInvestSerial*, CInvestSerial*> m_vecSerial;

private:
    // Beside m_vecYield, one per record.
    std::vector<CInvestSerial::YieldOutcome> m_vecOutcome;

    void CopyFrom(const CMultiInvestSerial& other);
    void FreeAll();
    void FreeYields();
};
