// The module in the program as a user runs it: loaded at run time after the context is filled, its
// window created in the workspace, sized with it, refreshed, closed and unloaded; stores switched
// under it; and the picture of a run without a display.

#include "app/invest/InvestFrame.h"
#include "app/invest/InvestProgram.h"
#include "app/invest/ModuleHost.h"
#include "app/invest/WorkspaceWnd.h"
#include "host/Database/InvestTable.h"
#include "host/Setup/AccountSetupDlg_Oper.h"
#include "host/Setup/GroupSetupDlg_Oper.h"
#include "host/Setup/SetupTemplates.h"
#include "host/VXCtrl/ButtonImages.h"
#include "main/InvestDlg_Inv.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/ImageList.h"
#include "tests/app/invest/ProgramFixture.h"
#include "tests/support/PlantedStores.h"
#include "tests/support/ScriptedSeam.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <dlfcn.h>

#include <memory>
#include <set>
#include <sstream>

namespace
{
class HostingTest : public ProgramTest
{
protected:
    HostingTest() { VXGetVariant().m_pImageList = m_pImages.get(); }
    ~HostingTest() override { VXGetVariant().m_pImageList = nullptr; }

    static std::vector<std::string> TreeTexts(CInvestDlg_Inv& dlg)
    {
        std::vector<std::string> texts;
        AddTexts(dlg.m_tree, dlg.m_tree.GetRootItem(), texts);
        return texts;
    }
    static void AddTexts(CTreeCtrl& tree, HTREEITEM hItem, std::vector<std::string>& texts)
    {
        for (; hItem != nullptr; hItem = tree.GetNextSiblingItem(hItem))
        {
            texts.push_back(tree.GetItemText(hItem).str());
            AddTexts(tree, tree.GetChildItem(hItem), texts);
        }
    }
    static std::set<std::string> ListColumn(CInvestDlg_Inv& dlg, int nCol)
    {
        std::set<std::string> texts;
        for (int nRow = dlg.m_list.GetFixRows(); nRow < dlg.m_list.GetRows(); ++nRow)
            if (!dlg.m_list.GetCellValue(nRow, nCol).IsEmpty())
                texts.insert(dlg.m_list.GetCellValue(nRow, nCol).str());
        return texts;
    }
    QAction* MenuAction(CInvestFrame& frame, const char* pszText)
    {
        for (QAction* pMenu : frame.menuBar()->actions())
            for (QAction* pAction : pMenu->menu()->actions())
                if (pAction->text() == QString::fromUtf8(pszText))
                    return pAction;
        return nullptr;
    }
    std::string Settings() const { return CTempDir::ReadAll(SettingsFile()); }
    // The name asked for next is typed in and confirmed.
    void QueueName(const char* pszName)
    {
        m_seam.QueueModal(
            [pszName](CDialog& name)
            {
                dynamic_cast<CNameDlg_Oper&>(name).m_editName.SetWindowText(pszName);
                name.OnOK();
                return name.GetModalResult();
            });
    }

