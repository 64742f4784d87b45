/*
 * Loads the main currency and all rates once, in the constructor; later lookups work on that copy
 * without touching the store. Each currency has a list sorted by start date, searched by date or
 * read at its end.
 */
#include "store/CurrencyRates.h"

#include "platform/data/Recordset.h"
#include "store/Schema.h"

#include <algorithm>

CCurrencyRates::CCurrencyRates(CConnection& connection)
{
    CRecordset rs;
    // With several main currencies the lowest id wins; with none the id stays -1.
    rs.Open("SELECT nID FROM Currency WHERE bMain<>0 ORDER BY nID LIMIT 1", connection, CDbParams{});
    if (!rs.IsEOF())
        m_nMainCurrID = rs.GetLong("nID");
    rs.Close();
    // The lookups rely on this date order.
    rs.Open("SELECT nCurrID, nStartDate, nRate FROM CurrencyRate ORDER BY nCurrID, nStartDate", connection,
            CDbParams{});
    for (; !rs.IsEOF(); rs.MoveNext())
        m_mapRates[rs.GetLong("nCurrID")].emplace_back(rs.GetLong("nStartDate"), rs.GetLong("nRate"));
}

long CCurrencyRates::RateInForceOn(long nCurrID, long nDate) const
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
    // With rates starting on days 100 and 200, day 200 takes the second, 150 the first, and 50
    // also the first.
    if (after == rates.begin())
        return rates.front().second;
    return std::prev(after)->second;
}

std::optional<long> CCurrencyRates::LatestRate(long nCurrID) const
{
    auto it = m_mapRates.find(nCurrID);
    if (it == m_mapRates.end() || it->second.empty())
        return std::nullopt;
    return it->second.back().second;
}

double CCurrencyRates::ConvertAtLatestRate(double dUnits, long nCurrID) const
{
    constexpr double dPerRateUnit = 1.0 / RATE_UNIT;
    const std::optional<long> rate = LatestRate(nCurrID);
    // Keep this order of multiplication: regrouping can change the last bits.
    return rate ? (static_cast<double>(*rate) * dPerRateUnit) * dUnits : dUnits;
}
