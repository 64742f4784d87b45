#pragma once
// CTreeCtrl: a tree view with item data. Selecting an item (by code or by the user) notifies the
// parent window synchronously with TVN_SELCHANGED through OnNotify, also while a refresh selects.
// A right click (or the menu key) selects the item under it, then notifies NM_RCLICK; the point for
// the menu is GetContextMenuPoint.

#include "platform/ui/DialogTemplate.h" // TVS_* styles
#include "platform/ui/Wnd.h"

#include <cstdint>

struct _TREEITEM;
using HTREEITEM = _TREEITEM*;
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE)))
// What GetNextItem looks for (framework values).
enum : UINT
{
    TVGN_ROOT = 0x0000u,
    TVGN_NEXT = 0x0001u,
    TVGN_PREVIOUS = 0x0002u,
    TVGN_PARENT = 0x0003u,
    TVGN_CHILD = 0x0004u,
    TVGN_CARET = 0x0009u,
};
enum : UINT
{
    TVE_COLLAPSE = 1,
    TVE_EXPAND = 2,
    TVE_TOGGLE = 3,
};

class CTreeCtrl : public CWnd
{
public:
    CTreeCtrl();
    ~CTreeCtrl() override;

    HTREEITEM InsertItem(const CString& text, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, const CString& text);
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SelectItem(HTREEITEM hItem); // null clears the selection
    HTREEITEM GetSelectedItem() const;
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    BOOL IsExpanded(HTREEITEM hItem) const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
    BOOL EnsureVisible(HTREEITEM hItem);
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    UINT GetCount() const;
    // Where the last context menu was asked for, in screen pixels.
    CPoint GetContextMenuPoint() const { return m_ptContextMenu; }

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    BOOL AcceptsWidget(const QWidget* pWidget) const override;
    void OnWidgetCreated() override;

private:
    CPoint m_ptContextMenu;
    class QTreeWidget* Tree() const;
};
