// The whole main window on the demo store, drawn offscreen at the desktop program's size with the
// first investment of its fullest group selected, and again with that group's total row selected. The picture
// is kept for a person to look at.

#include "app/common/StoreTool.h"
#include "host/Database/MovementImport.h"
#include "host/PubModule/VXVariant.h"
#include "host/VXCtrl/ButtonImages.h"
#include "main/InvestDlg_Inv.h"
#include "yield/YearYieldPageDlg_Inv.h"
#include "platform/ui/ImageList.h"
#include "tests/host/Print/OutputTestUtil.h"

#include "tests/support/ScreenshotColours.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTableView>
#include <QWidget>

#include <fstream>
#include <memory>
#include <set>
#include <vector>

namespace
{

TEST(MainWndScreenshot, WholeWindowOnTheDemoStore)
{
    const outtest::CTempFolder dir("mainwnd-shot");
    ASSERT_TRUE(QDir().mkpath(INVEST_SCREENSHOT_DIR));
    VXGetVariant().m_strIniFile = (dir / "invest.ini").string();
    CConnection& conn = VXGetVariant().m_connection;
    CStoreTool::CreateEmpty((dir / "demo.db").string().c_str(), conn);
    CStoreTool::FillDemo(conn);
    const std::unique_ptr<CImageList> pImages(VXCreateButtonImageList());
    VXGetVariant().m_pImageList = pImages.get();

    {
        CWnd top;
        ASSERT_TRUE(top.Create(nullptr, CRect(0, 0, 1280, 800), 0));
        top.ShowWindow(SW_SHOW);
        CInvestDlg_Inv dlg;
        ASSERT_TRUE(dlg.Create(&top));
        dlg.ShowWindow(SW_SHOW);
        dlg.MoveWindow(0, 0, 1280, 800);

        // The group of the tree with the most investments of its own, and its first investment row, as
        // a person would pick them.
        HTREEITEM hBest = nullptr;
        int nBestCount = -1;
        std::vector<HTREEITEM> pending = {dlg.m_tree.GetRootItem()};
        while (!pending.empty())
        {
            const HTREEITEM hItem = pending.back();
            pending.pop_back();
            for (HTREEITEM hChild = dlg.m_tree.GetChildItem(hItem); hChild;
                 hChild = dlg.m_tree.GetNextSiblingItem(hChild))
                pending.push_back(hChild);
            dlg.m_tree.SelectItem(hItem);
            int nCount = 0;
            for (int nRow = 1; nRow < dlg.m_list.GetRows(); ++nRow)
                if (const InvestRowInfo* pInfo = dlg.GetRowInfo(nRow); pInfo && !pInfo->bIsGroup)
                    ++nCount;
            if (nCount > nBestCount)
            {
                nBestCount = nCount;
                hBest = hItem;
            }
        }
        ASSERT_GT(nBestCount, 1);
        dlg.m_tree.SelectItem(hBest);
        int nInvestRow = -1;
        for (int nRow = 1; nRow < dlg.m_list.GetRows() && nInvestRow < 0; ++nRow)
            if (const InvestRowInfo* pInfo = dlg.GetRowInfo(nRow); pInfo && !pInfo->bIsGroup)
                nInvestRow = nRow;
        ASSERT_GT(nInvestRow, 0);
        dlg.m_list.SetFocusRow(nInvestRow);
        dlg.UpdateDetail();
        ASSERT_TRUE(dlg.m_dlgCase.IsWindowVisible());
        ASSERT_EQ(dlg.m_dlgCase.GetCurrentID(), dlg.GetRowInfo(nInvestRow)->nID);

        const QImage image = top.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString path = QStringLiteral(INVEST_SCREENSHOT_DIR "/main-window-demo.png");
        ASSERT_TRUE(image.save(path)) << path.toStdString();

        // Tree, button row and list are drawn where the layout put them, with real content.
        struct Part
        {
            const char* pszName;
            CWnd* pWnd;
            int nMinColours;
        };
        const Part parts[] = {
            {"tree", &dlg.m_tree, 3}, {"button row", &dlg.m_btnRow, 8}, {"list", &dlg.m_list, 8}};
        for (const Part& part : parts)
        {
            SCOPED_TRACE(part.pszName);
            ASSERT_TRUE(part.pWnd->IsWindowVisible());
            const QWidget* pWidget = part.pWnd->GetWidget();
            const QRect area(pWidget->mapTo(top.GetWidget(), QPoint(0, 0)), pWidget->size());
            ASSERT_TRUE(image.rect().contains(area));
            EXPECT_GE(DistinctColours(image, area), part.nMinColours);
        }
        // Every row of the root group's list fits in the list's part of the window.
        QTableView* pView = dlg.m_list.GetTableView();
        const QRect lastRow = pView->visualRect(pView->model()->index(dlg.m_list.GetRows() - 2, 0));
        EXPECT_TRUE(pView->viewport()->rect().contains(lastRow));
        // The figures are in: the total row carries a figure other than zero, the page its movements.
        EXPECT_NE(dlg.m_list.GetCellValue(dlg.m_list.GetRows() - 1, 2).str(), "0.00");
        EXPECT_GT(dlg.m_dlgCase.GetDetailPage().GetGrid().GetRows(), 5);

        // The total row: the group container with the group's yields, a second picture.
        dlg.m_list.SetFocusRow(dlg.m_list.GetRows() - 1);
        dlg.UpdateDetail();
        ASSERT_TRUE(dlg.m_dlgGroup.IsWindowVisible());
        ASSERT_FALSE(dlg.m_dlgCase.IsWindowVisible());
        const QImage group = top.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(group.save(QStringLiteral(INVEST_SCREENSHOT_DIR "/main-window-demo-group.png")));
        const QWidget* pYield = dlg.m_dlgGroup.GetYieldPage().GetGrid().GetWidget();
        EXPECT_GE(DistinctColours(group, QRect(pYield->mapTo(top.GetWidget(), QPoint(0, 0)), pYield->size())),
                  8);
        EXPECT_GT(dlg.m_dlgGroup.GetYieldPage().GetGrid().GetRows(), 2);
    }
    VXGetVariant().m_pImageList = nullptr;
    conn.Close();
}

// A household's larger holdings: seven-figure amounts in a currency with a three-letter sign, a
// withdrawal among them, and a seven-figure projected end value. Every figure of the list, the detail page
// and both yield pages shows whole at the columns' default widths, none cut short with "…".
TEST(MainWndScreenshot, SevenFigureForeignAmountsShowWholeAtTheDefaultWidths)
{
    const outtest::CTempFolder dir("mainwnd-wide");
    VXGetVariant().m_strIniFile = (dir / "invest.ini").string();
    CConnection& conn = VXGetVariant().m_connection;
    CStoreTool::CreateEmpty((dir / "wide.db").string().c_str(), conn);
    CStoreTool::FillDemo(conn);
    const std::string sCsv = (dir / "wide.csv").string();
    std::ofstream(sCsv) << "investment,kind,date,amount,currency\n"
                           "港股大户,first,2020-01-02,1500000.00,HK$\n"
                           "港股大户,profit,2021-06-30,123456.78,HK$\n"
                           "港股大户,loss,2022-06-30,234567.89,HK$\n"
                           "港股大户,decrease,2023-03-01,1000000.00,HK$\n"
                           "港股大户,increase,2024-06-30,900000.00,HK$\n";
    {
        std::vector<CYieldMovement> movements;
        CString sError;
        ASSERT_TRUE(CMovementImport::ReadFile(sCsv, movements, sError)) << sError.str();
        CImportSummary summary;
        CMovementImport import(conn);
        ASSERT_TRUE(import.Import(sCsv, movements, summary)) << import.GetError().str();
    }
    const std::unique_ptr<CImageList> pImages(VXCreateButtonImageList());
    VXGetVariant().m_pImageList = pImages.get();
    {
        CWnd top;
        ASSERT_TRUE(top.Create(nullptr, CRect(0, 0, 1280, 800), 0));
        top.ShowWindow(SW_SHOW);
        CInvestDlg_Inv dlg;
        ASSERT_TRUE(dlg.Create(&top));
        dlg.ShowWindow(SW_SHOW);
        dlg.MoveWindow(0, 0, 1280, 800);
        dlg.m_tree.SelectItem(dlg.m_tree.GetRootItem());

        auto expectWhole = [](CKestrelGrid& grid, std::initializer_list<int> cols, const char* pszWhere)
        {
            int nFigures = 0;
            for (int nRow = 1; nRow < grid.GetRows(); ++nRow)
                for (int nCol : cols)
                    if (!grid.GetCellValue(nRow, nCol).IsEmpty())
                    {
                        ++nFigures;
                        EXPECT_FALSE(grid.IsCellTextCut(nRow, nCol))
                            << pszWhere << " row " << nRow << " column " << nCol << ": "
                            << grid.GetCellValue(nRow, nCol).str() << " in " << grid.GetColWidth(nCol);
                    }
            EXPECT_GT(nFigures, 2) << pszWhere;
        };
        int nRow = 1;
        while (nRow < dlg.m_list.GetRows() && dlg.m_list.GetCellValue(nRow, 1).str() != "港股大户")
            ++nRow;
        ASSERT_LT(nRow, dlg.m_list.GetRows());
        EXPECT_EQ(dlg.m_list.GetCellValue(nRow, 4).str(), "HK$ 1,500,000.00");
        expectWhole(dlg.m_list, {2, 4}, "list");

        dlg.m_list.SetFocusRow(nRow);
        dlg.UpdateDetail();
        ASSERT_TRUE(dlg.m_dlgCase.IsWindowVisible());
        expectWhole(dlg.m_dlgCase.GetDetailPage().GetGrid(), {3, 5}, "detail");
        CYearYieldPageDlg_Inv& caseYield = dlg.m_dlgCase.GetYieldPage();
        caseYield.UpdateShow();
        EXPECT_NE(caseYield.GetGrid().GetCellValue(caseYield.GetGrid().GetRows() - 1, 3).Find("[预计]"), -1);
        expectWhole(caseYield.GetGrid(), {2, 3}, "case yield");

        dlg.m_list.SetFocusRow(dlg.m_list.GetRows() - 1);
        dlg.UpdateDetail();
        ASSERT_TRUE(dlg.m_dlgGroup.IsWindowVisible());
        expectWhole(dlg.m_dlgGroup.GetYieldPage().GetGrid(), {2, 3}, "group yield");
    }
    VXGetVariant().m_pImageList = nullptr;
    conn.Close();
}

} // namespace
