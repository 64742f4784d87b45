#pragma once
// Writes a grid snapshot as an .xlsx workbook: the title in the first row (bold, larger), the second
// text under it when there is one, then the grid's fixed rows as the header (bold, grey) and every
// other row below, the fixed columns left out, and a line under the table when there is one. Row colours
// become fills, column widths and row heights follow the grid, cells that show a plain figure become numbers.

#include "host/Print/GridSnapshot.h"
#include "platform/String.h"

struct CGridWorkbookOptions
{
    CString sTitle;
    CString sSecond;         // empty: no second line
    CString sBelow;          // the row after the table; empty: none
    int nSkipCols = 0;       // the leading columns left out (the grid's fixed columns)
    int nHeaderRows = -1;    // the leading rows written as the header; -1: the grid's fixed rows
    bool bLandscape = false; // page setup of the sheet when it is printed from the spreadsheet
};

// Writes the workbook to path (replacing a file there). False, with the reason, on failure.
bool WriteGridWorkbook(const CGridSnapshot& snapshot, const CGridWorkbookOptions& options,
                       const CString& path, CString& sError);
