// The frame's commands on the module's window as a person uses them: 文件 → 打印…/导出… on the grid in
// focus, 另存为…, 关闭, 帮助 → 使用说明 with every link of the manual, the smallest window, the
// selection's figures in the status bar, and pictures of the context menu, the file chooser and the
// manual.

#include "app/invest/FrameCommands.h"
#include "app/invest/InvestFrame.h"
#include "app/invest/ModuleHost.h"
#include "host/VXCtrl/ButtonImages.h"
#include "main/InvestDlg_Inv.h"
#include "store/DateNumber.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/QtSeam.h"
#include "tests/app/invest/ProgramFixture.h"
#include "tests/support/ScriptedSeam.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include <fstream>
#include <memory>
#include <sstream>

namespace
{
// The fixture drives a whole CInvestFrame over a module host. File choosers, messages and previews
// go through the scripted seam, which answers from a queue and records what was asked, so no test
// waits for a person.
class FrameCommandsTest : public ProgramTest
{
protected:
    // Member initialisers have already run here, so m_pImages holds the list. The shared variant
    // only borrows the pointer; the fixture keeps ownership.
    FrameCommandsTest() { VXGetVariant().m_pImageList = m_pImages.get(); }
    ~FrameCommandsTest() override
    {
        // The frame goes first, while the image list, settings and module it uses are still alive.
        // Only then is the borrowed pointer cleared, so the shared variant does not carry a
        // dangling one into the next test.
        m_pFrame.reset();
        VXGetVariant().m_pImageList = nullptr;
    }

    CInvestFrame& Start(const std::string& store)
    {
        m_pFrame = std::make_unique<CInvestFrame>(m_settings, &m_module);
        m_pFrame->SetRememberPlace(false);
        m_pFrame->resize(1280, 800);
        m_pFrame->show();
        EXPECT_TRUE(m_pFrame->Start(store.c_str()));
        // Showing and resizing post events; running them now brings layout and visibility up to
        // date before a test reads them.
        QApplication::processEvents();
        return *m_pFrame;
    }
    // Matches the exact label, with its mnemonic ampersand and the "…" character. A miss records a
    // failure and returns null, and callers use the result unchecked, so both texts must follow
    // the menu to the letter.
    QAction* Action(const char* pszMenu, const char* pszText)
    {
        for (QAction* pMenu : m_pFrame->menuBar()->actions())
            if (pMenu->text() == QString::fromUtf8(pszMenu))
                for (QAction* pAction : pMenu->menu()->actions())
                    if (pAction->text() == QString::fromUtf8(pszText))
                        return pAction;
        ADD_FAILURE() << pszMenu << "/" << pszText;
        return nullptr;
    }
    // Valid only while the module has a window, that is after Start and before 关闭; a test of the
    // closed state has to ask GetWindow() itself.
    CInvestDlg_Inv& Dlg() { return *m_module.GetWindow(); }
    // The shown grids other than the investment list: the visible page's.
    QTableView* PageGrid()
    {
        // isVisible() is false for a widget inside a hidden parent, so the grids of pages behind
        // the current tab drop out.
        for (QTableView* pView : m_pFrame->findChildren<QTableView*>())
            if (pView->isVisible() && pView != Dlg().m_list.GetTableView())
                return pView;
        return nullptr;
    }
    static std::string FileName(const CString& path)
    {
        return std::filesystem::path(path.str()).filename().string();
    }

