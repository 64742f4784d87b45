#pragma once
// Dialog templates as data: size in dialog units, font, style and controls with id, kind and style.
// A module registers its templates in the resource chain while it loads and removes them when it
// unloads; a dialog is created from its template id by looking it up in the chain.

#include "platform/String.h"
#include "platform/Types.h"
#include "platform/ui/Wnd.h"

#include <vector>

// Control kinds of a template. Host controls are named by their class ("KestrelGrid", "BtnRowCtrl",
// "PMTabCtrl"); a dialog member bound to such an id replaces the placeholder with the real control.
struct CDlgItemTemplate
{
    UINT nID = 0;
    CString sClass; // "STATIC", "BUTTON", "EDIT", "COMBOBOX", "LISTBOX", "SysTreeView32",
                    // "SysDateTimePick32", or a host control class
    CString sText;
    DWORD dwStyle = 0; // WS_* plus the class's own style bits (tree: TVS_*)
    CRect rect;        // dialog units: left, top, right, bottom
};

struct CDlgTemplate
{
    UINT nID = 0;
    CString sCaption;
    DWORD dwStyle = WS_CHILD;
    CSize size; // dialog units
    CString sFontName = "宋体";
    int nPointSize = 9;
    std::vector<CDlgItemTemplate> items;
};

// Tree styles.
enum : DWORD
{
    TVS_HASBUTTONS = 0x0001u,
    TVS_HASLINES = 0x0002u,
    TVS_LINESATROOT = 0x0004u,
    TVS_SHOWSELALWAYS = 0x0020u,
};

// Control styles of the other template classes (framework values). A control is shown only when
// its style has WS_VISIBLE, as with the framework's templates.
enum : DWORD
{
    BS_PUSHBUTTON = 0x0000u,
    BS_DEFPUSHBUTTON = 0x0001u,
    BS_CHECKBOX = 0x0002u,
    BS_AUTOCHECKBOX = 0x0003u,
    BS_RADIOBUTTON = 0x0004u,
    BS_GROUPBOX = 0x0007u,
    BS_AUTORADIOBUTTON = 0x0009u,
    BS_TYPEMASK = 0x000Fu,
    SS_LEFT = 0x0000u,
    SS_CENTER = 0x0001u,
    SS_RIGHT = 0x0002u,
    ES_MULTILINE = 0x0004u,
    ES_PASSWORD = 0x0020u,
    ES_READONLY = 0x0800u,
    CBS_DROPDOWN = 0x0002u,
    CBS_DROPDOWNLIST = 0x0003u,
};

// One module's entry in the resource chain: registers its templates on construction and removes
// them on destruction (what the framework's extension-library record does).
class CResourceModule
{
public:
    CResourceModule(const char* pszName, const std::vector<CDlgTemplate>& templates);
    ~CResourceModule();
    CResourceModule(const CResourceModule&) = delete;
    CResourceModule& operator=(const CResourceModule&) = delete;
    const CString& GetName() const { return m_sName; }

private:
    CString m_sName;
    std::vector<CDlgTemplate> m_templates;
};

// The template with that id from the most recently registered module that has one, or null.
const CDlgTemplate* VXFindDialogTemplate(UINT nID);
