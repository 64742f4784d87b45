/*
 * Reads a table of groups and shows it as a tree built from the grade codes. CreateTree loads all
 * rows first, then inserts them in sorted order, finding each parent by shortening the code.
 * AddGroupItem records every inserted item in m_groups, which the lookup methods answer from, so
 * that map has to be emptied whenever the items go.
 */
#include "host/PubModule/GradeDbTreeCtrl.h"

#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "store/StoreErrorReport.h"

#include <map>
#include <vector>

namespace
{
// The name is pasted into the SQL text, so only ASCII letters, digits and underscores pass, and a
// digit may not come first: "group_2" is accepted, "2group" is not.
bool IsPlainTableName(const CString& sName)
{
    if (sName.IsEmpty())
        return false;
    for (int i = 0; i < sName.GetLength(); ++i)
    {
        const char c = sName[i];
        const bool bLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!bLetter && !(c >= '0' && c <= '9' && i > 0))
            return false;
    }
    return true;
}

// Two characters per level; a shorter remainder belongs to the root.
CString ParentGrade(const CString& sGrade)
{
    // Applied repeatedly, "030102" gives "0301", then "03", then the empty code that ends the
    // search for a parent.
    return sGrade.GetLength() > 2 ? sGrade.Left(sGrade.GetLength() - 2) : CString();
}
} // namespace

CGradeDbTreeCtrl::CGradeDbTreeCtrl(const CString& sTableName, bool bReserved)
    : m_sTableName(sTableName), m_bReserved(bReserved)
{
}

CGradeDbTreeCtrl::~CGradeDbTreeCtrl()
{
    // Done here because m_groups still exists and virtual calls still reach this class's
    // OnDestroy; in the base destructor neither would hold.
    DestroyWindow();
}

void CGradeDbTreeCtrl::OnDestroy()
{
    // The items go with the window; their handles must not answer for items of a later window.
    m_groups.clear();
    CTreeCtrl::OnDestroy();
}

HTREEITEM CGradeDbTreeCtrl::AddGroupItem(const CGroup& group, HTREEITEM hParent)
{
    HTREEITEM hItem = InsertItem(group.sName, hParent, TVI_LAST);
    if (hItem != nullptr)
    {
        // Known before anyone can select the item and ask about it.
        m_groups[hItem] = group;
        // Going through the signed INT_PTR keeps a negative nID such as -1 intact when the item
        // data is cast back.
        SetItemData(hItem, static_cast<DWORD_PTR>(static_cast<INT_PTR>(group.nID)));
    }
    return hItem;
}

BOOL CGradeDbTreeCtrl::CreateTree()
{
    if (!IsWindow())
        return FALSE;
    m_groups.clear();
    DeleteAllItems();

    std::vector<CGroup> rows;
    const bool bCanRead =
        m_pConnection != nullptr && m_pConnection->IsOpen() && IsPlainTableName(m_sTableName);
    if (bCanRead)
    {
        CRecordset ownRecordset;
        CRecordset& rs = m_pRecordset != nullptr ? *m_pRecordset : ownRecordset;
        try
        {
            // A recordset lent by the owner may still be open from earlier use.
            rs.Close();
            // The order matters below: an empty code sorts first and "03" sorts before "0301", so
            // a parent is in the tree before its children look for it.
            rs.Open(CString::Formatted("SELECT nID, sName, sGrade FROM [%s] ORDER BY sGrade, nID",
                                       m_sTableName.GetString()),
                    *m_pConnection, adOpenStatic, adLockOptimistic, adCmdText);
            for (; !rs.IsEOF(); rs.MoveNext())
            {
                CGroup group;
                group.nID = rs.GetLong("nID");
                group.sName = rs.GetString("sName");
                group.sGrade = rs.GetString("sGrade");
                rows.push_back(group);
            }
            rs.Close();
        }
        catch (const CStoreError& error)
        {
            rs.Close();
            ReportStoreErrorAndExit(error);
        }
    }

    CGroup root;
    root.sName = m_sRootCaption;
    size_t nFirst = 0;
    // Only the first row with an empty code becomes the root; its caption stays m_sRootCaption,
    // not the row's sName. A further such row is added as an ordinary item under the root.
    if (!rows.empty() && rows.front().sGrade.IsEmpty())
    {
        root.nID = rows.front().nID;
        nFirst = 1;
    }
    HTREEITEM hRoot = AddGroupItem(root, TVI_ROOT);
    std::map<CString, HTREEITEM> byGrade;
    for (size_t i = nFirst; i < rows.size(); ++i)
    {
        const CGroup& group = rows[i];
        HTREEITEM hParent = hRoot;
        // Walks up until a known ancestor turns up: with no row for "0301", "030102" lands under
        // "03". If none is found, hParent stays the root.
        for (CString sParent = ParentGrade(group.sGrade); !sParent.IsEmpty(); sParent = ParentGrade(sParent))
        {
            auto it = byGrade.find(sParent);
            if (it != byGrade.end())
            {
                hParent = it->second;
                break;
            }
        }
        HTREEITEM hItem = AddGroupItem(group, hParent);
        // For duplicate codes emplace keeps the first item, the one with the lowest nID, and later
        // children hang under that one.
        if (hItem != nullptr && !group.sGrade.IsEmpty())
            byGrade.emplace(group.sGrade, hItem);
    }
    // Expanding waits until all items are in, since only then is it known which of them have
    // children.
    for (const auto& [hItem, group] : m_groups)
    {
        (void)group;
        if (ItemHasChildren(hItem))
            Expand(hItem, TVE_EXPAND);
    }
    return bCanRead ? TRUE : FALSE;
}

long CGradeDbTreeCtrl::GetItemID(HTREEITEM hItem) const
{
    auto it = m_groups.find(hItem);
    return it != m_groups.end() ? it->second.nID : -1;
}

CString CGradeDbTreeCtrl::GetItemName(HTREEITEM hItem) const
{
    auto it = m_groups.find(hItem);
    return it != m_groups.end() ? it->second.sName : CString();
}

CString CGradeDbTreeCtrl::GetItemGrade(HTREEITEM hItem) const
{
    auto it = m_groups.find(hItem);
    return it != m_groups.end() ? it->second.sGrade : CString();
}

HTREEITEM CGradeDbTreeCtrl::FindItemByID(long nID) const
{
    // A linear search over the map. Asking for -1 finds the root item when the table has no root
    // row.
    for (const auto& [hItem, group] : m_groups)
        if (group.nID == nID)
            return hItem;
    return nullptr;
}
