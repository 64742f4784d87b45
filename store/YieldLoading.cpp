#include "store/YieldLoading.h"

#include "engine/YearUnitInvestSerial.h"
#include "engine/YearUnitMultiInvestSerial.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/data/RowReader.h"
#include "store/DateNumber.h"
#include "store/Queries.h"
#include "store/Schema.h"
#include "store/Money.h"
#include "store/CurrencyRates.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>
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

bool LoadGroupYieldSerial(CConnection& conn, CRecordset& rs, long nGroupID,
                          CYearUnitMultiInvestSerial& portfolio, CYieldCurrency& currency,
                          std::vector<long>* pDamaged)
{
    // The latest rate of each currency applies to every movement in it, whatever the movement's date.
    const CCurrencyRates rates(conn);
    {
        rs.Open(QueryMainCurrency(), conn, adOpenStatic, adLockOptimistic, adCmdText);
        CRecordsetScope scope(rs);
        if (rs.IsEOF() || !ReadCurrency(rs, currency))
            return false;
    }
    // Read first, added after: an investment with a row that cannot be read stays out of the portfolio
    // as a whole. The items go in by date and serial (then kind, amount, currency and investment, which
    // a sound store never needs: a day's serials are unique); sorting them here is cheaper than in the
    // query.
    struct Item
    {
        long nDate;
        std::int64_t nSerial;
        int nType;
        std::int64_t nInOut;
        long nCurrID;
        long nInvID;
        double dMoney;
        auto Key() const { return std::tie(nDate, nSerial, nType, nInOut, nCurrID, nInvID); }
    };
    std::vector<Item> items;
    std::set<long> damaged;
    {
        CRowReader rows(conn, QueryGroupYieldMovements(), {CDbVariant(nGroupID)});
        const int nTypeCol = rows.GetFieldIndex(COL_TYPE), nDateCol = rows.GetFieldIndex(COL_DATE),
                  nInOutCol = rows.GetFieldIndex(COL_INOUT), nCurrCol = rows.GetFieldIndex(COL_CURR_ID),
                  nInvCol = rows.GetFieldIndex(COL_INV_ID), nSerialCol = rows.GetFieldIndex(COL_SERIAL);
        while (rows.Next())
        {
            const long nInvID = static_cast<long>(rows.GetInt64(nInvCol));
            if (rows.IsNull(nDateCol) || rows.IsNull(nInOutCol) || rows.IsNull(nCurrCol))
            {
                damaged.insert(nInvID);
                continue;
            }
            const std::int64_t nInOut = rows.GetInt64(nInOutCol);
            const long nCurrID = static_cast<long>(rows.GetInt64(nCurrCol));
            items.push_back({static_cast<long>(rows.GetInt64(nDateCol)),
                             rows.IsNull(nSerialCol) ? INT64_MIN : rows.GetInt64(nSerialCol),
                             static_cast<int>(rows.GetInt64(nTypeCol)), nInOut, nCurrID, nInvID,
                             rates.ConvertAtLatestRate(CMoney(nInOut).ToUnits(), nCurrID)});
        }
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.Key() < b.Key(); });
    std::unordered_map<long, int> indexOf; // investment -> member series
    for (const Item& item : items)
    {
        if (!damaged.empty() && damaged.count(item.nInvID))
            continue;
        auto at = indexOf.find(item.nInvID);
        if (at == indexOf.end())
            at = indexOf.emplace(item.nInvID, portfolio.AddInvestSerial()).first;
        portfolio.AddItem(at->second, static_cast<CInvestSerial::ItemType>(item.nType),
                          DateNumberToDate(item.nDate), item.dMoney);
    }
    if (pDamaged)
        pDamaged->assign(damaged.begin(), damaged.end());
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
