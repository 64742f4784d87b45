// The views drawn offscreen on the demo store, kept as pictures for a person to look at. The checks
// make sure that a picture shows the filled controls, not an empty window.

#include "views/CaseDetailDlg_Inv.h"
#include "views/InvestCaseDlg_Inv.h"
#include "views/InvestGroupDlg_Inv.h"

#include "app/common/StoreTool.h"
#include "host/Database/InvGroupTable.h"
#include "platform/data/Recordset.h"
#include "tests/views/ViewsTestWindow.h"

#include "tests/support/ScreenshotColours.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTabBar>
#include <QWidget>

#include <memory>
#include <set>

namespace
{

// Renders pages and containers filled from a demo store and saves each view as a PNG. SetUp builds
// a fresh store, opens it through the module's context and puts a main window inside a top window
// of fixed size. Each test then creates its view under the main window, gives it a subject and
// calls Shoot, which grabs the whole top window and counts colours in it and in the named
// controls. A view must therefore be shown, sized and filled before Shoot is called.
class ViewsScreenshotTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 520;

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(INVEST_SCREENSHOT_DIR));
        // Files of the test's own: ctest runs the tests of this program side by side.
        const std::string sName = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_sStore = INVEST_SCREENSHOT_DIR "/views-" + sName + ".invest";
        const CString sSettings = INVEST_SCREENSHOT_DIR "/views-" + sName + ".ini";
        // Clears what an earlier run left behind, so the store is built from nothing. The result
        // is ignored because there may be no file to remove.
        QFile::remove(QString::fromStdString(m_sStore.str()));
        QFile::remove(QString::fromStdString(sSettings.str()));
        {
            // This connection lives only in the inner block and is gone before the context opens
            // the same file.
            CConnection make;
            CStoreTool::CreateEmpty(m_sStore, make);
            CStoreTool::FillDemo(make);
        }
        m_pContext = std::make_unique<CViewsTestContext>(m_sStore, sSettings);
        ASSERT_TRUE(m_top.Create(nullptr, CRect(0, 0, kWidth, kHeight), 0));
        m_top.ShowWindow(SW_SHOW);
        ASSERT_TRUE(m_main.Create(IDD_INVEST_MAIN, &m_top));
        m_main.ShowWindow(SW_SHOW);
        m_main.MoveWindow(0, 0, kWidth, kHeight);
        // The summary pages open on a month with movements.
        m_main.SetSummarySelectYearMonth(2025, 6);
    }
    void TearDown() override
    {
        // The windows are members and would otherwise outlast the context, which is released here.
        // Destroying them first, child before parent, keeps the connection and pictures available
        // until they are gone.
        m_main.DestroyWindow();
        m_top.DestroyWindow();
        m_pContext.reset();
    }

    // The investment of that name in the demo store.
    long InvestID(const char* pszName)
    {
        // The name belongs to the account, so the query goes from the investment through its
        // opening InOut record to that account. The result is -1 if nothing matches, which callers
        // check before use.
        CRecordset rs;
        rs.Open(
            "SELECT Invest.nID FROM (Invest LEFT JOIN InOut ON Invest.nInID=InOut.nID) LEFT JOIN Account ON "
            "InOut.nAccountID=Account.nID WHERE Account.sName=?1",
            VXGetVariant().m_connection, {CDbVariant(pszName)});
        return rs.IsEOF() ? -1 : rs.GetLong("nID");
    }

    // Saves the picture of the top window and checks that it and every named part show something.
    void Shoot(const char* pszFile, const std::vector<std::pair<const char*, CWnd*>>& parts)
    {
        // Converting to RGB32 drops the alpha channel, so the colours are counted in one known
        // pixel format.
        const QImage image = m_top.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Fails if the display scale is not 1: at a factor of 2 the picture would be 1800x1040,
        // and the widget coordinates used below would no longer match its pixels.
        ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
        const QString path = QStringLiteral(INVEST_SCREENSHOT_DIR "/") + pszFile;
        ASSERT_TRUE(image.save(path)) << path.toStdString();
        // A blank window has a single background colour. The limit is lower for a single control,
        // which may show little more than text, lines and background.
        EXPECT_GE(DistinctColours(image, image.rect()), 16);
        for (const auto& part : parts)
        {
            SCOPED_TRACE(part.first);
            ASSERT_TRUE(part.second->IsWindowVisible());
            const QWidget* pWidget = part.second->GetWidget();
            // Maps the control's corner into the top window, so the rectangle can be used directly
            // as an area of the picture.
            const QRect area(pWidget->mapTo(m_top.GetWidget(), QPoint(0, 0)), pWidget->size());
            ASSERT_TRUE(image.rect().contains(area));
            EXPECT_GE(DistinctColours(image, area), 3);
        }
    }

    CString m_sStore;
    std::unique_ptr<CViewsTestContext> m_pContext;
    // Declared before m_main, its child, so that the child is destroyed first.
    CWnd m_top;
    CViewsTestMainWnd m_main;
};

