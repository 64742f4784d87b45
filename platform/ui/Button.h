#pragma once
// CButton: a push button, check box or radio button (the kind comes from the template's style or the
// style given to Create).

#include "platform/ui/Wnd.h"

enum : int
{
    BST_UNCHECKED = 0,
    BST_CHECKED = 1,
};

class CButton : public CWnd
{
public:
    int GetCheck() const;
    void SetCheck(int nCheck);

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    BOOL AcceptsWidget(const QWidget* pWidget) const override;
};
