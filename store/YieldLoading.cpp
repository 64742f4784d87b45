#include "store/YieldLoading.h"

#include "engine/YearUnitInvestSerial.h"
#include "engine/YearUnitMultiInvestSerial.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/data/RowReader.h"
#include "platform/data/StoreError.h"
#include "store/DateNumber.h"
#include "store/Queries.h"
#include "store/ReadBeside.h"
#include "store/Schema.h"
#include "store/Money.h"
#include "store/CurrencyRates.h"
#include "engine/YieldJobs.h"

#include <algorithm>
#include <climits>
#include <tuple>
#include <unordered_map>

namespace
{
// The root group's name in titles: it holds every investment of every group.
constexpr const char* kAllInvestmentsName = "所有投资";

// Why a movement row of an investment cannot be used: its movement is gone, or lacks its date or amount.
CString DamageText(const CRecordset& rs)
{
    static const char* const kinds[] = {"首次投资", "盈利或亏损", "追加投资", "取现"};
    const long nKind = rs.GetCollect(COL_TYPE).IsNull() ? -1 : rs.GetLong(COL_TYPE);
    const char* pszKind = nKind >= 0 && nKind < 4 ? kinds[nKind] : "收支";
    if (rs.GetCollect(COL_ID).IsNull())
        return CString::Formatted("一条%s记录所指的收支记录不存在", pszKind);
    return CString::Formatted("%s的收支记录 %ld 缺少日期或金额", pszKind,
                              static_cast<long>(rs.GetLong(COL_ID)));
}

// Reads nShowFormat and sSign of the current row. False when the row carries no currency (a left
// join that found none).
bool ReadCurrency(const CRecordset& rs, CYieldCurrency& currency)
{
    if (rs.GetCollect(COL_SHOW_FORMAT).IsNull())
        return false;
    currency.nShowFormat = rs.GetShort(COL_SHOW_FORMAT);
    currency.sSign = rs.GetString(COL_SIGN);
    return true;
}
} // namespace

namespace
{
// The columns of a movements query, found once per query.
struct CMoveColumns
{
    explicit CMoveColumns(const CRecordset& rs)
        : nType(rs.GetFieldIndex(COL_TYPE)), nDate(rs.GetFieldIndex(COL_DATE)),
          nInOut(rs.GetFieldIndex(COL_INOUT))
    {
    }
    CInvestSerial::ItemType Type(const CRecordset& rs) const
    {
        return static_cast<CInvestSerial::ItemType>(rs.GetFieldValue(nType).AsLong());
    }
    long Date(const CRecordset& rs) const { return rs.GetFieldValue(nDate).AsLong(); }
    // Amounts are stored in hundredths and reach the series with the sign the store holds.
    double Money(const CRecordset& rs) const { return CMoney(rs.GetFieldValue(nInOut).AsInt64()).ToUnits(); }
    bool Readable(const CRecordset& rs) const
    {
        return !rs.GetFieldValue(nDate).IsNull() && !rs.GetFieldValue(nInOut).IsNull();
    }

    int nType;
    int nDate;
    int nInOut;
};
} // namespace

bool LoadCaseYieldSerial(CConnection& conn, CRecordset& rs, long nInvID, CYearUnitInvestSerial& serial,
                         CYieldCurrency& currency)
{
    {
        rs.Open(QueryCaseYieldCurrency(), conn, {CDbVariant(nInvID)});
        CRecordsetScope scope(rs);
        if (rs.IsEOF() || !ReadCurrency(rs, currency))
            return false;
    }
    rs.Open(QueryCaseYieldMovements(), conn, {CDbVariant(nInvID)});
    CRecordsetScope scope(rs);
    const CMoveColumns col(rs);
    for (; !rs.IsEOF(); rs.MoveNext())
        serial.AddItem(col.Type(rs), DateNumberToDate(col.Date(rs)), col.Money(rs));
    return true;
}

