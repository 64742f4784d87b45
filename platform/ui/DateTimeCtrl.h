#pragma once
// CDateTimeCtrl: a date field with a drop-down calendar.

#include "platform/OleDateTime.h"
#include "platform/ui/Wnd.h"

class CDateTimeCtrl : public CWnd
{
public:
    // The date shown, at midnight. FALSE without a window.
    BOOL GetTime(COleDateTime& time) const;
    // FALSE for a date that is not valid or outside the field's range; the field is unchanged then.
    BOOL SetTime(const COleDateTime& time);
    void SetRange(const COleDateTime& earliest, const COleDateTime& latest);

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    BOOL AcceptsWidget(const QWidget* pWidget) const override;
};
