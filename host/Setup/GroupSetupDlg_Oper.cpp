/*
 * Maintains the tree of investment groups and, beside it, a check list of the investments in the
 * selected group. Load reads the investments once; a selection in the tree arrives in OnNotify,
 * which deals with unsaved checks and then has ShowMembers read the members of the new group.
 * m_nShownGroupID and m_shownChecks describe the list as it was last read, and comparing the
 * controls with them tells what is unsaved. Commands that alter the tree end in RefillTree, which
 * builds it again from the store and selects a group.
 */
#include "host/Setup/GroupSetupDlg_Oper.h"

#include "host/Database/InvGroupTable.h"
#include "host/Setup/SetupTemplates.h"
#include "platform/data/TransScope.h"
#include "store/StoreSql.h"

#include <algorithm>

CGroupSetupDlg_Oper::CGroupSetupDlg_Oper(CWnd* pParentWnd)
    : CSetupDlg_Oper(IDD_GROUP_SETUP_OPER, pParentWnd), m_tree("InvGroup", false)
{
}

void CGroupSetupDlg_Oper::DoDataExchange(CDataExchange* pDX)
{
    CSetupDlg_Oper::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GROUP_TREE, m_tree);
    DDX_Control(pDX, IDC_GROUP_INVESTS, m_listInvests);
}

bool CGroupSetupDlg_Oper::Load()
{
    m_invests.clear();
    // An investment is listed under the name of its account. The id as second sort key gives
    // investments of the same name a fixed order.
    ReadRows("SELECT Invest.nID, Account.sName FROM " SQL_INVEST_OPENING
             " JOIN Account ON InOut.nAccountID=Account.nID ORDER BY Account.sName, Invest.nID",
             [this](CRecordset& rs) {
                 m_invests.push_back({rs.GetLong("nID"), rs.GetString("sName")});
             });
    return true;
}

BOOL CGroupSetupDlg_Oper::OnInitDialog()
{
    CSetupDlg_Oper::OnInitDialog();
    m_tree.SetRootCaption("我的投资");
    // The tree needs its connection, recordset and table before RefillTree creates the items. It
    // gets m_rsTree, a recordset of this dialog, instead of the shared one.
    m_tree.SetConnection(&Connection());
    m_tree.SetRecordset(&m_rsTree);
    m_tree.SetTableName("InvGroup");
    RefillTree(m_nGroupID);
    m_tree.SetFocus();
    return FALSE;
}

void CGroupSetupDlg_Oper::RefillTree(long nSelectID)
{
    // Selection notices raised while the tree is being built are not the person's choice. The flag
    // makes OnNotify pass over them, so they neither ask about checks nor overwrite m_nGroupID.
    m_bRefilling = true;
    m_tree.CreateTree();
    m_bRefilling = false;
    // An id of -1, or one that is no longer in the tree, ends at the root.
    HTREEITEM hItem = nSelectID >= 0 ? m_tree.FindItemByID(nSelectID) : nullptr;
    if (hItem == nullptr)
        hItem = m_tree.GetRootItem();
    // Shown afresh even when the same group stays selected.
    m_nShownGroupID = -1;
    // This selection fills the check list by way of OnNotify, so it has to come after m_bRefilling
    // is false again.
    m_tree.SelectItem(hItem);
    m_tree.EnsureVisible(hItem);
}

BOOL CGroupSetupDlg_Oper::SelectGroup(long nGroupID)
{
    HTREEITEM hItem = m_tree.FindItemByID(nGroupID);
    // The notice that follows the selection does the rest, so a scripted run takes the same path
    // through OnNotify as a click.
    return hItem != nullptr && m_tree.SelectItem(hItem);
}

BOOL CGroupSetupDlg_Oper::OnNotify(UINT nCtrlID, UINT nCode, long* pResult)
{
    if (nCtrlID == IDC_GROUP_TREE && nCode == TVN_SELCHANGED)
    {
        if (!m_bRefilling)
        {
            const HTREEITEM hItem = m_tree.GetSelectedItem();
            // Without a selected item the id is -1, for which ShowMembers reads no members and
            // disables the list.
            const long nID = hItem != nullptr ? m_tree.GetItemID(hItem) : -1;
            if (nID != m_nShownGroupID)
            {
                SettleMembers();
                ShowMembers(nID);
            }
        }
        if (pResult != nullptr)
            *pResult = 0;
        return TRUE;
    }
    return CSetupDlg_Oper::OnNotify(nCtrlID, nCode, pResult);
}

