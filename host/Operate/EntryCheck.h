#pragma once
// Reading what a person typed into the entry dialogs: amounts and dates. The dialogs say what is
// wrong in words of their own field; these functions only tell which fault it is.
//
// Amounts: digits with an optional decimal point and at most two decimals, thousands separators
// in whole groups allowed ("1,234.56"), surrounding blanks ignored; full-width digits and marks as
// a Chinese input method types them ("１２３．４５") count as their ASCII forms. A leading "-" makes
// the amount negative, which every entry refuses: the kind of movement gives its sign.
// Dates: "2005-03-15", "2005-3-15", "2005/3/15", "2005.3.15", "20050315" or "2005年3月15日",
// years 1000 to 9999.

#include "platform/String.h"

enum class EAmountCheck
{
    Ok,
    Empty,
    NotNumber,       // letters, two points, a broken thousands group, ...
    TooManyDecimals, // more than two decimals
    OutOfRange,      // beyond 32-bit hundredths
    NotPositive,     // zero or negative
};

enum class EDateCheck
{
    Ok,
    Empty,
    BadFormat,       // not one of the accepted layouts
    NotCalendarDate, // laid out right, but no such day ("2005-02-30")
};

// The amount in hundredths (only when Ok).
EAmountCheck ParseEntryAmount(const CString& sText, long& nHundredths);
// A currency rate, units of the main currency per unit ("7.1234", at most six decimals), in
// millionths (only when Ok); the faults are those of an amount, TooManyDecimals beyond six.
EAmountCheck ParseEntryRate(const CString& sText, long& nMillionths);
// The date number year * 10000 + month * 100 + day (only when Ok).
EDateCheck ParseEntryDate(const CString& sText, long& nDate);

// How the dialogs fill their fields, in forms that read back unchanged: "1234.56", "2005-03-15".
CString FormatEntryAmount(long nHundredths);
CString FormatEntryDate(long nDate);
// A rate in millionths without trailing zeros: "7.1234", "1".
CString FormatEntryRate(long nMillionths);
// The largest amount that can be entered, as shown in messages: "999,999,999,999.99".
CString MaxEntryAmountText();
