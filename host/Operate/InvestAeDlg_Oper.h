#pragma once
// CInvestAeDlg_Oper: enters a new investment, or changes one. Fields: the name of the investment's
// own account, its currency, the date and amount of the first investment, a remark, and the groups
// it belongs to (a new investment starts with the group the person is looking at checked, else the
// root group, and an investment with no group checked goes to the root group).
//
// Members, besides m_pConnection and m_pRecordset (see CEntryDlg_Oper):
//   m_nInvestID  before DoModal: the investment to change, or -1 for a new one;
//                after IDOK: the investment that was changed or created.

#include "host/Database/InvestTable.h"
#include "host/Operate/EntryDlg_Oper.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"

#include <vector>

class CInvestAeDlg_Oper : public CEntryDlg_Oper
{
public:
    explicit CInvestAeDlg_Oper(CWnd* pParentWnd = nullptr);

    long m_nInvestID = -1;
    // For a new investment: the group checked at the start (-1 or an unknown group: the root group).
    long m_nDefaultGroupID = -1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The controls, for the person and for scripted runs.
    CEdit m_editName;
    CComboBox m_comboCurrency;
    CEdit m_editDate;
    CEdit m_editMoney;
    CEdit m_editRemark;
    CCheckListBox m_listGroups;

protected:
    bool Load() override;
    bool Save() override;

private:
    struct CChoice
    {
        long nID;
        CString sText;
        bool bRoot; // groups: the root group; currencies: the main currency
    };
    std::vector<CChoice> m_currencies;
    std::vector<CChoice> m_groups;
    CInvestRecord m_record;
};