void CGroupSetupDlg_Oper::ShowMembers(long nGroupID)
{
    m_nShownGroupID = nGroupID;
    m_nGroupID = nGroupID;
    std::vector<long> members;
    if (nGroupID >= 0)
    {
        CRecordset rs;
        rs.Open("SELECT nInvID FROM InvAtGroup WHERE nGroupID=?1", Connection(), {CDbVariant(nGroupID)});
        for (; !rs.IsEOF(); rs.MoveNext())
            members.push_back(rs.GetLong("nInvID"));
    }
    m_listInvests.ResetContent();
    m_shownChecks.clear();
    for (const CInvest& invest : m_invests)
    {
        const int nIndex = m_listInvests.AddString(invest.sName);
        m_listInvests.SetItemData(nIndex, static_cast<DWORD_PTR>(invest.nID));
        const int nCheck = std::find(members.begin(), members.end(), invest.nID) != members.end() ? 1 : 0;
        m_listInvests.SetCheck(nIndex, nCheck);
        // Kept by list position, so entry i must belong to item i. That holds as long as the list
        // box leaves the items in the order in which they are added.
        m_shownChecks.push_back(nCheck);
    }
    m_listInvests.EnableWindow(nGroupID >= 0 && !m_invests.empty());
}

bool CGroupSetupDlg_Oper::MembersChanged() const
{
    // The second bound makes an emptied m_shownChecks count as unchanged, whatever the controls
    // show. DeleteGroup relies on this when it clears the vector.
    for (int i = 0; i < m_listInvests.GetCount() && i < static_cast<int>(m_shownChecks.size()); ++i)
        if (m_listInvests.GetCheck(i) != m_shownChecks[i])
            return true;
    return false;
}

bool CGroupSetupDlg_Oper::SaveMembers()
{
    if (m_nShownGroupID < 0)
        return true;
    CConnection& conn = Connection();
    CInvGroupTable table(conn);
    table.EnableCtnTrans(0);
    // Every changed check in one transaction: all of them are written, or none.
    CTransScope trans(conn);
    for (int i = 0; i < m_listInvests.GetCount(); ++i)
    {
        const int nCheck = m_listInvests.GetCheck(i);
        // Only differences are written: with 1, 0, 1 as read and 1, 1, 0 now, the second
        // investment is added and the third removed.
        if (nCheck == m_shownChecks[i])
            continue;
        const long nInvID = static_cast<long>(m_listInvests.GetItemData(i));
        const BOOL bOk =
            nCheck ? table.AddInvest(m_nShownGroupID, nInvID) : table.RemoveInvest(m_nShownGroupID, nInvID);
        if (!bOk)
        {
            // Rolled back before the message appears, so no transaction stays open while the
            // person reads it. ShowMembers is not reached, and the checks stay as the person set
            // them for another attempt.
            trans.Rollback();
            return RefuseWrite(CString::Formatted("“%s”：", m_listInvests.GetText(i).GetString()) +
                               table.GetError());
        }
    }
    trans.Commit();
    m_bChanged = true;
    // Reads the members back, so m_shownChecks matches the store and MembersChanged answers false
    // from here on.
    ShowMembers(m_nShownGroupID);
    return true;
}

