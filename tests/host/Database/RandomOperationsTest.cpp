/*
 * Drives the investment and movement tables through a seeded random sequence of operations, then
 * asks Problems() whether the stored books are still consistent. The lists of investments and
 * movements kept in memory mirror the database and supply the ids for later steps, so they change
 * only when an operation succeeds. A refused step must leave Fingerprint() unchanged. The second
 * test damages small books on purpose, to show that an empty answer from Problems() means
 * something.
 */
#include "HostFixture.h"

#include <algorithm>
#include <random>

using RandomOperationsTest = HostFixture;

// A few hundred adds, changes and deletes at random dates, of every kind and in two currencies,
// some of them refused; afterwards the balances recomputed from scratch equal the stored ones and
// every serial is unique within its day.
TEST_F(RandomOperationsTest, BalancesAndSerialsStayRight)
{
    // The fixed seed makes a failing step repeatable with the same standard library; the
    // distributions may give other numbers under another one.
    std::mt19937 rng(20240611);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Openings fall in 2010, later movements mostly after them, some before (refused).
    auto date = [&](int y0 = 2010, int y1 = 2013)
    {
        // Days stop at 28 so that every month has them and no refusal is due to an impossible
        // date. For example, 2011, 3 and 7 give 20110307.
        const int y = pick(y0, y1), m = pick(1, 12), d = pick(1, 28);
        return static_cast<long>(y * 10000 + m * 100 + d);
    };
    const long usd = AddCurrency("美元", "$");
    std::vector<long> cash = {AddAccount("现金"), AddAccount("银行卡")};
    std::vector<long> invests;
    // The kind is an index into the tables arrays below, which must all keep the order increase,
    // withdrawal, profit, loss, or an id would be looked up in the wrong table.
    std::vector<std::pair<int, long>> moves; // (kind, link id)
    int nDone = 0, nRefused = 0;
    for (int step = 0; step < 400; ++step)
    {
        const std::string before = Fingerprint();
        // Of ten values, 0 adds an investment, 1 to 5 add a movement, 6 and 7 change one, 8
        // deletes one and 9 works on an investment. While no movement is known, 6 to 8 also fall
        // through to the last branch.
        const int op = pick(0, 9);
        BOOL ok = FALSE;
        // Forcing an add while there are no investments keeps the list non-empty in the other
        // branches, where picking up to size - 1 would otherwise get a negative bound.
        if (op == 0 || invests.empty())
        {
            CInvestRecord r;
            r.sName = CString::Formatted("投资%d", step);
            r.nCurrID = pick(0, 1) ? usd : m_nCny;
            r.nDate = date(2010, 2010);
            r.nMoney = pick(1, 1000000);
            CInvestTable t(m_conn);
            long id = -1;
            ok = t.Add(r, id);
            if (ok)
                invests.push_back(id);
        }
        else if (op <= 5)
        {
            const int kind = pick(0, 3);
            CInvMoveRecord r;
            r.nInvID = invests[pick(0, static_cast<int>(invests.size()) - 1)];
            r.nDate = date();
            r.nMoney = pick(1, 200000);
            r.nToAccountID = cash[pick(0, 1)];
            CInvIncTable inc(m_conn);
            CInvDecTable dec(m_conn);
            CInvProfitTable profit(m_conn);
            CInvLossTable loss(m_conn);
            CInvMoveTable* tables[] = {&inc, &dec, &profit, &loss};
            long id = -1;
            ok = tables[kind]->Add(r, id);
            if (ok)
                moves.emplace_back(kind, id);
        }
        else if (op <= 7 && !moves.empty())
        {
            const auto [kind, id] = moves[pick(0, static_cast<int>(moves.size()) - 1)];
            CInvIncTable inc(m_conn);
            CInvDecTable dec(m_conn);
            CInvProfitTable profit(m_conn);
            CInvLossTable loss(m_conn);
            CInvMoveTable* tables[] = {&inc, &dec, &profit, &loss};
            CInvMoveRecord r;
            // Get must succeed because the list holds only movements that still exist; a failure
            // means a row vanished or the list was not kept in step.
            ASSERT_TRUE(tables[kind]->Get(id, r));
            r.nDate = date();
            r.nMoney = pick(1, 200000);
            r.nToAccountID = cash[pick(0, 1)];
            ok = tables[kind]->Change(id, r);
        }
        else if (op == 8 && !moves.empty())
        {
            const size_t at = static_cast<size_t>(pick(0, static_cast<int>(moves.size()) - 1));
            const auto [kind, id] = moves[at];
            CInvIncTable inc(m_conn);
            CInvDecTable dec(m_conn);
            CInvProfitTable profit(m_conn);
            CInvLossTable loss(m_conn);
            CInvMoveTable* tables[] = {&inc, &dec, &profit, &loss};
            ok = tables[kind]->Delete(id);
            if (ok)
                moves.erase(moves.begin() + static_cast<long>(at));
        }
        else
        {
            const long inv = invests[pick(0, static_cast<int>(invests.size()) - 1)];
            CInvestTable t(m_conn);
            CInvestRecord r;
            ASSERT_TRUE(t.Get(inv, r));
            // One in eight of these steps deletes the investment and the rest change it, so that
            // the books keep growing.
            if (pick(0, 7) == 0)
            {
                ok = t.Delete(inv);
                if (ok)
                {
                    std::erase(invests, inv);
                    // Its movements went with it; forget the ones we still know.
                    std::vector<std::pair<int, long>> kept;
                    // An entry does not record its investment, so the deleted ones are found by
                    // asking each table whether the id can still be read.
                    for (const auto& m : moves)
                    {
                        CInvIncTable inc(m_conn);
                        CInvDecTable dec(m_conn);
                        CInvProfitTable profit(m_conn);
                        CInvLossTable loss(m_conn);
                        CInvMoveTable* tables[] = {&inc, &dec, &profit, &loss};
                        CInvMoveRecord mr;
                        if (tables[m.first]->Get(m.second, mr))
                            kept.push_back(m);
                    }
                    moves = kept;
                }
            }
            else
            {
                r.nDate = date(2010, 2010);
                r.nMoney = pick(1, 1000000);
                r.nCurrID = pick(0, 1) ? usd : m_nCny;
                ok = t.Change(inv, r);
            }
        }
        (ok ? nDone : nRefused) += 1;
        // Checked after each step, so a refusal that left something behind is caught where it
        // happened, before later steps hide it.
        if (!ok)
        {
            ASSERT_EQ(Fingerprint(), before) << "a refused operation wrote something at step " << step;
        }
    }
    // Both outcomes happened, so the refusals were exercised too.
    EXPECT_GT(nDone, 200);
    EXPECT_GT(nRefused, 10);
    const auto problems = Problems();
    for (const CString& p : problems)
        ADD_FAILURE() << p.GetString();
    // Guards against a consistency check that passes only because hardly anything was booked.
    EXPECT_GT(Scalar("SELECT COUNT(*) FROM InOut"), 100) << nDone << " done, " << nRefused << " refused";
}

