/*
 * Keeps the tree of investment groups and works out what the investments in it are worth. A
 * group's place in the tree lies in its grade alone: a sub-group's grade is its parent's with two
 * digits added. The edits run inside RunWrite, where they check first and write last; Delete and
 * RemoveInvest end with MoveOrphansToRoot, so that an investment that lost its last link is put
 * under the root. The group valuations start from the distinct pairs of account and currency of
 * the whole subtree, multiply each balance by a rate and add the products as 128-bit integers,
 * leaving any rounding to the final conversion into a double.
 */
#include "host/Database/InvGroupTable.h"

#include "engine/YieldJobs.h"
#include "host/Database/InvestTable.h"
#include "platform/OleDateTime.h"
#include "platform/data/Recordset.h"
#include "platform/data/RowReader.h"
#include "platform/data/StoreError.h"
#include "store/DateNumber.h"
#include "store/ReadBeside.h"
#include "store/StoreSql.h"
#include "store/CurrencyRates.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace
{
// The investments of group ?1 and of every group below it.
#define GROUP_INVESTS_SQL SQL_GROUP_INVESTMENTS("?1")

// Each (account, currency) that holds the group's investments.
#define GROUP_PAIRS_SQL                                                                                      \
    "SELECT DISTINCT InOut.nAccountID, InOut.nCurrID FROM " SQL_INVEST_OPENING                               \
    " WHERE InOut.nID IS NOT NULL AND Invest.nID IN (" GROUP_INVESTS_SQL ")"

// Each (account, currency) of the group's investments with its balance on date ?2.
const char* const kGroupValuesSql =
    "SELECT p.nAccountID, p.nCurrID, (SELECT s.nSurplus FROM InOut s WHERE s.nAccountID=p.nAccountID "
    "AND s.nCurrID=p.nCurrID AND s.nDate<=?2 ORDER BY s.nDate DESC, s.nSerial DESC LIMIT 1) AS nSurplus "
    "FROM (" GROUP_PAIRS_SQL ") p";

// Each investment of the group with the currency of its own account and that account's balance on
// date ?2.
const char* const kInvestmentValuesSql =
    "SELECT Invest.nID, InOut.nCurrID, (SELECT s.nSurplus FROM InOut s WHERE s.nAccountID=InOut.nAccountID "
    "AND s.nCurrID=InOut.nCurrID AND s.nDate<=?2 ORDER BY s.nDate DESC, s.nSerial DESC LIMIT 1) AS nSurplus "
    "FROM " SQL_INVEST_OPENING " WHERE InOut.nID IS NOT NULL AND Invest.nID IN (" GROUP_INVESTS_SQL ")";

// The same, in order.
const char* const kGroupPairsSql = GROUP_PAIRS_SQL " ORDER BY InOut.nAccountID, InOut.nCurrID";

// Below this many accounts per reader, another connection costs more than it reads.
constexpr std::size_t kPairsPerReader = 8;

// Adds to values[i] the balance of one account in one currency on dates[i], times rates[i], the
// currency's rate in force on the date.
void AddPairBalances(CConnection& conn, long nAccount, long nCurr, const std::vector<long>& dates,
                     const std::vector<long>& rates, std::vector<__int128>& values)
{
    // The index i is shared by dates, rates and values, so the three must have the same length.
    // Products are added to what values already holds, so the caller supplies zeros at the start.
    // The balance is widened before the multiplication, which keeps the product exact.
    CInvestTable::ReadBalancesOn(conn, nAccount, nCurr, dates,
                                 [&](std::size_t i, std::int64_t nBalance)
                                 { values[i] += static_cast<__int128>(nBalance) * rates[i]; });
}

// Splits a signed integer into the sign and 96-bit magnitude of a decimal: -150000000 with scale 8
// becomes a negative 150000000, read as -1.5. The magnitude has to stay below 2^96, as there is no
// room for higher bits.
CDecimal ToDecimal(__int128 value, int nScale)
{
    CDecimal dec;
    dec.bNegative = value < 0;
    // The negation is done on the unsigned type, where it is defined even for the lowest 128-bit
    // value.
    const unsigned __int128 mag = value < 0 ? -static_cast<unsigned __int128>(value) : value;
    dec.nLo64 = static_cast<std::uint64_t>(mag);
    dec.nHi32 = static_cast<std::uint32_t>(mag >> 64);
    dec.nScale = static_cast<std::uint8_t>(nScale);
    return dec;
}
} // namespace

