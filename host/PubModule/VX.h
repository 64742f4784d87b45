#pragma once
// VX: the host's small static helpers for dates, month names and amounts in a currency.

#include "platform/OleDateTime.h"
#include "platform/String.h"

class CKestrelGrid;

class VX
{
public:
    // The calendar date of a date number (year * 10000 + month * 100 + day), at midnight. A number
    // that is not a calendar date gives a date whose status is invalid.
    static COleDateTime NumToDate(long nDate);
    // The date number as shown in grids: "2005-03-15". A number that is not a calendar date is shown
    // by its digits in the same layout, so that a bad row is still visible rather than blank.
    static CString NumToDateString(long nDate);
    // The Chinese numeral of 0 to 99 ("一" .. "十二" for the months); empty text outside that range.
    static CString NumToChinese(int n);

    // Display formats of an amount in a currency (Currency.nShowFormat), for the sign "¥":
    //   0  sign before the digits          ¥1,234.56     -¥1,234.56
    //   1  sign before, with a blank       ¥ 1,234.56    -¥ 1,234.56
    //   2  sign after the digits           1,234.56¥     -1,234.56¥
    //   3  sign after, with a blank        1,234.56 ¥    -1,234.56 ¥
    //   4  digits only                     1,234.56      -1,234.56
    // Always two decimals, rounded, with thousands separators; a negative amount has a leading
    // minus. An amount that rounds to zero is shown without a minus. Unknown formats show as 0.
    enum ShowFormat : short
    {
        ShowSignBefore = 0,
        ShowSignBeforeBlank = 1,
        ShowSignAfter = 2,
        ShowSignAfterBlank = 3,
        ShowNoSign = 4,
    };
    static CString GetCurrencyShowStr(short nShowFormat, CString sSign, double amount);

    // Applies the remembered width of a grid column and answers it: the integer stored under section
    // and key in the context's settings file, or nDefault when the width is missing, not above 0 or
    // above nMaxWidth (the widest width accepted). Defined in the window library, invest_host_ui.
    static int GetAndSetGridColWidth(CKestrelGrid& grid, int nCol, const char* section, const char* key,
                                     int nDefault, int nMaxWidth);
    static int GetAndSetGridColWidth(CKestrelGrid* pGrid, int nCol, const char* section, const char* key,
                                     int nDefault, int nMaxWidth);

    // Printing to a file and exporting start in the folder the person used last for either, kept in
    // the context's settings file. The file name in that folder (just the name while none is known
    // or the folder is gone); the folder of a file written, remembered.
    static CString OutputPathFor(const CString& sFileName);
    // A file name made of a title and an extension (".xlsx"): a title such as "投资（A/B）列表" must
    // not become a path into another folder; an empty title gives "导出".
    static CString FileNameFor(const CString& sTitle, const char* pszExtension);
    static void RememberOutputFolder(const CString& sWrittenFile);
};
