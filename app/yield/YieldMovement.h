#pragma once
// The movements of investments as the yield pages feed them into the engine, and the year tables computed
// from them: one per investment, then one for all of them together as a portfolio.

#include "engine/InvestSerial.h"
#include "store/YieldCsv.h"
#include "store/YieldLoading.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One year record, as CInvestSerial::YieldInfo.
struct CYieldRow
{
    int nYear;
    double dBeginMoney;
    double dEndMoney;
    double dYield;
    CInvestSerial::YieldOutcome outcome = CInvestSerial::YieldOutcome::Solved;
};

// The rows of a series' year records (CInvestSerial or CMultiInvestSerial, computed), with their outcomes.
template <class Series> std::vector<CYieldRow> YieldRowsOf(const Series& series)
{
    std::vector<CYieldRow> rows;
    for (const CInvestSerial::YieldInfo* p : series.m_vecYield)
        rows.push_back({p->nYear, p->dBeginMoney, p->dEndMoney, p->dYield, series.GetYieldOutcome(p->nYear)});
    return rows;
}

struct CYieldTable
{
    std::string sName;
    std::vector<CYieldRow> rows;
    // The currency that a store gives the amounts; without one they are plain numbers.
    std::optional<CYieldCurrency> currency;
    // Rows of the store that could not be read for this table, said in a sentence; empty when none.
    std::string sDamage;
    // The holding was closed by a withdrawal of everything: the last year-end value is known, not projected.
    bool bClosed = false;
};

// A movement that the series did not take, with the reason.
struct CYieldNote
{
    int nSource;
    std::string sText;
};

// The heading of the portfolio table.
extern const char* const kPortfolioName;

// Feeds the movements in date order (equal dates in the given order) into one CYearUnitMultiInvestSerial,
// one member series per investment, as the case and group yield pages do (money = amount × 0.01), and
// returns the tables: one per investment in order of first appearance (its member's records, which are
// those of the investment on its own), then the portfolio. Movements that the series refuse or drop are
// reported in notes, if given. The members and the portfolio's years are computed on up to nJobs
// threads; the tables are the same for any nJobs.
std::vector<CYieldTable> ComputeYieldTables(const std::vector<CYieldMovement>& movements,
                                            std::vector<CYieldNote>* pNotes = nullptr, int nJobs = 1);

// ComputeYieldTables on movements already grouped by investment, each group in the file's order (what the
// value rules added after its lines); place tells where a movement stands in the file, which orders the
// investments that first appear on the same day. onTable, when given, is handed each table with its index
// as soon as it is made, on a worker: each member's as soon as it is computed, the portfolio's last.
std::vector<CYieldTable>
ComputeYieldTablesOf(std::vector<CYieldMovementRefs> investments,
                     const std::function<size_t(const CYieldMovement&)>& place,
                     std::vector<CYieldNote>* pNotes = nullptr, int nJobs = 1,
                     const std::function<void(size_t, const CYieldTable&)>& onTable = nullptr);

// From this call on, the working memory of the computations above (the members' items, the movements
// read) is not given back when they end but left to the end of the process, which gives it back at
// once: for a tool that prints and ends, the freeing of some hundred thousand objects one by one is
// time spent for nothing. The memory stays reachable (leak checkers see it as kept, not lost).
void LeaveYieldMemoryToExit();
// What pHeld owns, kept to the end of the process when the memory is left to it; else freed here (when
// pHeld is its last owner).
void FreeOrLeaveToExit(std::shared_ptr<void> pHeld);
