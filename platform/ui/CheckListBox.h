#pragma once
// CCheckListBox: a list of texts with a check box each and one word of item data, for choosing
// several entries (groups) at once.

#include "platform/ui/Wnd.h"

enum : int
{
    LB_ERR = -1,
};

class CCheckListBox : public CWnd
{
public:
    int AddString(const CString& text); // index of the new entry, LB_ERR without a window
    void ResetContent();
    int GetCount() const;
    CString GetText(int nIndex) const;
    void SetCheck(int nIndex, int nCheck);
    int GetCheck(int nIndex) const; // 0 or 1; 0 outside the list
    int SetItemData(int nIndex, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nIndex) const;
    int GetCurSel() const;
    int SetCurSel(int nIndex);

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    BOOL AcceptsWidget(const QWidget* pWidget) const override;
};
