#pragma once
// CInvProfitAeDlg_Oper: a profit booked on an investment (盈利). Members: see CInvMoveAeDlg_Oper.

#include "host/Operate/InvMoveAeDlg_Oper.h"

class CInvProfitAeDlg_Oper : public CInvMoveAeDlg_Oper
{
public:
    explicit CInvProfitAeDlg_Oper(CWnd* pParentWnd = nullptr);

protected:
    std::unique_ptr<CInvMoveTable> MakeTable(CConnection& connection) const override;
};