    std::unique_ptr<CImageList> m_pImages{VXCreateButtonImageList()};
    CScriptedSeam m_seam;
    CHostSettings m_settings{SettingsFile().c_str()};
};

TEST_F(HostingTest, WholeStartAndEndFollowTheHostContract)
{
    const std::string store = MakeStore("books.invest", {"股票", "基金"});
    ASSERT_EQ(VXFindDialogTemplate(28000), nullptr);
    CModuleHost module(INVEST_LIBRARY_PATH);
    {
        CInvestFrame frame(m_settings, &module);
        frame.resize(1000, 700);
        frame.show();
        ASSERT_TRUE(frame.Start(store.c_str()));
        ASSERT_TRUE(module.IsLoaded());
        ASSERT_NE(VXFindDialogTemplate(28000), nullptr);

        // The module took its references to the context the program had filled before the load.
        void* hModule = ::dlopen(INVEST_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(hModule, nullptr);
        auto pfnSettings =
            reinterpret_cast<const CString& (*)()>(::dlsym(hModule, "_Z18InvestSettingsFilev"));
        auto pfnConnection = reinterpret_cast<CConnection& (*)()>(::dlsym(hModule, "_Z16InvestConnectionv"));
        auto pfnImages = reinterpret_cast<CImageList* (*)()>(::dlsym(hModule, "_Z15InvestImageListv"));
        ASSERT_TRUE(pfnSettings && pfnConnection && pfnImages);
        EXPECT_EQ(pfnSettings().str(), SettingsFile());
        EXPECT_EQ(&pfnConnection(), &VXGetVariant().m_connection);
        EXPECT_EQ(pfnConnection().GetPath().str(), store);
        EXPECT_EQ(pfnImages(), m_pImages.get());
        ::dlclose(hModule);

        // Created as the workspace's child and filling it.
        CInvestDlg_Inv* pDlg = module.GetWindow();
        ASSERT_NE(pDlg, nullptr);
        ASSERT_TRUE(pDlg->IsWindow());
        EXPECT_EQ(pDlg->GetParent(), &frame.GetWorkspace());
        EXPECT_EQ(TreeTexts(*pDlg), (std::vector<std::string>{"我的投资", "股票", "基金"}));
        QApplication::processEvents();
        CRect workspace, window;
        frame.GetWorkspace().GetClientRect(&workspace);
        pDlg->GetClientRect(&window);
        EXPECT_EQ(window.Size(), workspace.Size());

        // A larger frame: the module's window grows with the workspace and lays its children out anew.
        CRect listBefore;
        pDlg->m_list.GetWindowRect(&listBefore);
        frame.resize(1200, 800);
        QApplication::processEvents();
        frame.GetWorkspace().GetClientRect(&workspace);
        pDlg->GetClientRect(&window);
        EXPECT_EQ(window.Size(), workspace.Size());
        CRect listAfter;
        pDlg->m_list.GetWindowRect(&listAfter);
        EXPECT_EQ(listAfter.Width(), listBefore.Width() + 200);

        // Data changed outside the module shows after 刷新 (F5), not before.
        CInvestRecord record;
        record.sName = "新债券";
        record.nCurrID = 1;
        record.nDate = 20240102;
        record.nMoney = 500000;
        long nNewID = 0;
        CInvestTable table(VXGetVariant().m_connection);
        ASSERT_TRUE(table.Add(record, nNewID)) << table.GetError().GetString();
        EXPECT_EQ(ListColumn(*pDlg, 1).count("新债券"), 0u);
        QAction* pRefresh = MenuAction(frame, "刷新(&R)");
        ASSERT_NE(pRefresh, nullptr);
        pRefresh->trigger();
        EXPECT_EQ(ListColumn(*pDlg, 1).count("新债券"), 1u);

        // 退出: the window goes (writing its remembered values) and the store closes.
        QPointer<QWidget> pWidget = pDlg->GetWidget();
        MenuAction(frame, "退出(&X)")->trigger();
        QApplication::processEvents();
        EXPECT_EQ(module.GetWindow(), nullptr);
        EXPECT_TRUE(pWidget.isNull());
        EXPECT_FALSE(VXGetVariant().m_connection.IsOpen());
    }
    const std::string settings = Settings();
    EXPECT_NE(settings.find("[Module]"), std::string::npos) << settings;
    EXPECT_NE(settings.find("Invest_GCW_Name="), std::string::npos) << settings;
    EXPECT_NE(settings.find("Invest_MoveBar_Group="), std::string::npos) << settings;
    EXPECT_NE(settings.find("LastStore=" + store), std::string::npos) << settings;

    // Last, the library: its registration goes with it.
    module.Unload();
    EXPECT_FALSE(module.IsLoaded());
    EXPECT_EQ(VXFindDialogTemplate(28000), nullptr);
    EXPECT_EQ(::dlopen(INVEST_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(HostingTest, ChangesByAnotherProgramShowWhenTheWindowIsActiveAgain)
{
    const std::string store = MakeStore("books.invest", {"股票"});
    CModuleHost module(INVEST_LIBRARY_PATH);
    CInvestFrame frame(m_settings, &module);
    ASSERT_TRUE(frame.OpenStore(store.c_str()));
    // Nothing changed: nothing to read again.
    EXPECT_FALSE(frame.RefreshIfChangedOutside());

    // Another program adds an investment to the root group.
    {
        CConnection other;
        other.Open(store.c_str(), {});
        CInvestRecord record;
        record.sName = "别处记的";
        record.nCurrID = 1;
        record.nDate = 20240301;
        record.nMoney = 100000;
        long nNewID = 0;
        CInvestTable table(other);
        ASSERT_TRUE(table.Add(record, nNewID)) << table.GetError().GetString();
    }
    EXPECT_EQ(ListColumn(*module.GetWindow(), 1).count("别处记的"), 0u);
    EXPECT_TRUE(frame.RefreshIfChangedOutside());
    EXPECT_EQ(ListColumn(*module.GetWindow(), 1).count("别处记的"), 1u);
    EXPECT_FALSE(frame.RefreshIfChangedOutside());

    // The module's own writes on the program's connection are its own to show.
    CInvestRecord mine;
    mine.sName = "自己记的";
    mine.nCurrID = 1;
    mine.nDate = 20240302;
    mine.nMoney = 100000;
    long nMineID = 0;
    CInvestTable table(VXGetVariant().m_connection);
    ASSERT_TRUE(table.Add(mine, nMineID));
    EXPECT_FALSE(frame.RefreshIfChangedOutside());
    frame.CloseAll();
}

TEST_F(HostingTest, AnotherStoreRebuildsTheWindowOnItsConnection)
{
    const std::string first = MakeStore("first.invest", {"股票", "基金"});
    const std::string second = MakeStore("second.invest", {"房产"});
    CModuleHost module(INVEST_LIBRARY_PATH);
    CInvestFrame frame(m_settings, &module);
    ASSERT_TRUE(frame.OpenStore(first.c_str()));
    ASSERT_NE(module.GetWindow(), nullptr);
    EXPECT_EQ(ListColumn(*module.GetWindow(), 1), (std::set<std::string>{"股票", "基金", "合 计"}));
    QPointer<QWidget> pOld = module.GetWindow()->GetWidget();

    m_seam.QueueFile(CString(second));
    MenuAction(frame, "打开数据文件(&O)…")->trigger();
    CInvestDlg_Inv* pDlg = module.GetWindow();
    ASSERT_NE(pDlg, nullptr);
    EXPECT_TRUE(pOld.isNull());
    EXPECT_EQ(TreeTexts(*pDlg), (std::vector<std::string>{"我的投资", "房产"}));
    EXPECT_EQ(ListColumn(*pDlg, 1), (std::set<std::string>{"房产", "合 计"}));
    EXPECT_EQ(VXGetVariant().m_connection.GetPath().str(), second);
    EXPECT_EQ(frame.windowTitle(), QString::fromUtf8("second.invest - 家庭理财 - 投资"));

    // A store that cannot be opened leaves the window and its store as they were.
    const std::string text = File("notes.txt");
    CTempDir::WriteAll(text, "x");
    EXPECT_FALSE(frame.OpenStore(text.c_str()));
    EXPECT_EQ(module.GetWindow(), pDlg);
    EXPECT_EQ(TreeTexts(*pDlg), (std::vector<std::string>{"我的投资", "房产"}));
    frame.CloseAll();
}

TEST_F(HostingTest, ScreenshotOfTheDemoStoreShowsAnInvestment)
{
    const std::string demo = MakeDemoStore("demo.invest");
    {
        // What the picture run does, looked at through the window.
        CModuleHost module(INVEST_LIBRARY_PATH);
        CInvestFrame frame(m_settings, &module);
        ASSERT_TRUE(frame.OpenStore(demo.c_str()));
        frame.resize(1280, 800);
        frame.show();
        ASSERT_TRUE(module.SelectFirstInvestment());
        CInvestDlg_Inv& dlg = *module.GetWindow();
        EXPECT_GT(TreeTexts(dlg).size(), 5u);
        EXPECT_TRUE(dlg.IsCaseShown());
        EXPECT_NE(dlg.GetShownID(), -1);
        // The investment is in a sub-group, yet no group was shown on the way to it: its pages (on
        // big books the root's yield, through the total row) were never filled only to be hidden.
        EXPECT_EQ(dlg.m_dlgGroup.GetCurrentID(), -1);
        EXPECT_EQ(dlg.m_dlgGroup.GetYieldPage().GetGrid().GetRows(),
                  dlg.m_dlgGroup.GetYieldPage().GetGrid().GetFixRows());
        // The list has its figures: a market value in yuan on the focus row.
        const int nFocus = dlg.m_list.GetFocusRow();
        ASSERT_GE(nFocus, dlg.m_list.GetFixRows());
        bool bFigure = false;
        for (int nCol = 1; nCol < dlg.m_list.GetCols(); ++nCol)
            bFigure = bFigure || dlg.m_list.GetCellValue(nFocus, nCol).Find("¥") == 0;
        EXPECT_TRUE(bFigure);
        // And the page below it is filled: the investment's movements, each with its market value.
        CCaseDetailDlg_Inv& page = dlg.m_dlgCase.GetDetailPage();
        EXPECT_TRUE(dlg.m_dlgCase.IsWindowVisible());
        EXPECT_TRUE(page.IsWindowVisible());
        CKestrelGrid& movements = page.GetGrid();
        EXPECT_GT(movements.GetRows() - movements.GetFixRows(), 10);
        EXPECT_EQ(movements.GetCellValue(movements.GetFixRows(), movements.GetCols() - 1).Find("¥"), 0)
            << movements.GetCellValue(movements.GetFixRows(), movements.GetCols() - 1).GetString();
        frame.CloseAll();
    }

    // The program itself, without anybody and without a display; the picture stays for people to see.
    std::filesystem::create_directories(INVEST_SCREENSHOT_DIR);
    const std::string picture = INVEST_SCREENSHOT_DIR "/invest-demo.png";
    std::filesystem::remove(picture);
    const std::string settings = File("shot.ini");
    std::string args[] = {"invest", "--settings", settings, "--screenshot", picture, demo};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                    args[4].data(), args[5].data(), nullptr};
    std::ostringstream out, err;
    ASSERT_EQ(RunInvest(6, argv, out, err), 0) << err.str();
    EXPECT_NE(out.str().find(picture), std::string::npos);
    QImage image(QString::fromStdString(picture));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1280, 800));
    // Not an empty window: many colours, the selection's among them.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 50u);
    // A picture run leaves the window's remembered place alone.
    EXPECT_EQ(CTempDir::ReadAll(settings).find("WindowWidth"), std::string::npos);
    EXPECT_EQ(VXGetVariant().m_strIniFile.str(), settings);
}
} // namespace

// The host's set-up dialogs from the frame's menus: what they change shows in the module's window.
TEST_F(HostingTest, SetupMenusChangeTheBooksAndTheWindowShowsIt)
{
    const std::string store = MakeStore("books.invest", {"股票"});
    CModuleHost module(INVEST_LIBRARY_PATH);
    CInvestFrame frame(m_settings, &module);
    ASSERT_TRUE(frame.OpenStore(store.c_str()));
    for (const char* pszText : {"投资分组(&G)…", "币种与汇率(&C)…", "账户(&A)…", "导入投资记录(&I)…"})
        ASSERT_NE(MenuAction(frame, pszText), nullptr) << pszText;
    EXPECT_EQ(frame.menuBar()->actions()[3]->text(), QString::fromUtf8("设置(&S)"));

    // A new group: the module's tree is built again and shows it.
    m_seam.QueueModal(
        [this](CDialog& d)
        {
            QueueName("基金");
            d.OnCommand(IDC_GROUP_NEW);
            d.OnOK();
            return d.GetModalResult();
        });
    MenuAction(frame, "投资分组(&G)…")->trigger();
    ASSERT_NE(module.GetWindow(), nullptr);
    EXPECT_EQ(TreeTexts(*module.GetWindow()), (std::vector<std::string>{"我的投资", "股票", "基金"}));

    // An import: the list of the root shows the new investment.
    const std::string csv = File("m.csv");
    CTempDir::WriteAll(csv, "稳健基金,first,2010-01-05,1000.00\n稳健基金,profit,2010-06-30,10.00\n");
    m_seam.QueueFile(CString(csv));
    m_seam.QueueModal(
        [](CDialog& d)
        {
            d.OnOK();
            return d.GetModalResult();
        });
    MenuAction(frame, "导入投资记录(&I)…")->trigger();
    EXPECT_EQ(ListColumn(*module.GetWindow(), 1),
              (std::set<std::string>{"股票", "基金", "稳健基金", "合 计"}));
    ASSERT_FALSE(m_seam.GetMessages().empty());
    EXPECT_EQ(m_seam.GetMessages().back().sText.str(), "已导入 2 笔收支，新建投资 1 项。");

    // Accounts: a rename of the investment's own account renames it in the list.
    m_seam.QueueModal(
        [this](CDialog& d)
        {
            auto& w = dynamic_cast<CAccountSetupDlg_Oper&>(d);
            for (int nRow = 1; nRow < w.m_gridAccounts.GetRows(); ++nRow)
                if (w.m_gridAccounts.GetCellValue(nRow, 1) == "稳健基金")
                    w.m_gridAccounts.SetFocusRow(nRow);
            QueueName("稳健成长基金");
            w.OnCommand(IDC_ACCOUNT_RENAME);
            w.OnOK();
            return w.GetModalResult();
        });
    MenuAction(frame, "账户(&A)…")->trigger();
    EXPECT_EQ(ListColumn(*module.GetWindow(), 1),
              (std::set<std::string>{"股票", "基金", "稳健成长基金", "合 计"}));
    frame.CloseAll();

    // Without a store the dialogs do not open.
    m_seam.ClearRecords();
    CInvestFrame empty(m_settings);
    MenuAction(empty, "币种与汇率(&C)…")->trigger();
    EXPECT_TRUE(m_seam.GetModalRuns().empty());
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_EQ(m_seam.GetMessages()[0].sText.str(), "请先打开数据文件。");
}

// The planted faults of a fault probe for invest --screenshot: a picture named like the store (the
// picture's name forgotten), a device or a folder, and a damaged or too new store. Each is refused
// with its exit code and a message that says what happened; no picture and no backup is made, and
// every file stays as it was. A good picture run opens the store read-only and backs nothing up.
TEST_F(HostingTest, PlantedFaultsOfAPictureRunAreRefusedAndLeaveEveryFileAsItWas)
{
    std::filesystem::create_directories(File("books"));
    const std::string store = MakeDemoStore("books/books.invest");
    const std::string broken = planted::BrokenIndex(store, File("books/broken.invest"));
    const std::string newer = planted::NewerSchema(store, File("books/newer.invest"));
    std::filesystem::create_directory(File("books/folder"));
    const std::string settings = File("shot.ini");
    const std::string picture = File("books/window.png");
    struct Case
    {
        std::string picture;
        std::string store;
        int nCode;
        const char* pszStarts;
        const char* pszSays;
    } cases[] = {
        {store, store, 2, "不能把图片写到“", "这是一个数据文件，不会被覆盖"},
        {"/dev/full", store, 2, "不能把图片写到“", "这不是普通文件"},
        {File("books/folder"), store, 2, "不能把图片写到“", "这是一个文件夹"},
        {picture, broken, 1, "数据文件“", "已损坏"},
        {picture, newer, 1, "数据文件“", "较新版本"},
    };
    const auto before = planted::Folder(File("books"));
    const auto RunShot = [&](const std::string& sPicture, const std::string& sStore, std::string& said)
    {
        std::string args[] = {"invest", "--settings", settings, "--screenshot", sPicture, sStore};
        char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                        args[4].data(), args[5].data(), nullptr};
        std::ostringstream out, err;
        const int nCode = RunInvest(6, argv, out, err);
        said = err.str();
        return nCode;
    };
    for (const Case& c : cases)
    {
        std::string said;
        EXPECT_EQ(RunShot(c.picture, c.store, said), c.nCode) << c.picture << " " << c.store;
        EXPECT_EQ(said.rfind(c.pszStarts, 0), 0u) << said;
        EXPECT_NE(said.find(c.pszSays), std::string::npos) << said;
    }
    EXPECT_EQ(planted::Folder(File("books")), before);
    EXPECT_FALSE(std::filesystem::is_regular_file("/dev/full"));

    std::string said;
    ASSERT_EQ(RunShot(picture, store, said), 0) << said;
    EXPECT_TRUE(std::filesystem::is_regular_file(picture));
    EXPECT_EQ(planted::Folder(File("books")).at("books.invest"), before.at("books.invest"));
    EXPECT_FALSE(std::filesystem::exists(BackupDir()));
}