long CInvGroupTable::GetRootID()
{
    CRecordset rs;
    // A NULL grade counts as empty, and the lowest id wins if several rows qualify.
    // MoveOrphansToRoot picks its target by the same rule; keep the two alike.
    rs.Open("SELECT nID FROM InvGroup WHERE COALESCE(sGrade,'')='' ORDER BY nID LIMIT 1", m_conn,
            CDbParams{});
    return rs.IsEOF() ? -1 : rs.GetLong("nID");
}

namespace
{
// The sub-groups directly below the grade ?1: grade codes of two more characters that begin with it.
const char* const kChildrenSql =
    "SELECT nID, sName, sGrade FROM InvGroup WHERE " SQL_GRADE_CHILD_OF("sGrade", "?1") " ORDER BY sGrade";
} // namespace

// On a missing id the caller's row stays as it was, with the empty grade that otherwise marks the
// root, so the result must be checked before sGrade is used.
bool CInvGroupTable::ReadGroup(long nID, CGroupRow& group)
{
    CRecordset rs;
    rs.Open("SELECT nID, sName, sGrade FROM InvGroup WHERE nID=?1", m_conn, {CDbVariant(nID)});
    if (rs.IsEOF())
        return false;
    group.nID = rs.GetLong("nID");
    group.sName = rs.GetString("sName");
    group.sGrade = rs.GetString("sGrade");
    return true;
}

// Trims the caller's string in place, so the name compared here is also the one the caller stores.
// nSelfID leaves the group itself out of the comparison, which lets Rename keep the present name;
// Add passes -1 because the new group has no id yet.
BOOL CInvGroupTable::CheckName(const CString& sParentGrade, long nSelfID, CString& sName)
{
    if (sName.Trim().IsEmpty())
        return Fail("请输入分组的名称。");
    CRecordset rs;
    rs.Open(kChildrenSql, m_conn, {CDbVariant(sParentGrade)});
    for (; !rs.IsEOF(); rs.MoveNext())
        if (rs.GetLong("nID") != nSelfID && rs.GetString("sName") == sName)
            return Fail(
                CString::Formatted("同一上级分组下已有名为“%s”的分组，请换一个名称。", sName.GetString()));
    return TRUE;
}

BOOL CInvGroupTable::Add(long nParentID, const CString& sName, long& nNewID)
{
    return RunWrite(
        [&]() -> BOOL
        {
            CString name = sName;
            // Checked ahead of the parent, so that an empty name is reported first even when the
            // parent is missing too.
            if (name.Trim().IsEmpty())
                return Fail("请输入分组的名称。");
            CGroupRow parent;
            if (!ReadGroup(nParentID, parent))
                return Fail("上级分组不存在。");
            if (!CheckName(parent.sGrade, -1, name))
                return FALSE;
            // Indexed by the sibling's own code, 1 to 99; entry 0 stays unused.
            bool used[100] = {};
            int nMax = 0;
            CRecordset rs;
            rs.Open(kChildrenSql, m_conn, {CDbVariant(parent.sGrade)});
            for (; !rs.IsEOF(); rs.MoveNext())
            {
                // The last two characters are the sibling's code below this parent: "0305" gives
                // 5. Text that is no number gives 0 and marks nothing as used.
                const int n = std::atoi(rs.GetString("sGrade").Right(2));
                if (n > 0 && n < 100)
                    used[n] = true;
                nMax = std::max(nMax, n);
            }
            rs.Close();
            // Siblings 01, 02 and 04 give 05, not the free 03, so a new group sorts last. Only
            // when 99 is taken does nMax + 1 reach 100 and the loop look for the lowest free code;
            // it stops at the first one, since nCode is then below 100. If none is free, nCode
            // stays at 100 and the addition is refused.
            int nCode = nMax + 1;
            for (int n = 1; nCode > 99 && n <= 99; ++n)
                if (!used[n])
                    nCode = n;
            if (nCode > 99)
                return Fail(
                    CString::Formatted("分组“%s”下已有 99 个子分组，不能再添加。", parent.sName.GetString()));
            // The leading zero keeps each level two characters wide: code 5 below "03" becomes
            // "0305". With "035" the rule that a child has two more characters than its parent
            // would fail, and so would the sort order by grade.
            const CString sGrade = parent.sGrade + CString::Formatted("%02d", nCode);
            m_conn.Execute("INSERT INTO InvGroup (sName, sGrade) VALUES (?1, ?2)",
                           {CDbVariant(name), CDbVariant(sGrade)});
            nNewID = static_cast<long>(m_conn.GetLastInsertId());
            return TRUE;
        });
}

