// The large store for benchmarks: generated in memory and written in bulk, with serials and
// balances computed by the same rules as the host's tables, so that "invest-store check" passes.

#include "app/common/StoreTool.h"

#include "host/Database/CurrencyTable.h"
#include "host/Database/InvGroupTable.h"
#include "platform/OleDateTime.h"
#include "store/DateNumber.h"
#include "store/Schema.h"
#include "platform/data/DbStatement.h"
#include "platform/data/StoreError.h"
#include "store/Money.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace
{
// A linear congruential generator on 64 bits: unsigned arithmetic wraps modulo 2^64, so the seed
// alone fixes the whole sequence and equal arguments to FillLarge give equal data.
class CLargeRandom
{
public:
    explicit CLargeRandom(std::uint64_t seed) : m_nState(seed) {}
    std::uint32_t Next()
    {
        m_nState = m_nState * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of such a generator repeat after short periods, so the high ones are used;
        // the shift leaves 31 bits, 0 to 2147483647.
        return static_cast<std::uint32_t>(m_nState >> 33);
    }
    int Range(int nLow, int nHigh)
    {
        // Both ends are included: Range(0, 4) takes the remainder by 5 and gives 0 to 4. nHigh
        // must not be below nLow, since nHigh = nLow - 1 would divide by zero.
        return nLow + static_cast<int>(Next() % static_cast<std::uint32_t>(nHigh - nLow + 1));
    }
    // Divides by 2^31, one more than the largest value of Next, so the result stays below 1.
    double Unit() { return Next() / 2147483648.0; }

private:
    std::uint64_t m_nState;
};

// A movement while it exists in memory alone. Until the sort has given out ids, others refer to it
// by its index in the vector of moves; nID, nSerial and nSurplus stay 0 up to that point.
struct CLargeMove
{
    long nDate;
    long nOrder; // generation order: the order of entry within a day
    short nType;
    long nAmount;
    long nAccount;
    long nCurr;
    int nInvest;  // index of the investment, -1 for the household's own
    int nPartner; // withdrawals: index of the other side's move, else -1
    long nID = 0;
    // Place within the day, from 1, counted across all accounts together.
    long nSerial = 0;
    // Balance of the account in this currency just after the movement.
    long nSurplus = 0;
};

} // namespace

