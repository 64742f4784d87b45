#pragma once
// CGradeDbTreeCtrl: the groups of a table shown as a tree by their grade codes. A group's direct
// sub-groups are the groups whose grade code is its own followed by two characters; siblings stand
// in grade-code order. Everything hangs under one root item with the root caption.
//
// The root item stands for the table's root group, the row with the empty grade code: GetItemID
// answers that row's nID for it, or -1 when the table has no such row. A row whose parent code has no
// row of its own (an orphan such as "0301" without "03") hangs under its nearest existing ancestor, or
// under the root, so that no group is lost from view.
//
// Before CreateTree the owner sets the root caption, the connection, the recordset the tree reads with
// (its own one; without it the tree reads with one of its own making) and the table name.

#include "platform/String.h"
#include "platform/ui/TreeCtrl.h"

#include <unordered_map>

class CConnection;
class CRecordset;

class CGradeDbTreeCtrl : public CTreeCtrl
{
public:
    // bReserved is kept for the host's callers and changes nothing.
    CGradeDbTreeCtrl(const CString& sTableName, bool bReserved);
    ~CGradeDbTreeCtrl() override;

    void SetRootCaption(const CString& sCaption) { m_sRootCaption = sCaption; }
    const CString& GetRootCaption() const { return m_sRootCaption; }
    void SetConnection(CConnection* pConnection) { m_pConnection = pConnection; }
    void SetRecordset(CRecordset* pRecordset) { m_pRecordset = pRecordset; }
    // A plain table name (letters, digits, underscores); anything else is refused by CreateTree.
    void SetTableName(const CString& sTableName) { m_sTableName = sTableName; }
    const CString& GetTableName() const { return m_sTableName; }

    // Empties the tree and fills it from the table, every level expanded; nothing is selected. FALSE
    // (with only the root item shown) when there is no window, no open connection or no usable table
    // name. A store error while reading is reported the store's way: a stop message, then the end of
    // the process with exit code 1.
    BOOL CreateTree();

    // The group's nID, -1 for the root without a root row and for items the tree did not make.
    long GetItemID(HTREEITEM hItem) const;
    // The group's name; the root caption for the root item; empty for items the tree did not make.
    CString GetItemName(HTREEITEM hItem) const;
    CString GetItemGrade(HTREEITEM hItem) const;
    // The item of the group with that nID, or null.
    HTREEITEM FindItemByID(long nID) const;

protected:
    void OnDestroy() override;

private:
    struct CGroup
    {
        long nID = -1;
        CString sName;
        CString sGrade;
    };
    HTREEITEM AddGroupItem(const CGroup& group, HTREEITEM hParent);

    CString m_sTableName;
    bool m_bReserved;
    CString m_sRootCaption;
    CConnection* m_pConnection = nullptr;
    CRecordset* m_pRecordset = nullptr;
    std::unordered_map<HTREEITEM, CGroup> m_groups;
};
