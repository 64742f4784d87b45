// The main window's layout with its real controls in the leaves and its case container below the
// list, showing an investment of the demo store, drawn offscreen: the picture must show
// every part, not an empty window. The picture is kept for a person to look at.

#include "app/common/StoreTool.h"
#include "host/PubModule/VXVariant.h"
#include "host/VXCtrl/ButtonImages.h"
#include "platform/ui/ImageList.h"
#include "frame/SplitWndLayout.h"
#include "frame/StackWndLayout.h"
#include "main/InvestDlg_Inv.h"
#include "platform/data/Recordset.h"

#include "tests/support/ScreenshotColours.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>
#include <set>

namespace
{

QRect ToQRect(const CRect& rc)
{
    return QRect(rc.left, rc.top, rc.Width(), rc.Height());
}

TEST(LayoutScreenshot, MainLayoutWithRealControlsIsDrawn)
{
    // The window writes its values when it goes: into a file of the test's own.
    ASSERT_TRUE(QDir().mkpath(INVEST_SCREENSHOT_DIR));
    const QString settings = QStringLiteral(INVEST_SCREENSHOT_DIR "/layout-settings.ini");
    QFile::remove(settings);
    VXGetVariant().m_strIniFile = settings.toStdString();

    // The demo store, as the host opens it.
    const QString store = QStringLiteral(INVEST_SCREENSHOT_DIR "/layout-demo.invest");
    QFile::remove(store);
    {
        CConnection make;
        CStoreTool::CreateEmpty(store.toStdString(), make);
        CStoreTool::FillDemo(make);
    }
    VXGetVariant().m_connection.Open(store.toStdString(), {});
    long nInvest = -1;
    {
        CRecordset rs;
        rs.Open("SELECT nID FROM Invest ORDER BY nID LIMIT 1", VXGetVariant().m_connection, CDbParams{});
        nInvest = rs.GetLong("nID");
    }

    // The host's button pictures, as the context hands them to every button row.
    const std::unique_ptr<CImageList> pImages(VXCreateButtonImageList());
    VXGetVariant().m_pImageList = pImages.get();

    CWnd top;
    ASSERT_TRUE(top.Create(nullptr, CRect(0, 0, 1000, 640), 0));
    top.ShowWindow(SW_SHOW);
    CInvestDlg_Inv dlg;
    ASSERT_TRUE(dlg.Create(&top));
    dlg.SelectInvest(nInvest);
    dlg.ShowWindow(SW_SHOW);
    dlg.MoveWindow(0, 0, 1000, 640);
    dlg.m_layout.GetStack()->OnBarMove(1000, 250, 256);

    const QImage image = top.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(1000, 640));
    const QString path = QStringLiteral(INVEST_SCREENSHOT_DIR "/layout.png");
    ASSERT_TRUE(image.save(path)) << path.toStdString();

    // Not blank: many colours, and a good part of the picture differs from the window background.
    EXPECT_GE(DistinctColours(image, image.rect()), 16);
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    long nOther = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            nOther += image.pixel(x, y) != background;
    EXPECT_GT(nOther, image.width() * image.height() / 20);

    // Every part is drawn where its leaf put it: tree, button row, list, tabs, page button row, page
    // grid and both bars show more than a flat colour.
    struct Part
    {
        const char* pszName;
        CWnd* pWnd;
    };
    const Part parts[] = {
        {"tree", &dlg.m_tree},
        {"button row", &dlg.m_btnRow},
        {"list", &dlg.m_list},
        {"tabs", &dlg.m_dlgCase.GetTabCtrl()},
        {"page button row", &dlg.m_dlgCase.GetDetailPage().GetButtonRow()},
        {"page grid", &dlg.m_dlgCase.GetDetailPage().GetGrid()},
    };
    for (const Part& part : parts)
    {
        SCOPED_TRACE(part.pszName);
        ASSERT_TRUE(part.pWnd->IsWindowVisible());
        const QWidget* pWidget = part.pWnd->GetWidget();
        const QRect area(pWidget->mapTo(top.GetWidget(), QPoint(0, 0)), pWidget->size());
        ASSERT_TRUE(image.rect().contains(area));
        EXPECT_GE(DistinctColours(image, area), 3);
    }
    EXPECT_NE(dlg.m_btnRow.GetImageList(), nullptr);
    // The page shows the investment's movements.
    EXPECT_GT(dlg.m_dlgCase.GetDetailPage().GetGrid().GetRows(), 10);
    VXGetVariant().m_pImageList = nullptr;

    CRect rcTreeBar;
    dlg.m_layout.GetRoot()->GetBar().GetWindowRect(&rcTreeBar);
    EXPECT_EQ(rcTreeBar, CRect(160, 0, 166, 640));
    EXPECT_TRUE(image.rect().contains(ToQRect(rcTreeBar)));
    dlg.DestroyWindow();
    VXGetVariant().m_connection.Close();
}

} // namespace
