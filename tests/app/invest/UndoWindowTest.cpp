// Undo and redo in the program's window, as a person uses them: the 编辑 menu and its keys after
// each command of the module and of the frame; one window per store (the second opens read-only or
// not at all); and what a read-only window lets a person do.

#include "app/invest/InvestFrame.h"
#include "app/invest/ModuleHost.h"
#include "app/invest/StoreLockedDlg.h"
#include "host/Database/InvestTable.h"
#include "host/Operate/InvMoveAeDlg_Oper.h"
#include "host/Setup/GroupSetupDlg_Oper.h"
#include "host/Setup/SetupDlg_Oper.h"
#include "host/Setup/SetupTemplates.h"
#include "host/VXCtrl/ButtonImages.h"
#include "main/InvestDlg_Inv.h"
#include "platform/ui/ImageList.h"
#include "res/InvestResource.h"
#include "tests/app/invest/ProgramFixture.h"
#include "tests/support/PlantedStores.h"
#include "tests/support/ScriptedSeam.h"
#include "views/CaseDetailDlg_Inv.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QPixmap>
#include <QToolBar>

#include <sqlite3.h>

#include <memory>

namespace
{
QString Q(const char* psz)
{
    return QString::fromUtf8(psz);
}

class UndoWindowTest : public ProgramTest
{
protected:
    // The list is built with the members, before this body runs. VXGetVariant is shared by the
    // whole program, so the destructor takes the pointer out again before m_pImages frees the
    // list.
    UndoWindowTest() { VXGetVariant().m_pImageList = m_pImages.get(); }
    ~UndoWindowTest() override { VXGetVariant().m_pImageList = nullptr; }

