/*
 * Checks a tree control's structure, item data and selection, and above all when its owner hears
 * of a selection change. The fixture creates an owner window with the tree as its child and fills
 * in four items. The owner logs each notification together with the selection at that moment, so
 * the tests can check order as well as number. Tests that count notes clear the log first.
 */
#include "platform/ui/TreeCtrl.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

#include <vector>

namespace
{
// The tree's owner: notes every selection change and what the tree had selected at that moment.
class COwner : public CWnd
{
public:
    // Null until the fixture sets it; a notification before that is noted with no selection.
    CTreeCtrl* m_pTree = nullptr;
    struct Note
    {
        UINT nID;
        UINT nCode;
        HTREEITEM hSelected;
    };
    std::vector<Note> m_notes;

protected:
    BOOL OnNotify(UINT nCtrlID, UINT nCode, long*) override
    {
        // The selection is read during the notification. Reading it afterwards could not show
        // whether the tree had changed before or after telling its owner.
        m_notes.push_back({nCtrlID, nCode, m_pTree ? m_pTree->GetSelectedItem() : nullptr});
        return TRUE;
    }
};

class TreeCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.Create(nullptr, CRect(0, 0, 300, 300), 0));
        // The id 28000 comes back as nID in the owner's notes.
        ASSERT_TRUE(m_tree.Create(&m_owner, CRect(0, 0, 200, 300), 28000,
                                  WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_LINESATROOT));
        m_owner.m_pTree = &m_tree;
        // 全部 ─┬─ 银行 ── 定期
        //       └─ 基金
        m_hRoot = m_tree.InsertItem("全部");
        m_hBank = m_tree.InsertItem("银行", m_hRoot);
        m_hFund = m_tree.InsertItem("基金", m_hRoot);
        m_hFixed = m_tree.InsertItem("定期", m_hBank);
        m_tree.SetItemData(m_hBank, 7);
        // All 32 bits set, to show that the value comes back whole and is not mistaken for an
        // error or for missing data.
        m_tree.SetItemData(m_hFixed, 0xFFFFFFFFu);
    }
    // Declared before m_tree, so the tree object is destroyed first and the owner is still there
    // at that time.
    COwner m_owner;
    CTreeCtrl m_tree;
    HTREEITEM m_hRoot{}, m_hBank{}, m_hFund{}, m_hFixed{};
};
} // namespace

TEST_F(TreeCtrlTest, StructureTextAndData)
{
    EXPECT_EQ(m_tree.GetCount(), 4u);
    EXPECT_EQ(m_tree.GetRootItem(), m_hRoot);
    EXPECT_EQ(m_tree.GetParentItem(m_hRoot), nullptr);
    // TVI_ROOT stands for the invisible parent of the top level, so its first child is the root
    // item.
    EXPECT_EQ(m_tree.GetChildItem(TVI_ROOT), m_hRoot);
    EXPECT_EQ(m_tree.GetChildItem(m_hRoot), m_hBank);
    EXPECT_EQ(m_tree.GetNextSiblingItem(m_hBank), m_hFund);
    EXPECT_EQ(m_tree.GetNextSiblingItem(m_hFund), nullptr);
    EXPECT_EQ(m_tree.GetNextSiblingItem(m_hRoot), nullptr);
    EXPECT_EQ(m_tree.GetPrevSiblingItem(m_hFund), m_hBank);
    EXPECT_EQ(m_tree.GetPrevSiblingItem(m_hBank), nullptr);
    EXPECT_EQ(m_tree.GetNextItem(m_hBank, TVGN_NEXT), m_hFund);
    EXPECT_EQ(m_tree.GetNextItem(m_hFixed, TVGN_PARENT), m_hBank);
    EXPECT_EQ(m_tree.GetParentItem(m_hFixed), m_hBank);
    EXPECT_TRUE(m_tree.ItemHasChildren(m_hBank));
    EXPECT_FALSE(m_tree.ItemHasChildren(m_hFund));
    EXPECT_EQ(m_tree.GetItemText(m_hFund), "基金");
    EXPECT_EQ(m_tree.GetItemData(m_hBank), 7u);
    EXPECT_EQ(m_tree.GetItemData(m_hFixed), 0xFFFFFFFFu);
    EXPECT_EQ(m_tree.GetItemData(m_hFund), 0u) << "data not set reads 0";

    // Insert first and after a given sibling.
    HTREEITEM hFirst = m_tree.InsertItem("股票", m_hRoot, TVI_FIRST);
    // An item handle as the third argument places the new item directly after that sibling. The
    // children are now 股票, 银行, 债券, 基金.
    HTREEITEM hMiddle = m_tree.InsertItem("债券", m_hRoot, m_hBank);
    EXPECT_EQ(m_tree.GetChildItem(m_hRoot), hFirst);
    EXPECT_EQ(m_tree.GetNextSiblingItem(hFirst), m_hBank);
    EXPECT_EQ(m_tree.GetNextSiblingItem(m_hBank), hMiddle);
    EXPECT_EQ(m_tree.GetNextSiblingItem(hMiddle), m_hFund);

    EXPECT_TRUE(m_tree.SetItemText(m_hFund, "基金（改）"));
    EXPECT_EQ(m_tree.GetItemText(m_hFund), "基金（改）");
    EXPECT_TRUE(m_tree.Expand(m_hRoot, TVE_EXPAND));
    EXPECT_TRUE(m_tree.IsExpanded(m_hRoot));
    EXPECT_TRUE(m_tree.Expand(m_hRoot, TVE_COLLAPSE));
    EXPECT_FALSE(m_tree.IsExpanded(m_hRoot));
}