// Works in phases that depend on each other: currencies, groups and accounts first, then all
// movements in memory, then a pass in date order that gives ids, serials and balances, and last
// the rows and their links. Accounts, movements and investments get ids counted from 1 whatever
// the tables hold, so the store must not have such rows yet. One transaction spans it all.
void CStoreTool::FillLarge(CConnection& conn, int nInvestments, int nYears)
{
    // Both end years count: ten years run from 2016 to 2025.
    const int nLastYear = 2025, nFirstYear = nLastYear - nYears + 1;
    // Mixes both arguments into the seed: 100 investments over 10 years give 100000310.
    CLargeRandom rnd(static_cast<std::uint64_t>(nInvestments) * 1000003u +
                     static_cast<std::uint64_t>(nYears));
    sqlite3* pDb = conn.GetHandle();
    conn.BeginTrans();
    try
    {
        CCurrencyTable currencies(conn);
        const long nCny = currencies.GetMainCurrencyID();
        long nUsd = -1, nHkd = -1;
        currencies.Add("美元", "$", 0, FALSE, nUsd);
        currencies.Add("港币", "HK$", 1, FALSE, nHkd);
        for (int y = nFirstYear; y <= nLastYear; ++y)
        {
            currencies.SetRate(nUsd, MakeDateNumber(y, 1, 1), 6000000 + rnd.Range(0, 1200000));
            currencies.SetRate(nHkd, MakeDateNumber(y, 1, 1), 780000 + rnd.Range(0, 150000));
        }

        // Ten groups with five sub-groups each.
        CInvGroupTable groups(conn);
        std::vector<long> leafGroups;
        std::vector<long> topGroups;
        for (int i = 0; i < 10; ++i)
        {
            long nTopID = -1;
            groups.Add(groups.GetRootID(), CString::Formatted("分组%d", i + 1), nTopID);
            topGroups.push_back(nTopID);
            for (int j = 0; j < 5; ++j)
            {
                long nLeafID = -1;
                groups.Add(nTopID, CString::Formatted("分组%d-%d", i + 1, j + 1), nLeafID);
                leafGroups.push_back(nLeafID);
            }
        }

        // Accounts: one per investment, then the household's.
        // A household of many accounts for a large store, a couple for a small one.
        const int nHousehold = std::clamp(nInvestments / 8, 2, 60);
        CDbStatement addAccount(pDb, "INSERT INTO Account (nID, sName) VALUES (?1, ?2)");
        for (int i = 0; i < nInvestments + nHousehold; ++i)
            addAccount.Bind(1, i + 1)
                .Bind(2, i < nInvestments
                             ? CString::Formatted("投资%04d", i + 1).GetString()
                             : CString::Formatted("家庭账户%02d", i - nInvestments + 1).GetString())
                .Run();
        // These two must agree with the ids bound in the loop above: with 100 investments,
        // accounts 1 to 100 are theirs and the household's begin at 101.
        auto investAccount = [](int i) { return static_cast<long>(i + 1); };
        auto householdAccount = [&](int h) { return static_cast<long>(nInvestments + h + 1); };

        std::vector<CLargeMove> moves;
        // An estimate that spares regrowth, not a limit. A household account has 12 wages and
        // about 730 expenses a year (two a day on average), below the 800 reserved.
        moves.reserve(static_cast<size_t>(nYears) * (nHousehold * 800 + nInvestments * 20));
        long nOrder = 0;
        // Returns the index rather than a reference, because a later push_back may move the
        // elements. The running nOrder records the order of generation, which later settles the
        // order within a day.
        auto add =
            [&](long nDate, short nType, long nAmount, long nAccount, long nCurr, int nInv, int nPartner)
        {
            moves.push_back({nDate, nOrder++, nType, nAmount, nAccount, nCurr, nInv, nPartner});
            return static_cast<int>(moves.size() - 1);
        };

        // The household: wages at the start of each month, spending on most days.
        for (int h = 0; h < nHousehold; ++h)
        {
            const long nAccount = householdAccount(h);
            for (int y = nFirstYear; y <= nLastYear; ++y)
                for (int m = 1; m <= 12; ++m)
                {
                    const int nDays = COleDateTime::DaysInMonth(y, m);
                    long nSpent = 0;
                    // Added before the day's spending, so it gets the lower serial. A month costs
                    // at most 31 * 4 * 7000 = 868000, less than the smallest wage of 900000, so
                    // these entries never take the balance below zero.
                    add(MakeDateNumber(y, m, 1), TypeIncome, 900000 + rnd.Range(0, 200000), nAccount, nCny,
                        -1, -1);
                    for (int d = 1; d <= nDays; ++d)
                    {
                        const int nCount = rnd.Range(0, 4);
                        for (int k = 0; k < nCount; ++k)
                        {
                            const long nCost = rnd.Range(100, 7000);
                            nSpent += nCost;
                            add(MakeDateNumber(y, m, d), TypeExpense, -nCost, nAccount, nCny, -1, -1);
                        }
                    }
                }
        }

        // The investments: opening, monthly profit or loss, increases, withdrawals, some ended.
        struct CLargeInvest
        {
            // Index into moves; it becomes a row id when the Invest rows are written.
            int nOpening;
            long nCurr;
            // Index into leafGroups.
            int nGroup;
        };
        std::vector<CLargeInvest> invests;
        for (int i = 0; i < nInvestments; ++i)
        {
            // The two conditions cannot meet, as the remainders by 5 would be 3 and 2. Of the
            // first 30 investments, 3, 13 and 23 are in dollars, 7 and 22 in Hong Kong dollars,
            // the rest in the main currency.
            const long nCurr = i % 10 == 3 ? nUsd : (i % 15 == 7 ? nHkd : nCny);
            const long nAccount = investAccount(i);
            // Openings fall in the first half of the period: ten years give an offset of 0 to 4.
            // The max keeps the range valid for a single year, where nYears / 2 - 1 is -1.
            const int nStartYear = nFirstYear + rnd.Range(0, std::max(0, nYears / 2 - 1));
            const int nStartMonth = rnd.Range(1, 12);
            long nValue = 100000 + rnd.Range(0, 5000000);
            // Days stop at 28 so that the date exists in February too.
            const int nOpening = add(MakeDateNumber(nStartYear, nStartMonth, rnd.Range(1, 28)),
                                     INOUT_TYPE_FIRST_INVEST, nValue, nAccount, nCurr, i, -1);
            invests.push_back({nOpening, nCurr, i % static_cast<int>(leafGroups.size())});
            const bool bEnded = i % 10 == 9;
            const int nEndYear = bEnded ? std::min(nLastYear, nStartYear + 3) : nLastYear;
            const bool bSaving = i % 3 == 0;
            // Monthly entries begin in the month after the opening, so none is dated before it. An
            // opening in December makes the first month 13, and that year's inner loop does not
            // run.
            for (int y = nStartYear; y <= nEndYear; ++y)
                for (int m = (y == nStartYear ? nStartMonth + 1 : 1); m <= 12; ++m)
                {
                    if (bSaving)
                    {
                        const long nInc = 10000 + rnd.Range(0, 90000);
                        nValue += nInc;
                        add(MakeDateNumber(y, m, 10), INOUT_TYPE_INCREASE, nInc, nAccount, nCurr, i, -1);
                    }
                    // A monthly return from -4.5 % to just under +5.5 %. With a value of 1000000
                    // and Unit() at 0.5 the factor is 0.005 and the profit 5000. An increase of
                    // the 10th is already in nValue.
                    const long nPL = std::lround(nValue * (rnd.Unit() * 0.1 - 0.045));
                    // A result rounded to zero leaves no movement. A loss keeps its negative sign,
                    // which the balance pass relies on when it adds the amounts up.
                    if (nPL != 0)
                    {
                        nValue += nPL;
                        add(MakeDateNumber(y, m, 28), nPL > 0 ? INOUT_TYPE_PROFIT : INOUT_TYPE_LOSS, nPL,
                            nAccount, nCurr, i, -1);
                    }
                    // Tried in the last month of a quarter, with a chance of one in four; from 10
                    // upwards the tenth taken out is at least 1.
                    if (m % 3 == 0 && rnd.Range(0, 3) == 0 && nValue >= 10)
                    {
                        const long nOut = nValue / 10;
                        nValue -= nOut;
                        // A withdrawal is two movements of the same day and currency: -nOut on the
                        // investment's account and +nOut on a household account. The first is
                        // added with partner -1, since the second has no index yet, and is patched
                        // afterwards.
                        const int nOutMove =
                            add(MakeDateNumber(y, m, 28), INOUT_TYPE_DECREASE, -nOut, nAccount, nCurr, i, -1);
                        const int nInMove = add(MakeDateNumber(y, m, 28), INOUT_TYPE_DECREASE, nOut,
                                                householdAccount(i % nHousehold), nCurr, i, nOutMove);
                        moves[static_cast<size_t>(nOutMove)].nPartner = nInMove;
                    }
                    if (nValue > 1500000000)
                        break; // far from the 32-bit limit, but never near it
                }
            // Ends the investment by taking out all that is left, which brings its account to
            // zero. The 30th comes after the last monthly entries of the 28th.
            if (bEnded && nValue > 0)
            {
                const int nOutMove = add(MakeDateNumber(nEndYear, 12, 30), INOUT_TYPE_DECREASE, -nValue,
                                         nAccount, nCurr, i, -1);
                const int nInMove = add(MakeDateNumber(nEndYear, 12, 30), INOUT_TYPE_DECREASE, nValue,
                                        householdAccount(i % nHousehold), nCurr, i, nOutMove);
                moves[static_cast<size_t>(nOutMove)].nPartner = nInMove;
            }
        }

        // Serials in the order of entry within each day, then balances per account and currency.
        std::vector<int> order(moves.size());
        for (size_t k = 0; k < order.size(); ++k)
            order[k] = static_cast<int>(k);
        std::sort(order.begin(), order.end(),
                  [&](int a, int b)
                  {
                      const CLargeMove &x = moves[static_cast<size_t>(a)], &y = moves[static_cast<size_t>(b)];
                      // No two moves share an nOrder, so there are no ties and the result is fixed
                      // even though std::sort is not stable.
                      return x.nDate != y.nDate ? x.nDate < y.nDate : x.nOrder < y.nOrder;
                  });
        // Keyed by account and currency, since a household account can hold several. Kept in 64
        // bits, so that a sum too large for the store is seen by the range check below instead of
        // overflowing first.
        std::map<std::pair<long, long>, std::int64_t> balances;
        long nDay = -1, nSerial = 0, nID = 0;
        for (int k : order)
        {
            CLargeMove& mv = moves[static_cast<size_t>(k)];
            // The start value -1 matches no date, so the first move also passes here and its
            // serial becomes 1.
            if (mv.nDate != nDay)
            {
                nDay = mv.nDate;
                nSerial = 0;
            }
            mv.nSerial = ++nSerial;
            mv.nID = ++nID;
            // A pair met for the first time is inserted with a balance of zero.
            std::int64_t& nBalance = balances[{mv.nAccount, mv.nCurr}];
            nBalance += mv.nAmount;
            // The throw ends in the handler below, which rolls the whole fill back.
            if (!CMoney::IsInRange(nBalance))
                throw CStoreError(SQLITE_RANGE, "生成的余额超出范围");
            mv.nSurplus = static_cast<long>(nBalance);
        }

        CDbStatement addMove(
            pDb, "INSERT INTO InOut (nID, nType, nDate, nInOut, nSurplus, nSerial, nAccountID, nCurrID, "
                 "sRemark) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, '')");
        // The order vector is used again so that the rows go in by ascending id.
        for (int k : order)
        {
            const CLargeMove& mv = moves[static_cast<size_t>(k)];
            addMove.Bind(1, mv.nID)
                .Bind(2, mv.nType)
                .Bind(3, mv.nDate)
                .Bind(4, mv.nAmount)
                .Bind(5, mv.nSurplus);
            addMove.Bind(6, mv.nSerial).Bind(7, mv.nAccount).Bind(8, mv.nCurr).Run();
        }
        // Investment i gets id i + 1, the same number as its account; nInID is the id its opening
        // movement received in the sorted pass.
        CDbStatement addInvest(pDb, "INSERT INTO Invest (nID, nInID) VALUES (?1, ?2)");
        CDbStatement addAtGroup(pDb, "INSERT INTO InvAtGroup (nInvID, nGroupID) VALUES (?1, ?2)");
        for (size_t i = 0; i < invests.size(); ++i)
        {
            addInvest.Bind(1, static_cast<std::int64_t>(i + 1))
                .Bind(2, moves[static_cast<size_t>(invests[i].nOpening)].nID)
                .Run();
            addAtGroup.Bind(1, static_cast<std::int64_t>(i + 1))
                .Bind(2, leafGroups[static_cast<size_t>(invests[i].nGroup)])
                .Run();
            // Investment index 7, for example, sits in leaf 7 (分组2-3) and also in top group 7
            // (分组8).
            if (i % 7 == 0) // some belong to a top group as well
                addAtGroup.Bind(1, static_cast<std::int64_t>(i + 1))
                    .Bind(2, topGroups[i % topGroups.size()])
                    .Run();
        }
        CDbStatement addInc(pDb, "INSERT INTO InvInc (nInvID, nInID) VALUES (?1, ?2)");
        CDbStatement addDec(pDb, "INSERT INTO InvDec (nInvID, nOutID, nInID) VALUES (?1, ?2, ?3)");
        CDbStatement addProfit(pDb, "INSERT INTO InvProfit (nInvID, nInOutID) VALUES (?1, ?2)");
        CDbStatement addLoss(pDb, "INSERT INTO InvLoss (nInvID, nInOutID) VALUES (?1, ?2)");
        // Links each investment's movements to it. This has to follow the sorted pass, because the
        // links store row ids, and a withdrawal also needs its partner's.
        for (const CLargeMove& mv : moves)
        {
            if (mv.nInvest < 0)
                continue;
            const std::int64_t nInv = mv.nInvest + 1;
            switch (mv.nType)
            {
            case INOUT_TYPE_INCREASE:
                addInc.Bind(1, nInv).Bind(2, mv.nID).Run();
                break;
            case INOUT_TYPE_DECREASE:
                if (mv.nAmount < 0) // the side on the investment's account carries the link
                    addDec.Bind(1, nInv)
                        .Bind(2, mv.nID)
                        .Bind(3, moves[static_cast<size_t>(mv.nPartner)].nID)
                        .Run();
                break;
            case INOUT_TYPE_PROFIT:
                addProfit.Bind(1, nInv).Bind(2, mv.nID).Run();
                break;
            case INOUT_TYPE_LOSS:
                addLoss.Bind(1, nInv).Bind(2, mv.nID).Run();
                break;
            // The opening movement lands here: its Invest row already refers to it.
            default:
                break;
            }
        }
        conn.CommitTrans();
    }
    catch (...)
    {
        conn.RollbackTrans();
        throw;
    }
}
