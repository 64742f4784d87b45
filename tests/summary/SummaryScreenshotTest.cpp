// Both summary pages filled from the demo store and drawn offscreen, the case page on a month of a
// dollar investment, the group page on a year of the whole portfolio in which the rates moved. The
// picture is kept under the build folder for a person to look at.

#include "app/common/StoreTool.h"
#include "host/Database/InvGroupTable.h"
#include "host/PubModule/VXVariant.h"
#include "host/VXCtrl/ButtonImages.h"
#include "platform/data/Recordset.h"
#include "platform/ui/ImageList.h"
#include "tests/summary/SummaryTestWindow.h"

#include "tests/support/ScreenshotColours.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>
#include <set>

namespace
{

TEST(SummaryScreenshot, BothPagesFilledFromTheDemoStore)
{
    // The folder is made first because both the demo store and the picture go into it. A store
    // left by an earlier run is then removed so that the demo data goes into a new one; on a first
    // run there is nothing to remove, so that result is ignored.
    ASSERT_TRUE(QDir().mkpath(INVEST_SCREENSHOT_DIR));
    const QString store = QStringLiteral(INVEST_SCREENSHOT_DIR "/summary-demo.invest");
    QFile::remove(store);
    COleDateTime::SetCurrentTimeOverride(COleDateTime(2025, 6, 15, 9, 0, 0));
    CConnection& conn = VXGetVariant().m_connection;
    CStoreTool::CreateEmpty(store.toStdString(), conn);
    CStoreTool::FillDemo(conn);
    const std::unique_ptr<CImageList> pImages(VXCreateButtonImageList());
    // The variant only borrows the list; pImages owns it, so the pointer is set back to null
    // before pImages goes out of scope.
    VXGetVariant().m_pImageList = pImages.get();

    long nApple = -1;
    {
        CRecordset rs;
        // The investment's name is that of its account, reached through the InOut row that nInID
        // points to.
        rs.Open(
            "SELECT i.nID FROM Invest i JOIN InOut o ON i.nInID=o.nID JOIN Account a ON a.nID=o.nAccountID "
            "WHERE a.sName='苹果公司'",
            conn, CDbParams{});
        ASSERT_FALSE(rs.IsEOF());
        nApple = rs.GetLong("nID");
    }
    const long nRoot = CInvGroupTable(conn).GetRootID();

    constexpr int cx = 760, cy = 360;
    CWnd top;
    ASSERT_TRUE(top.Create(nullptr, CRect(0, 0, cx, 2 * cy), 0));
    top.ShowWindow(SW_SHOW);
    CSummaryTestMainWnd mainWnd;
    ASSERT_TRUE(mainWnd.Create(IDD_INVEST_MAIN, &top));
    mainWnd.MoveWindow(0, 0, cx, 2 * cy);
    mainWnd.ShowWindow(SW_SHOW);
    CSummaryTestContainer caseBox, groupBox;
    ASSERT_TRUE(caseBox.Create(&mainWnd, CRect(0, 0, cx, cy), 1));
    ASSERT_TRUE(groupBox.Create(&mainWnd, CRect(0, cy, cx, 2 * cy), 2));
    CCaseSummaryDlg_Inv casePage;
    ASSERT_TRUE(casePage.Create(IDD_CASE_SUMMARY, &caseBox));
    casePage.MoveWindow(0, 0, cx, cy);
    casePage.ShowWindow(SW_SHOW);
    CGroupSummaryDlg_Inv groupPage;
    ASSERT_TRUE(groupPage.Create(IDD_GROUP_SUMMARY, &groupBox));
    groupPage.MoveWindow(0, 0, cx, cy);
    groupPage.ShowWindow(SW_SHOW);

    // Both pages read the one period kept by mainWnd, and only when refreshed. The case page is
    // therefore filled at November 2024 before the period is overwritten with 2025, month 0 for
    // the whole year.
    caseBox.m_nID = nApple;
    mainWnd.SetSummarySelectYearMonth(2024, 11);
    casePage.UpdateShow(0);
    groupBox.m_nID = nRoot;
    mainWnd.SetSummarySelectYearMonth(2025, 0);
    groupPage.UpdateShow(0);

    CKestrelGrid& caseGrid = SummaryGrid(casePage);
    CKestrelGrid& groupGrid = SummaryGrid(groupPage);
    // The header counts as a row, so 9 means eight rows of figures, and row 11 below is the last
    // of the group grid's 12.
    ASSERT_EQ(caseGrid.GetRows(), 9);
    EXPECT_EQ(SummaryTree(casePage).GetItemText(SummaryTree(casePage).GetRootItem()), "苹果公司");
    EXPECT_NE(caseGrid.GetCellValue(2, 2).Find("$"), -1) << caseGrid.GetCellValue(2, 2).GetString();
    // The rates of all three foreign currencies moved in 2025: the year has gains no movement explains.
    ASSERT_EQ(groupGrid.GetRows(), 12);
    EXPECT_EQ(groupGrid.GetCellValue(11, 1), "其它盈亏(如汇率转换)");
    EXPECT_EQ(SummaryTree(groupPage).GetItemText(SummaryTree(groupPage).GetRootItem()), "我的投资");

    const QImage image = top.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(image.save(QStringLiteral(INVEST_SCREENSHOT_DIR "/summary-pages.png")));
    for (CWnd* pWnd : {static_cast<CWnd*>(&SummaryTree(casePage)), static_cast<CWnd*>(&caseGrid),
                       static_cast<CWnd*>(&SummaryTree(groupPage)), static_cast<CWnd*>(&groupGrid)})
    {
        const QWidget* pWidget = pWnd->GetWidget();
        // The picture is of the whole top window, so each control's origin is mapped into it; the
        // group page's controls lie at y 360 or below. The bounds are checked before any pixel is
        // read.
        const QRect area(pWidget->mapTo(top.GetWidget(), QPoint(0, 0)), pWidget->size());
        ASSERT_TRUE(image.rect().contains(area));
        EXPECT_GE(DistinctColours(image, area), 4);
    }

    VXGetVariant().m_pImageList = nullptr;
    casePage.DestroyWindow();
    groupPage.DestroyWindow();
    conn.Close();
    // A date with null status replaces the fixed one, so that later tests in this process do not
    // inherit June 2025.
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    COleDateTime::SetCurrentTimeOverride(none);
}

} // namespace
