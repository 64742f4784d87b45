#include "engine/MultiInvestSerial.h"
#include "engine/ComputeWindow.h"
#include "engine/InvestCompute.h"
#include "engine/YearOutcome.h"

#include <algorithm>
#include <climits>
#include <vector>

CMultiInvestSerial::CMultiInvestSerial() {}

CMultiInvestSerial::CMultiInvestSerial(const CMultiInvestSerial& other)
{
    CopyFrom(other);
}

CMultiInvestSerial& CMultiInvestSerial::operator=(const CMultiInvestSerial& other)
{
    if (this != &other)
    {
        FreeAll();
        CopyFrom(other);
    }
    return *this;
}

CMultiInvestSerial::~CMultiInvestSerial()
{
    FreeAll();
}

void CMultiInvestSerial::CopyFrom(const CMultiInvestSerial& other)
{
    for (const CInvestSerial::YieldInfo* pInfo : other.m_vecYield)
        m_vecYield.Add(new CInvestSerial::YieldInfo(*pInfo));
    for (const CInvestSerial* pSerial : other.m_vecSerial)
        m_vecSerial.Add(new CInvestSerial(*pSerial));
    m_vecOutcome = other.m_vecOutcome;
}

void CMultiInvestSerial::FreeYields()
{
    for (CInvestSerial::YieldInfo* pInfo : m_vecYield)
        delete pInfo;
    m_vecYield.RemoveAll();
    m_vecOutcome.clear();
}

void CMultiInvestSerial::FreeAll()
{
    FreeYields();
    for (CInvestSerial* pSerial : m_vecSerial)
        delete pSerial;
    m_vecSerial.RemoveAll();
}

int CMultiInvestSerial::AddInvestSerial()
{
    return static_cast<int>(m_vecSerial.Add(new CInvestSerial));
}

void CMultiInvestSerial::AddInvestSerials(int nCount)
{
    for (int i = 0; i < nCount; ++i)
        m_vecSerial.Add(new CInvestSerial);
}

bool CMultiInvestSerial::AddItem(int nIndex, CInvestSerial::ItemType nType, double dTime, double dMoney)
{
    return m_vecSerial[nIndex]->AddItem(nType, dTime, dMoney);
}

void CMultiInvestSerial::ComputeYieldList(const ForEachYear& forEach)
{
    if (forEach)
        forEach(static_cast<int>(m_vecSerial.GetSize()),
                [this](int i) { m_vecSerial[i]->ComputeYieldList(); });
    else
        for (CInvestSerial* pSerial : m_vecSerial)
            pSerial->ComputeYieldList();
    ComputePortfolioYieldList(forEach);
}

