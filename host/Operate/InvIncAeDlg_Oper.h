#pragma once
// CInvIncAeDlg_Oper: money added to an investment (追加投资). Members: see CInvMoveAeDlg_Oper.

#include "host/Operate/InvMoveAeDlg_Oper.h"

class CInvIncAeDlg_Oper : public CInvMoveAeDlg_Oper
{
public:
    explicit CInvIncAeDlg_Oper(CWnd* pParentWnd = nullptr);

protected:
    std::unique_ptr<CInvMoveTable> MakeTable(CConnection& connection) const override;
};