BOOL CInvGroupTable::Rename(long nID, const CString& sName)
{
    return RunWrite(
        [&]() -> BOOL
        {
            CGroupRow group;
            if (!ReadGroup(nID, group))
                return Fail("要改名的分组不存在。");
            if (group.sGrade.IsEmpty())
                return Fail("“我的投资”是所有分组的根，不能改名。");
            CString name = sName;
            // Dropping the last two characters gives the parent's grade: "0305" becomes "03", and
            // "03" becomes the root's empty grade. The root was turned away above, so there is a
            // level to drop.
            if (!CheckName(group.sGrade.Left(group.sGrade.GetLength() - 2), nID, name))
                return FALSE;
            m_conn.Execute("UPDATE InvGroup SET sName=?1 WHERE nID=?2", {CDbVariant(name), CDbVariant(nID)});
            return TRUE;
        });
}

int CInvGroupTable::GetDirectInvestCount(long nID)
{
    CRecordset rs;
    // Links whose investment no longer exists are not counted, so they cannot keep Delete from
    // removing a group.
    rs.Open("SELECT COUNT(*) AS n FROM InvAtGroup WHERE nGroupID=?1 AND nInvID IN (SELECT nID FROM Invest)",
            m_conn, {CDbVariant(nID)});
    return static_cast<int>(rs.GetLong("n"));
}

int CInvGroupTable::GetChildCount(long nID)
{
    CGroupRow group;
    // Without this exit a missing group would be searched with an empty grade, and the answer
    // would be the number of the root's children.
    if (!ReadGroup(nID, group))
        return 0;
    CRecordset rs;
    rs.Open("SELECT COUNT(*) AS n FROM InvGroup WHERE " SQL_GRADE_CHILD_OF("sGrade", "?1"), m_conn,
            {CDbVariant(group.sGrade)});
    return static_cast<int>(rs.GetLong("n"));
}

namespace
{
// Investments that no longer belong to any group go to the root group, so that they stay in view.
void MoveOrphansToRoot(CConnection& conn)
{
    // Looks at the whole store, not just at one group, and must run after the links have been
    // deleted. Any link counts, even one to a group that is gone, which is why Delete removes the
    // links of its group as well. The EXISTS condition makes it do nothing when there is no root,
    // instead of linking investments to a NULL group.
    conn.Execute("INSERT INTO InvAtGroup (nInvID, nGroupID) SELECT Invest.nID, "
                 "(SELECT nID FROM InvGroup WHERE COALESCE(sGrade,'')='' ORDER BY nID LIMIT 1) FROM Invest "
                 "WHERE Invest.nID NOT IN (SELECT nInvID FROM InvAtGroup) "
                 "AND EXISTS (SELECT 1 FROM InvGroup WHERE COALESCE(sGrade,'')='')");
}
} // namespace

