#include "app/yield/YieldMovement.h"

#include "engine/YearUnitInvestSerial.h"
#include "engine/YearUnitMultiInvestSerial.h"
#include "platform/OleDateTime.h"
#include "store/DateNumber.h"

#include <algorithm>
#include <map>
#include <memory>

const char* const kPortfolioName = "全部投资";

namespace
{
COleDateTime DateOf(int nDate)
{
    return DateNumberToDate(nDate);
}

struct CInvestment
{
    std::string sName;
    int nIndex; // in the portfolio
    std::unique_ptr<CYearUnitInvestSerial> pSerial;
    std::vector<int> pendingSources; // taken before the first investment arrived
};
} // namespace

std::vector<CYieldTable> ComputeYieldTables(const std::vector<CYieldMovement>& movements,
                                            std::vector<CYieldNote>* pNotes)
{
    auto note = [&](int nSource, std::string sText)
    {
        if (pNotes)
            pNotes->push_back({nSource, std::move(sText)});
    };

    std::vector<const CYieldMovement*> ordered;
    for (const CYieldMovement& m : movements)
        ordered.push_back(&m);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const CYieldMovement* a, const CYieldMovement* b) { return a->nDate < b->nDate; });

    std::vector<CInvestment> investments;
    std::map<std::string, size_t> byName;
    CYearUnitMultiInvestSerial portfolio;
    for (const CYieldMovement* m : ordered)
    {
        auto found = byName.find(m->sInvestment);
        if (found == byName.end())
        {
            found = byName.emplace(m->sInvestment, investments.size()).first;
            investments.push_back(
                {m->sInvestment, portfolio.AddInvestSerial(), std::make_unique<CYearUnitInvestSerial>(), {}});
        }
        CInvestment& inv = investments[found->second];

        const COleDateTime date = DateOf(m->nDate);
        const double dMoney = static_cast<double>(m->nAmount) * 0.01;
        const bool bHadFirst = inv.pSerial->m_bHasFirst;
        const size_t nBefore = inv.pSerial->m_mapItem.size();
        inv.pSerial->AddItem(m->nType, date, dMoney);
        portfolio.AddItem(inv.nIndex, m->nType, date, dMoney);

        // Fed in date order, a first investment follows every item taken so far, so it removes them all.
        if (m->nType == CInvestSerial::FirstInvest)
        {
            if (bHadFirst)
                note(m->nSource, "“" + inv.sName + "”已有首次投资，此行被忽略");
            else
            {
                for (int nSource : inv.pendingSources)
                    note(nSource, "早于“" + inv.sName + "”的首次投资，此行被忽略");
                inv.pendingSources.clear();
            }
        }
        else if (inv.pSerial->m_mapItem.size() == nBefore)
            note(m->nSource, "不晚于“" + inv.sName + "”的首次投资，此行被忽略");
        else if (!inv.pSerial->m_bHasFirst)
            inv.pendingSources.push_back(m->nSource);
    }

    std::vector<CYieldTable> tables;
    for (CInvestment& inv : investments)
    {
        if (!inv.pSerial->m_bHasFirst)
            for (int nSource : inv.pendingSources)
                note(nSource, "“" + inv.sName + "”没有首次投资（first），此行不参与计算");
        inv.pSerial->ComputeYieldList();
        tables.push_back({inv.sName, YieldRowsOf(*inv.pSerial), {}});
    }
    portfolio.ComputeYieldList();
    tables.push_back({kPortfolioName, YieldRowsOf(portfolio), {}});
    if (pNotes)
        std::stable_sort(pNotes->begin(), pNotes->end(),
                         [](const CYieldNote& a, const CYieldNote& b) { return a.nSource < b.nSource; });
    return tables;
}
