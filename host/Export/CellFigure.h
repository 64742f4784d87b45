#pragma once
// Recognises the cells of a grid that show a plain figure, so that a workbook gets a number (that
// a spreadsheet can sum) where the grid shows one, in a number format that shows it the same way.
//
// A plain figure: an optional "-", an optional currency sign or unit before the digits ("¥", "$",
// "HK$", with or without a blank), digits in whole groups of three with "," or without any, an
// optional decimal part, and either a trailing "%" or an optional sign or unit after the digits.
// Everything else is text: dates ("2005-03-15"), dashes ("-----"), marked values ("[预计]  12.30"),
// figures with more than 15 significant digits (a double could not keep them).

#include "platform/String.h"

struct CCellFigure
{
    double dValue = 0.0; // a percentage divided by 100, as a spreadsheet keeps it
    CString sNumFormat;  // "#,##0.00", "¥#,##0.00", "0.00%", "\"HK$\" #,##0.00", ...
};

// True, with the figure, when the text shows a plain figure.
bool ParseCellFigure(const CString& sText, CCellFigure& figure);