// The check that the test above relies on finds each kind of damage.
TEST_F(RandomOperationsTest, CheckFindsPlantedDamage)
{
    const long cash = AddAccount("现金");
    const long inv = AddInvest("基金", 20100105, 10000);
    AddMove<CInvProfitTable>(inv, 20100201, 100);
    AddWithdrawal(inv, 20100301, 500, cash);
    // The undamaged books must report nothing, otherwise a finding below could not be put down to
    // the planted damage.
    ASSERT_TRUE(Problems().empty());
    // Each statement breaks one rule. The serial case, for instance, gives both rows of the
    // withdrawal on 20100301 the number 1, where they had 1 and 2. The sign case turns the profit
    // of 100 into -100 and lowers its balance by 200, from 10100 to 9900, so that row still adds
    // up and the wrong sign itself must be noticed.
    struct
    {
        const char* what;
        const char* damage;
        const char* expect;
    } cases[] = {
        {"balance", "UPDATE InOut SET nSurplus=nSurplus+1 WHERE nDate=20100201", "余额为"},
        {"serial", "UPDATE InOut SET nSerial=1 WHERE nDate=20100301", "序号"},
        {"link", "DELETE FROM InOut WHERE nType=523", "不存在"},
        {"sign", "UPDATE InOut SET nInOut=-nInOut, nSurplus=nSurplus-2*nInOut WHERE nType=523", "不正确"},
        {"orphan", "DELETE FROM InvProfit", "不属于任何投资"},
        {"account", "DELETE FROM Account WHERE sName='现金'", "账户不存在"},
        {"group", "DELETE FROM InvGroup WHERE sGrade=''", "分组记录"},
    };
    for (const auto& c : cases)
    {
        // The damage is made inside a transaction and rolled back at the end of the pass, so each
        // case starts from the same intact books.
        m_conn.BeginTrans();
        m_conn.Execute(c.damage);
        const auto problems = Problems();
        ASSERT_FALSE(problems.empty()) << c.what;
        // One damage may cause several findings, in no assumed order, so it is enough that one of
        // them has the expected text.
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                                [&](const CString& p) { return p.Find(c.expect) >= 0; }))
            << c.what << ": " << problems.front().GetString();
        m_conn.RollbackTrans();
    }
}
