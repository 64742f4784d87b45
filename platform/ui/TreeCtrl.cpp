/*
 * Carries the framework's tree calls over to a one-column QTreeWidget. An HTREEITEM is the address
 * of the QTreeWidgetItem itself, so no lookup table is kept and a handle is good only while its
 * item exists. Without a widget, the item calls return null, 0, FALSE or an empty text.
 * OnWidgetCreated ties Qt's signals to the owner: a change of the current item sends
 * TVN_SELCHANGED, a context menu request sends NM_RCLICK. An item's data value is stored in the
 * item under Qt::UserRole.
 */
#include "platform/ui/TreeCtrl.h"

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiText.h"
#include "platform/ui/WndPrivate.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace
{
// Only for null or a real item: TVI_ROOT, TVI_FIRST and TVI_LAST are markers, not addresses, so
// callers rule them out with IsSpecial first.
QTreeWidgetItem* ToItem(HTREEITEM hItem)
{
    return reinterpret_cast<QTreeWidgetItem*>(hItem);
}
HTREEITEM ToHandle(QTreeWidgetItem* pItem)
{
    return reinterpret_cast<HTREEITEM>(pItem);
}
bool IsSpecial(HTREEITEM hItem)
{
    return hItem == TVI_ROOT || hItem == TVI_FIRST || hItem == TVI_LAST;
}
// Counts the item itself plus everything below it. An item with two children, one of which has a
// child of its own, gives 1 + 2 + 1 = 4.
int CountItems(const QTreeWidgetItem* pItem)
{
    int nCount = 1;
    for (int i = 0; i < pItem->childCount(); ++i)
        nCount += CountItems(pItem->child(i));
    return nCount;
}
} // namespace

