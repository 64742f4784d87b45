#pragma once
// CCurrencyRates: the currency rates of the store, read once, and the two rules by which the module
// turns an amount in a currency into the main currency. They differ on purpose, each page keeps its
// own, and they sit side by side here so that no page takes the other's by mistake:
//
//   at the rate in force on the date (RateInForceOn, ConvertInForceOn): the overviews and the totals
//     state what a group held and moved then, so each amount counts at the rate of its own date;
//   at the latest rate (LatestRate, ConvertAtLatestRate): the yield pages measure how a group's money
//     grew in the main currency as things stand, so every movement in a currency, whatever its date,
//     counts at that currency's latest rate.

#include "platform/data/Connection.h"
#include "store/Money.h"

#include <map>
#include <optional>
#include <vector>

class CCurrencyRates
{
public:
    explicit CCurrencyRates(CConnection& connection);

    long GetMainCurrencyID() const { return m_nMainCurrID; }

    // Millionths of the main currency per unit of the currency, in force on the date: the rate with
    // the latest start date not after it; a currency that has rates but none in force yet takes its
    // earliest; the main currency and a currency without any rate stay unconverted (RATE_UNIT).
    long RateInForceOn(long nCurrID, long nDate) const;
    // The amount at the rate in force on the date, exact: hundredths × millionths.
    __int128 ConvertInForceOn(CMoney amount, long nCurrID, long nDate) const
    {
        return static_cast<__int128>(amount.Hundredths()) * RateInForceOn(nCurrID, nDate);
    }

    // The rate with the latest start date, for any currency that has rates (the main currency too);
    // none for a currency without rates, whose amounts stay as they are.
    std::optional<long> LatestRate(long nCurrID) const;
    // Units of the currency in units of the main currency at its latest rate, as the yield engine
    // gets them: (rate × 1/RATE_UNIT) × units.
    double ConvertAtLatestRate(double dUnits, long nCurrID) const;

private:
    long m_nMainCurrID = -1;
    std::map<long, std::vector<std::pair<long, long>>> m_mapRates; // currency -> (start date, rate), by date
};
