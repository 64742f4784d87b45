/*
 * Loads the main currency and the rates into memory at construction, so lookups run no SQL and
 * later changes to the store go unseen.
 */
#include "host/Database/RateBook.h"

#include "platform/data/Recordset.h"

#include <algorithm>

CRateBook::CRateBook(CConnection& connection)
{
    CRecordset rs;
    rs.Open("SELECT nID FROM Currency WHERE bMain<>0 ORDER BY nID LIMIT 1", connection, CDbParams{});
    if (!rs.IsEOF())
        m_nMainCurrID = rs.GetLong("nID");
    rs.Close();
    // The order by start date leaves each currency's vector sorted, which the binary search in
    // GetRate relies on.
    rs.Open("SELECT nCurrID, nStartDate, nRate FROM CurrencyRate ORDER BY nCurrID, nStartDate", connection,
            CDbParams{});
    for (; !rs.IsEOF(); rs.MoveNext())
        m_mapRates[rs.GetLong("nCurrID")].emplace_back(rs.GetLong("nStartDate"), rs.GetLong("nRate"));
}

long CRateBook::GetRate(long nCurrID, long nDate) const
{
    if (nCurrID == m_nMainCurrID)
        return RATE_UNIT;
    auto it = m_mapRates.find(nCurrID);
    if (it == m_mapRates.end() || it->second.empty())
        return RATE_UNIT;
    const auto& rates = it->second;
    // The first rate that starts after the date; the one before it is in force.
    auto after = std::upper_bound(rates.begin(), rates.end(), nDate,
                                  [](long d, const std::pair<long, long>& r) { return d < r.first; });
    // With rates starting 20240101 and 20240701, 20240630 takes the first and 20240701 the second;
    // 20231231 precedes both and takes the first.
    if (after == rates.begin())
        return rates.front().second;
    return std::prev(after)->second;
}
