#include "app/yield/YieldMovement.h"

#include "engine/YieldJobs.h"
#include "engine/YearUnitMultiInvestSerial.h"
#include "platform/OleDateTime.h"
#include "store/DateNumber.h"

#include <algorithm>

const char* const kPortfolioName = "全部投资";

namespace
{
struct CInvestment
{
    std::string sName;
    int nIndex = -1;                          // in the portfolio
    CInvestSerial* pSerial = nullptr;         // the portfolio's member, owned by it
    std::vector<const CYieldMovement*> moves; // in date order, equal dates in the file's order
    std::vector<CYieldNote> notes;
};

// Feeds one investment's movements into its member series, noting what the series does not take.
void Feed(CYearUnitMultiInvestSerial& portfolio, CInvestment& inv)
{
    auto note = [&](int nSource, std::string sText) { inv.notes.push_back({nSource, std::move(sText)}); };
    // Taken before the first investment arrived: those of an earlier day go when it comes, those of its
    // own day add to it.
    std::vector<const CYieldMovement*> pending;
    for (const CYieldMovement* pMove : inv.moves)
    {
        const COleDateTime date = DateNumberToDate(pMove->nDate);
        const double dMoney = static_cast<double>(pMove->nAmount) * 0.01;
        const bool bHadFirst = inv.pSerial->m_bHasFirst;
        const size_t nBefore = inv.pSerial->m_mapItem.size();
        portfolio.AddItem(inv.nIndex, pMove->nType, date, dMoney);

        if (pMove->nType == CInvestSerial::FirstInvest)
        {
            if (bHadFirst)
                note(pMove->nSource, "“" + inv.sName + "”已有首次投资，此行被忽略");
            else
            {
                for (const CYieldMovement* p : pending)
                    if (p->nDate < pMove->nDate)
                        note(p->nSource, "早于“" + inv.sName + "”的首次投资，此行被忽略");
                pending.clear();
            }
        }
        else if (inv.pSerial->m_mapItem.size() == nBefore)
            note(pMove->nSource, "早于“" + inv.sName + "”的首次投资，此行被忽略");
        else if (!inv.pSerial->m_bHasFirst)
            pending.push_back(pMove);
    }
    if (!inv.pSerial->m_bHasFirst)
        for (const CYieldMovement* p : pending)
            note(p->nSource, "“" + inv.sName + "”没有首次投资（first），此行不参与计算");
}
} // namespace

std::vector<CYieldTable> ComputeYieldTables(const std::vector<CYieldMovement>& movements,
                                            std::vector<CYieldNote>* pNotes, int nJobs)
{
    auto forEach = [nJobs](int nCount, const std::function<void(int)>& body)
    { RunYieldJobs(nJobs, nCount, body); };
    // Each investment's movements, in the file's order.
    std::vector<std::vector<size_t>> lines = GroupYieldMovements(movements, nJobs);
    std::vector<CInvestment> investments(lines.size());
    forEach(static_cast<int>(lines.size()),
            [&](int i)
            {
                CInvestment& inv = investments[static_cast<size_t>(i)];
                const std::vector<size_t>& own = lines[static_cast<size_t>(i)];
                inv.sName = movements[own.front()].sInvestment;
                inv.moves.reserve(own.size());
                for (size_t k : own)
                    inv.moves.push_back(&movements[k]);
                lines[static_cast<size_t>(i)] = {};
            });
    const int nCount = static_cast<int>(investments.size());
    forEach(nCount,
            [&](int i)
            {
                auto& moves = investments[static_cast<size_t>(i)].moves;
                std::stable_sort(moves.begin(), moves.end(),
                                 [](const CYieldMovement* pA, const CYieldMovement* pB)
                                 { return pA->nDate < pB->nDate; });
            });
    // The tables in the order in which the investments first appear by date (equal dates in the file's
    // order): by each one's earliest movement.
    std::sort(investments.begin(), investments.end(),
              [](const CInvestment& a, const CInvestment& b)
              {
                  const CYieldMovement* pFirstA = a.moves.front();
                  const CYieldMovement* pFirstB = b.moves.front();
                  return pFirstA->nDate != pFirstB->nDate ? pFirstA->nDate < pFirstB->nDate
                                                          : pFirstA < pFirstB;
              });

    CYearUnitMultiInvestSerial portfolio;
    for (CInvestment& inv : investments)
    {
        inv.nIndex = portfolio.AddInvestSerial();
        inv.pSerial = portfolio.m_vecSerial[inv.nIndex];
    }
    // Every member fed and computed on its own, then the portfolio's years, spread over the workers.
    forEach(nCount,
            [&](int i)
            {
                CInvestment& inv = investments[static_cast<size_t>(i)];
                Feed(portfolio, inv);
                inv.pSerial->ComputeYieldList();
            });
    portfolio.ComputePortfolioYieldList(forEach);

    std::vector<CYieldTable> tables;
    for (CInvestment& inv : investments)
    {
        tables.push_back({inv.sName, YieldRowsOf(*inv.pSerial), {}, {}, inv.pSerial->IsClosed()});
        if (pNotes)
            pNotes->insert(pNotes->end(), inv.notes.begin(), inv.notes.end());
    }
    tables.push_back({kPortfolioName, YieldRowsOf(portfolio), {}, {}, portfolio.IsClosed()});
    // The members' items are freed on the workers too; the portfolio then frees empty series.
    forEach(nCount, [&](int i) { *investments[static_cast<size_t>(i)].pSerial = CInvestSerial(); });
    if (pNotes)
        std::stable_sort(pNotes->begin(), pNotes->end(),
                         [](const CYieldNote& a, const CYieldNote& b) { return a.nSource < b.nSource; });
    return tables;
}
