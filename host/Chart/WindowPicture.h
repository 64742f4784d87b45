#pragma once
// CWindowPicture: a part of a window as a picture, printed on paper under a title or saved as a PNG or
// SVG file. The chart pages print and export through it, as the grids print through CPrintDlg_Pr and
// export through CExportExcel.
//
// The window is laid out at the picture's size for the moment it is drawn (1400 × 900 below the part
// left out at its top), so that a picture is the same, and readable, whatever the window's size on
// screen; then it gets its own size back.
//
// Printing honours INVEST_PRINT_PDF as CPrintDlg_Pr does (the PDF straight to that file, nobody asked).
// Files are written whole or not at all (CAtomicFile as an output: a folder, a device or a store
// under the name is refused and left as it is).

#include "platform/String.h"
#include "platform/Types.h"

class CWnd;

class CWindowPicture
{
public:
    static constexpr int kPictureWidth = 1400;
    static constexpr int kPictureHeight = 900;

    // nSkipTop: the band at the window's top that is left out (a button row). TRUE when printed or saved.
    static BOOL Print(CWnd& wnd, int nSkipTop, const char* title, CWnd* pParent);
    // Asks for the file (the title suggests its name); true when written, false when the person
    // cancelled (nothing said) or the file could not be written (the person is told why).
    static bool Export(CWnd& wnd, int nSkipTop, const char* title);
    // Writes the picture to the path: SVG for a name ending in ".svg", PNG otherwise. False, with
    // the reason in sError, when it could not be written.
    static bool Write(CWnd& wnd, int nSkipTop, const char* title, const CString& path, CString& sError);

    // The name proposed in the file chooser: the title without characters a file name cannot hold,
    // and ".png".
    static CString SuggestedFileName(const CString& sTitle);
};
