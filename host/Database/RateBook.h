#pragma once
// CRateBook: the currency rates of the store, read once, for converting amounts into the main
// currency. The rate in force on a date is the one with the latest start date not after it; a
// currency that has rates but none in force yet takes its earliest rate; the main currency and a
// currency without any rate stay unconverted (a rate of 1 000 000 millionths).

#include "platform/data/Connection.h"
#include "store/Schema.h"

#include <map>
#include <vector>

class CRateBook
{
public:
    explicit CRateBook(CConnection& connection);

    long GetMainCurrencyID() const { return m_nMainCurrID; }
    // Millionths of the main currency per unit of the currency, in force on the date.
    long GetRate(long nCurrID, long nDate) const;

private:
    long m_nMainCurrID = -1;
    std::map<long, std::vector<std::pair<long, long>>> m_mapRates; // currency -> (start date, rate), by date
};
