#pragma once
// CGroupSetupDlg_Oper: the tree of investment groups under "我的投资", as the main window shows it,
// with the investments that belong directly to the selected group. 新建分组… adds a group under the
// selected one, 改名… renames it, 删除 removes it (an empty group at once after a question; one with
// investments only when the person agrees to leave them in their other groups, never deleting an
// investment). The check list says which investments belong to the group; 保存成员 writes the
// changed checks in one transaction, and leaving a group with unsaved checks asks first.
//
// Members, besides those of CSetupDlg_Oper:
//   m_nGroupID  before DoModal: the group to select (-1: the root); after: the one selected last.

#include "host/PubModule/GradeDbTreeCtrl.h"
#include "host/Setup/SetupDlg_Oper.h"
#include "platform/ui/CheckListBox.h"

#include <vector>

class CGroupSetupDlg_Oper : public CSetupDlg_Oper
{
public:
    explicit CGroupSetupDlg_Oper(CWnd* pParentWnd = nullptr);

    long m_nGroupID = -1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnNotify(UINT nCtrlID, UINT nCode, long* pResult) override;

    // The controls, for the person and for scripted runs.
    CGradeDbTreeCtrl m_tree;
    CCheckListBox m_listInvests;

    // Selects a group in the tree as a click does; FALSE when it is not in the tree.
    BOOL SelectGroup(long nGroupID);

protected:
    bool Load() override;
    bool Save() override;
    void Command(UINT nID) override;

private:
    void RefillTree(long nSelectID);
    void ShowMembers(long nGroupID);
    bool MembersChanged() const;
    bool SaveMembers();
    // Asks about unsaved checks before they go; false when saving them was refused.
    bool SettleMembers();
    void NewGroup();
    void RenameGroup();
    void DeleteGroup();

    struct CInvest
    {
        long nID;
        CString sName;
    };
    std::vector<CInvest> m_invests;
    long m_nShownGroupID = -1;      // whose members the list shows
    std::vector<int> m_shownChecks; // as they were read
    bool m_bRefilling = false;
    CRecordset m_rsTree;
};
