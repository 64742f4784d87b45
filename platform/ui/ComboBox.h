#pragma once
// CComboBox: a drop-down list of texts, each with one word of item data.

#include "platform/ui/Wnd.h"

enum : int
{
    CB_ERR = -1,
};

class CComboBox : public CWnd
{
public:
    int AddString(const CString& text); // index of the new entry, CB_ERR without a window
    int InsertString(int nIndex, const CString& text);
    int DeleteString(int nIndex); // entries left, or CB_ERR
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;     // CB_ERR when nothing is selected
    int SetCurSel(int nIndex); // -1 clears; CB_ERR for an index outside the list
    int SetItemData(int nIndex, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nIndex) const; // 0 outside the list
    CString GetLBText(int nIndex) const;
    int FindStringExact(int nStartAfter, const CString& text) const;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    BOOL AcceptsWidget(const QWidget* pWidget) const override;
};