TEST_F(ViewsScreenshotTest, CaseDetailPageOnTheDemoStore)
{
    const long nInvest = InvestID("沪深300指数基金");
    ASSERT_GE(nInvest, 0);
    CViewsTestContainer<CCaseDetailDlg_Inv> container;
    // Must be set before Create, because OnInitDialog creates the page from this template.
    container.m_nPageTemplate = IDD_CASE_DETAIL;
    ASSERT_TRUE(container.Create(IDD_INVEST_CASE, &m_main));
    container.ShowWindow(SW_SHOW);
    container.MoveWindow(0, 0, kWidth, kHeight);
    container.Show(nInvest);
    CCaseDetailDlg_Inv& page = container.m_page;
    ASSERT_GT(page.GetGrid().GetRows(), 20);
    // The newest movement comes first, so the opening investment is in the last row.
    EXPECT_EQ(page.GetGrid().GetCellValue(page.GetGrid().GetRows() - 1, CCaseDetailDlg_Inv::kColType).str(),
              "首次投资");
    Shoot("case-detail.png", {{"button row", &page.GetButtonRow()}, {"grid", &page.GetGrid()}});
}

// Each tab of the case container in turn, as a person clicks through them.
TEST_F(ViewsScreenshotTest, CaseContainerOnTheDemoStore)
{
    const long nInvest = InvestID("腾讯控股");
    ASSERT_GE(nInvest, 0);
    CInvestCaseDlg_Inv container;
    ASSERT_TRUE(container.Create(IDD_INVEST_CASE, &m_main));
    container.ShowWindow(SW_SHOW);
    container.MoveWindow(0, 0, kWidth, kHeight);
    container.SetInvest(nInvest);
    Shoot("case-container-detail.png",
          {{"tabs", &container.GetTabCtrl()}, {"grid", &container.GetDetailPage().GetGrid()}});
    // The subject is not set again: choosing the tab makes the page load the investment that the
    // container already holds.
    container.GetTabCtrl().GetTabBar()->setCurrentIndex(CInvestCaseDlg_Inv::kTabYield);
    ASSERT_GT(container.GetYieldPage().GetGrid().GetRows(), 5);
    Shoot("case-container-yield.png",
          {{"tabs", &container.GetTabCtrl()}, {"grid", &container.GetYieldPage().GetGrid()}});
    container.GetTabCtrl().GetTabBar()->setCurrentIndex(CInvestCaseDlg_Inv::kTabSummary);
    Shoot("case-container-summary.png",
          {{"tabs", &container.GetTabCtrl()}, {"page", &container.GetSummaryPage()}});
}

TEST_F(ViewsScreenshotTest, GroupContainerOnTheDemoStore)
{
    CInvestGroupDlg_Inv container;
    ASSERT_TRUE(container.Create(IDD_INVEST_GROUP, &m_main));
    container.ShowWindow(SW_SHOW);
    container.MoveWindow(0, 0, kWidth, kHeight);
    container.SetGroup(CInvGroupTable(VXGetVariant().m_connection).GetRootID());
    // Yield is the group's first tab, so SetGroup fills it without a tab choice. More than five
    // rows means the header and at least five years.
    ASSERT_GT(container.GetYieldPage().GetGrid().GetRows(), 5);
    Shoot("group-container-yield.png",
          {{"tabs", &container.GetTabCtrl()}, {"grid", &container.GetYieldPage().GetGrid()}});
    container.GetTabCtrl().GetTabBar()->setCurrentIndex(CInvestGroupDlg_Inv::kTabSummary);
    Shoot("group-container-summary.png",
          {{"tabs", &container.GetTabCtrl()}, {"page", &container.GetSummaryPage()}});
}

} // namespace
