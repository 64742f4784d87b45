#pragma once
// CCurrencyTable: the currencies (Currency) and their rates (CurrencyRate). A rate is in millionths
// of the main currency per unit, in force from its start date until the next one starts.

#include "host/Database/VXBaseTable.h"

class CCurrencyTable : public CVXBaseTable
{
public:
    using CVXBaseTable::CVXBaseTable;

    // The main currency's id; -1 when the store has none.
    long GetMainCurrencyID();

    // Adds a currency. nShowFormat is a display format of VX::GetCurrencyShowStr. A new main
    // currency takes the mark from the old one, so there is always at most one. Refused for an
    // empty name or sign.
    BOOL Add(const CString& sName, const CString& sSign, short nShowFormat, BOOL bMain, long& nNewID);
    // Sets the rate from a start date on (replacing one of the same date). Refused for a missing
    // currency, a date that is not a calendar date, or a rate not above 0.
    BOOL SetRate(long nCurrID, long nStartDate, long nRate);
    // The rate in force on the date, by the rule of CRateBook.
    long GetRate(long nCurrID, long nDate);
};
