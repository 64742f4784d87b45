#pragma once
// CDialog: a window built from a dialog template found in the resource chain. Create makes a child
// (modeless) dialog; DoModal runs it modally through the user seam. Every template control gets a
// widget of its kind (static placeholders for host controls); DoDataExchange binds member controls to
// template ids, the member then taking the placeholder's place and rectangle. The default buttons
// IDOK (1) and IDCANCEL (2) of a child dialog's template are kept invisible.

#include "platform/Seam.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Wnd.h"

#include <memory>

class CDialog;

class CDataExchange
{
public:
    CDataExchange(CDialog* pDlg, BOOL bSaveAndValidate)
        : m_pDlgWnd(pDlg), m_bSaveAndValidate(bSaveAndValidate)
    {
    }
    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    BOOL m_bFail = FALSE; // set by a DDX routine that refuses the typed value
};

// Binds the member control to the template control nIDC (once: later exchanges do nothing).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// Text of an edit or static control.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);

class CDialog : public CWnd
{
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Creates the dialog as a child window of pParentWnd (or the constructor's parent) from the
    // template; OnInitDialog runs inside. 0 when the template is not registered.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    using CWnd::Create;
    // Also forgets the template's own control windows.
    BOOL DestroyWindow() override;
    // Runs the dialog modally through the user seam; the window exists only during the call.
    // Returns the code passed to EndDialog, IDCANCEL when closed, -1 when it cannot be created.
    virtual INT_PTR DoModal();
    // The real modal loop (the Qt seam calls it): shows the window and waits for EndDialog.
    int RunModalLoop();
    void EndDialog(int nResult);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    UINT GetTemplateID() const { return m_nIDTemplate; }
    BOOL IsModal() const { return m_bModal; }
    int GetModalResult() const { return m_nModalResult; }

    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();     // UpdateData(TRUE) then EndDialog(IDOK) when the data is accepted
    virtual void OnCancel(); // EndDialog(IDCANCEL)
    // A push button of the template (other than IDOK/IDCANCEL) was pressed.
    virtual void OnCommand(UINT nID);

    // The template's font base units, to convert dialog units into pixels.
    CRect DialogUnitsToPixels(const CRect& rcDlgUnits) const;

protected:
    CWnd* m_pParentWnd;

private:
    friend void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
    friend class CDialogImpl;
    BOOL CreateFromTemplate(CWnd* pParent, bool bModal);
    void BindControl(int nIDC, CWnd& rControl);
    void HandleButton(UINT nID);
    UINT m_nIDTemplate;
    bool m_bModal = false;
    int m_nModalResult = IDCANCEL;
    int m_nBaseUnitX = 0;
    int m_nBaseUnitY = 0;
    std::unique_ptr<class CDialogImpl> m_pImpl;
};