bool CGroupSetupDlg_Oper::SettleMembers()
{
    if (!MembersChanged())
        return true;
    // The name is looked up by the shown group, not by the selection: when OnNotify calls, the
    // tree has already moved on to the next group while the checks still belong to the one before.
    const CString sGroup = m_tree.GetItemName(m_tree.FindItemByID(m_nShownGroupID));
    if (AfxMessageBox(CString::Formatted("分组“%s”的成员已修改，是否保存？", sGroup.GetString()),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return true;
    return SaveMembers();
}

bool CGroupSetupDlg_Oper::Save()
{
    // Closing with unsaved checks asks too; a refused save keeps the dialog open.
    return SettleMembers();
}

void CGroupSetupDlg_Oper::Command(UINT nID)
{
    switch (nID)
    {
    case IDC_GROUP_NEW:
        NewGroup();
        break;
    case IDC_GROUP_RENAME:
        RenameGroup();
        break;
    case IDC_GROUP_DELETE:
        DeleteGroup();
        break;
    case IDC_GROUP_SAVE_MEMBERS:
        SaveMembers();
        break;
    default:
        break;
    }
}

void CGroupSetupDlg_Oper::NewGroup()
{
    // A refused save stops the command before a name is asked for; answering no to the question
    // lets it go on.
    if (!SettleMembers())
        return;
    HTREEITEM hItem = m_tree.GetSelectedItem();
    // The new group goes under the selected one, or under the root when nothing is selected.
    const long nParentID =
        hItem != nullptr ? m_tree.GetItemID(hItem) : CInvGroupTable(Connection()).GetRootID();
    long nNewID = -1;
    if (!AskName("新建分组", "分组名称：", CString(),
                 [&](const CString& sName)
                 {
                     CInvGroupTable table(Connection());
                     return table.Add(nParentID, sName, nNewID) ? CString() : table.GetError();
                 }))
        return;
    m_bChanged = true;
    RefillTree(nNewID);
}

void CGroupSetupDlg_Oper::RenameGroup()
{
    HTREEITEM hItem = m_tree.GetSelectedItem();
    if (hItem == nullptr || hItem == m_tree.GetRootItem())
        return AskToSelect("请先选择要改名的分组（“我的投资”本身不能改名）。");
    if (!SettleMembers())
        return;
    const long nID = m_tree.GetItemID(hItem);
    if (!AskName("分组改名", "新的名称：", m_tree.GetItemName(hItem),
                 [&](const CString& sName)
                 {
                     CInvGroupTable table(Connection());
                     return table.Rename(nID, sName) ? CString() : table.GetError();
                 }))
        return;
    m_bChanged = true;
    RefillTree(nID);
}

void CGroupSetupDlg_Oper::DeleteGroup()
{
    HTREEITEM hItem = m_tree.GetSelectedItem();
    if (hItem == nullptr || hItem == m_tree.GetRootItem())
        return AskToSelect("请先选择要删除的分组（“我的投资”本身不能删除）。");
    const long nID = m_tree.GetItemID(hItem);
    const CString sName = m_tree.GetItemName(hItem);
    const HTREEITEM hParent = m_tree.GetParentItem(hItem);
    // Taken before the deletion, while the item still has a parent to ask for. RefillTree selects
    // that parent afterwards, or the root for -1.
    const long nParentID = hParent != nullptr ? m_tree.GetItemID(hParent) : -1;
    CInvGroupTable table(Connection());
    const int nChildren = table.GetChildCount(nID);
    const int nInvests = table.GetDirectInvestCount(nID);
    if (nChildren > 0)
    {
        // The table's own reason: sub-groups go first.
        table.Delete(nID, FALSE);
        AfxMessageBox(table.GetError(), MB_OK | MB_ICONSTOP);
        return;
    }
    // The longer question appears only when investments belong directly to the group, and states
    // their number and where they will be found afterwards.
    const CString sQuestion =
        nInvests > 0
            ? CString::Formatted("分组“%s”中有 %d 项投资。删除分组不会删除这些投资：它们仍留在各自所属的"
                                 "其它分组中，只属于该分组的投资归入“我的投资”。\n\n确定删除分组“%s”吗？",
                                 sName.GetString(), nInvests, sName.GetString())
            : CString::Formatted("确定删除分组“%s”吗？", sName.GetString());
    if (!Confirm(sQuestion))
        return;
    if (!table.Delete(nID, TRUE))
    {
        AfxMessageBox(table.GetError(), MB_OK | MB_ICONSTOP);
        return;
    }
    m_bChanged = true;
    m_shownChecks.clear(); // the deleted group's checks are gone with it
    RefillTree(nParentID);
}
