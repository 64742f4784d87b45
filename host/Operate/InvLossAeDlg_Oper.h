#pragma once
// CInvLossAeDlg_Oper: a loss booked on an investment (亏损), entered as a positive amount that the
// books take off the investment. Members: see CInvMoveAeDlg_Oper.

#include "host/Operate/InvMoveAeDlg_Oper.h"

class CInvLossAeDlg_Oper : public CInvMoveAeDlg_Oper
{
public:
    explicit CInvLossAeDlg_Oper(CWnd* pParentWnd = nullptr);

protected:
    std::unique_ptr<CInvMoveTable> MakeTable(CConnection& connection) const override;
};
