#pragma once
// The tab control's callbacks to the window that owns it. The defaults do nothing.

class CPMTabCtrl;

class IPMTabCtrl
{
public:
    virtual ~IPMTabCtrl() = default;
    // The user chose another tab; GetCurSel answers nNewIndex by then.
    virtual void On_PMTabCtrl_OnSelChange(CPMTabCtrl* pCtrl, int nNewIndex, int nOldIndex)
    {
        (void)pCtrl;
        (void)nNewIndex;
        (void)nOldIndex;
    }
    // The user pressed a tab's close button; the owner decides whether the tab goes (RemoveItem).
    virtual void On_PMTabCtrl_OnCloseItem(CPMTabCtrl* pCtrl, int nIndex)
    {
        (void)pCtrl;
        (void)nIndex;
    }
};
