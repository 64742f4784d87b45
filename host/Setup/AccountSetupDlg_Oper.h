#pragma once
// CAccountSetupDlg_Oper: the accounts of the books by name, each with what it is (an investment's own
// account, which carries the investment's name, or an account of the household) and its number of
// movements. 新增账户… and 改名… ask for the name; 删除 asks first and removes an account that
// nothing uses, otherwise it shows the table's reason. An investment's own account is created with
// the investment, in the investment dialog.

#include "host/KSGrid/KestrelGrid.h"
#include "host/Setup/SetupDlg_Oper.h"

class CAccountSetupDlg_Oper : public CSetupDlg_Oper
{
public:
    explicit CAccountSetupDlg_Oper(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CKestrelGrid m_gridAccounts; // row data: the account's id

protected:
    bool Load() override { return true; }
    void Command(UINT nID) override;

private:
    void FillAccounts(long nSelectID);
};