void LoadEveryCaseYieldSerial(CConnection& conn, CRecordset& rs, std::vector<CCaseYieldSerial>& serials)
{
    std::unordered_map<long, size_t> at;
    {
        rs.Open(QueryEveryCaseYieldHead(), conn, adOpenStatic, adLockOptimistic, adCmdText);
        CRecordsetScope scope(rs);
        for (; !rs.IsEOF(); rs.MoveNext())
        {
            CCaseYieldSerial& s = serials.emplace_back();
            s.nInvID = rs.GetLong(COL_INV_ID);
            s.sName = rs.GetString(COL_NAME);
            s.bHasCurrency = ReadCurrency(rs, s.currency);
            s.pSerial = std::make_unique<CYearUnitInvestSerial>();
            at[s.nInvID] = serials.size() - 1;
        }
    }
    rs.Open(QueryEveryCaseYieldMovements(), conn, adOpenStatic, adLockOptimistic, adCmdText);
    CRecordsetScope scope(rs);
    const CMoveColumns col(rs);
    const int nInvCol = rs.GetFieldIndex(COL_INV_ID);
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        const auto found = at.find(rs.GetFieldValue(nInvCol).AsLong());
        // A link row naming no investment, and an investment without a currency, feed nothing.
        if (found == at.end() || !serials[found->second].bHasCurrency)
            continue;
        // A link row whose movement is gone (or lacks its date or amount) spoils its investment alone.
        if (!col.Readable(rs))
        {
            CCaseYieldSerial& s = serials[found->second];
            if (s.sDamage.IsEmpty())
                s.sDamage = DamageText(rs);
            continue;
        }
        serials[found->second].pSerial->AddItem(col.Type(rs), DateNumberToDate(col.Date(rs)), col.Money(rs));
    }
}

namespace
{
// One movement of a group's investment as a yield item, as read.
struct CGroupItem
{
    long nDate;
    std::int64_t nSerial;
    int nType;
    std::int64_t nInOut;
    long nCurrID;
    long nInvID;
    double dMoney; // converted at the latest rate
    // By date and serial (then kind, amount, currency and investment, which a sound store never needs:
    // a day's serials are unique); sorting here is cheaper than in the query.
    auto Key() const { return std::tie(nDate, nSerial, nType, nInOut, nCurrID, nInvID); }
};

// The items of one investment of the group; an investment with a row that cannot be read is damaged and
// stays out of the portfolio as a whole.
struct CInvestItems
{
    long nInvID = -1;
    std::vector<CGroupItem> items;
    bool bDamaged = false;
};

// Reads the rows of a group-yield query into the items of their investments.
class CGroupItemReader
{
public:
    CGroupItemReader(CConnection& conn, const CString& sql, const CDbParams& params)
        : m_rows(conn, sql, params), m_nType(m_rows.GetFieldIndex(COL_TYPE)),
          m_nDate(m_rows.GetFieldIndex(COL_DATE)), m_nInOut(m_rows.GetFieldIndex(COL_INOUT)),
          m_nCurr(m_rows.GetFieldIndex(COL_CURR_ID)), m_nInv(m_rows.GetFieldIndex(COL_INV_ID)),
          m_nSerial(m_rows.GetFieldIndex(COL_SERIAL))
    {
    }
    // intoOf(nInvID): the investment's items, or null for an investment that is not wanted.
    template <class F> void ReadAll(const CCurrencyRates& rates, F intoOf)
    {
        while (m_rows.Next())
        {
            const long nInvID = static_cast<long>(m_rows.GetInt64(m_nInv));
            CInvestItems* pInto = intoOf(nInvID);
            if (!pInto)
                continue;
            if (m_rows.IsNull(m_nDate) || m_rows.IsNull(m_nInOut) || m_rows.IsNull(m_nCurr))
            {
                pInto->bDamaged = true;
                continue;
            }
            const std::int64_t nInOut = m_rows.GetInt64(m_nInOut);
            const long nCurrID = static_cast<long>(m_rows.GetInt64(m_nCurr));
            pInto->items.push_back({static_cast<long>(m_rows.GetInt64(m_nDate)),
                                    m_rows.IsNull(m_nSerial) ? INT64_MIN : m_rows.GetInt64(m_nSerial),
                                    static_cast<int>(m_rows.GetInt64(m_nType)), nInOut, nCurrID, nInvID,
                                    rates.ConvertAtLatestRate(CMoney(nInOut).ToUnits(), nCurrID)});
        }
    }

private:
    CRowReader m_rows;
    int m_nType, m_nDate, m_nInOut, m_nCurr, m_nInv, m_nSerial;
};

// Below this many investments per reader, another connection costs more than it reads.
constexpr std::size_t kInvestmentsPerReader = 8;

// The group's movements in one query on the connection itself, grouped by investment in the order of
// their first row.
std::vector<CInvestItems> ReadGroupItems(CConnection& conn, long nGroupID, const CCurrencyRates& rates)
{
    std::vector<CInvestItems> invests;
    std::unordered_map<long, std::size_t> indexOf;
    CGroupItemReader reader(conn, QueryGroupYieldMovements(), {CDbVariant(nGroupID)});
    reader.ReadAll(rates,
                   [&](long nInvID)
                   {
                       const auto at = indexOf.try_emplace(nInvID, invests.size());
                       if (at.second)
                           invests.emplace_back().nInvID = nInvID;
                       return &invests[at.first->second];
                   });
    return invests;
}

std::vector<long> GroupInvestments(CConnection& conn, long nGroupID)
{
    std::vector<long> ids;
    CRowReader rows(conn, QueryGroupInvestmentsSubSelect(), {CDbVariant(nGroupID)});
    while (rows.Next())
        ids.push_back(static_cast<long>(rows.GetInt64(0)));
    return ids;
}
} // namespace

