#pragma once
// CInvDecAeDlg_Oper: money taken out of an investment (取现) into another account of the books,
// chosen from every account except the investment's own. The amount is entered positive; the
// books take it off the investment and put it on the receiving account.
//
// Members: see CInvMoveAeDlg_Oper; after IDOK m_nToAccountID names the receiving account.

#include "host/Operate/InvMoveAeDlg_Oper.h"
#include "platform/ui/ComboBox.h"

#include <vector>

class CInvDecAeDlg_Oper : public CInvMoveAeDlg_Oper
{
public:
    explicit CInvDecAeDlg_Oper(CWnd* pParentWnd = nullptr);

    long m_nToAccountID = -1;

    void DoDataExchange(CDataExchange* pDX) override;

    CComboBox m_comboAccount;

protected:
    std::unique_ptr<CInvMoveTable> MakeTable(CConnection& connection) const override;
    bool LoadExtra() override;
    void ShowExtra() override;
    bool CheckExtra(CInvMoveRecord& record) override;

private:
    struct CAccount
    {
        long nID;
        CString sName;
    };
    std::vector<CAccount> m_accounts;
    long m_nLastToAccountID = -1;
};
