// The main window's commands: new and changed investments through the entry dialog, the delete of
// an investment with its account as one transaction, printing and export of the list, and a store
// failure during a refill.

#include "host/Operate/InvestAeDlg_Oper.h"
#include "frame/SplitWndLayout.h"
#include "frame/StackWndLayout.h"
#include "host/Print/PrintDlg_Pr.h"
#include "platform/data/Profile.h"
#include "tests/host/Export/XlsxReader.h"
#include "store/DateNumber.h"
#include "tests/main/MainWndFixture.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

namespace
{

// 我的投资 ── 股票 ── 蓝筹, with 国债 and 港股 in the root; 港股 also in 股票.
class CommandsTest : public MainWndTest
{
protected:
    void SetUp() override
    {
        MainWndTest::SetUp();
        m_gStock = AddGroup(m_nRoot, "股票");
        m_gBlue = AddGroup(m_gStock, "蓝筹");
        m_iBond = AddInvest("国债", 20050110, 2000000, m_nCny, {m_nRoot});
        m_iHk = AddInvest("港股", 20050301, 1000000, m_nCny, {m_nRoot, m_gStock});
        m_iEnd = AddInvest("到期存款", 20050401, 300000, m_nCny, {m_nRoot});
        AddMove<CInvProfitTable>(m_iBond, 20050630, 60000);
    }
    // Everything the books hold, to show that a command changed nothing.
    std::string Books()
    {
        std::string s;
        for (const char* pszTable : {"Invest", "InOut", "Account", "InvAtGroup", "InvProfit", "InvDec"})
        {
            CRecordset rs;
            rs.Open(CString::Formatted("SELECT * FROM %s ORDER BY 1", pszTable), Conn(), CDbParams{});
            s += pszTable;
            for (; !rs.IsEOF(); rs.MoveNext())
                for (int i = 0; i < rs.GetFieldCount(); ++i)
                    s += "," + rs.GetCollect(rs.GetFieldName(i)).AsString().str();
            s += ";";
        }
        return s;
    }
    std::vector<std::vector<std::string>> AllRows()
    {
        std::vector<std::vector<std::string>> rows;
        for (int r = 1; r < List().GetRows(); ++r)
            rows.push_back(Cells(r));
        return rows;
    }
    // A key pressed in the list, as the person presses it.
    void Key(Qt::Key key)
    {
        QTableView* pView = List().GetTableView();
        pView->setFocus();
        QTest::keyClick(pView, key);
        QApplication::processEvents();
    }
    // A double click as the window system delivers it: press, release, double click, release.
    static void DoubleClick(QWidget* pWidget, const QPoint& pt)
    {
        const QPointF global = pWidget->mapToGlobal(QPointF(pt));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        {
            const bool bDown = type != QEvent::MouseButtonRelease;
            QMouseEvent event(type, QPointF(pt), global, Qt::LeftButton,
                              bDown ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(pWidget, &event);
        }
        QApplication::processEvents();
    }
    // A right click on a list row; answers the menu the seam was shown.
    std::vector<CMenuItem> RightClickRow(int nRow)
    {
        QTableView* pView = List().GetTableView();
        const QRect cell = pView->visualRect(pView->model()->index(nRow - 1, 1));
        EXPECT_TRUE(cell.isValid()) << nRow;
        QTest::mouseClick(pView->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
        QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(),
                                pView->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(pView->viewport(), &event);
        QApplication::processEvents();
        EXPECT_FALSE(m_seam.GetMenus().empty());
        return m_seam.GetMenus().empty() ? std::vector<CMenuItem>() : m_seam.GetMenus().back().items;
    }
    static std::string MenuText(const std::vector<CMenuItem>& items)
    {
        std::string s;
        for (const CMenuItem& item : items)
            s += item.nID == 0 ? std::string("|") : item.sText.str() + (item.bEnabled ? "" : "(灰)") + " ";
        return s;
    }
    void Press(int nID)
    {
        QAbstractButton* pButton = Dlg().m_btnRow.GetItemButton(nID);
        ASSERT_NE(pButton, nullptr) << nID;
        pButton->click();
    }
    // Queues a run of the investment dialog that fills it as a person would and presses OK.
    void QueueInvestEntry(std::function<void(CInvestAeDlg_Oper&)> fill)
    {
        m_seam.QueueModal(
            [fill](CDialog& d)
            {
                auto& dlg = dynamic_cast<CInvestAeDlg_Oper&>(d);
                fill(dlg);
                dlg.OnOK();
                return dlg.GetModalResult();
            });
    }

    long m_gStock = -1, m_gBlue = -1, m_iBond = -1, m_iHk = -1, m_iEnd = -1;
};

TEST_F(CommandsTest, EditAndDeleteWithoutAnInvestmentRowAreDisabledAndOnlySaySoWhenCalled)
{
    Open();
    // Rows: 1 股票, 2 国债, 3 港股, 4 到期存款, 5 separator, 6 total.
    const int rows[] = {-1, 1, 5, 6};
    struct Command
    {
        int nButton;
        const char* pszMessage;
    };
    const Command commands[] = {{CInvestDlg_Inv::kBtnEdit, "请在表格中选择需要修改的投资项目。"},
                                {CInvestDlg_Inv::kBtnDelete, "请在表格中选择需要删除的投资项目。"}};
    const std::string before = Books();
    for (int nRow : rows)
        for (const Command& cmd : commands)
        {
            SCOPED_TRACE(std::to_string(nRow) + " " + cmd.pszMessage);
            if (nRow > 0)
                ClickRow(nRow);
            else
                List().SetFocusRow(-1);
            m_seam.ClearRecords();
            // The button, the keys and the context menu cannot act.
            EXPECT_FALSE(Dlg().m_btnRow.IsItemEnabled(cmd.nButton));
            Press(cmd.nButton);
            Key(cmd.nButton == CInvestDlg_Inv::kBtnEdit ? Qt::Key_Return : Qt::Key_Delete);
            EXPECT_TRUE(m_seam.GetMessages().empty());
            // Called all the same (by a host), the command says what is missing.
            if (cmd.nButton == CInvestDlg_Inv::kBtnEdit)
                Dlg().OnEdit();
            else
                Dlg().OnDelete();
            ASSERT_EQ(m_seam.GetMessages().size(), 1u);
            EXPECT_EQ(m_seam.GetMessages()[0].sText.str(), cmd.pszMessage);
            EXPECT_EQ(m_seam.GetMessages()[0].nType, static_cast<UINT>(MB_ICONINFORMATION));
            EXPECT_TRUE(m_seam.GetModalRuns().empty());
            EXPECT_EQ(List().GetRows(), 7);
        }
    EXPECT_EQ(Books(), before);
}

TEST_F(CommandsTest, DeleteAnsweredNoOrByEnterChangesNothing)
{
    Open();
    const std::string before = Books();
    const auto rowsBefore = AllRows();
    for (bool bQueued : {true, false})
    {
        SCOPED_TRACE(bQueued ? "No" : "Enter");
        ClickRow(2);
        m_seam.ClearRecords();
        if (bQueued)
            m_seam.QueueAnswer(IDNO);
        Press(CInvestDlg_Inv::kBtnDelete);
        ASSERT_EQ(m_seam.GetMessages().size(), 1u);
        EXPECT_EQ(m_seam.GetMessages()[0].sText.str(), "确定删除投资“国债”及其 2 条记录吗？");
        EXPECT_EQ(m_seam.GetMessages()[0].nType, static_cast<UINT>(MB_YESNO | MB_DEFBUTTON2));
        EXPECT_EQ(m_seam.GetMessages()[0].nAnswer, IDNO);
        EXPECT_EQ(Books(), before);
        EXPECT_EQ(AllRows(), rowsBefore);
        EXPECT_EQ(Shown(), "case " + std::to_string(m_iBond));
    }
}

TEST_F(CommandsTest, DeleteRemovesTheInvestmentWithItsAccountAndOnlyItsRow)
{
    Open();
    const long nAccount = AccountOf(m_iHk);
    ASSERT_EQ(List().GetCellValue(6, 2).str(), "33,600.00");
    ClickRow(3);
    ASSERT_EQ(Shown(), "case " + std::to_string(m_iHk));
    m_seam.QueueAnswer(IDYES);
    Press(CInvestDlg_Inv::kBtnDelete);

    EXPECT_EQ(m_seam.GetMessages().size(), 1u); // the question only
    EXPECT_EQ(Count(CString::Formatted("SELECT COUNT(*) FROM Invest WHERE nID=%ld", m_iHk)), 0);
    EXPECT_EQ(Count(CString::Formatted("SELECT COUNT(*) FROM Account WHERE nID=%ld", nAccount)), 0);
    EXPECT_EQ(Count(CString::Formatted("SELECT COUNT(*) FROM InOut WHERE nAccountID=%ld", nAccount)), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Invest"), 2);
    EXPECT_EQ(Conn().GetTransLevel(), 0);

    // The row is gone, the others keep their order, and the totals are the books' new ones at once:
    // 股票 held only the deleted investment.
    const std::vector<std::vector<std::string>> expected = {
        {"股票", "", "", ""},
        {"国债", "¥20,600.00", "2005-01-10", "¥20,000.00"},
        {"到期存款", "¥3,000.00", "2005-04-01", "¥3,000.00"},
        {"", "", "", ""},
        {"合 计", "23,600.00", "", ""},
    };
    EXPECT_EQ(AllRows(), expected);
    EXPECT_EQ(Record(5), "g" + std::to_string(m_nRoot));
    EXPECT_EQ(Record(4), "-");
    // The row below took the focus, and the container shows it.
    EXPECT_EQ(List().GetFocusRow(), 3);
    EXPECT_EQ(Shown(), "case " + std::to_string(m_iEnd));
    // A refill then reads the new total.
    Dlg().UpdateShow();
    EXPECT_EQ(List().GetCellValue(List().GetRows() - 1, 2).str(), "23,600.00");
}

TEST_F(CommandsTest, RowsAndTotalCountTheSameMovementsAlsoOneDatedAfterToday)
{
    // 到期存款 matures next year: its row shows the value after that movement, and so does the total.
    const long nNextYear = (TodayDateNumber() / 10000 + 1) * 10000 + 101;
    AddMove<CInvProfitTable>(m_iEnd, nNextYear, 10000);
    Open();
    const int nEnd = RowNamed("到期存款");
    ASSERT_GT(nEnd, 0);
    EXPECT_EQ(List().GetCellValue(nEnd, 2).str(), "¥3,100.00");
    EXPECT_EQ(List().GetCellValue(List().GetRows() - 1, 2).str(), "33,700.00");
}

TEST_F(CommandsTest, RefusedAccountDeleteKeepsTheInvestment)
{
    // 国债 withdraws into 港股's own account: after 港股 is deleted its account still holds that
    // movement, so the account cannot go, and the investment must stay with it.
    AddWithdrawal(m_iBond, 20050801, 10000, AccountOf(m_iHk));
    Open();
    const std::string before = Books();
    const auto rowsBefore = AllRows();
    ClickRow(3);
    m_seam.QueueAnswer(IDYES);
    Press(CInvestDlg_Inv::kBtnDelete);

    ASSERT_EQ(m_seam.GetMessages().size(), 2u);
    const auto& refusal = m_seam.GetMessages()[1];
    EXPECT_EQ(refusal.nType, static_cast<UINT>(MB_OK));
    EXPECT_FALSE(refusal.sText.IsEmpty());
    // The account table's own reason.
    EXPECT_NE(refusal.sText.Find("港股"), -1) << refusal.sText.str();
    EXPECT_NE(refusal.sText.Find("不能删除"), -1) << refusal.sText.str();

    EXPECT_EQ(Books(), before);
    EXPECT_EQ(AllRows(), rowsBefore);
    EXPECT_EQ(Conn().GetTransLevel(), 0);
    EXPECT_EQ(Shown(), "case " + std::to_string(m_iHk));
}

TEST_F(CommandsTest, NewAndChangedInvestmentsAreShownAndFocused)
{
    Open();
    // A new investment in the tree's group: it gets a row and the focus.
    QueueInvestEntry(
        [](CInvestAeDlg_Oper& dlg)
        {
            dlg.m_editName.SetWindowText("新基金");
            dlg.m_editDate.SetWindowText("2006-01-05");
            dlg.m_editMoney.SetWindowText("1,500.00");
        });
    Press(CInvestDlg_Inv::kBtnAdd);
    ASSERT_EQ(m_seam.GetModalRuns().size(), 1u);
    EXPECT_EQ(m_seam.GetModalRuns()[0].nTemplateID, CInvestAeDlg_Oper(nullptr).GetTemplateID());
    const int nNew = RowNamed("新基金");
    ASSERT_GT(nNew, 0);
    EXPECT_EQ(List().GetFocusRow(), nNew);
    EXPECT_EQ(Cells(nNew), (std::vector<std::string>{"新基金", "¥1,500.00", "2006-01-05", "¥1,500.00"}));
    const long nNewID = Dlg().GetRowInfo(nNew)->nID;
    EXPECT_EQ(Shown(), "case " + std::to_string(nNewID));

    // One that goes only into 蓝筹: no row here, but the case container shows it all the same.
    QueueInvestEntry(
        [](CInvestAeDlg_Oper& dlg)
        {
            dlg.m_editName.SetWindowText("蓝筹股");
            dlg.m_editDate.SetWindowText("2006-02-01");
            dlg.m_editMoney.SetWindowText("800");
            for (int i = 0; i < dlg.m_listGroups.GetCount(); ++i)
                dlg.m_listGroups.SetCheck(i, dlg.m_listGroups.GetText(i).Find("蓝筹") >= 0 ? 1 : 0);
        });
    const int nRowsBefore = List().GetRows();
    Press(CInvestDlg_Inv::kBtnAdd);
    EXPECT_EQ(List().GetRows(), nRowsBefore);
    EXPECT_EQ(RowNamed("蓝筹股"), -1);
    const long nBlueID = Count("SELECT MAX(nID) FROM Invest");
    EXPECT_EQ(Shown(), "case " + std::to_string(nBlueID));
    EXPECT_EQ(List().GetFocusRow(), -1);

    // A cancelled dialog changes nothing.
    const std::string before = Books();
    m_seam.QueueModal(
        [](CDialog& d)
        {
            d.OnCancel();
            return d.GetModalResult();
        });
    Press(CInvestDlg_Inv::kBtnAdd);
    EXPECT_EQ(Books(), before);
    EXPECT_EQ(Shown(), "case " + std::to_string(nBlueID));

    // Changing 国债: the dialog gets its identifier; its row shows the new name and keeps the focus.
    ClickRow(RowNamed("国债"));
    long nEdited = -1;
    QueueInvestEntry(
        [&](CInvestAeDlg_Oper& dlg)
        {
            nEdited = dlg.m_nInvestID;
            dlg.m_editName.SetWindowText("国债 2005");
        });
    Press(CInvestDlg_Inv::kBtnEdit);
    EXPECT_EQ(nEdited, m_iBond);
    const int nBond = RowNamed("国债 2005");
    ASSERT_GT(nBond, 0);
    EXPECT_EQ(List().GetFocusRow(), nBond);
    EXPECT_EQ(Shown(), "case " + std::to_string(m_iBond));
}

// Return and a double click mean 修改, Delete means 删除, and the right mouse button opens the
// button row's commands, with those that cannot act greyed out.
TEST_F(CommandsTest, KeysDoubleClickAndContextMenuReachTheListsCommands)
{
    Open();
    const int nBond = RowNamed("国债");
    std::vector<long> edited;
    auto cancelEntry = [&](CDialog& d)
    {
        edited.push_back(dynamic_cast<CInvestAeDlg_Oper&>(d).m_nInvestID);
        d.OnCancel();
        return d.GetModalResult();
    };
    ClickRow(nBond);
    m_seam.QueueModal(cancelEntry);
    Key(Qt::Key_Return);
    QTableView* pView = List().GetTableView();
    const QRect cell = pView->visualRect(pView->model()->index(nBond - 1, 1));
    m_seam.QueueModal(cancelEntry);
    DoubleClick(pView->viewport(), cell.center());
    EXPECT_EQ(edited, (std::vector<long>{m_iBond, m_iBond}));

    const std::string before = Books();
    m_seam.ClearRecords();
    Key(Qt::Key_Delete);
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_EQ(m_seam.GetMessages()[0].sText.str(), "确定删除投资“国债”及其 2 条记录吗？");
    EXPECT_EQ(Books(), before); // answered No, the default

    struct Case
    {
        const char* pszRow;
        const char* pszMenu;
    };
    const Case cases[] = {
        {"国债", "新投资 修改 删除 |打印 导出 "},
        {"股票", "新投资 修改(灰) 删除(灰) |打印 导出 "},
        {"合 计", "新投资 修改(灰) 删除(灰) |打印 导出 "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszRow);
        m_seam.ClearRecords();
        EXPECT_EQ(MenuText(RightClickRow(RowNamed(c.pszRow))), c.pszMenu);
        // The right click moved the focus to the row, as the menu's commands then act on it.
        EXPECT_EQ(List().GetFocusRow(), RowNamed(c.pszRow));
    }

    // A command chosen from the menu is the button's.
    m_seam.ClearRecords();
    m_seam.QueueMenuChoice(CInvestDlg_Inv::kBtnDelete);
    m_seam.QueueAnswer(IDNO);
    RightClickRow(RowNamed("港股"));
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_EQ(m_seam.GetMessages()[0].sText.str(), "确定删除投资“港股”及其 1 条记录吗？");
}

// 新投资 starts with the group selected in the tree checked, so that the new investment shows in the
// list the person is looking at; in the root, 我的投资.
TEST_F(CommandsTest, NewInvestmentStartsInTheTreesGroup)
{
    Open();
    for (long nGroup : {m_gBlue, m_nRoot})
    {
        SCOPED_TRACE(nGroup);
        SelectTreeGroup(nGroup);
        QStringList checked;
        m_seam.QueueModal(
            [&](CDialog& d)
            {
                auto& dlg = dynamic_cast<CInvestAeDlg_Oper&>(d);
                for (int i = 0; i < dlg.m_listGroups.GetCount(); ++i)
                    if (dlg.m_listGroups.GetCheck(i))
                        checked << QString::fromUtf8(dlg.m_listGroups.GetText(i).GetString()).trimmed();
                d.OnCancel();
                return d.GetModalResult();
            });
        Press(CInvestDlg_Inv::kBtnAdd);
        EXPECT_EQ(checked,
                  QStringList{nGroup == m_gBlue ? QStringLiteral("蓝筹") : QStringLiteral("我的投资")});
    }
    // And it is there once entered.
    SelectTreeGroup(m_gBlue);
    QueueInvestEntry(
        [](CInvestAeDlg_Oper& dlg)
        {
            dlg.m_editName.SetWindowText("白马股");
            dlg.m_editDate.SetWindowText("2006-03-01");
            dlg.m_editMoney.SetWindowText("500");
        });
    Press(CInvestDlg_Inv::kBtnAdd);
    EXPECT_EQ(List().GetFocusRow(), RowNamed("白马股"));
}

// Tab from the tree into the list: the first row takes the focus, selected, and the area below
// shows it; the next Down moves on from there.
TEST_F(CommandsTest, TabIntoTheListSelectsItsFirstRowAndShowsIt)
{
    Open();
    m_top.GetWidget()->activateWindow();
    QApplication::processEvents();
    auto* pTree = Dlg().m_tree.GetWidget();
    QTableView* pView = List().GetTableView();
    pTree->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(List().GetFocusRow(), -1);
    QTest::keyClick(pTree, Qt::Key_Tab);
    QApplication::processEvents();
    if (!pView->hasFocus()) // without an active window the platform hands no focus around
        pView->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(List().GetFocusRow(), 1);
    EXPECT_TRUE(List().IsCellSelected(1, 1));
    EXPECT_EQ(Shown(), "group " + std::to_string(m_gStock));
    QTest::keyClick(pView, Qt::Key_Down);
    EXPECT_EQ(List().GetFocusRow(), 2);
    EXPECT_EQ(Shown(), "case " + std::to_string(m_iBond));
}

// The tree's context menu opens the groups' set-up; the group the person right-clicked is selected
// first, and stays selected when the set-up changed nothing.
TEST_F(CommandsTest, TheTreesContextMenuOpensTheGroupSetup)
{
    Open();
    auto* pTree = qobject_cast<QTreeWidget*>(Dlg().m_tree.GetWidget());
    ASSERT_NE(pTree, nullptr);
    QTreeWidgetItem* pStock = nullptr;
    for (QTreeWidgetItemIterator it(pTree); *it != nullptr; ++it)
        if ((*it)->text(0) == QStringLiteral("股票"))
            pStock = *it;
    ASSERT_NE(pStock, nullptr);
    const QPoint pt = pTree->visualItemRect(pStock).center();
    m_seam.QueueMenuChoice(CInvestDlg_Inv::kMenuGroupSetup);
    m_seam.QueueModal(
        [](CDialog& d)
        {
            d.OnCancel();
            return d.GetModalResult();
        });
    QContextMenuEvent event(QContextMenuEvent::Mouse, pt, pTree->viewport()->mapToGlobal(pt));
    QApplication::sendEvent(pTree->viewport(), &event);
    QApplication::processEvents();
    ASSERT_EQ(m_seam.GetMenus().size(), 1u);
    ASSERT_EQ(m_seam.GetMenus()[0].items.size(), 1u);
    EXPECT_EQ(m_seam.GetMenus()[0].items[0].sText.str(), "投资分组设置(&G)…");
    ASSERT_EQ(m_seam.GetModalRuns().size(), 1u);
    EXPECT_EQ(Dlg().m_tree.GetItemID(Dlg().m_tree.GetSelectedItem()), m_gStock);
    EXPECT_EQ(RowNamed("蓝筹"), 1);
}

TEST_F(CommandsTest, ListTitleFollowsTheTreePath)
{
    Open();
    struct Case
    {
        long nGroup; // 0: no selection
        const char* pszTitle;
    };
    const Case cases[] = {
        {m_nRoot, "投资列表"},
        {m_gStock, "投资（股票）列表"},
        {m_gBlue, "投资（股票→蓝筹）列表"},
        {0, "投资列表"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszTitle);
        if (c.nGroup)
            SelectTreeGroup(c.nGroup);
        else
            Dlg().m_tree.SelectItem(nullptr);
        EXPECT_EQ(Dlg().GetListTitle().str(), c.pszTitle);
    }
    // The selected group gives its displayed text, the groups above it their names.
    SelectTreeGroup(m_gBlue);
    Dlg().m_tree.SetItemText(Dlg().m_tree.GetSelectedItem(), "蓝筹（2）");
    Dlg().m_tree.SetItemText(Dlg().m_tree.FindItemByID(m_gStock), "股票（1）");
    EXPECT_EQ(Dlg().GetListTitle().str(), "投资（股票→蓝筹（2））列表");
}

TEST_F(CommandsTest, ListIsPrintedAndExportedAsShown)
{
    Open();
    SelectTreeGroup(m_gStock);
    const std::string pdf = (m_dir / "list.pdf").string();
    m_seam.SetPreviewResult(IDOK, CString(pdf));
    Press(CInvestDlg_Inv::kBtnPrint);
    ASSERT_EQ(m_seam.GetPreviews().size(), 1u);
    EXPECT_EQ(m_seam.GetPreviews()[0].sTitle.str(), "投资（股票）列表");
    ASSERT_TRUE(m_seam.GetPreviews()[0].bPdfWritten);
    if (outtest::HaveTool("pdftotext"))
    {
        // Read without the blanks, which the PDF's text layer spaces as it likes.
        auto blankless = [](std::string s)
        {
            std::erase_if(s, [](char ch) { return ch == ' ' || ch == '\n'; });
            return s;
        };
        const std::string text = blankless(outtest::Capture("pdftotext " + outtest::Quote(pdf) + " -"));
        for (const char* psz : {"投资（股票）列表", "名称", "当前市值", "蓝筹", "港股", "¥10,000.00",
                                "2005-03-01", "合计", "10,000.00"})
            EXPECT_NE(text.find(blankless(psz)), std::string::npos) << psz << "\n" << text;
    }

    const std::string xlsx = (m_dir / "list.xlsx").string();
    m_seam.QueueFile(CString(xlsx));
    Press(CInvestDlg_Inv::kBtnExport);
    ASSERT_EQ(m_seam.GetFileRequests().size(), 1u);
    // Both start in the folder used last, and the status bar says where the file went.
    EXPECT_EQ(m_seam.GetFileRequests()[0].sSuggested.str(), (m_dir / "投资（股票）列表.xlsx").string());
    EXPECT_EQ(m_seam.GetStatuses(),
              (std::vector<CString>{CString("已打印到 " + pdf), CString("已导出到 " + xlsx)}));
    if (outtest::HaveTool("unzip"))
    {
        const outtest::XlsxBook book(xlsx);
        // The title, the header, then the rows without the fixed column: 蓝筹, 港股, separator, total.
        EXPECT_EQ(book.Cell("A1").sValue, "投资（股票）列表");
        EXPECT_EQ(book.Cell("A2").sValue, "名    称");
        EXPECT_EQ(book.Cell("D2").sValue, "首笔投资金额");
        EXPECT_EQ(book.Cell("A3").sValue, "蓝筹");
        EXPECT_EQ(book.Cell("A4").sValue, "港股");
        EXPECT_EQ(book.Cell("C4").sValue, "2005-03-01");
        EXPECT_EQ(book.Cell("A6").sValue, "合 计");
        EXPECT_EQ(book.Cell("B6").sValue, "10000");
    }
    EXPECT_TRUE(m_seam.GetMessages().empty());
}

// The window reads its remembered values when it is initialised and writes them when it is
// destroyed, the column widths of its list included; nothing is written while it lives.
TEST_F(CommandsTest, LayoutValuesAreAppliedAtCreationAndStoredAtDestruction)
{
    const CString ini = VXGetVariant().m_strIniFile;
    auto store = [&](const char* pszKey, const char* pszValue)
    { ASSERT_TRUE(WritePrivateProfileStringA("Module", pszKey, pszValue, ini.GetString())); };
    auto stored = [&](const char* pszKey)
    { return static_cast<int>(GetPrivateProfileIntA("Module", pszKey, -9999, ini.GetString())); };
    store("Invest_MoveBar_Group", "230");
    store("Invest_MoveBar_Detail", "40");
    store("Invest_GCW_Name", "250");
    store("Invest_GCW_Worth", "bad");

    m_pDlg = std::make_unique<CInvestDlg_Inv>();
    ASSERT_TRUE(m_pDlg->Create(&m_top));
    m_pDlg->MoveWindow(0, 0, 900, 500);
    EXPECT_EQ(Dlg().m_layout.GetRoot()->GetBarPos(), 230);
    EXPECT_DOUBLE_EQ(Dlg().m_layout.GetStack()->GetPaneRatio(0), 0.40);
    EXPECT_EQ(List().GetColWidth(1), 250);
    EXPECT_EQ(List().GetColWidth(2), 115); // unusable: the default
    EXPECT_EQ(List().GetColWidth(3), 90);
    EXPECT_EQ(List().GetColWidth(4), 115);
    EXPECT_EQ(stored("Invest_GCW_Date"), -9999);

    List().SetColWidth(3, 123);
    Dlg().m_layout.GetStack()->OnBarMove(CStackWndLayout::kFirstBarID, 300, 306);
    Dlg().m_layout.GetRoot()->OnBarMove(CSplitWndLayout::kBarID, 210, 216);
    m_pDlg.reset();
    EXPECT_EQ(stored("Invest_GCW_Date"), 123);
    EXPECT_EQ(stored("Invest_GCW_StartMoney"), 115);
    EXPECT_EQ(stored("Invest_GCW_Name"), 250);
    EXPECT_EQ(stored("Invest_GCW_Worth"), 115);
    EXPECT_EQ(stored("Invest_MoveBar_Group"), 210);
    // 300 above and 500 - 306 = 194 below the bar.
    EXPECT_EQ(stored("Invest_MoveBar_Detail"), 300 * 100 / 494);

    Open();
    EXPECT_EQ(List().GetColWidth(3), 123);
    EXPECT_EQ(Dlg().m_layout.GetRoot()->GetBarPos(), 210);
}

// A store that cannot be read during a refill: the stop box with the error, then exit code 1.
class CEchoSeam : public CScriptedSeam
{
public:
    int MessageBox(const CString& text, const CString& caption, UINT type) override
    {
        std::string s = text.str();
        for (size_t pos; (pos = s.find_first_of("\r\n")) != std::string::npos;)
            s.replace(pos, 1, s[pos] == '\r' ? "<CR>" : "<LF>");
        std::fprintf(stderr, "box type=%u text=%s\n", type, s.c_str());
        return CScriptedSeam::MessageBox(text, caption, type);
    }
};

TEST_F(CommandsTest, AStoreErrorDuringARefillStopsTheProgram)
{
    Open();
    // The opening movement of 港股 is gone: its first date reads as null, which cannot be a date.
    Conn().Execute(
        CString::Formatted("DELETE FROM InOut WHERE nID=(SELECT nInID FROM Invest WHERE nID=%ld)", m_iHk));
    EXPECT_EXIT(
        {
            CEchoSeam seam;
            Dlg().UpdateShow();
        },
        testing::ExitedWithCode(1), "box type=16 text=.*<CR><LF><CR><LF>");
}

// The same inside the delete: the investment's opening movement vanished after the list was read, so
// its account cannot be read.
TEST_F(CommandsTest, AStoreErrorDuringADeleteStopsTheProgram)
{
    Open();
    ClickRow(RowNamed("港股"));
    Conn().Execute(
        CString::Formatted("DELETE FROM InOut WHERE nID=(SELECT nInID FROM Invest WHERE nID=%ld)", m_iHk));
    EXPECT_EXIT(
        {
            CEchoSeam seam;
            seam.QueueAnswer(IDYES);
            Dlg().OnDelete();
        },
        testing::ExitedWithCode(1), "box type=16 text=.*<CR><LF><CR><LF>");
}

} // namespace