BOOL CInvGroupTable::Delete(long nID, BOOL bLeaveInvestments)
{
    return RunWrite(
        [&]() -> BOOL
        {
            CGroupRow group;
            if (!ReadGroup(nID, group))
                return Fail("要删除的分组不存在。");
            if (group.sGrade.IsEmpty())
                return Fail("“我的投资”是所有分组的根，不能删除。");
            // Sub-groups are tied to this group only by the beginning of their grade. If it went
            // first, they would have no parent, and a later group given the same code would take
            // them over.
            const int nChildren = GetChildCount(nID);
            if (nChildren > 0)
                return Fail(CString::Formatted("分组“%s”下还有 %d 个子分组，请先删除子分组。",
                                               group.sName.GetString(), nChildren));
            const int nInvests = GetDirectInvestCount(nID);
            if (nInvests > 0 && !bLeaveInvestments)
                return Fail(
                    CString::Formatted("分组“%s”中还有 %d 项投资。", group.sName.GetString(), nInvests));
            // Links first, then the group, then the orphans: an investment linked to this group
            // alone is seen as an orphan only once its link is gone.
            m_conn.Execute("DELETE FROM InvAtGroup WHERE nGroupID=?1", {CDbVariant(nID)});
            m_conn.Execute("DELETE FROM InvGroup WHERE nID=?1", {CDbVariant(nID)});
            MoveOrphansToRoot(m_conn);
            return TRUE;
        });
}

BOOL CInvGroupTable::AddInvest(long nID, long nInvID)
{
    return RunWrite(
        [&]() -> BOOL
        {
            CGroupRow group;
            if (!ReadGroup(nID, group))
                return Fail("所选的分组不存在。");
            CRecordset rs;
            rs.Open("SELECT nID FROM Invest WHERE nID=?1", m_conn, {CDbVariant(nInvID)});
            if (rs.IsEOF())
                return Fail("所选的投资不存在。");
            rs.Close();
            // Adding an investment twice succeeds and leaves one link. RemoveInvest relies on
            // this, because it takes the number of links as the number of groups. Links to other
            // groups, the root included, stay as they are.
            m_conn.Execute("INSERT INTO InvAtGroup (nInvID, nGroupID) SELECT ?1, ?2 "
                           "WHERE NOT EXISTS (SELECT 1 FROM InvAtGroup WHERE nInvID=?1 AND nGroupID=?2)",
                           {CDbVariant(nInvID), CDbVariant(nID)});
            return TRUE;
        });
}

BOOL CInvGroupTable::RemoveInvest(long nID, long nInvID)
{
    return RunWrite(
        [&]() -> BOOL
        {
            CGroupRow group;
            if (!ReadGroup(nID, group))
                return Fail("所选的分组不存在。");
            CRecordset rs;
            // One query counts all links of the investment and, as the comparison yields 1 or 0,
            // those to this group: with links to groups 1 and 4, removal from 4 reads n=2 and
            // nHere=1. Without links the SUM is NULL, so nCount is tested before nHere is read.
            rs.Open("SELECT COUNT(*) AS n, SUM(nGroupID=?2) AS nHere FROM InvAtGroup WHERE nInvID=?1", m_conn,
                    {CDbVariant(nInvID), CDbVariant(nID)});
            const long nCount = rs.GetLong("n");
            const bool bHere = nCount > 0 && rs.GetLong("nHere") > 0;
            rs.Close();
            if (!bHere)
                return Fail("该投资不属于所选的分组。");
            // bHere holds by now, so a count of 1 means that the root is the only group. Deleting
            // that link would achieve nothing, as MoveOrphansToRoot would put it straight back.
            if (group.sGrade.IsEmpty() && nCount == 1)
                return Fail("该投资只属于“我的投资”，不能移出：每项投资至少要属于一个分组。");
            m_conn.Execute("DELETE FROM InvAtGroup WHERE nInvID=?1 AND nGroupID=?2",
                           {CDbVariant(nInvID), CDbVariant(nID)});
            MoveOrphansToRoot(m_conn);
            return TRUE;
        });
}

