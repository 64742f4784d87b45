#pragma once
// CEdit: a one-line text field. GetWindowText and SetWindowText carry its text.

#include "platform/ui/Wnd.h"

class CEdit : public CWnd
{
public:
    void SetReadOnly(BOOL bReadOnly = TRUE);
    BOOL IsReadOnly() const;
    // Longest text in characters; 0 lifts the limit.
    void SetLimitText(UINT nMax);

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    BOOL AcceptsWidget(const QWidget* pWidget) const override;
};
