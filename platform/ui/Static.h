/*
 * Overrides only the two widget hooks; everything else comes from CWnd.
 */
#pragma once
// CStatic: a text label.

#include "platform/ui/Wnd.h"

class CStatic : public CWnd
{
protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    BOOL AcceptsWidget(const QWidget* pWidget) const override;
};
