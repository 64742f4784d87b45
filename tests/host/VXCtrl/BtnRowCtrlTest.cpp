/*
 * Drives a CBtnRowCtrl in a real Qt window and checks the buttons it shows, the state it keeps and
 * the presses it reports. The fixture fills one row with five buttons and a separator, some before
 * the window exists and some after, and connects it to an owner that records what it hears. Clicks
 * go to the Qt button found by item ID, and the record is then compared with the expected presses.
 */
#include "host/VXCtrl/BtnRowCtrl.h"
#include "host/VXCtrl/ButtonImages.h"
#include "platform/ui/ImageList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
class CPressOwner : public IBtnRowCtrl
{
public:
    void On_BtnRowCtrl_OnButtonDown(CBtnRowCtrl* pCtrl, int nID) override
    {
        // The row's pointer is kept with the ID, so a test can check who called as well as what
        // was pressed and in which order.
        m_presses.emplace_back(pCtrl, nID);
    }
    std::vector<std::pair<CBtnRowCtrl*, int>> m_presses;
};

// The main window's row: new, change, delete | print, export.
class BtnRowCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.Create(nullptr, CRect(0, 0, 500, 44), 0, WS_POPUP | WS_VISIBLE));
        m_row.SetImageList(m_pImages.get());
        m_row.SetInterface(&m_owner);
        // Added before the window exists, as a dialog's members may be.
        m_row.AddItem("新投资", 1, 0, 0);
        m_row.AddItem("修改", 2, 1, 0x0000ff);
        ASSERT_TRUE(m_row.Create(&m_parent, CRect(0, 0, 500, 44), 28002));
        m_row.AddItem("删除", 3, 2, 0xffffff);
        m_row.AddSeparator();
        m_row.AddItem("打印", 8, 3, 0x0000ff);
        m_row.AddItem("导出", 9, -1, 0x0000ff);
        // isVisible() is true only once the parent is shown as well, so the window is shown and
        // its events handled before a test looks at the buttons.
        m_parent.GetWidget()->show();
        QApplication::processEvents();
    }
    void Click(int nID)
    {
        QAbstractButton* pButton = m_row.GetItemButton(nID);
        // A failed ASSERT here leaves only this helper: the click is skipped and the calling test
        // runs on, marked as failed.
        ASSERT_NE(pButton, nullptr);
        QTest::mouseClick(pButton, Qt::LeftButton);
    }

    // Owns the pictures while the row has only a plain pointer to them. Members are destroyed in
    // reverse order, so declared here the list outlives the row.
    std::unique_ptr<CImageList> m_pImages{VXCreateButtonImageList()};
    CWnd m_parent;
    CBtnRowCtrl m_row;
    CPressOwner m_owner;
};

TEST_F(BtnRowCtrlTest, ButtonsStandLeftToRightInTheOrderAdded)
{
    // The separator takes a place of its own, index 3, and answers with ID -1.
    const std::vector<long> ids = {1, 2, 3, -1, 8, 9};
    ASSERT_EQ(m_row.GetItemCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m_row.GetItemID(i), ids[static_cast<size_t>(i)]);
    EXPECT_TRUE(m_row.IsSeparator(3));
    EXPECT_EQ(m_row.GetItemText(1), "修改");
    EXPECT_EQ(m_row.GetItemValue(3), 0xffffffu);

    // QRect::right() is left + width - 1, so a button that touches its neighbour starts at right +
    // 1 and still passes, while an overlap of one pixel fails. Starting at -1 lets the first
    // button begin at 0.
    int nLastRight = -1;
    for (int nID : {1, 2, 3, 8, 9})
    {
        SCOPED_TRACE(nID);
        QAbstractButton* pButton = m_row.GetItemButton(nID);
        ASSERT_NE(pButton, nullptr);
        EXPECT_TRUE(pButton->isVisible());
        EXPECT_GT(pButton->geometry().left(), nLastRight);
        nLastRight = pButton->geometry().right();
    }
    // The separator sits between delete and print.
    EXPECT_GT(m_row.GetItemButton(8)->geometry().left() - m_row.GetItemButton(3)->geometry().right(), 4);
    EXPECT_EQ(m_row.GetItemButton(2)->text(), QString::fromUtf8("修改"));
    EXPECT_FALSE(m_row.GetItemButton(2)->icon().isNull());
    EXPECT_TRUE(m_row.GetItemButton(9)->icon().isNull()); // picture -1: text only
}

TEST_F(BtnRowCtrlTest, PressesReachTheOwnerAndDisabledButtonsStaySilent)
{
    Click(2);
    Click(9);
    EXPECT_TRUE(m_row.EnableItem(3, 0, 0));
    EXPECT_FALSE(m_row.IsItemEnabled(3));
    EXPECT_FALSE(m_row.GetItemButton(3)->isEnabled());
    // Must leave no trace: the expected list has a single press of 3, the one made after the
    // button is enabled again.
    Click(3);
    EXPECT_TRUE(m_row.EnableItem(3, 1, 0));
    Click(3);
    const std::vector<std::pair<CBtnRowCtrl*, int>> expected = {{&m_row, 2}, {&m_row, 9}, {&m_row, 3}};
    EXPECT_EQ(m_owner.m_presses, expected);
    // An ID that no item has is answered with false.
    EXPECT_FALSE(m_row.EnableItem(77, 0, 0));
}

TEST_F(BtnRowCtrlTest, EnabledStateSurvivesANewWindow)
{
    m_row.EnableItem(8, 0, 0);
    m_row.DestroyWindow();
    // The buttons go with the window, but the items and their enabled state stay in the row. Item
    // 8 is disabled before the window goes and item 9 while there is none; both must come back
    // disabled, and the untouched item 1 enabled.
    EXPECT_EQ(m_row.GetItemButton(8), nullptr);
    m_row.EnableItem(9, 0, 0); // while there is no window
    ASSERT_TRUE(m_row.Create(&m_parent, CRect(0, 0, 500, 44), 28002));
    EXPECT_FALSE(m_row.GetItemButton(8)->isEnabled());
    EXPECT_FALSE(m_row.GetItemButton(9)->isEnabled());
    EXPECT_TRUE(m_row.GetItemButton(1)->isEnabled());
}
} // namespace