CString CInvGroupTable::GetName(long nID)
{
    CRecordset rs;
    rs.Open("SELECT sName FROM InvGroup WHERE nID=?1", m_conn, {CDbVariant(nID)});
    return rs.IsEOF() ? CString() : rs.GetString("sName");
}

bool CInvGroupTable::GetInvestDateBound(long nID, long& nFirst, long& nLast)
{
    // The subquery refers to the group as ?1, so the id must stay the first parameter.
    return CInvestTable::ReadDateBound(m_conn, GROUP_INVESTS_SQL, {CDbVariant(nID)}, nFirst, nLast);
}

void CInvGroupTable::GetGroupAllInvestAccountID(long nID, CList<long, long>& listAccountID)
{
    listAccountID.RemoveAll();
    CRecordset rs;
    // An investment for which the join finds no InOut row has no account to list and is left out.
    // DISTINCT lists an account once even if several investments share it.
    rs.Open("SELECT DISTINCT InOut.nAccountID FROM " SQL_INVEST_OPENING " WHERE InOut.nID IS NOT NULL AND "
            "Invest.nID IN (" GROUP_INVESTS_SQL ") ORDER BY InOut.nAccountID",
            m_conn, {CDbVariant(nID)});
    for (; !rs.IsEOF(); rs.MoveNext())
        listAccountID.AddTail(rs.GetLong("nAccountID"));
}

// Works in three steps: collect the pairs of account and currency, look up the rates for all
// dates, then add up balance times rate per date, either split among several readers or on this
// connection. Element i of the result belongs to dates[i].
std::vector<__int128> CInvGroupTable::GetGroupConvertedValues(long nID, const std::vector<long>& dates)
{
    if (dates.empty())
        return {};
    const CCurrencyRates rates(m_conn);
    std::vector<std::pair<long, long>> pairs; // (account, currency)
    {
        CRowReader rows(m_conn, kGroupPairsSql, {CDbVariant(nID)});
        while (rows.Next())
            pairs.emplace_back(static_cast<long>(rows.GetInt64(0)), static_cast<long>(rows.GetInt64(1)));
    }
    // Each currency's rate on each date, looked up once: ConvertInForceOn's product, per pair and date.
    std::map<long, std::vector<long>> ratesOn;
    // try_emplace reports a new entry only at a currency's first pair, so pairs in currencies 1,
    // 2, 1 cause two rounds of lookups, not three. The rates are pushed in the order of dates,
    // which gives them the index AddPairBalances expects.
    for (const auto& pair : pairs)
        if (auto [at, bNew] = ratesOn.try_emplace(pair.second); bNew)
            for (long nDate : dates)
                at->second.push_back(rates.RateInForceOn(pair.second, nDate));
    // Every nStep-th pair from nFirst on, into values; the sums are exact, so any split adds up alike.
    auto readPairs =
        [&](CConnection& conn, std::size_t nFirst, std::size_t nStep, std::vector<__int128>& values)
    {
        // Reader nFirst of nStep takes every nStep-th pair, so that each pair is read exactly
        // once: with 3 readers, reader 1 takes pairs 1, 4, 7 and so on. Several readers may run
        // this together, so pairs and ratesOn are only read here; at() never inserts, unlike the
        // index operator.
        for (std::size_t i = nFirst; i < pairs.size(); i += nStep)
            AddPairBalances(conn, pairs[i].first, pairs[i].second, dates, ratesOn.at(pairs[i].second),
                            values);
    };

    // The division rounds down: 20 pairs allow at most 2 readers, and fewer than 8 pairs allow
    // none.
    const int nReaders = static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(DefaultYieldJobs()), pairs.size() / kPairsPerReader));
    // Side by side on read-only connections beside this one where it can be.
    std::vector<std::vector<__int128>> parts(static_cast<std::size_t>(std::max(nReaders, 0)),
                                             std::vector<__int128>(dates.size(), 0));
    // Each reader adds into its own element of parts, so the readers need no lock among
    // themselves. The stride is parts.size(), which has to equal the number of readers or pairs
    // would be skipped or read twice.
    if (ReadBeside(m_conn, nReaders,
                   [&](CConnection& side, int nReader)
                   {
                       const std::size_t r = static_cast<std::size_t>(nReader);
                       readPairs(side, r, parts.size(), parts[r]);
                   }))
    {
        std::vector<__int128> values(dates.size(), 0);
        for (const std::vector<__int128>& part : parts)
            for (std::size_t i = 0; i < values.size(); ++i)
                values[i] += part[i];
        return values;
    }
    // Reached when ReadBeside reports false. The sums begin again from zero in a new vector, so
    // nothing a reader may have left in parts is counted.
    std::vector<__int128> values(dates.size(), 0);
    readPairs(m_conn, 0, 1, values);
    return values;
}

