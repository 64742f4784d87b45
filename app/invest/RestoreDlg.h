#pragma once
// 文件 → 从备份恢复…: the copies of the open store, newest first, with their time, size, what they
// hold and whether they pass the store check. A copy that fails it is marked and cannot be chosen.
// It runs through the user seam; DoModal answers IDOK with the chosen copy in GetChosen.

#include "app/invest/StoreRestore.h"
#include "host/KSGrid/KestrelGrid.h"
#include "platform/ui/Dialog.h"

enum : UINT
{
    IDD_INVEST_RESTORE = 31020,
    IDC_RESTORE_TEXT = 31021,
    IDC_RESTORE_GRID = 31022,
};

class CRestoreDlg : public CDialog
{
public:
    explicit CRestoreDlg(std::vector<CBackupInfo> copies, CWnd* pParent = nullptr)
        : CDialog(IDD_INVEST_RESTORE, pParent), m_copies(std::move(copies))
    {
    }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Refuses a copy that failed the check, and a missing choice, with a message.
    void OnOK() override;

    const CBackupInfo* GetChosen() const { return m_nChosen >= 0 ? &m_copies[m_nChosen] : nullptr; }
    const std::vector<CBackupInfo>& GetCopies() const { return m_copies; }
    // Row r + 1 of the grid shows copy r.
    CKestrelGrid m_grid;

private:
    std::vector<CBackupInfo> m_copies;
    int m_nChosen = -1;
};