QTreeWidget* VXCreateTreeWidget(QWidget* pParent, DWORD dwStyle)
{
    auto* pTree = new QTreeWidget(pParent);
    pTree->setColumnCount(1);
    pTree->setHeaderHidden(true);
    pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    pTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    pTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt then measures one row and uses its height for the others, which is quicker but requires
    // all rows to be equally high.
    pTree->setUniformRowHeights(true);
    // Expand boxes at the top level only with lines (or buttons) at the root; Qt draws the branch
    // lines with the expand boxes, so the two styles come together.
    pTree->setRootIsDecorated((dwStyle & TVS_LINESATROOT) != 0);
    pTree->setItemsExpandable(true);
    pTree->setFrameShape((dwStyle & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    // Without WS_TABSTOP the Tab key skips the tree, but a click still gives it the keyboard.
    pTree->setFocusPolicy((dwStyle & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    return pTree;
}

CTreeCtrl::CTreeCtrl() = default;

CTreeCtrl::~CTreeCtrl()
{
    // Our own window goes now, while this class still exists: no notification leaves a half
    // destroyed tree.
    DestroyWindow();
}

QWidget* CTreeCtrl::CreateWidget(QWidget* pParentWidget)
{
    return VXCreateTreeWidget(pParentWidget, m_dwStyle);
}

// Tree() makes the same cast, so a widget of another kind would leave it null and the item calls
// without effect.
BOOL CTreeCtrl::AcceptsWidget(const QWidget* pWidget) const
{
    return qobject_cast<const QTreeWidget*>(pWidget) != nullptr;
}

void CTreeCtrl::OnWidgetCreated()
{
    QTreeWidget* pTree = Tree();
    if (pTree == nullptr)
        return;
    // Both code and the user change the current item; the owner hears of it before the call returns.
    QObject::connect(pTree, &QTreeWidget::currentItemChanged, pTree,
                     [this](QTreeWidgetItem*, QTreeWidgetItem*) { SendNotifyToParent(TVN_SELCHANGED); });
    // With this policy Qt emits customContextMenuRequested instead of handling the menu itself.
    pTree->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(pTree, &QWidget::customContextMenuRequested, pTree,
                     [this, pTree](const QPoint& pt)
                     {
                         // A request on a row makes that row current first, so the owner gets any
                         // TVN_SELCHANGED before NM_RCLICK and its menu applies to the row under
                         // the mouse. Off the rows, the menu point moves to the lower left corner
                         // of the current row; with no current row it stays where it was.
                         QPoint ptMenu = pt;
                         if (QTreeWidgetItem* pItem = pTree->itemAt(pt))
                             pTree->setCurrentItem(pItem);
                         else if (QTreeWidgetItem* pCurrent = pTree->currentItem())
                             ptMenu = pTree->visualItemRect(pCurrent).bottomLeft();
                         // Both the requested point and the item rectangle are in viewport
                         // coordinates, so the viewport, not the tree, does the mapping.
                         const QPoint ptGlobal = pTree->viewport()->mapToGlobal(ptMenu);
                         // Stored before the notification, so that a handler finds this request's
                         // point and not the previous one.
                         m_ptContextMenu = CPoint(ptGlobal.x(), ptGlobal.y());
                         SendNotifyToParent(NM_RCLICK);
                     });
}

QTreeWidget* CTreeCtrl::Tree() const
{
    return qobject_cast<QTreeWidget*>(GetWidget());
}

// A null or special parent means the top level. The new item goes last unless hInsertAfter is
// TVI_FIRST or a sibling under the same parent.
HTREEITEM CTreeCtrl::InsertItem(const CString& text, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    QTreeWidget* pTree = Tree();
    if (pTree == nullptr)
        return nullptr;
    QTreeWidgetItem* pParent = (hParent == nullptr || IsSpecial(hParent)) ? nullptr : ToItem(hParent);
    auto* pItem = new QTreeWidgetItem(QStringList(VXToQString(text)));
    pItem->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(0));
    const int nCount = pParent ? pParent->childCount() : pTree->topLevelItemCount();
    int nIndex = nCount;
    if (hInsertAfter == TVI_FIRST)
        nIndex = 0;
    else if (hInsertAfter != nullptr && !IsSpecial(hInsertAfter))
    {
        // With three siblings, inserting after the first gives index 0 + 1 = 1. A handle that is
        // not among these siblings gives -1, and the index stays 3, the end.
        QTreeWidgetItem* pAfter = ToItem(hInsertAfter);
        const int nAfter = pParent ? pParent->indexOfChild(pAfter) : pTree->indexOfTopLevelItem(pAfter);
        if (nAfter >= 0)
            nIndex = nAfter + 1;
    }
    if (pParent)
        pParent->insertChild(nIndex, pItem);
    else
        pTree->insertTopLevelItem(nIndex, pItem);
    return ToHandle(pItem);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem)
{
    if (hItem == TVI_ROOT)
        return DeleteAllItems();
    if (Tree() == nullptr || hItem == nullptr || IsSpecial(hItem))
        return FALSE;
    // Qt's destructor takes the item out of the tree and deletes its children too, so every handle
    // into that branch is dead afterwards.
    delete ToItem(hItem);
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    QTreeWidget* pTree = Tree();
    if (pTree == nullptr)
        return FALSE;
    // The owner hears that nothing is selected before the items go, as the framework tells it.
    SelectItem(nullptr);
    // All handles given out earlier are dead from here on.
    pTree->clear();
    return TRUE;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    if (Tree() == nullptr || hItem == nullptr || IsSpecial(hItem))
        return FALSE;
    // Stored as a 64-bit number, wide enough for a pointer; nothing here frees what it may point
    // to.
    ToItem(hItem)->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(dwData));
    return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    // A 0 can mean a bad handle as well as an item whose data is 0.
    if (Tree() == nullptr || hItem == nullptr || IsSpecial(hItem))
        return 0;
    return static_cast<DWORD_PTR>(ToItem(hItem)->data(0, Qt::UserRole).toULongLong());
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, const CString& text)
{
    if (Tree() == nullptr || hItem == nullptr || IsSpecial(hItem))
        return FALSE;
    ToItem(hItem)->setText(0, VXToQString(text));
    return TRUE;
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    if (Tree() == nullptr || hItem == nullptr || IsSpecial(hItem))
        return CString();
    return VXFromQString(ToItem(hItem)->text(0));
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem)
{
    QTreeWidget* pTree = Tree();
    if (pTree == nullptr || IsSpecial(hItem))
        return FALSE;
    QTreeWidgetItem* pItem = ToItem(hItem);
    if (pItem == nullptr)
    {
        // A null handle means "select nothing". If an item was current, the owner gets
        // TVN_SELCHANGED and GetSelectedItem then returns null.
        pTree->clearSelection();
        pTree->setCurrentItem(nullptr);
        return TRUE;
    }
    // A selected item is never hidden inside a collapsed parent.
    for (QTreeWidgetItem* p = pItem->parent(); p != nullptr; p = p->parent())
        p->setExpanded(true);
    // TVN_SELCHANGED goes out inside this call, but not when the item is already the current one.
    pTree->setCurrentItem(pItem);
    pTree->scrollToItem(pItem);
    return TRUE;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    QTreeWidget* pTree = Tree();
    return pTree ? ToHandle(pTree->currentItem()) : nullptr;
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
    if (Tree() == nullptr || hItem == nullptr || IsSpecial(hItem))
        return FALSE;
    QTreeWidgetItem* pItem = ToItem(hItem);
    switch (nCode)
    {
    case TVE_COLLAPSE:
        pItem->setExpanded(false);
        break;
    case TVE_EXPAND:
        pItem->setExpanded(true);
        break;
    case TVE_TOGGLE:
        pItem->setExpanded(!pItem->isExpanded());
        break;
    // Any other code, including these combined with further flags, changes nothing.
    default:
        return FALSE;
    }
    return TRUE;
}

BOOL CTreeCtrl::IsExpanded(HTREEITEM hItem) const
{
    if (Tree() == nullptr || hItem == nullptr || IsSpecial(hItem))
        return FALSE;
    return ToItem(hItem)->isExpanded() ? TRUE : FALSE;
}

HTREEITEM CTreeCtrl::GetRootItem() const
{
    QTreeWidget* pTree = Tree();
    return pTree ? ToHandle(pTree->topLevelItem(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const
{
    if (Tree() == nullptr || hItem == nullptr || IsSpecial(hItem))
        return nullptr;
    // A top-level item has no parent item, so a climb through the parents ends with null, not with
    // TVI_ROOT.
    return ToHandle(ToItem(hItem)->parent());
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const
{
    if (Tree() == nullptr)
        return nullptr;
    // Null and TVI_ROOT both stand for the invisible root, whose first child is the first
    // top-level item.
    if (hItem == nullptr || hItem == TVI_ROOT)
        return GetRootItem();
    if (IsSpecial(hItem))
        return nullptr;
    return ToHandle(ToItem(hItem)->child(0));
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const
{
    QTreeWidget* pTree = Tree();
    if (pTree == nullptr || hItem == nullptr || IsSpecial(hItem))
        return nullptr;
    // Top-level items have no parent item, so their position comes from the tree. Qt returns null
    // for an index out of range: after the last of three, index 2 + 1 = 3 gives null and ends a
    // walk.
    QTreeWidgetItem* pItem = ToItem(hItem);
    if (QTreeWidgetItem* pParent = pItem->parent())
        return ToHandle(pParent->child(pParent->indexOfChild(pItem) + 1));
    return ToHandle(pTree->topLevelItem(pTree->indexOfTopLevelItem(pItem) + 1));
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const
{
    QTreeWidget* pTree = Tree();
    if (pTree == nullptr || hItem == nullptr || IsSpecial(hItem))
        return nullptr;
    // Before the first sibling the index is 0 - 1 = -1, for which Qt also returns null.
    QTreeWidgetItem* pItem = ToItem(hItem);
    if (QTreeWidgetItem* pParent = pItem->parent())
        return ToHandle(pParent->child(pParent->indexOfChild(pItem) - 1));
    return ToHandle(pTree->topLevelItem(pTree->indexOfTopLevelItem(pItem) - 1));
}

// The item is ignored for TVGN_ROOT and TVGN_CARET, which concern the whole tree.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
    switch (nCode)
    {
    case TVGN_ROOT:
        return GetRootItem();
    case TVGN_NEXT:
        return GetNextSiblingItem(hItem);
    case TVGN_PREVIOUS:
        return GetPrevSiblingItem(hItem);
    case TVGN_PARENT:
        return GetParentItem(hItem);
    case TVGN_CHILD:
        return GetChildItem(hItem);
    case TVGN_CARET:
        return GetSelectedItem();
    default:
        return nullptr;
    }
}

// Opens the parents as SelectItem does but leaves the current item alone, so the owner gets no
// TVN_SELCHANGED.
BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem)
{
    QTreeWidget* pTree = Tree();
    if (pTree == nullptr || hItem == nullptr || IsSpecial(hItem))
        return FALSE;
    QTreeWidgetItem* pItem = ToItem(hItem);
    for (QTreeWidgetItem* p = pItem->parent(); p != nullptr; p = p->parent())
        p->setExpanded(true);
    pTree->scrollToItem(pItem);
    return TRUE;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    if (Tree() == nullptr || hItem == nullptr || IsSpecial(hItem))
        return FALSE;
    return ToItem(hItem)->childCount() > 0 ? TRUE : FALSE;
}

// Counts items at all levels, also inside collapsed parents, by walking the whole tree on each
// call.
UINT CTreeCtrl::GetCount() const
{
    QTreeWidget* pTree = Tree();
    if (pTree == nullptr)
        return 0;
    int nCount = 0;
    for (int i = 0; i < pTree->topLevelItemCount(); ++i)
        nCount += CountItems(pTree->topLevelItem(i));
    return static_cast<UINT>(nCount);
}
