#include "store/YieldLoading.h"

#include "engine/YearUnitInvestSerial.h"
#include "engine/YearUnitMultiInvestSerial.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "store/DateNumber.h"
#include "store/Queries.h"
#include "store/Schema.h"

#include <map>
#include <unordered_map>

namespace
{
// The root group's name in titles: it holds every investment of every group.
constexpr const char* kAllInvestmentsName = "所有投资";

// Amounts are stored in hundredths and reach the series with the sign the store holds.
double MoneyOf(const CRecordset& rs)
{
    return rs.GetLong(COL_INOUT) * 0.01;
}

CInvestSerial::ItemType ItemTypeOf(const CRecordset& rs)
{
    return static_cast<CInvestSerial::ItemType>(rs.GetLong(COL_TYPE));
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

bool LoadCaseYieldSerial(CConnection& conn, CRecordset& rs, long nInvID, CYearUnitInvestSerial& serial,
                         CYieldCurrency& currency)
{
    {
        rs.Open(QueryCaseYieldCurrency(nInvID), conn, adOpenStatic, adLockOptimistic, adCmdText);
        CRecordsetScope scope(rs);
        if (rs.IsEOF() || !ReadCurrency(rs, currency))
            return false;
    }
    rs.Open(QueryCaseYieldMovements(nInvID), conn, adOpenStatic, adLockOptimistic, adCmdText);
    CRecordsetScope scope(rs);
    for (; !rs.IsEOF(); rs.MoveNext())
        serial.AddItem(ItemTypeOf(rs), DateNumberToDate(rs.GetLong(COL_DATE)), MoneyOf(rs));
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
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        const auto found = at.find(rs.GetLong(COL_INV_ID));
        // A link row naming no investment, and an investment without a currency, feed nothing.
        if (found == at.end() || !serials[found->second].bHasCurrency)
            continue;
        serials[found->second].pSerial->AddItem(ItemTypeOf(rs), DateNumberToDate(rs.GetLong(COL_DATE)),
                                                MoneyOf(rs));
    }
}

bool LoadGroupYieldSerial(CConnection& conn, CRecordset& rs, long nGroupID,
                          CYearUnitMultiInvestSerial& portfolio, CYieldCurrency& currency)
{
    // The latest rate of each currency applies to every movement in it, whatever the movement's date.
    std::unordered_map<int, int> rates;
    {
        rs.Open(QueryLatestRates(), conn, adOpenStatic, adLockOptimistic, adCmdText);
        CRecordsetScope scope(rs);
        for (; !rs.IsEOF(); rs.MoveNext())
            rates[rs.GetLong(COL_CURR_ID)] = rs.GetLong(COL_RATE);
    }
    {
        rs.Open(QueryMainCurrency(), conn, adOpenStatic, adLockOptimistic, adCmdText);
        CRecordsetScope scope(rs);
        if (rs.IsEOF() || !ReadCurrency(rs, currency))
            return false;
    }
    constexpr double dPerRateUnit = 1.0 / RATE_UNIT;
    std::map<long, int> indexOf; // investment -> member series
    rs.Open(QueryGroupYieldMovements(nGroupID), conn, adOpenStatic, adLockOptimistic, adCmdText);
    CRecordsetScope scope(rs);
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        double dMoney = MoneyOf(rs);
        // A currency without rates, the main currency among them, keeps its amounts.
        const auto rate = rates.find(rs.GetLong(COL_CURR_ID));
        if (rate != rates.end())
            dMoney = (rate->second * dPerRateUnit) * dMoney;
        const long nInvID = rs.GetLong(COL_INV_ID);
        auto at = indexOf.find(nInvID);
        if (at == indexOf.end())
            at = indexOf.emplace(nInvID, portfolio.AddInvestSerial()).first;
        portfolio.AddItem(at->second, ItemTypeOf(rs), DateNumberToDate(rs.GetLong(COL_DATE)), dMoney);
    }
    return true;
}

CString LoadInvestYieldName(CConnection& conn, CRecordset& rs, long nInvID)
{
    rs.Open(QueryInvestName(nInvID), conn, adOpenStatic, adLockOptimistic, adCmdText);
    CRecordsetScope scope(rs);
    return rs.IsEOF() ? CString() : rs.GetString(COL_NAME);
}

CString LoadGroupYieldName(CConnection& conn, CRecordset& rs, long nGroupID)
{
    rs.Open(QueryGroupRow(nGroupID), conn, adOpenStatic, adLockOptimistic, adCmdText);
    CRecordsetScope scope(rs);
    if (rs.IsEOF())
        return CString();
    return rs.GetString(COL_GRADE).IsEmpty() ? CString(kAllInvestmentsName) : rs.GetString(COL_NAME);
}
