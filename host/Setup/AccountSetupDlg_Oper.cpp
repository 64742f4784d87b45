/*
 * Shows the accounts of the store in a grid and carries out adding, renaming and deleting. Each
 * row keeps its account's id as row data, so a command on an existing account starts from the
 * focused row, hands the id to CAccountTable and shows that table's reason when it refuses. After
 * a successful write the command sets m_bChanged and reads the grid afresh through FillAccounts,
 * which keeps it in step with the store without patching single rows.
 */
#include "host/Setup/AccountSetupDlg_Oper.h"

#include "host/Database/AccountTable.h"
#include "host/Setup/SetupTemplates.h"

#include <vector>

CAccountSetupDlg_Oper::CAccountSetupDlg_Oper(CWnd* pParentWnd)
    : CSetupDlg_Oper(IDD_ACCOUNT_SETUP_OPER, pParentWnd)
{
}

void CAccountSetupDlg_Oper::DoDataExchange(CDataExchange* pDX)
{
    CSetupDlg_Oper::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ACCOUNT_GRID, m_gridAccounts);
}

BOOL CAccountSetupDlg_Oper::OnInitDialog()
{
    CSetupDlg_Oper::OnInitDialog();
    SetUpGrid(m_gridAccounts, {{"名称", 180}, {"用途", 110}, {"收支笔数", 70}});
    m_gridAccounts.SetColAlignment(3, 2);
    FillAccounts(-1);
    return TRUE;
}

void CAccountSetupDlg_Oper::FillAccounts(long nSelectID)
{
    std::vector<CAccountRecord> accounts;
    CAccountTable(Connection()).GetAll(accounts);
    // Row 0 is kept for the titles: three accounts give four rows, and accounts[0] lands in row 1.
    m_gridAccounts.SetRows(1 + static_cast<int>(accounts.size()));
    for (size_t i = 0; i < accounts.size(); ++i)
    {
        const int nRow = static_cast<int>(i) + 1;
        m_gridAccounts.SetRowData(nRow, static_cast<unsigned long>(accounts[i].nID));
        m_gridAccounts.SetCellValue(nRow, 1, accounts[i].sName);
        // An nInvestID of 0 or more marks an account that belongs to an investment; a negative one
        // marks an ordinary account.
        m_gridAccounts.SetCellValue(nRow, 2, accounts[i].nInvestID >= 0 ? "投资自己的账户" : "普通账户");
        m_gridAccounts.SetCellValue(nRow, 3, CString::Formatted("%ld", accounts[i].nMoveCount));
    }
    FocusRowOf(m_gridAccounts, nSelectID);
}

void CAccountSetupDlg_Oper::Command(UINT nID)
{
    const long nAccountID = FocusID(m_gridAccounts);
    const int nRow = m_gridAccounts.GetFocusRow();
    switch (nID)
    {
    case IDC_ACCOUNT_NEW:
    {
        long nNewID = -1;
        // The callback returns an empty string for success and the table's reason otherwise. It
        // captures nNewID by reference, so the id that Add fills in is at hand for FillAccounts
        // below.
        if (AskName("新增账户", "账户名称：", CString(),
                    [&](const CString& sName)
                    {
                        CAccountTable table(Connection());
                        return table.Add(sName, nNewID) ? CString() : table.GetError();
                    }))
        {
            m_bChanged = true;
            FillAccounts(nNewID);
        }
        break;
    }
    case IDC_ACCOUNT_RENAME:
        if (nAccountID < 0)
            return AskToSelect("请先选择要改名的账户。");
        if (AskName("账户改名", "新的名称：", m_gridAccounts.GetCellValue(nRow, 1),
                    [&](const CString& sName)
                    {
                        CAccountTable table(Connection());
                        return table.Rename(nAccountID, sName) ? CString() : table.GetError();
                    }))
        {
            m_bChanged = true;
            FillAccounts(nAccountID);
        }
        break;
    case IDC_ACCOUNT_DELETE:
    {
        if (nAccountID < 0)
            return AskToSelect("请先选择要删除的账户。");
        // An account that cannot go is refused before the person is asked whether it should.
        if (const CString sWhyNot = CAccountTable(Connection()).WhyNotDelete(nAccountID); !sWhyNot.IsEmpty())
        {
            AfxMessageBox(sWhyNot, MB_OK | MB_ICONINFORMATION);
            return;
        }
        if (!Confirm(
                CString::Formatted("确定删除账户“%s”吗？", m_gridAccounts.GetCellValue(nRow, 1).GetString())))
            return;
        CAccountTable table(Connection());
        // Delete can still refuse after WhyNotDelete found no reason, so its result is checked as
        // well; on refusal m_bChanged and the grid stay as they were.
        if (!table.Delete(nAccountID))
        {
            AfxMessageBox(table.GetError(), MB_OK | MB_ICONSTOP);
            return;
        }
        m_bChanged = true;
        FillAccounts(-1);
        break;
    }
    default:
        break;
    }
}
