#pragma once
// The button row's callback to the window that owns it.

class CBtnRowCtrl;

class IBtnRowCtrl
{
public:
    virtual ~IBtnRowCtrl() = default;
    // An enabled button was pressed (clicked, or triggered from the keyboard).
    virtual void On_BtnRowCtrl_OnButtonDown(CBtnRowCtrl* pCtrl, int nID)
    {
        (void)pCtrl;
        (void)nID;
    }
};
