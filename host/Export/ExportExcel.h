#pragma once
// CExportExcel: exports a grid's current content to an Excel workbook (.xlsx). The person chooses
// the file (the title is the suggested name); the workbook holds the title, the second text when
// given, the grid's header row and every data row, the fixed columns left out, with the grid's
// row colours, column widths, and numbers where the grid shows plain figures.
//
// The file is written whole or not at all (CAtomicFile as an output), so a failure never leaves a
// half-written workbook, nor destroys an older file of that name, and a store is never replaced.

#include "host/Print/GridSnapshot.h"
#include "platform/Types.h"

class CKestrelGrid;

class CExportExcel
{
public:
    // title: the first row of the sheet and the suggested file name; second: the line under it, or
    //   null for none;
    // bLandscape: the sheet prints in landscape when printed from the spreadsheet;
    // nHeaderRows: how many leading rows of the grid form the header, 0 for the grid's fixed rows;
    // nFixCols: the leading columns left out (the grid's fixed columns).
    // True when the workbook was written; false when the person cancelled the file chooser (nothing
    // written, nothing said) or the file could not be written (the person is told why).
    // below: a line written under the table, or null for none.
    static bool ExportCommon(const char* title, const char* second, bool bLandscape, CKestrelGrid& grid,
                             long nHeaderRows, long nFixCols, const char* below = nullptr);
    static bool ExportCommon(const char* title, const char* second, bool bLandscape, CKestrelGrid* pGrid,
                             long nHeaderRows, long nFixCols);
    // The same for a table taken earlier.
    static bool ExportSnapshot(const char* title, const char* second, bool bLandscape,
                               const CGridSnapshot& snapshot, long nHeaderRows, long nFixCols,
                               const char* below = nullptr);

    // The name proposed in the file chooser: the title, without characters a file name cannot
    // hold, and ".xlsx".
    static CString SuggestedFileName(const CString& sTitle);
    // The file a chosen name writes: the name itself when it ends in .xlsx, else with .xlsx added.
    static CString WorkbookPath(const CString& sChosen);
};
