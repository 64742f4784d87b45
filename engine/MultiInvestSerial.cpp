#include "engine/MultiInvestSerial.h"
#include "engine/InvestCompute.h"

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
}

void CMultiInvestSerial::FreeYields()
{
    for (CInvestSerial::YieldInfo* pInfo : m_vecYield)
        delete pInfo;
    m_vecYield.RemoveAll();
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

void CMultiInvestSerial::ComputeYieldList()
{
    FreeYields();
    if (m_vecSerial.IsEmpty())
        return;

    std::vector<CInvestSerial*> withRecords;
    int nFirstYear = INT_MAX;
    int nLastYear = INT_MIN;
    for (CInvestSerial* pSerial : m_vecSerial)
    {
        pSerial->ComputeYieldList();
        if (pSerial->GetYieldCount() == 0)
            continue;
        withRecords.push_back(pSerial);
        nFirstYear = std::min(nFirstYear, pSerial->m_vecYield[0]->nYear);
        nLastYear = std::max(nLastYear, pSerial->GetLastYieldInfo()->nYear);
    }
    if (withRecords.empty())
        return;

    std::vector<InvestCompute::ChangeInfo> values;
    CArray<InvestCompute::ChangeInfo*, InvestCompute::ChangeInfo*> changes;
    CList<const CInvestSerial::ItemInfo*, const CInvestSerial::ItemInfo*> items;
    double dPrevTotal = 0.0;
    for (int y = nFirstYear; y <= nLastYear; ++y)
    {
        const double dYear = static_cast<double>(y);
        double dTotal = 0.0;
        values.clear();
        changes.RemoveAll();
        for (CInvestSerial* pSerial : withRecords)
        {
            if (const CInvestSerial::YieldInfo* pInfo = pSerial->GetYieldInfo(y))
                dTotal += pInfo->dEndMoney;
            else if (const CInvestSerial::YieldInfo* pLast = pSerial->GetLastYieldInfo(); pLast->nYear < y)
                dTotal += pLast->dEndMoney; // a finished investment keeps its last year-end value

            items.RemoveAll();
            pSerial->GetItems(dYear, dYear + 1.0, items);
            POSITION pos = items.GetHeadPosition();
            while (pos)
            {
                const CInvestSerial::ItemInfo* pItem = items.GetNext(pos);
                if (pItem->nType == CInvestSerial::FirstInvest || pItem->nType == CInvestSerial::Increase)
                    values.push_back({pItem->dMoney, pItem->dTime - dYear});
                else if (pItem->nType == CInvestSerial::Decrease)
                    values.push_back({-pItem->dMoney, pItem->dTime - dYear});
            }
        }
        // Pointers are taken once the year's changes are complete, so growth of the storage cannot move them.
        for (auto& change : values)
            changes.Add(&change);
        m_vecYield.Add(new CInvestSerial::YieldInfo{
            y, dPrevTotal, dTotal, InvestCompute::ComputeYield(dPrevTotal, dTotal, 1.0, &changes)});
        dPrevTotal = dTotal;
    }
}