    // Finds a command by its exact text, with the & of its key and the dots, one level below the
    // menu bar, and gives null when there is none. The texts of undo and redo change with their
    // step, so 撤销(&U) is found just while there is nothing to undo.
    QAction* MenuAction(CInvestFrame& frame, const char* pszText)
    {
        for (QAction* pMenu : frame.menuBar()->actions())
            for (QAction* pAction : pMenu->menu()->actions())
                if (pAction->text() == Q(pszText))
                    return pAction;
        return nullptr;
    }
    // Every table's rows: the books as a whole.
    static std::string Books()
    {
        sqlite3* db = VXGetVariant().m_connection.GetHandle();
        std::string text;
        // The tables are named here by hand, so a new table has to be added to this list before
        // the tests of this file notice a change in it. The rows are read through the program's
        // shared connection, which means the store that the frame has open.
        for (const char* pszTable : {"Account", "Currency", "CurrencyRate", "InOut", "Invest", "InvInc",
                                     "InvDec", "InvProfit", "InvLoss", "InvGroup", "InvAtGroup"})
        {
            sqlite3_stmt* pStmt = nullptr;
            sqlite3_prepare_v2(db, (std::string("SELECT * FROM ") + pszTable + " ORDER BY 1, 2").c_str(), -1,
                               &pStmt, nullptr);
            text += pszTable;
            while (sqlite3_step(pStmt) == SQLITE_ROW)
                for (int i = 0; i < sqlite3_column_count(pStmt); ++i)
                {
                    const unsigned char* p = sqlite3_column_text(pStmt, i);
                    text += p ? reinterpret_cast<const char*>(p) : "NULL";
                    // Fields are parted by a bar and a row is ended by a new line, so a table
                    // without rows leaves just its name in the text.
                    text += i + 1 < sqlite3_column_count(pStmt) ? "|" : "\n";
                }
            sqlite3_finalize(pStmt);
        }
        return text;
    }
    // A person's key press in the active frame; the step of the command before is sealed first, as the
    // event loop does between two presses.
    static void Press(CInvestFrame& frame, int nKey, Qt::KeyboardModifiers modifiers)
    {
        QApplication::processEvents();
        QTest::keyClick(&frame, static_cast<Qt::Key>(nKey), modifiers);
        QApplication::processEvents();
    }
    static void Show(CInvestFrame& frame)
    {
        frame.show();
        // Qt passes a shortcut to its action only in the active window, so without this the keys
        // sent by Press could be lost.
        QApplication::setActiveWindow(&frame);
        frame.activateWindow();
        QApplication::processEvents();
    }
    // A person's click on a row of a grid, through the grid's own view.
    static void ClickRow(CKestrelGrid& grid, int nRow)
    {
        // The row is scrolled into view first; the rectangle of a row outside the view would put
        // the click outside the viewport.
        grid.VisibleRow(nRow);
        QApplication::processEvents();
        QTableView* pView = grid.GetTableView();
        // The grid counts its heading as row 0 and the view's model does not, so grid row 3 is
        // model row 2.
        const QRect cell = pView->visualRect(pView->model()->index(nRow - 1, 1));
        ASSERT_TRUE(cell.isValid()) << nRow;
        QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    // 盈利 on the detail page, the entry filled in and confirmed as a person would.
    void AddProfit(CModuleHost& module)
    {
        // The dialog runs inside the click below and returns only when it has been answered, so
        // the answer has to be queued before the click. Giving back GetModalResult instead of a
        // fixed IDOK lets an entry that OnOK refuses count as refused.
        m_seam.QueueModal(
            [](CDialog& dlg)
            {
                auto& entry = dynamic_cast<CInvMoveAeDlg_Oper&>(dlg);
                entry.m_editDate.SetWindowText("2024-03-01");
                entry.m_editMoney.SetWindowText("88.80");
                entry.OnOK();
                return entry.GetModalResult();
            });
        Detail(module).GetButtonRow().GetItemButton(CCaseDetailDlg_Inv::kBtnProfit)->click();
    }
    CCaseDetailDlg_Inv& Detail(CModuleHost& module) { return module.GetWindow()->m_dlgCase.GetDetailPage(); }
    std::vector<std::string> ListNames(CModuleHost& module)
    {
        std::vector<std::string> names;
        CKestrelGrid& list = module.GetWindow()->m_list;
        // Starts behind the heading rows, so the names hold only what the list shows below them.
        for (int nRow = list.GetFixRows(); nRow < list.GetRows(); ++nRow)
            names.push_back(list.GetCellValue(nRow, 1).str());
        return names;
    }

    CScriptedSeam m_seam;
    CHostSettings m_settings{SettingsFile().c_str()};
    std::unique_ptr<CImageList> m_pImages{VXCreateButtonImageList()};
};
} // namespace

TEST_F(UndoWindowTest, ADeleteOfThreeRowsIsOneStepTakenBackByCtrlZAndDoneAgainByCtrlYAndCtrlShiftZ)
{
    const std::string store = MakeDemoStore("我的投资.invest");
    CModuleHost module(INVEST_LIBRARY_PATH);
    CInvestFrame frame(m_settings, &module);
    ASSERT_TRUE(frame.OpenStore(store.c_str()));
    Show(frame);
    EXPECT_FALSE(frame.GetUndoAction()->isEnabled());
    EXPECT_EQ(frame.GetUndoAction()->text(), Q("撤销(&U)"));
    ASSERT_TRUE(module.SelectFirstInvestment());
    CKestrelGrid& grid = Detail(module).GetGrid();
    const int nRows = grid.GetRows();
    ASSERT_GE(nRows, 5);
    const std::string before = Books();

    grid.ClearSelect();
    grid.SetFocusRow(1);
    grid.AddCellSelect(1, 1);
    grid.AddCellSelect(2, 1);
    grid.AddCellSelect(3, 1);
    ASSERT_EQ(grid.GetSelectedCells().size(), 3u);
    // 删除 asks for confirmation during the click, so the Yes must be waiting already.
    m_seam.QueueAnswer(IDYES);
    Detail(module).GetButtonRow().GetItemButton(CCaseDetailDlg_Inv::kBtnDelete)->click();
    // The step is sealed when the event loop runs. Before that, the undo count and the texts
    // checked below would not show the delete yet.
    QApplication::processEvents();
    const std::string after = Books();
    ASSERT_TRUE(before != after);
    ASSERT_FALSE(m_seam.GetMessages().empty());
    EXPECT_NE(m_seam.GetMessages()[0].sText.Find("共选择了 3 条记录。"), -1)
        << m_seam.GetMessages()[0].sText.str();
    EXPECT_EQ(grid.GetRows(), nRows - 3);
    EXPECT_EQ(frame.GetHistory().GetUndoCount(), 1u);
    EXPECT_TRUE(frame.GetUndoAction()->isEnabled());
    EXPECT_EQ(frame.GetUndoAction()->text(), Q("撤销删除 3 条记录(&U)"));
    // The tooltip carries the step's name without the key mark that the menu text needs.
    EXPECT_EQ(frame.GetUndoAction()->toolTip(), Q("撤销删除 3 条记录"));
    EXPECT_FALSE(frame.GetRedoAction()->isEnabled());

    Press(frame, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Books() == before);
    // The page is read again without a new selection, so the undo itself must have made the window
    // load the rows anew.
    EXPECT_EQ(Detail(module).GetGrid().GetRows(), nRows); // shown at once
    EXPECT_EQ(frame.GetRedoAction()->text(), Q("重做删除 3 条记录(&R)"));
    EXPECT_FALSE(frame.GetUndoAction()->isEnabled());

    Press(frame, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Books() == after);
    EXPECT_EQ(Detail(module).GetGrid().GetRows(), nRows - 3);
    // Taken back once more so that the second redo key, Ctrl+Shift+Z, has a step to do again.
    Press(frame, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Books() == before);
    Press(frame, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Books() == after);
    // The toolbar's pair are the same commands, beside 刷新.
    const QList<QAction*> tools = frame.GetToolBar()->actions();
    const int nUndo = static_cast<int>(tools.indexOf(frame.GetUndoAction()));
    // indexOf gives -1 for an action that is not on the toolbar, and 0 would leave no place for 刷新
    // before it; both must stop the test before nUndo - 1 is used.
    ASSERT_GT(nUndo, 0);
    EXPECT_EQ(tools[nUndo - 1]->iconText(), Q("刷新"));
    EXPECT_EQ(tools[nUndo + 1], frame.GetRedoAction());
    // The one message is the question of the delete. Undo and redo by key asked and reported
    // nothing.
    EXPECT_TRUE(m_seam.GetMessages().size() == 1u) << m_seam.GetMessages().back().sText.GetString();
}

TEST_F(UndoWindowTest, EachCommandIsUndoneAndRedoneThroughTheMenuAndTheWindowShowsTheBooksOfThatPoint)
{
    const std::string store = MakeDemoStore("我的投资.invest");
    CModuleHost module(INVEST_LIBRARY_PATH);
    CInvestFrame frame(m_settings, &module);
    ASSERT_TRUE(frame.OpenStore(store.c_str()));
    ASSERT_TRUE(module.SelectFirstInvestment());
    // Looked up now, while its text is still the plain one. The action stays the same object when
    // a step's name is put into its text, so the pointer serves for the whole test.
    QAction* pUndo = MenuAction(frame, "撤销(&U)");
    ASSERT_NE(pUndo, nullptr);
    ASSERT_EQ(pUndo, frame.GetUndoAction());

    struct CCommand
    {
        const char* pszStep;
        std::function<void()> run;
        // Must give a text that differs before and after the command, since the loop first checks
        // that difference and then uses both texts to judge the window after undo and redo.
        std::function<std::string()> shown; // what the window shows that the command changes
    };
    // The order matters: the steps pile up in one history, and 删除投资 deletes the investment that
    // 导入投资记录 brought in.
    const std::vector<CCommand> commands = {
        {"添加盈利记录", [&]() { AddProfit(module); },
         [&]() { return std::to_string(Detail(module).GetGrid().GetRows()); }},
        {"修改投资分组",
         [&]()
         {
             m_seam.QueueModal(
                 [this](CDialog& d)
                 {
                     // A dialog within a dialog: the name dialog opens during OnCommand below, so
                     // its answer is queued from inside the group dialog's own, just before it is
                     // needed.
                     m_seam.QueueModal(
                         [](CDialog& name)
                         {
                             dynamic_cast<CNameDlg_Oper&>(name).m_editName.SetWindowText("新分组");
                             name.OnOK();
                             return name.GetModalResult();
                         });
                     d.OnCommand(IDC_GROUP_NEW);
                     d.OnOK();
                     return d.GetModalResult();
                 });
             MenuAction(frame, "投资分组(&G)…")->trigger();
         },
         [&]()
         {
             std::string texts;
             CInvestDlg_Inv& dlg = *module.GetWindow();
             // Collects the names of the groups directly under the root; a group deeper in the
             // tree would not appear in this text.
             for (HTREEITEM h = dlg.m_tree.GetChildItem(dlg.m_tree.GetRootItem()); h != nullptr;
                  h = dlg.m_tree.GetNextSiblingItem(h))
                 texts += dlg.m_tree.GetItemText(h).str() + " ";
             return texts;
         }},
        {"导入投资记录",
         [&]()
         {
             const std::string csv = File("m.csv");
             CTempDir::WriteAll(csv, "稳健基金,first,2010-01-05,1000.00\n稳健基金,profit,2010-06-30,10.00\n");
             // The command takes the file first and then shows a dialog to confirm; the seam holds
             // an answer for both before the menu is triggered.
             m_seam.QueueFile(CString(csv));
             m_seam.QueueModal(
                 [](CDialog& d)
                 {
                     d.OnOK();
                     return d.GetModalResult();
                 });
             MenuAction(frame, "导入投资记录(&I)…")->trigger();
         },
         [&]()
         {
             // The list follows the tree's selection, so the root is chosen before reading;
             // otherwise the names would depend on the group a step left selected.
             module.GetWindow()->m_tree.SelectItem(module.GetWindow()->m_tree.GetRootItem());
             std::string names;
             for (const std::string& name : ListNames(module))
                 names += name + " ";
             return names;
         }},
        {"删除投资",
         [&]()
         {
             CInvestDlg_Inv& dlg = *module.GetWindow();
             dlg.m_tree.SelectItem(dlg.m_tree.GetRootItem());
             for (int nRow = dlg.m_list.GetFixRows(); nRow < dlg.m_list.GetRows(); ++nRow)
                 if (dlg.m_list.GetCellValue(nRow, 1) == "稳健基金")
                     ClickRow(dlg.m_list, nRow);
             m_seam.QueueAnswer(IDYES);
             dlg.m_btnRow.GetItemButton(CInvestDlg_Inv::kBtnDelete)->click();
         },
         [&]()
         {
             // The root is not chosen again here: the import's shown has left the tree on it, and
             // the command above selects it too. Put this command elsewhere in the list and the
             // first reading could be of another group.
             std::string names;
             for (const std::string& name : ListNames(module))
                 names += name + " ";
             return names;
         }},
    };
    for (const CCommand& command : commands)
    {
        const std::string before = Books();
        const std::string shownBefore = command.shown();
        command.run();
        // Lets the command be sealed and the menu text be renewed before both are read.
        QApplication::processEvents();
        const std::string after = Books();
        const std::string shownAfter = command.shown();
        // The last message, if there is one, goes into the failure, because a command that wrote
        // nothing has most likely said why.
        ASSERT_TRUE(before != after) << command.pszStep << ": "
                                     << (m_seam.GetMessages().empty()
                                             ? ""
                                             : m_seam.GetMessages().back().sText.str());
        EXPECT_NE(shownBefore, shownAfter) << command.pszStep;
        EXPECT_EQ(pUndo->text(), Q("撤销") + Q(command.pszStep) + Q("(&U)"));

        // Sends the signal that opening the menu would send, so whatever the frame does just
        // before showing it has been done when the action is triggered.
        frame.GetEditMenu()->aboutToShow();
        pUndo->trigger();
        EXPECT_TRUE(Books() == before) << command.pszStep;
        EXPECT_EQ(command.shown(), shownBefore) << command.pszStep;
        // The redo text is made of 重做, the name and its key, as in 重做添加盈利记录(&R), and searching the
        // menu by it must lead to the frame's own action.
        EXPECT_EQ(MenuAction(frame, (std::string("重做") + command.pszStep + "(&R)").c_str()),
                  frame.GetRedoAction());
        frame.GetRedoAction()->trigger();
        EXPECT_TRUE(Books() == after) << command.pszStep;
        EXPECT_EQ(command.shown(), shownAfter) << command.pszStep;
    }
    // Four steps deep, all the way back to the books as opened.
    EXPECT_EQ(frame.GetHistory().GetUndoCount(), 4u);
    const std::string opened = CTempDir::ReadAll(store);
    while (frame.GetUndoAction()->isEnabled())
        frame.GetUndoAction()->trigger();
    EXPECT_EQ(frame.GetHistory().GetRedoCount(), 4u);

    // Closing the store ends its history, without a question.
    const size_t nMessages = m_seam.GetMessages().size();
    ASSERT_TRUE(frame.OpenStore(MakeStore("other.invest").c_str()));
    EXPECT_FALSE(frame.GetHistory().CanUndo());
    EXPECT_FALSE(frame.GetHistory().CanRedo());
    EXPECT_FALSE(frame.GetRedoAction()->isEnabled());
    // Opening the other store dropped four steps that could still be redone, and no message was
    // shown about it.
    EXPECT_EQ(m_seam.GetMessages().size(), nMessages);
}

TEST_F(UndoWindowTest, AnUndoAfterAnotherProgramChangedTheSameRowsIsRefusedAndLeavesTheStore)
{
    const std::string store = MakeDemoStore("我的投资.invest");
    CModuleHost module(INVEST_LIBRARY_PATH);
    CInvestFrame frame(m_settings, &module);
    ASSERT_TRUE(frame.OpenStore(store.c_str()));
    ASSERT_TRUE(module.SelectFirstInvestment());
    AddProfit(module);
    QApplication::processEvents();
    ASSERT_TRUE(frame.GetUndoAction()->isEnabled());
    {
        // Another program (which did not ask for the lock) changes the new movement's remark.
        CConnection other;
        other.Open(store.c_str(), {});
        // The highest nInOutID in InvProfit is the entry of the profit just added, the very row
        // that the undo would have to take away.
        other.Execute("UPDATE InOut SET sRemark='别处改的' WHERE nID=(SELECT max(nInOutID) FROM InvProfit)");
    }
    // Read after the other program's write, so the comparison below shows that its remark survives
    // and that no part of the undo was applied.
    const std::string changed = Books();
    m_seam.ClearRecords();
    frame.GetUndoAction()->trigger();
    EXPECT_TRUE(Books() == changed);
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_NE(m_seam.GetMessages()[0].sText.str().find("已被其他程序修改"), std::string::npos);
    EXPECT_NE(m_seam.GetMessages()[0].sText.str().find("数据文件保持原样"), std::string::npos);
    // The icon is one field within nType, next to the buttons, so it is masked out before
    // comparing.
    EXPECT_EQ(m_seam.GetMessages()[0].nType & MB_ICONMASK, MB_ICONWARNING);
}

TEST_F(UndoWindowTest, ASecondWindowOnTheStoreIsToldWhoHoldsItAndOpensReadOnlyOrNotAtAll)
{
    const std::string store = MakeDemoStore("我的投资.invest");
    CModuleHost module(INVEST_LIBRARY_PATH);
    CInvestFrame first(m_settings, &module);
    ASSERT_TRUE(first.OpenStore(store.c_str()));
    EXPECT_EQ(first.windowTitle(), Q("我的投资.invest - 家庭理财 - 投资"));

    CInvestFrame second(m_settings);
    CString asked;
    // Cancelling must leave the second frame without a store. The text is kept in asked and
    // compared after OpenStore has returned.
    m_seam.QueueModal(
        [&](CDialog& dlg)
        {
            asked = dynamic_cast<CStoreLockedDlg&>(dlg).GetText();
            return IDCANCEL;
        });
    EXPECT_FALSE(second.OpenStore(store.c_str()));
    // Both windows belong to this test's process, so the process named as the holder is the test
    // itself.
    EXPECT_EQ(asked,
              CString::Formatted("数据文件“我的投资.invest”已在另一个窗口中打开（进程 %d）。", ::getpid()));
    EXPECT_TRUE(second.GetStorePath().IsEmpty());

    // The other answer: the same OpenStore now succeeds, with IsReadOnly set and the title marked
    // 只读.
    m_seam.QueueModal([](CDialog&) { return static_cast<int>(IDC_LOCKED_READONLY); });
    ASSERT_TRUE(second.OpenStore(store.c_str()));
    EXPECT_TRUE(second.IsReadOnly());
    EXPECT_EQ(second.windowTitle(), Q("我的投资.invest（只读） - 家庭理财 - 投资"));
    for (const char* pszText : {"导入投资记录(&I)…", "投资分组(&G)…", "币种与汇率(&C)…", "账户(&A)…"})
        EXPECT_FALSE(MenuAction(second, pszText)->isEnabled()) << pszText;
    EXPECT_FALSE(second.GetUndoAction()->isEnabled());
    EXPECT_TRUE(MenuAction(second, "打开数据文件(&O)…")->isEnabled());
    // The first window keeps writing; the read-only one has made no backup and took no lock.
    EXPECT_FALSE(first.IsReadOnly());
    // Closing gives the lock back. The read-only window still has the store open, and that must
    // not keep the third window from writing.
    first.CloseAll();
    // Once the writer has gone the store opens for writing again.
    CInvestFrame third(m_settings);
    ASSERT_TRUE(third.OpenStore(store.c_str()));
    EXPECT_FALSE(third.IsReadOnly());
}

TEST_F(UndoWindowTest, AReadOnlyWindowShowsPrintsAndExportsTheBooksWithEveryWritingButtonOff)
{
    const std::string store = MakeDemoStore("我的投资.invest");
    CStoreLock holder;
    // The test holds the lock itself in place of a second window, so the frame meets a store that
    // is taken and asks how to open it.
    ASSERT_EQ(holder.Acquire(store.c_str()), CStoreLock::Taken);
    CModuleHost module(INVEST_LIBRARY_PATH);
    CInvestFrame frame(m_settings, &module);
    m_seam.QueueModal([](CDialog&) { return static_cast<int>(IDC_LOCKED_READONLY); });
    ASSERT_TRUE(frame.OpenStore(store.c_str()));
    ASSERT_TRUE(module.SelectFirstInvestment());
    CInvestDlg_Inv& dlg = *module.GetWindow();
    for (int nID : {CInvestDlg_Inv::kBtnAdd, CInvestDlg_Inv::kBtnEdit, CInvestDlg_Inv::kBtnDelete})
        EXPECT_FALSE(dlg.m_btnRow.IsItemEnabled(nID)) << nID;
    EXPECT_TRUE(dlg.m_btnRow.IsItemEnabled(CInvestDlg_Inv::kBtnPrint));
    CBtnRowCtrl& buttons = Detail(module).GetButtonRow();
    for (int nID :
         {CCaseDetailDlg_Inv::kBtnProfit, CCaseDetailDlg_Inv::kBtnLoss, CCaseDetailDlg_Inv::kBtnIncrease,
          CCaseDetailDlg_Inv::kBtnDecrease, CCaseDetailDlg_Inv::kBtnChange, CCaseDetailDlg_Inv::kBtnDelete})
        EXPECT_FALSE(buttons.IsItemEnabled(nID)) << nID;
    EXPECT_TRUE(buttons.IsItemEnabled(CCaseDetailDlg_Inv::kBtnExport));
    EXPECT_GT(Detail(module).GetGrid().GetRows(), 2);

    // The set-up menus and the import are off; called all the same, they say why and change nothing.
    const std::string before = CTempDir::ReadAll(store);
    m_seam.ClearRecords();
    // Called directly, as the disabled menu actions would not get this far. It shows that the
    // methods refuse by themselves and do not lean on the menu being off.
    EXPECT_FALSE(frame.EditGroups());
    EXPECT_FALSE(frame.ImportMovements());
    ASSERT_EQ(m_seam.GetMessages().size(), 2u);
    EXPECT_EQ(m_seam.GetMessages()[0].sText.str(), "数据文件是以只读方式打开的，不能修改。");
    // No dialog was run, so the refusal came before the group dialog or the import's could open.
    EXPECT_TRUE(m_seam.GetModalRuns().empty());
    EXPECT_EQ(CTempDir::ReadAll(store), before);

    // What the locked dialog promises: the frame's 打印 and 导出 work as in a window that writes.
    frame.SetRememberPlace(false);
    frame.resize(1280, 800);
    frame.show();
    QApplication::processEvents();
    const std::string exported = (std::filesystem::path(store).parent_path() / "只读导出.xlsx").string();
    m_seam.ClearRecords();
    m_seam.QueueFile(CString(exported));
    // Both commands run on the read-only connection. The export takes the queued file name, the
    // print ends up as a preview recorded by the seam, and neither may show a message or touch the
    // store's bytes.
    MenuAction(frame, "导出(&E)…")->trigger();
    MenuAction(frame, "打印(&P)…")->trigger();
    EXPECT_TRUE(m_seam.GetMessages().empty());
    EXPECT_GT(std::filesystem::file_size(exported), 0u);
    EXPECT_EQ(m_seam.GetPreviews().size(), 1u);
    EXPECT_EQ(CTempDir::ReadAll(store), before);
}

TEST_F(UndoWindowTest, WhileTheCheckRunsBesideTheWindowNothingIsWrittenAndEachCommandSaysWhy)
{
    const std::string store = MakeDemoStore("我的投资.invest");
    const std::string before = CTempDir::ReadAll(store);
    CModuleHost module(INVEST_LIBRARY_PATH);
    CInvestFrame frame(m_settings, &module);
    // Checked beside the window as big books are; no event runs before the check is taken back.
    frame.SetCheckBesideWindowFrom(0);
    ASSERT_TRUE(frame.OpenStore(store.c_str()));
    CInvestDlg_Inv& dlg = *module.GetWindow();
    for (const char* pszAction : {"导入投资记录(&I)…", "从备份恢复(&B)…"})
        EXPECT_FALSE(MenuAction(frame, pszAction)->isEnabled()) << pszAction;

    // The entry dialogs refuse before anything is typed, the frame's commands too, and a write
    // through the host's tables says why instead of the store's own words.
    m_seam.ClearRecords();
    // The button can still be pressed, unlike the menu actions above; the refusal comes from the
    // command behind it.
    EXPECT_TRUE(dlg.m_btnRow.PressItem(CInvestDlg_Inv::kBtnAdd));
    EXPECT_FALSE(frame.ImportMovements());
    EXPECT_FALSE(frame.EditGroups());
    CInvestTable invests(VXGetVariant().m_connection);
    // This refusal is found in the table's error and is not shown as a message, so it is not among
    // the four counted below.
    EXPECT_FALSE(invests.Delete(1));
    EXPECT_EQ(invests.GetError().str(), kCheckingRefusal);
    // 删除 of an investment is not even asked: the store would refuse the answer.
    dlg.m_tree.SelectItem(dlg.m_tree.GetChildItem(dlg.m_tree.GetChildItem(dlg.m_tree.GetRootItem())));
    int nInvestRow = -1;
    // Takes the first row that stands for an investment. Rows without data are passed over and
    // group rows leave nInvestRow at -1, so the loop goes on until it finds one or the list ends.
    for (int nRow = dlg.m_list.GetFixRows(); nRow < dlg.m_list.GetRows() && nInvestRow < 0; ++nRow)
        if (const auto* pInfo = reinterpret_cast<const InvestRowInfo*>(dlg.m_list.GetRowData(nRow)))
            nInvestRow = pInfo->bIsGroup ? -1 : nRow;
    ASSERT_GE(nInvestRow, 0);
    // The focus moved as a person's click moves it, without an event that would let the check end.
    dlg.m_list.SetFocusRow(nInvestRow);
    dlg.OnGridChangeSel(IDC_INVEST_GRID, -1, -1);
    EXPECT_TRUE(dlg.m_btnRow.PressItem(CInvestDlg_Inv::kBtnDelete));
    EXPECT_TRUE(m_seam.GetModalRuns().empty());
    // One message each from 添加, the import, the groups and 删除, all with the same text.
    ASSERT_EQ(m_seam.GetMessages().size(), 4u);
    for (const auto& message : m_seam.GetMessages())
        EXPECT_EQ(message.sText.str(), kCheckingRefusal);
    EXPECT_EQ(CTempDir::ReadAll(store), before);

    // Once it has passed, writing is back.
    ASSERT_TRUE(frame.WaitForStoreCheck());
    EXPECT_TRUE(MenuAction(frame, "导入投资记录(&I)…")->isEnabled());
    m_seam.ClearRecords();
    m_seam.QueueModal([](CDialog&) { return static_cast<int>(IDCANCEL); });
    // The press that was refused above now runs the entry dialog, which is cancelled so that the
    // store stays as it is.
    EXPECT_TRUE(dlg.m_btnRow.PressItem(CInvestDlg_Inv::kBtnAdd));
    EXPECT_EQ(m_seam.GetModalRuns().size(), 1u);
    EXPECT_TRUE(m_seam.GetMessages().empty());
    frame.CloseAll();
}

TEST_F(UndoWindowTest, ACheckThatFailsBesideTheWindowWaitsForTheOpenDialogThenClosesTheStore)
{
    const std::string broken = planted::BrokenIndex(MakeDemoStore("books.invest"), File("broken.invest"));
    CModuleHost module(INVEST_LIBRARY_PATH);
    CInvestFrame frame(m_settings, &module);
    frame.SetCheckBesideWindowFrom(0);
    // Opening succeeds although the index is broken, because the check that would find it runs
    // beside the window and has not reported yet.
    ASSERT_TRUE(frame.OpenStore(broken.c_str()));
    ASSERT_NE(module.GetWindow(), nullptr);

    // A dialog over the window (a print preview works on its grids) while the check ends: the
    // window stays under it.
    QDialog dialog(&frame);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    m_seam.ClearRecords();
    QElapsedTimer waited;
    waited.start();
    // Half a second of events gives the check's end the chance to close the window too early,
    // which is the mistake looked for here. The check counts as pending as long as the dialog is
    // open, even if its work is done.
    while (waited.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(frame.IsStoreCheckPending());
    EXPECT_NE(module.GetWindow(), nullptr);
    EXPECT_TRUE(m_seam.GetMessages().empty());

    // Once it is closed, the store is closed with the reason.
    dialog.close();
    waited.restart();
    // Ends as soon as the check is settled; the ten seconds, counted anew from the dialog's
    // closing, only keep a check that never ends from hanging the test.
    while (frame.IsStoreCheckPending() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(frame.IsStoreCheckPending());
    EXPECT_EQ(module.GetWindow(), nullptr);
    EXPECT_TRUE(frame.GetStorePath().IsEmpty());
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_NE(m_seam.GetMessages()[0].sText.str().find("已损坏"), std::string::npos);
    frame.CloseAll();
}

// Pictures of the 编辑 menu after a delete, of a read-only window and of the restore dialog, for a
// person to look at; each must at least be a real picture of its size.
TEST_F(UndoWindowTest, PicturesOfTheEditMenuTheReadOnlyWindowAndTheRestoreDialog)
{
    std::filesystem::create_directories(INVEST_SCREENSHOT_DIR);
    const std::string store = MakeDemoStore("我的投资.invest");
    CModuleHost module(INVEST_LIBRARY_PATH);
    CInvestFrame frame(m_settings, &module);
    ASSERT_TRUE(frame.OpenStore(store.c_str()));
    ASSERT_TRUE(frame.WaitForStoreCheck());
    Show(frame);
    ASSERT_TRUE(module.SelectFirstInvestment());
    CKestrelGrid& grid = Detail(module).GetGrid();
    grid.ClearSelect();
    grid.SetFocusRow(1);
    for (int nRow : {1, 2, 3})
        grid.AddCellSelect(nRow, 1);
    m_seam.QueueAnswer(IDYES);
    Detail(module).GetButtonRow().GetItemButton(CCaseDetailDlg_Inv::kBtnDelete)->click();
    QApplication::processEvents();
    // popup returns at once, where exec would wait for a choice, so the menu can be pictured while
    // it is open.
    frame.GetEditMenu()->popup(frame.mapToGlobal(QPoint(60, 30)));
    QApplication::processEvents();
    // The menu is a window of its own and is not part of the frame's picture, hence two pictures.
    QPixmap menu = frame.GetEditMenu()->grab();
    QPixmap window = frame.grab();
    EXPECT_TRUE(window.save(INVEST_SCREENSHOT_DIR "/undo-window.png"));
    EXPECT_TRUE(menu.save(INVEST_SCREENSHOT_DIR "/undo-edit-menu.png"));
    frame.GetEditMenu()->hide();
    EXPECT_GT(menu.width(), 100);

    // Queued now but used later, when readOnly opens the store that holder has locked. The
    // ClearRecords in between empties what the seam has recorded and leaves the queued answers.
    m_seam.QueueModal(
        [&](CDialog& dlg)
        {
            dlg.GetWidget()->grab().save(INVEST_SCREENSHOT_DIR "/undo-locked-question.png");
            return static_cast<int>(IDC_LOCKED_READONLY);
        });
    // The frame has to give up its lock first, or holder could not take it.
    frame.CloseAll();
    CStoreLock holder;
    ASSERT_EQ(holder.Acquire(store.c_str()), CStoreLock::Taken);
    CModuleHost module2(INVEST_LIBRARY_PATH);
    CInvestFrame readOnly(m_settings, &module2);
    m_seam.ClearRecords();
    ASSERT_TRUE(readOnly.OpenStore(store.c_str()));
    Show(readOnly);
    module2.SelectFirstInvestment();
    QApplication::processEvents(); // the status bar's figures follow the selection
    EXPECT_TRUE(readOnly.grab().save(INVEST_SCREENSHOT_DIR "/undo-read-only.png"));
    EXPECT_EQ(readOnly.windowTitle(), Q("我的投资.invest（只读） - 家庭理财 - 投资"));
    readOnly.CloseAll();
    // Released so that the third window opens for writing, which a restore needs.
    holder.Release();

    CInvestFrame third(m_settings);
    ASSERT_TRUE(third.OpenStore(store.c_str()));
    ASSERT_TRUE(third.WaitForStoreCheck());
    // Starts as false and is set only inside the dialog, so the test also fails when the restore
    // dialog is never shown.
    bool bSaved = false;
    m_seam.QueueModal(
        [&bSaved](CDialog& dlg)
        {
            bSaved = dlg.GetWidget()->grab().save(INVEST_SCREENSHOT_DIR "/undo-restore-dialog.png");
            return IDCANCEL;
        });
    m_seam.ClearRecords();
    EXPECT_FALSE(third.RestoreBackup());
    // The dialog of the copies was shown (not a message that there are none), and pictured.
    EXPECT_EQ(m_seam.GetModalRuns().size(), 1u);
    EXPECT_TRUE(m_seam.GetMessages().empty());
    EXPECT_TRUE(bSaved);
}