TEST_F(TreeCtrlTest, SelectItemNotifiesOwnerBeforeItReturns)
{
    // Drops whatever filling the tree may have logged, so that the counts below start from zero.
    m_owner.m_notes.clear();
    EXPECT_TRUE(m_tree.SelectItem(m_hFixed));
    ASSERT_EQ(m_owner.m_notes.size(), 1u);
    EXPECT_EQ(m_owner.m_notes[0].nID, 28000u);
    EXPECT_EQ(m_owner.m_notes[0].nCode, static_cast<UINT>(TVN_SELCHANGED));
    EXPECT_EQ(m_owner.m_notes[0].hSelected, m_hFixed) << "the new selection is in place when the owner hears";
    EXPECT_EQ(m_tree.GetSelectedItem(), m_hFixed);
    // Nothing here expanded 银行; selecting its child did.
    EXPECT_TRUE(m_tree.IsExpanded(m_hBank)) << "a selected item is shown";

    // The person clicking another item changes the current item the same way.
    auto* pTree = qobject_cast<QTreeWidget*>(m_tree.GetWidget());
    // The cast relies on an HTREEITEM holding the address of its QTreeWidgetItem. Going through
    // the widget bypasses SelectItem, so the note must come from Qt's own change of current item.
    pTree->setCurrentItem(reinterpret_cast<QTreeWidgetItem*>(m_hFund));
    ASSERT_EQ(m_owner.m_notes.size(), 2u);
    EXPECT_EQ(m_owner.m_notes[1].hSelected, m_hFund);
}

TEST_F(TreeCtrlTest, DeleteAllItemsLeavesNothingSelected)
{
    m_tree.SelectItem(m_hBank);
    m_owner.m_notes.clear();
    EXPECT_TRUE(m_tree.DeleteAllItems());
    // One note for the whole clearing, not one for each deleted item, and by then nothing is
    // selected.
    ASSERT_EQ(m_owner.m_notes.size(), 1u);
    EXPECT_EQ(m_owner.m_notes[0].hSelected, nullptr);
    EXPECT_EQ(m_tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(m_tree.GetCount(), 0u);
    EXPECT_EQ(m_tree.GetRootItem(), nullptr);

    // A refresh that rebuilds and selects tells the owner while it runs.
    HTREEITEM hNew = m_tree.InsertItem("全部");
    m_tree.SelectItem(hNew);
    // Exactly one more note, so inserting the first item into the empty tree did not select it or
    // tell the owner.
    ASSERT_EQ(m_owner.m_notes.size(), 2u);
    EXPECT_EQ(m_owner.m_notes[1].hSelected, hNew);
}

TEST_F(TreeCtrlTest, NoNotificationWhileTheTreeIsDestroyed)
{
    m_tree.SelectItem(m_hFund);
    m_owner.m_notes.clear();
    // An item is selected at this point, so the teardown could raise a selection change; the
    // owner, itself being destroyed, must not hear of it.
    m_owner.DestroyWindow();
    EXPECT_TRUE(m_owner.m_notes.empty());
    EXPECT_FALSE(m_tree.IsWindow());
    // The tree object outlives its window, and calls on it then return null.
    EXPECT_EQ(m_tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(m_tree.InsertItem("x"), nullptr);
}
