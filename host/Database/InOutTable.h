#pragma once
// CInOutTable: the money movements of the accounts (InOut). An investment's movements are written
// through CInvestTable and the link tables; this table writes the household's other movements and
// answers the period totals of the summary pages.

#include "host/Database/VXBaseTable.h"
#include "host/PubModule/KSDatePeriod.h"
#include "platform/List.h"

class CInOutTable : public CVXBaseTable
{
public:
    using CVXBaseTable::CVXBaseTable;

    // A movement of an account that belongs to no investment (wages, purchases, transfers ...),
    // nMoney signed hundredths. Refused for a movement kind of the investments (520 to 524), a
    // missing account or currency, a date that is not a calendar date, a zero amount, or an amount
    // or resulting balance outside 32-bit hundredths.
    BOOL Add(short nType, long nDate, long nAccountID, long nCurrID, long nMoney, const CString& sRemark,
             long& nNewID);
    // Removes such a movement; the movements of investments are removed through their own tables.
    int Delete(long nID);

    // Signed total, in hundredths, of the movements of one type on one account and currency within
    // the period (0 for a period that holds no date).
    long GetPeriodInOutTotalByType(const KSDatePeriod& period, long nAccountID, long nCurrID, short nType);
    // Signed total of the movements of one type on the listed accounts within the period, every
    // movement converted into the main currency with the rate in force on its own date; units.
    double GetPeriodInOutConversionTotalByType(const KSDatePeriod& period,
                                               const CList<long, long>& listAccountID, short nType);
    // The same total exact, in hundredths × rate millionths, before any rounding.
    __int128 GetPeriodInOutConvertedTotalByType(const KSDatePeriod& period,
                                                const CList<long, long>& listAccountID, short nType);
};
