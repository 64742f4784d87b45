#pragma once
// The one seam through which everything that waits for a person passes: message boxes, modal
// dialog runs, file choosers and print previews. The window layer installs an implementation that
// shows real Qt dialogs; tests install a responder that answers them and records what was asked.
// Without any installed seam (command-line tools) a console seam prints messages to stderr and
// gives every question its default answer.

#include "platform/String.h"
#include "platform/Types.h"

#include <vector>

class CDialog;

// Message box styles and results, with the framework's values.
enum : UINT
{
    MB_OK = 0x00000000u,
    MB_OKCANCEL = 0x00000001u,
    MB_YESNO = 0x00000004u,
    MB_ICONSTOP = 0x00000010u,
    MB_ICONERROR = MB_ICONSTOP,
    MB_ICONQUESTION = 0x00000020u,
    MB_ICONWARNING = 0x00000030u,
    MB_ICONINFORMATION = 0x00000040u,
    MB_DEFBUTTON1 = 0x00000000u,
    MB_DEFBUTTON2 = 0x00000100u,
    MB_TYPEMASK = 0x0000000Fu,
    MB_ICONMASK = 0x000000F0u,
    MB_DEFMASK = 0x00000F00u,
};
enum : int
{
    IDOK = 1,
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7,
};

// Something that can be previewed and printed; the print library implements it.
class IPrintDocument
{
public:
    virtual ~IPrintDocument() = default;
    virtual CString GetTitle() const = 0;
    // The real, interactive print preview; IDOK when the user printed or saved it.
    virtual int RunPreview() = 0;
    // Writes the document as a PDF file without asking anybody.
    virtual bool WritePdf(const CString& path) = 0;
    // Why the last WritePdf failed, in Chinese (empty when it did not, or the document cannot say).
    virtual CString GetWriteError() const { return CString(); }
};

// One entry of a context menu: nID 0 is a separator line.
struct CMenuItem
{
    int nID = 0;
    CString sText;
    bool bEnabled = true;
};

class IUserSeam
{
public:
    virtual ~IUserSeam() = default;
    // Answers IDOK, IDYES or IDNO (IDNO also when the box is closed otherwise).
    virtual int MessageBox(const CString& text, const CString& caption, UINT type) = 0;
    // Runs a dialog modally; answers the code it ended with (IDOK, IDCANCEL, ...).
    virtual int RunModal(CDialog& dialog) = 0;
    // Asks for a file to write. suggested is the proposed file name, filter as "Excel 工作簿 (*.xlsx)".
    // False when the person cancelled; path is then unchanged.
    virtual bool ChooseSaveFile(const CString& title, const CString& suggested, const CString& filter,
                                CString& path) = 0;
    virtual bool ChooseOpenFile(const CString& title, const CString& filter, CString& path) = 0;
    // Shows a print preview of the document; IDOK when it was printed or saved.
    virtual int PrintPreview(IPrintDocument& document) = 0;
    // Shows a context menu at a point of the screen; answers the id of the entry chosen, 0 when the
    // person chose none. Nobody there to choose (the default) chooses none.
    virtual int PopupMenu(const std::vector<CMenuItem>& items, const CPoint& ptScreen)
    {
        (void)items;
        (void)ptScreen;
        return 0;
    }
    // Tells the person in passing what a command did ("已导出到 …"), in the main window's status bar;
    // nothing waits for it. Without a window (the default) nobody is told.
    virtual void ShowStatus(const CString& text) { (void)text; }
};

// The seam in force: the installed one, or the console seam.
IUserSeam& VXGetUserSeam();
// Installs a seam (not owned) and returns the previous one (null for the console seam).
IUserSeam* VXSetUserSeam(IUserSeam* pSeam);

// The answer of a message box whose question nobody is there to answer: its default button.
int VXDefaultAnswer(UINT type);

// The framework's message box, through the seam. The caption is the application's name.
int AfxMessageBox(const CString& text, UINT type = MB_OK);

// Ends the process with the exit code. Every fatal path of the module goes through here, so that a
// death test can check the code.
[[noreturn]] void VXExitProcess(int code);
