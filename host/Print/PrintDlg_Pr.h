#pragma once
// CPrintDlg_Pr: prints a grid's current content under a title. The person sees a print preview,
// from which they print on a printer or save a PDF file.
//
// Setting for scripted use and tests: when the environment variable INVEST_PRINT_PDF names a file
// (INVEST_PRINT_PDF=/path/file.pdf), the PDF is written straight to that file and nobody is asked.
// A file that cannot be written is reported in a message box; an existing file is replaced whole.

#include "host/Print/GridSnapshot.h"
#include "platform/Types.h"

class CKestrelGrid;
class CWnd;

class CPrintDlg_Pr
{
public:
    // title: the heading of the first page; second: a line under it, or null for none; pParent:
    // the window that owns the grid (the preview is modal to it), or null; below: a line under the
    // table, or null for none. TRUE when the document was printed or saved.
    static BOOL PrintGrid(CKestrelGrid& grid, const char* title, const char* second, CWnd* pParent,
                          const char* below = nullptr);
    static BOOL PrintGrid(CKestrelGrid* pGrid, const char* title, const char* second, CWnd* pParent);
    // The same for a table taken earlier.
    static BOOL PrintSnapshot(const CGridSnapshot& snapshot, const char* title, const char* second,
                              CWnd* pParent, const char* below = nullptr);

    // The environment variable that sends printing straight to a PDF file.
    static const char* DirectPdfVariable() { return "INVEST_PRINT_PDF"; }
};
