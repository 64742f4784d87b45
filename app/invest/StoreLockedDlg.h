#pragma once
// The question when the store to open is held by another window: open it read-only, or not at all.
// It runs through the user seam.

#include "platform/ui/Dialog.h"

enum : UINT
{
    IDD_INVEST_STORE_LOCKED = 31010,
    IDC_LOCKED_TEXT = 31011,
    IDC_LOCKED_READONLY = 31012,
};

class CStoreLockedDlg : public CDialog
{
public:
    // DoModal answers IDC_LOCKED_READONLY, or IDCANCEL.
    explicit CStoreLockedDlg(const CString& sText, CWnd* pParent = nullptr)
        : CDialog(IDD_INVEST_STORE_LOCKED, pParent), m_sText(sText)
    {
    }

    const CString& GetText() const { return m_sText; }
    BOOL OnInitDialog() override;
    void OnCommand(UINT nID) override;

private:
    CString m_sText;
};
