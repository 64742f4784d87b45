#pragma once
// COutputWndLayout: a leaf. Its identifier names the windows that the owner places in its rectangle.

#include "frame/WndLayout.h"

class COutputWndLayout : public CWndLayout
{
public:
    explicit COutputWndLayout(int nID) : CWndLayout(nID) {}
    // Reports a changed rectangle to the manager's callback; an unchanged one moves nothing.
    void SetLayoutRect(const CRect& rect) override;
};