    // Declaration order matters: members die in reverse, so the frame, which is given the settings
    // and the module, goes before both, and the images outlast them all.
    std::unique_ptr<CImageList> m_pImages{VXCreateButtonImageList()};
    CScriptedSeam m_seam;
    CHostSettings m_settings{SettingsFile().c_str()};
    CModuleHost m_module{INVEST_LIBRARY_PATH};
    std::unique_ptr<CInvestFrame> m_pFrame;
};

TEST_F(FrameCommandsTest, PrintAndExportActOnTheGridInFocusAsItsButtons)
{
    Start(MakeDemoStore("demo.invest"));
    ASSERT_TRUE(m_module.SelectFirstInvestment());
    EXPECT_EQ(Action("文件(&F)", "打印(&P)…")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(Action("文件(&F)", "导出(&E)…")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));

    // The list had the focus last (the click): its export.
    const std::string list = File("list.xlsx");
    // The answer must be queued first, because trigger() runs the command before it returns.
    m_seam.QueueFile(CString(list));
    Action("文件(&F)", "导出(&E)…")->trigger();
    ASSERT_EQ(m_seam.GetFileRequests().size(), 1u);
    const std::string sListFile = FileName(m_seam.GetFileRequests()[0].sSuggested);
    // Without a start position rfind gives the last occurrence, so 0 means that 投资 opens the name
    // and does not come again later in it.
    EXPECT_EQ(sListFile.rfind("投资"), 0u) << sListFile;
    EXPECT_NE(sListFile.find("列表.xlsx"), std::string::npos) << sListFile;
    EXPECT_TRUE(std::filesystem::exists(list));
    ASSERT_FALSE(m_seam.GetStatuses().empty());
    EXPECT_EQ(m_seam.GetStatuses().back().str(), "已导出到 " + list);

    // Then the page below it: its print, titled with the investment's name.
    QTableView* pPage = PageGrid();
    ASSERT_NE(pPage, nullptr);
    // The focus decides which grid the menu acts on, so it moves to the page before the same menu
    // is used again.
    pPage->setFocus();
    QApplication::processEvents();
    m_seam.ClearRecords();
    Action("文件(&F)", "打印(&P)…")->trigger();
    ASSERT_EQ(m_seam.GetPreviews().size(), 1u);
    const std::string sTitle = m_seam.GetPreviews()[0].sTitle.str();
    EXPECT_NE(sTitle.find(Dlg().m_list.GetCellValue(Dlg().m_list.GetFocusRow(), 1).str()), std::string::npos)
        << sTitle;
    // The list's own file name carries 列表, so its absence shows that the title came from the page.
    EXPECT_EQ(sTitle.find("列表"), std::string::npos) << sTitle;
}

TEST_F(FrameCommandsTest, SaveAsCopiesTheStoreAndOpensTheCopyAndCloseGoesBackToTheStart)
{
    const std::string store = MakeDemoStore("demo.invest");
    Start(store);
    const long long nMovements = Count(VXGetVariant().m_connection, "SELECT COUNT(*) FROM InOut");

    // The open store itself is not a name for its copy.
    m_seam.QueueFile(CString(store));
    // Called directly rather than through the menu, because trigger() would not hand back the
    // refusal's return value.
    EXPECT_FALSE(m_pFrame->SaveStoreAs());
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_EQ(m_pFrame->GetStorePath().str(), store);

    const std::string copy = File("copy.invest");
    m_seam.QueueFile(CString(copy));
    Action("文件(&F)", "另存为(&A)…")->trigger();
    EXPECT_EQ(m_pFrame->GetStorePath().str(), copy);
    // The shared connection now serves the copy, so an equal count shows that the movements were
    // copied and that the copy is the store in use.
    EXPECT_EQ(Count(VXGetVariant().m_connection, "SELECT COUNT(*) FROM InOut"), nMovements);
    EXPECT_NE(m_pFrame->windowTitle().indexOf(QStringLiteral("copy.invest")), -1);
    ASSERT_NE(m_module.GetWindow(), nullptr);

    // 关闭: the start dialog asks again; leaving it ends the program's window.
    m_seam.ClearRecords();
    Action("文件(&F)", "关闭(&C)")->trigger();
    ASSERT_EQ(m_seam.GetModalRuns().size(), 1u);
    EXPECT_TRUE(m_pFrame->GetStorePath().IsEmpty());
    EXPECT_EQ(m_module.GetWindow(), nullptr);
    EXPECT_FALSE(VXGetVariant().m_connection.IsOpen());
    EXPECT_FALSE(m_pFrame->isVisible());
}

TEST_F(FrameCommandsTest, StatusBarShowsTheSelectionsMarketValueAndThisYearsYield)
{
    Start(MakeDemoStore("demo.invest"));
    ASSERT_TRUE(m_module.SelectFirstInvestment());
    QApplication::processEvents();
    const std::string sValue = Dlg().m_list.GetCellValue(Dlg().m_list.GetFocusRow(), 2).str();
    const std::string sText = m_pFrame->GetSelectionStatus()->text().toStdString();
    // With start position 0 rfind tests the beginning only: the text must open with the list's own
    // formatted value and four spaces.
    EXPECT_EQ(sText.rfind("市值 " + sValue + "    ", 0), 0u) << sText;
    // The year comes from today's date, as a fixed one would stop matching when the year turns.
    const std::string sYear = std::to_string(DateNumberYear(TodayDateNumber()));
    EXPECT_NE(sText.find(sYear + " 年年化收益率 "), std::string::npos) << sText;
    // The demo runs to last month: the running year has a yield (in per cent), not a blank.
    EXPECT_NE(sText.find('%'), std::string::npos) << sText;

    // The total row stands for the whole group; a click shows the group with its yield page in view,
    // whose figure of the year the status bar takes over, the same as it computes with another page
    // in view.
    const int nTotal = Dlg().m_list.GetRows() - 1;
    // The grid's row numbers are one ahead of the table model's here: with GetRows() at 8, nTotal
    // is 7 and the cell lies in model row 6. The column number is the same in both.
    const QRect cell =
        Dlg().m_list.GetTableView()->visualRect(Dlg().m_list.GetTableView()->model()->index(nTotal - 1, 1));
    // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // table view around it.
    QTest::mouseClick(Dlg().m_list.GetTableView()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QApplication::processEvents();
    ASSERT_FALSE(Dlg().IsCaseShown());
    CGroupYearYieldDlg_Inv& page = Dlg().m_dlgGroup.GetYieldPage();
    ASSERT_TRUE(page.IsWindowVisible());
    // Stays empty when no row carries this year, and the search for '%' below then stops the test.
    std::string sPageYield;
    for (int nRow = page.GetGrid().GetFixRows(); nRow < page.GetGrid().GetRows(); ++nRow)
        if (page.GetGrid().GetCellValue(nRow, CGroupYearYieldDlg_Inv::kColYear).str() == sYear)
            sPageYield = page.GetGrid().GetCellValue(nRow, CGroupYearYieldDlg_Inv::kColYield).str();
    ASSERT_NE(sPageYield.find('%'), std::string::npos);
    const std::string sTotal =
        "市值 " + Dlg().m_list.GetCellValue(nTotal, 2).str() + "    " + sYear + " 年年化收益率 " + sPageYield;
    EXPECT_EQ(m_pFrame->GetSelectionStatus()->text().toStdString(), sTotal);
    Dlg().m_dlgGroup.GetTabCtrl().GetTabBar()->setCurrentIndex(CInvestGroupDlg_Inv::kTabSummary);
    QApplication::processEvents();
    ASSERT_FALSE(page.IsWindowVisible());
    // Asks for the text directly instead of reading the label, so it is worked out while the yield
    // page is hidden.
    EXPECT_EQ(VXSelectionStatusText(Dlg()).str(), sTotal);
}

TEST_F(FrameCommandsTest, TheSmallestWindowKeepsTreeListAndPagesUsable)
{
    Start(MakeStore("books.invest", {"股票"}));
    // Deliberately below the minimum: Qt holds a resize to the minimum size, so asking for a width
    // of 300 must still give at least 800.
    m_pFrame->resize(300, 200);
    QApplication::processEvents();
    EXPECT_GE(m_pFrame->width(), m_pFrame->minimumWidth());
    EXPECT_GE(m_pFrame->minimumWidth(), 800);
    EXPECT_GE(m_pFrame->minimumHeight(), 540);
    auto* pTree = qobject_cast<QTreeWidget*>(Dlg().m_tree.GetWidget());
    ASSERT_NE(pTree, nullptr);
    EXPECT_TRUE(pTree->isVisible());
    EXPECT_GE(pTree->width(), 120);
    EXPECT_GE(Dlg().m_list.GetTableView()->height(), 60);
    ASSERT_NE(PageGrid(), nullptr);
    EXPECT_GE(PageGrid()->height(), 60);
}

// F1 opens the manual in the program; every link in it leads somewhere in it.
TEST_F(FrameCommandsTest, TheManualOpensOnF1AndEveryLinkResolves)
{
    // A frame of its own, with no module and no store, so the manual has to open without either.
    CInvestFrame frame(m_settings);
    frame.show();
    QAction* pManual = nullptr;
    for (QAction* pMenu : frame.menuBar()->actions())
        for (QAction* pAction : pMenu->menu()->actions())
            if (pAction->shortcut() == QKeySequence(Qt::Key_F1))
                pManual = pAction;
    ASSERT_NE(pManual, nullptr);
    EXPECT_EQ(pManual->text(), QStringLiteral("使用说明(&M)"));
    pManual->trigger();
    QApplication::processEvents();
    auto* pBrowser = frame.findChild<QTextBrowser*>(QStringLiteral("manualBrowser"));
    ASSERT_NE(pBrowser, nullptr);
    EXPECT_TRUE(pBrowser->isVisible());
    // The rendered text has its HTML entities resolved, so "> 9,900.00%" is compared as a reader
    // sees it.
    const QString text = pBrowser->toPlainText();
    for (const char* psz :
         {"年化收益率", "[预计]", "其它盈亏(如汇率转换)", "-----", "无法计算", "> 9,900.00%", "导入投资记录",
          "备份", "invest-yield", "invest-store", "设置 → 账户"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(psz))) << psz;

    const std::filesystem::path manual = VXManualFile();
    ASSERT_FALSE(manual.empty());
    std::ifstream in(manual);
    std::stringstream html;
    html << in.rdbuf();
    // Links are read from the raw HTML because the rendered text drops their targets. The pattern
    // sees double-quoted href values only.
    const QString source = QString::fromStdString(html.str());
    int nLinks = 0;
    const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    for (auto it = href.globalMatch(source); it.hasNext();)
    {
        const QString target = it.next().captured(1);
        ++nLinks;
        // A target such as "#x" needs an element with id="x" in the same page. Anything else is
        // taken as a file path relative to the manual's folder, so a web address would fail here.
        if (target.startsWith(QLatin1Char('#')))
            EXPECT_TRUE(source.contains(QStringLiteral("id=\"%1\"").arg(target.mid(1))))
                << target.toStdString();
        else
            EXPECT_TRUE(std::filesystem::exists(manual.parent_path() / target.toStdString()))
                << target.toStdString();
        // Following it in the browser stays in the manual.
        pBrowser->setSource(
            QUrl::fromLocalFile(QString::fromStdString(manual.string())).resolved(QUrl(target)));
        // The target was resolved against the manual's own URL, so a bare "#x" reloads the manual
        // at that anchor and the text must not be empty.
        EXPECT_FALSE(pBrowser->toPlainText().isEmpty()) << target.toStdString();
    }
    // Keeps the loop from passing on nothing, as it would if the pattern no longer matched the way
    // links are written.
    EXPECT_GE(nLinks, 10);
    // Creates the folder with any missing parents and succeeds if it is already there; saving a
    // picture does not create folders.
    QDir(QStringLiteral(INVEST_SCREENSHOT_DIR)).mkpath(QStringLiteral("."));
    // The loop left the browser at the last link, so the manual is loaded afresh for the picture.
    pBrowser->setSource(QUrl::fromLocalFile(QString::fromStdString(manual.string())));
    pBrowser->window()->resize(760, 640);
    QApplication::processEvents();
    EXPECT_TRUE(pBrowser->window()->grab().save(QStringLiteral(INVEST_SCREENSHOT_DIR "/manual.png")));
}

// Pictures to look at: the list's context menu as Qt shows it, and Qt's own file chooser in Chinese.
TEST_F(FrameCommandsTest, PicturesOfTheContextMenuAndTheFileChooser)
{
    Start(MakeDemoStore("demo.invest"));
    ASSERT_TRUE(m_module.SelectFirstInvestment());
    CBtnRowCtrl& row = Dlg().m_btnRow;
    std::vector<CMenuItem> items;
    // Position and ID are different numbers: text and separators are asked for by position, the
    // enabled state by ID. A separator becomes a default CMenuItem.
    for (int i = 0; i < row.GetItemCount(); ++i)
        items.push_back(row.IsSeparator(i)
                            ? CMenuItem{}
                            : CMenuItem{static_cast<int>(row.GetItemID(i)), row.GetItemText(i),
                                        row.IsItemEnabled(static_cast<int>(row.GetItemID(i)))});
    // The menu has no parent to delete it, so the unique_ptr owns it.
    std::unique_ptr<QMenu> pMenu(VXCreatePopupMenu(items, nullptr));
    // The menu is never popped up, so it has to be sized to its entries before it is grabbed.
    pMenu->adjustSize();
    QDir(QStringLiteral(INVEST_SCREENSHOT_DIR)).mkpath(QStringLiteral("."));
    EXPECT_TRUE(pMenu->grab().save(QStringLiteral(INVEST_SCREENSHOT_DIR "/context-menu-list.png")));

    // Lives on the stack although the frame is its parent: it is destroyed at the end of the test,
    // before the fixture deletes the frame, and so is not deleted twice.
    QFileDialog chooser(m_pFrame.get(), QStringLiteral("打开数据文件"), QString::fromStdString(m_dir.Path()),
                        QStringLiteral("投资数据文件 (*.invest)"));
    // Set before show(): a platform chooser is not drawn by Qt, and grab() could not picture it.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.resize(720, 460);
    chooser.show();
    QApplication::processEvents();
    EXPECT_TRUE(chooser.grab().save(QStringLiteral(INVEST_SCREENSHOT_DIR "/file-chooser.png")));
    chooser.hide();
}
} // namespace
