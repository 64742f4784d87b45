#pragma once
// CSetupDlg_Oper: what the host's set-up dialogs share. Unlike an entry dialog, a set-up dialog
// lists what the books hold and changes it with its buttons, each change one transaction written
// at once; "关闭" ends it. The caller sets the store access as for an entry dialog (m_pConnection,
// m_pRecordset) and looks at m_bChanged afterwards to refresh what it shows.
//
// CNameDlg_Oper asks for one name (a group's, an account's). Its m_write runs on OK with the typed
// name, trimmed, and answers the table's refusal (empty when written); a refusal is shown and the
// dialog stays open with the typed text.

#include "host/Operate/EntryDlg_Oper.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Static.h"

#include <QRect>
#include <QSize>

#include <functional>

class CKestrelGrid;

class QWidget;

class CSetupDlg_Oper : public CEntryDlg_Oper
{
public:
    // After the run: true when the books were changed.
    bool m_bChanged = false;

    void OnCommand(UINT nID) override;

    // The record id of the grid's focus row, -1 when none.
    static long FocusID(const CKestrelGrid& grid);
    // Puts the focus on the row whose id is nID (or on the first data row), as a click does.
    static void FocusRowOf(CKestrelGrid& grid, long nID);

protected:
    CSetupDlg_Oper(UINT nIDTemplate, CWnd* pParentWnd) : CEntryDlg_Oper(nIDTemplate, pParentWnd) {}

    // A button of the dialog; a store error inside is reported and the dialog stays open.
    virtual void Command(UINT nID) = 0;
    // The lists take the room a larger window gives: the laid-out places are kept at the start, and
    // each resize grows the lists and moves what stands below and beside them. The window never gets
    // smaller than its template.
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy) override;
    bool Save() override { return true; }

    // Runs the name dialog; true when it wrote.
    bool AskName(const CString& sCaption, const CString& sLabel, const CString& sName,
                 const std::function<CString(const CString&)>& write);
    // A question with Yes and No, No being the default; true for Yes.
    static bool Confirm(const CString& sText);
    // A missing selection: an information message and nothing else.
    static void AskToSelect(const CString& sText);
    // A grid with a narrow fixed column 0 and one header row with these column titles and widths.
    static void SetUpGrid(CKestrelGrid& grid, const std::vector<std::pair<const char*, int>>& columns);

private:
    struct CPlace
    {
        QWidget* pWidget;
        QRect rect;
        bool bList; // a list, grid or tree: grows with the window
    };
    std::vector<CPlace> m_places;
    QSize m_sizeLaidOut;
};

class CNameDlg_Oper : public CEntryDlg_Oper
{
public:
    explicit CNameDlg_Oper(CWnd* pParentWnd = nullptr);

    CString m_sCaption;
    CString m_sLabel;
    CString m_sName; // before: the name shown; after IDOK: the name written
    std::function<CString(const CString&)> m_write;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CEdit m_editName;
    CStatic m_staticLabel;

protected:
    bool Load() override { return true; }
    bool Save() override;
};
