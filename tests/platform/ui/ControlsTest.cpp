/*
 * Checks the wrappers for a combo box, check list, date field and check box as a dialog binds
 * them, not as free-standing windows. The fixture registers an in-memory template and creates the
 * dialog from it; data exchange then ties the four members to the template's items. Each test
 * works on one bound member and gets a fresh dialog, so no state passes between tests.
 */
#include "platform/ui/Button.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/Dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>

namespace
{
constexpr UINT kDlg = 99300;

class CEntryDlg : public CDialog
{
public:
    CEntryDlg() : CDialog(kDlg) {}
    CComboBox m_combo;
    CCheckListBox m_groups;
    CDateTimeCtrl m_date;
    CButton m_check;
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The ids must match those in EntryTemplate, since the id is the sole link between a
        // member and its item.
        DDX_Control(pDX, 10, m_combo);
        DDX_Control(pDX, 11, m_groups);
        DDX_Control(pDX, 12, m_date);
        DDX_Control(pDX, 13, m_check);
    }
};

CDlgTemplate EntryTemplate()
{
    CDlgTemplate t;
    t.nID = kDlg;
    t.size = CSize(200, 120);
    const DWORD vis = WS_CHILD | WS_VISIBLE;
    // The combo's rectangle runs from 5 to 80, so 75 units; that includes the opened list, and the
    // combo test expects the field itself to be lower.
    t.items = {{10, "COMBOBOX", "", vis | CBS_DROPDOWNLIST, CRect(5, 5, 100, 80)},
               {11, "LISTBOX", "", vis, CRect(5, 20, 100, 70)},
               {12, "SysDateTimePick32", "", vis, CRect(110, 5, 190, 17)},
               {13, "BUTTON", "含已结束", vis | BS_AUTOCHECKBOX, CRect(110, 20, 190, 30)}};
    return t;
}

class ControlsTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the members
    // without checking the dialog again.
    void SetUp() override { ASSERT_TRUE(m_dlg.Create(kDlg)); }
    // Declared before m_dlg so that the template is registered before the dialog exists and
    // outlives it.
    CResourceModule m_module{"controls", {EntryTemplate()}};
    CEntryDlg m_dlg;
};
} // namespace

TEST_F(ControlsTest, ComboHoldsTextsDataAndSelection)
{
    CComboBox& c = m_dlg.m_combo;
    ASSERT_TRUE(c.IsWindow());
    EXPECT_EQ(c.GetCurSel(), CB_ERR);
    EXPECT_EQ(c.AddString("活期"), 0);
    EXPECT_EQ(c.AddString("定期"), 1);
    EXPECT_EQ(c.SetItemData(1, 0x12345678u), 0);
    // With two entries, index 5 is refused on writing. Reading a bad index gives 0 instead, the
    // same as an entry whose data was never set.
    EXPECT_EQ(c.SetItemData(5, 1), CB_ERR);
    EXPECT_EQ(c.GetCount(), 2);
    EXPECT_EQ(c.GetItemData(1), 0x12345678u);
    EXPECT_EQ(c.GetItemData(0), 0u);
    EXPECT_EQ(c.GetItemData(9), 0u);
    EXPECT_EQ(c.SetCurSel(1), 1);
    EXPECT_EQ(c.GetCurSel(), 1);
    EXPECT_EQ(c.GetWindowText(), "定期");
    EXPECT_EQ(c.FindStringExact(-1, "活期"), 0);
    EXPECT_EQ(c.FindStringExact(-1, "没有"), CB_ERR);
    // Clearing the selection with -1 returns CB_ERR although it succeeds, so the result cannot be
    // taken as a failure here.
    EXPECT_EQ(c.SetCurSel(-1), CB_ERR);
    EXPECT_EQ(c.GetCurSel(), CB_ERR);
    // Text exchange with a drop-down list selects the entry of that text.
    c.SetWindowText("活期");
    EXPECT_EQ(c.GetCurSel(), 0);
    // The drop-down height of the template is not the field's height.
    CRect rc;
    c.GetWindowRect(&rc);
    EXPECT_LT(rc.Height(), m_dlg.DialogUnitsToPixels(CRect(5, 5, 100, 80)).Height());
}

TEST_F(ControlsTest, CheckListKeepsChecksAndData)
{
    CCheckListBox& l = m_dlg.m_groups;
    ASSERT_TRUE(l.IsWindow());
    EXPECT_EQ(l.AddString("银行"), 0);
    EXPECT_EQ(l.AddString("基金"), 1);
    l.SetItemData(0, 3);
    l.SetItemData(1, 9);
    l.SetCheck(1, 1);
    EXPECT_EQ(l.GetCheck(0), 0);
    EXPECT_EQ(l.GetCheck(1), 1);
    // An index past the end reads as unchecked.
    EXPECT_EQ(l.GetCheck(7), 0);
    EXPECT_EQ(l.GetItemData(1), 9u);
    EXPECT_EQ(l.GetText(0), "银行");
    l.ResetContent();
    EXPECT_EQ(l.GetCount(), 0);
}

TEST_F(ControlsTest, DateFieldRoundTripsAndRefusesBadDates)
{
    CDateTimeCtrl& d = m_dlg.m_date;
    ASSERT_TRUE(d.IsWindow());
    EXPECT_TRUE(d.SetTime(COleDateTime(2024, 2, 29, 0, 0, 0)));
    COleDateTime t;
    ASSERT_TRUE(d.GetTime(t));
    EXPECT_EQ(t, COleDateTime(2024, 2, 29, 0, 0, 0));
    COleDateTime bad;
    // An invalid status must be refused without touching the field, which the next read proves by
    // still giving the 29th.
    bad.SetStatus(COleDateTime::invalid);
    EXPECT_FALSE(d.SetTime(bad));
    ASSERT_TRUE(d.GetTime(t));
    EXPECT_EQ(t.GetDay(), 29) << "a refused date leaves the field as it was";
}

TEST_F(ControlsTest, CheckBoxFromTemplateStyle)
{
    CButton& b = m_dlg.m_check;
    // BS_AUTOCHECKBOX in the template is what turns the general BUTTON class into a QCheckBox.
    ASSERT_NE(qobject_cast<QCheckBox*>(b.GetWidget()), nullptr);
    EXPECT_EQ(b.GetWindowText(), "含已结束");
    EXPECT_EQ(b.GetCheck(), BST_UNCHECKED);
    b.SetCheck(BST_CHECKED);
    EXPECT_EQ(b.GetCheck(), BST_CHECKED);
}
