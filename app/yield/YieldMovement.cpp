#include "app/yield/YieldMovement.h"

#include "engine/YieldJobs.h"
#include "engine/YearUnitMultiInvestSerial.h"
#include "platform/OleDateTime.h"
#include "store/DateNumber.h"

#include <algorithm>
#include <atomic>
#include <mutex>

const char* const kPortfolioName = "全部投资";

namespace
{
std::atomic<bool> g_bLeftToExit{false};
std::mutex g_keptMutex;
std::vector<std::shared_ptr<void>>* g_pKept = nullptr; // never freed: what it holds lives to the end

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

void LeaveYieldMemoryToExit()
{
    g_bLeftToExit.store(true);
}

void FreeOrLeaveToExit(std::shared_ptr<void> pHeld)
{
    if (!pHeld || !g_bLeftToExit.load())
        return;
    std::lock_guard lock(g_keptMutex);
    if (!g_pKept)
        g_pKept = new std::vector<std::shared_ptr<void>>;
    g_pKept->push_back(std::move(pHeld));
}

std::vector<CYieldTable> ComputeYieldTables(const std::vector<CYieldMovement>& movements,
                                            std::vector<CYieldNote>* pNotes, int nJobs)
{
    return ComputeYieldTablesOf(
        GroupYieldMovementRefs(movements, nJobs),
        [&](const CYieldMovement& m) { return static_cast<size_t>(&m - movements.data()); }, pNotes, nJobs);
}

std::vector<CYieldTable> ComputeYieldTablesOf(std::vector<CYieldMovementRefs> groups,
                                              const std::function<size_t(const CYieldMovement&)>& place,
                                              std::vector<CYieldNote>* pNotes, int nJobs,
                                              const std::function<void(size_t, const CYieldTable&)>& onTable)
{
    auto forEach = [nJobs](int nCount, const std::function<void(int)>& body)
    { RunYieldJobs(nJobs, nCount, body); };
    // Held so that they can be left to the end of the process (LeaveYieldMemoryToExit).
    const auto pInvestments = std::make_shared<std::vector<CInvestment>>(groups.size());
    std::vector<CInvestment>& investments = *pInvestments;
    forEach(static_cast<int>(groups.size()),
            [&](int i)
            {
                CInvestment& inv = investments[static_cast<size_t>(i)];
                inv.moves = std::move(groups[static_cast<size_t>(i)]);
                inv.sName = inv.moves.front()->sInvestment;
                // Most files are in date order already: their lines are then left as they are.
                const auto byDate = [](const CYieldMovement* pA, const CYieldMovement* pB)
                { return pA->nDate < pB->nDate; };
                if (!std::is_sorted(inv.moves.begin(), inv.moves.end(), byDate))
                    std::stable_sort(inv.moves.begin(), inv.moves.end(), byDate);
            });
    const int nCount = static_cast<int>(investments.size());
    // The tables in the order in which the investments first appear by date (equal dates in the file's
    // order): by each one's earliest movement.
    std::sort(investments.begin(), investments.end(),
              [&](const CInvestment& a, const CInvestment& b)
              {
                  const CYieldMovement& firstA = *a.moves.front();
                  const CYieldMovement& firstB = *b.moves.front();
                  return firstA.nDate != firstB.nDate ? firstA.nDate < firstB.nDate
                                                      : place(firstA) < place(firstB);
              });

    const auto pPortfolio = std::make_shared<CYearUnitMultiInvestSerial>();
    CYearUnitMultiInvestSerial& portfolio = *pPortfolio;
    for (CInvestment& inv : investments)
    {
        inv.nIndex = portfolio.AddInvestSerial();
        inv.pSerial = portfolio.m_vecSerial[inv.nIndex];
    }
    // Every member fed and computed on its own, then the portfolio's years, spread over the workers. The
    // members with the most movements are handed out first, so that the last to finish are short ones.
    // Those worked on at the same time should not be neighbours in memory (whose fields share cache
    // lines, which the workers would pull from one another at every write): members of the same size are
    // taken every kStride-th first.
    constexpr int kStride = 64;
    auto strided = [&](int i) { return std::make_pair(i % kStride, i / kStride); };
    std::vector<int> spread(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
        spread[static_cast<size_t>(i)] = i;
    std::sort(spread.begin(), spread.end(),
              [&](int a, int b)
              {
                  const size_t nA = investments[static_cast<size_t>(a)].moves.size();
                  const size_t nB = investments[static_cast<size_t>(b)].moves.size();
                  return nA != nB ? nA > nB : strided(a) < strided(b);
              });
    // Each member's table is made by the worker that computed it, while its figures are at hand.
    std::vector<CYieldTable> tables(investments.size() + 1);
    forEach(nCount,
            [&](int i)
            {
                const size_t k = static_cast<size_t>(spread[static_cast<size_t>(i)]);
                CInvestment& inv = investments[k];
                Feed(portfolio, inv);
                inv.pSerial->ComputeYieldList();
                CYieldTable& table = tables[k];
                table = {inv.sName, YieldRowsOf(*inv.pSerial), {}, {}, inv.pSerial->IsClosed()};
                if (onTable)
                    onTable(k, table);
            });
    // Whether the portfolio is closed is said by its members alone.
    const bool bPortfolioClosed = portfolio.IsClosed();
    portfolio.ComputePortfolioYieldList(YieldJobsOf(nJobs));
    tables.back() = {kPortfolioName, YieldRowsOf(portfolio), {}, {}, bPortfolioClosed};
    if (onTable)
        onTable(tables.size() - 1, tables.back());
    if (pNotes)
    {
        for (const CInvestment& inv : investments)
            pNotes->insert(pNotes->end(), inv.notes.begin(), inv.notes.end());
        std::stable_sort(pNotes->begin(), pNotes->end(),
                         [](const CYieldNote& a, const CYieldNote& b) { return a.nSource < b.nSource; });
    }
    FreeOrLeaveToExit(pPortfolio);
    FreeOrLeaveToExit(pInvestments);
    return tables;
}
