/*
 * Routes message boxes, dialogs, file choosers and previews to whichever seam is installed. While
 * g_pSeam is null, requests fall to a console seam that prints message boxes to stderr, answers
 * them by VXDefaultAnswer and reports the rest as cancelled.
 */
#include "platform/Seam.h"

#include <cstdio>
#include <cstdlib>

namespace
{
class CConsoleSeam : public IUserSeam
{
public:
    int MessageBox(const CString& text, const CString& caption, UINT type) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.GetString(), text.GetString());
        return VXDefaultAnswer(type);
    }
    int RunModal(CDialog&) override { return IDCANCEL; }
    bool ChooseSaveFile(const CString&, const CString&, const CString&, CString&) override { return false; }
    bool ChooseOpenFile(const CString&, const CString&, CString&) override { return false; }
    int PrintPreview(IPrintDocument&) override { return IDCANCEL; }
};

CConsoleSeam g_consoleSeam;
IUserSeam* g_pSeam = nullptr;
} // namespace

// MB_DEFBUTTON1 is 0, so a plain MB_YESNO answers IDYES, while MB_YESNO | MB_DEFBUTTON2 answers
// IDNO.
int VXDefaultAnswer(UINT type)
{
    // For Yes/No that is No unless Yes is the default.
    if ((type & MB_TYPEMASK) == MB_YESNO)
        return (type & MB_DEFMASK) == MB_DEFBUTTON1 ? IDYES : IDNO;
    if ((type & MB_TYPEMASK) == MB_OKCANCEL)
        return (type & MB_DEFMASK) == MB_DEFBUTTON2 ? IDCANCEL : IDOK;
    return IDOK;
}

IUserSeam& VXGetUserSeam()
{
    return g_pSeam ? *g_pSeam : g_consoleSeam;
}

// The caller keeps pSeam alive while it is installed, and can pass the returned pointer back later
// to restore the earlier state, null included.
IUserSeam* VXSetUserSeam(IUserSeam* pSeam)
{
    IUserSeam* previous = g_pSeam;
    g_pSeam = pSeam;
    return previous;
}

int AfxMessageBox(const CString& text, UINT type)
{
    return VXGetUserSeam().MessageBox(text, "家庭理财 - 投资", type);
}

void VXExitProcess(int code)
{
    // Flushed first, so pending output is written before exit handlers and static destructors run.
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);
}
