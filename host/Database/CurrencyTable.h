#pragma once
// CCurrencyTable: the currencies (Currency) and their rates (CurrencyRate). A rate is in millionths
// of the main currency per unit, in force from its start date until the next one starts.
//
// There is always exactly one main currency. Every converted figure of the books depends on which
// one it is, so it can be changed only while the books hold no movement at all; the main currency
// itself has no rates.

#include "host/Database/VXBaseTable.h"

#include <vector>

// One currency as the set-up dialog enters and shows it.
struct CCurrencyRecord
{
    long nID = -1;
    CString sName;
    CString sSign;
    short nShowFormat = 0; // a display format of VX::GetCurrencyShowStr, 0 to 4
    BOOL bMain = FALSE;
};

// One rate of a currency.
struct CCurrencyRateRecord
{
    long nID = -1;
    long nStartDate = 0;
    long nRate = 0; // millionths
};

class CCurrencyTable : public CVXBaseTable
{
public:
    using CVXBaseTable::CVXBaseTable;

    // The main currency's id; -1 when the store has none.
    long GetMainCurrencyID();

    // Adds a currency. A new main currency takes the mark from the old one. Refused for an empty
    // name or sign, a name that another currency has, an unknown display format, and a new main
    // currency while the books hold movements.
    BOOL Add(const CString& sName, const CString& sSign, short nShowFormat, BOOL bMain, long& nNewID);
    // Changes name, sign, display format and the main mark, with the refusals of Add. The main mark
    // cannot be taken off: another currency is made the main one instead, which takes it over (and
    // only while the books hold no movement and the new main currency has no rates).
    BOOL Change(const CCurrencyRecord& record);
    // Every currency, the main one first, then by id; FALSE when there is none.
    BOOL GetAll(std::vector<CCurrencyRecord>& currencies);

    // Sets the rate from a start date on (replacing one of the same date). Refused for a missing
    // currency, the main currency, a date that is not a calendar date, or a rate not above 0.
    BOOL SetRate(long nCurrID, long nStartDate, long nRate);
    // Adds a rate with the refusals of SetRate, and a start date that the currency has already.
    BOOL AddRate(long nCurrID, long nStartDate, long nRate, long& nNewID);
    // Changes start date and rate of one rate, with the refusals of AddRate.
    BOOL ChangeRate(long nRateID, long nStartDate, long nRate);
    BOOL DeleteRate(long nRateID);
    // The rates of a currency by start date.
    void GetRates(long nCurrID, std::vector<CCurrencyRateRecord>& rates);
    // The rate in force on the date, by the rule of CCurrencyRates::RateInForceOn.
    long GetRate(long nCurrID, long nDate);

private:
    BOOL CheckCurrency(const CCurrencyRecord& record, long nSelfID);
    // Refuses moving the main mark to nNewMainID while movements exist or it has rates.
    BOOL CheckMainChange(long nNewMainID);
    BOOL CheckRate(long nCurrID, long nRateID, long nStartDate, long nRate);
};