bool LoadGroupYieldSerial(CConnection& conn, CRecordset& rs, long nGroupID,
                          CYearUnitMultiInvestSerial& portfolio, CYieldCurrency& currency,
                          std::vector<long>* pDamaged, int nJobs)
{
    // The latest rate of each currency applies to every movement in it, whatever the movement's date.
    const CCurrencyRates rates(conn);
    {
        rs.Open(QueryMainCurrency(), conn, adOpenStatic, adLockOptimistic, adCmdText);
        CRecordsetScope scope(rs);
        if (rs.IsEOF() || !ReadCurrency(rs, currency))
            return false;
    }
    if (nJobs <= 0)
        nJobs = DefaultYieldJobs();

    // Read first, added after: the same items in the same order however they were read.
    std::vector<CInvestItems> invests;
    bool bRead = false;
    if (nJobs > 1 && conn.CanReadBeside())
    {
        // Each investment by its own query, every nReaders-th one per reader: the readers get alike
        // shares of a store whose investments grew alike.
        const std::vector<long> invIDs = GroupInvestments(conn, nGroupID);
        const int nReaders = static_cast<int>(
            std::min<std::size_t>(static_cast<std::size_t>(nJobs), invIDs.size() / kInvestmentsPerReader));
        invests.resize(invIDs.size());
        for (std::size_t i = 0; i < invIDs.size(); ++i)
            invests[i].nInvID = invIDs[i];
        bRead = ReadBeside(conn, nReaders,
                           [&](CConnection& side, int nReader)
                           {
                               for (std::size_t i = static_cast<std::size_t>(nReader); i < invIDs.size();
                                    i += static_cast<std::size_t>(nReaders))
                               {
                                   CGroupItemReader reader(side, QueryInvestGroupYieldMovements(),
                                                           {CDbVariant(invIDs[i])});
                                   reader.ReadAll(rates, [&](long) { return &invests[i]; });
                               }
                           });
    }
    if (!bRead)
        invests = ReadGroupItems(conn, nGroupID, rates);

    // Each investment's items in order; the members in the order of their investments' first items.
    RunYieldJobs(nJobs, static_cast<int>(invests.size()),
                 [&](int i)
                 {
                     std::vector<CGroupItem>& items = invests[static_cast<std::size_t>(i)].items;
                     std::sort(items.begin(), items.end(),
                               [](const CGroupItem& a, const CGroupItem& b) { return a.Key() < b.Key(); });
                 });
    std::vector<const CInvestItems*> members;
    std::vector<long> damaged;
    for (const CInvestItems& invest : invests)
    {
        if (invest.bDamaged)
            damaged.push_back(invest.nInvID);
        else if (!invest.items.empty())
            members.push_back(&invest);
    }
    std::sort(members.begin(), members.end(),
              [](const CInvestItems* a, const CInvestItems* b)
              { return a->items.front().Key() < b->items.front().Key(); });
    const int nFirst = static_cast<int>(portfolio.m_vecSerial.GetSize());
    portfolio.AddInvestSerials(static_cast<int>(members.size()));
    RunYieldJobs(nJobs, static_cast<int>(members.size()),
                 [&](int m)
                 {
                     for (const CGroupItem& item : members[static_cast<std::size_t>(m)]->items)
                         portfolio.AddItem(nFirst + m, static_cast<CInvestSerial::ItemType>(item.nType),
                                           DateNumberToDate(item.nDate), item.dMoney);
                 });
    if (pDamaged)
    {
        std::sort(damaged.begin(), damaged.end());
        *pDamaged = std::move(damaged);
    }
    return true;
}

CString LoadInvestYieldName(CConnection& conn, CRecordset& rs, long nInvID)
{
    rs.Open(QueryInvestName(), conn, {CDbVariant(nInvID)});
    CRecordsetScope scope(rs);
    return rs.IsEOF() ? CString() : rs.GetString(COL_NAME);
}

CString LoadGroupYieldName(CConnection& conn, CRecordset& rs, long nGroupID)
{
    rs.Open(QueryGroupRow(), conn, {CDbVariant(nGroupID)});
    CRecordsetScope scope(rs);
    if (rs.IsEOF())
        return CString();
    return rs.GetString(COL_GRADE).IsEmpty() ? CString(kAllInvestmentsName) : rs.GetString(COL_NAME);
}