// Keyed by investment, not by account: two investments sharing an account and currency both show
// its full balance, so these values can add up to more than GetGroupConvertedValue.
std::map<long, __int128> CInvGroupTable::GetInvestmentConvertedValues(long nID, long nDate)
{
    const CCurrencyRates rates(m_conn);
    std::map<long, __int128> values;
    CRowReader rows(m_conn, kInvestmentValuesSql, {CDbVariant(nID), CDbVariant(nDate)});
    while (rows.Next())
    {
        const long nCurr = static_cast<long>(rows.GetInt64(1));
        // A NULL balance means no movement up to the date. The investment still gets an entry,
        // with the value 0.
        values[static_cast<long>(rows.GetInt64(0))] =
            rows.IsNull(2) ? 0 : rates.ConvertInForceOn(CMoney(rows.GetInt64(2)), nCurr, nDate);
    }
    return values;
}

// Balances are taken on nDate and rates on nRateDate, which lets GetTotalMoney combine every
// movement with today's rates. The total is set to 0 even when the result is false.
bool CInvGroupTable::SumConvertedValue(long nID, long nDate, __int128& total, long nRateDate)
{
    if (nRateDate == 0)
        nRateDate = nDate;
    const CCurrencyRates rates(m_conn);
    CRecordset rs;
    rs.Open(kGroupValuesSql, m_conn, {CDbVariant(nID), CDbVariant(nDate)});
    total = 0;
    bool bAny = false;
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        // Set before the NULL test, so a group whose investments have no movement yet on the date
        // returns true with a total of 0; false means that the query found no account at all.
        bAny = true;
        const CDbVariant surplus = rs.GetCollect("nSurplus");
        if (surplus.IsNull()) // no movement yet on that date
            continue;
        total += rates.ConvertInForceOn(CMoney(surplus.AsInt64()), rs.GetLong("nCurrID"), nRateDate);
    }
    return bAny;
}

double CInvGroupTable::GetGroupAllInvestSurplusMoney(long nID, long nDate)
{
    // A balance of 1234.56 at a rate of 1.5 is 123456 x 1500000 = 185184000000, and divided by 1e8
    // it gives 1851.84.
    return static_cast<double>(GetGroupConvertedValue(nID, nDate)) / 1e8;
}

__int128 CInvGroupTable::GetGroupConvertedValue(long nID, long nDate)
{
    __int128 total = 0;
    // The result is not needed here: a group without investments is worth 0, the value total
    // already has.
    SumConvertedValue(nID, nDate, total);
    return total;
}

CDbVariant CInvGroupTable::GetTotalMoney(long nID)
{
    __int128 total = 0;
    // Every movement, as the rows count them: the last date a date number can hold.
    constexpr long kEveryDate = 99991231;
    // Today is passed as the rate date because the rates would otherwise be taken on the far-off
    // balance date, where one that starts only in the future would already apply.
    if (!SumConvertedValue(nID, kEveryDate, total, TodayDateNumber()))
        return CDbVariant::MakeNull();
    // Scale 8 places the point without any division: 185184000000 reads as 1851.84000000.
    return CDbVariant(ToDecimal(total, 8));
}