void CMultiInvestSerial::ComputePortfolioYieldList(const ForEachYear& forEachYear)
{
    FreeYields();
    if (m_vecSerial.IsEmpty())
        return;

    std::vector<CInvestSerial*> withRecords;
    int nFirstYear = INT_MAX;
    int nLastYear = INT_MIN;
    for (CInvestSerial* pSerial : m_vecSerial)
    {
        if (pSerial->GetYieldCount() == 0)
            continue;
        withRecords.push_back(pSerial);
        nFirstYear = std::min(nFirstYear, pSerial->m_vecYield[0]->nYear);
        nLastYear = std::max(nLastYear, pSerial->GetLastYieldInfo()->nYear);
    }
    if (withRecords.empty())
        return;

    // Whether the value a member adds for year y is a value: the year's own, or for a finished member its
    // last one; a member that has not started adds a sound nothing.
    auto memberSound = [](const CInvestSerial* pSerial, int y)
    {
        const int nLast = pSerial->GetLastYieldInfo()->nYear;
        return pSerial->IsEndMoneySound(std::min(y, nLast));
    };
    // What a member adds to the portfolio's value at the end of year y: that year's value, for a finished
    // member its last year-end value, for one not yet started nothing.
    auto memberEnd = [](const CInvestSerial* pSerial, int y)
    {
        if (const CInvestSerial::YieldInfo* pInfo = pSerial->GetYieldInfo(y))
            return pInfo->dEndMoney;
        const CInvestSerial::YieldInfo* pLast = pSerial->GetLastYieldInfo();
        return pLast->nYear < y ? pLast->dEndMoney : 0.0;
    };

    struct CYear
    {
        CInvestSerial::YieldInfo* pRecord = nullptr;
        CInvestSerial::YieldOutcome outcome = CInvestSerial::YieldOutcome::Solved;
    };
    std::vector<CYear> years(static_cast<std::size_t>(nLastYear - nFirstYear + 1));

    // Each year on its own, reading the members and writing only that year, so that the caller may run
    // the years side by side: one pass over the members gives the year's value at its start (the end of
    // the year before, summed as that year sums it), at its end, whether both are values, and its flows.
    auto solveYear = [&](int nIndex)
    {
        CYear& year = years[static_cast<std::size_t>(nIndex)];
        const int y = nFirstYear + nIndex;
        const double dYear = static_cast<double>(y);
        double dBegin = 0.0;
        double dEnd = 0.0;
        bool bValuesSound = true;
        std::vector<InvestCompute::ChangeInfo> values;
        for (CInvestSerial* pSerial : withRecords)
        {
            if (nIndex > 0)
                dBegin += memberEnd(pSerial, y - 1);
            dEnd += memberEnd(pSerial, y);
            bValuesSound = bValuesSound && memberSound(pSerial, y) && memberSound(pSerial, y - 1);
            pSerial->GetFlows(dYear, dYear + 1.0, dYear, values);
        }
        // The members' flows of one moment (many book on the same days) are one change of the portfolio,
        // so that each step of the solve grows a day's money once rather than once per member.
        InvestEngineDetail::MergeMoments(values);
        // Pointers are taken once the year's changes are complete, so growth of the storage cannot move them.
        CArray<InvestCompute::ChangeInfo*, InvestCompute::ChangeInfo*> changes;
        for (auto& change : values)
            changes.Add(&change);
        // The year from 0 to 1, its flows through its last moment.
        using InvestEngineDetail::Window;
        const InvestEngineDetail::ChangeSpan span = InvestEngineDetail::MakeSpan(&changes, true);
        const InvestEngineDetail::YieldSolve solve = InvestEngineDetail::SolveYield(
            dBegin, dEnd, 0.0, 1.0, span, Window::ThroughEnd, InvestEngineDetail::Growth::LogExp);
        year.pRecord = new CInvestSerial::YieldInfo{y, dBegin, dEnd, solve.dRate};
        year.outcome = InvestEngineDetail::YearOutcome(dBegin, dEnd, 0.0, 1.0, span, solve, bValuesSound);
    };
    const int nYears = static_cast<int>(years.size());
    if (forEachYear)
        forEachYear(nYears, solveYear);
    else
        for (int i = 0; i < nYears; ++i)
            solveYear(i);

    for (CYear& year : years)
    {
        m_vecYield.Add(year.pRecord);
        m_vecOutcome.push_back(year.outcome);
    }
}

CInvestSerial::YieldOutcome CMultiInvestSerial::GetYieldOutcome(int nYear) const
{
    if (m_vecYield.IsEmpty())
        return CInvestSerial::YieldOutcome::Solved;
    const int nFirst = m_vecYield[0]->nYear;
    if (nYear < nFirst || nYear > m_vecYield[m_vecYield.GetUpperBound()]->nYear)
        return CInvestSerial::YieldOutcome::Solved;
    return m_vecOutcome[static_cast<std::size_t>(nYear - nFirst)];
}

bool CMultiInvestSerial::IsClosed() const
{
    bool bAny = false;
    for (const CInvestSerial* pSerial : m_vecSerial)
    {
        if (pSerial->GetYieldCount() == 0)
            continue;
        if (!pSerial->IsClosed())
            return false;
        bAny = true;
    }
    return bAny;
}
