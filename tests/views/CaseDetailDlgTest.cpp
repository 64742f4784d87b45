// The movements page of one investment on small stores written through the host's tables: what it
// lists and how, its buttons, adding and changing through the entry dialogs, deleting a selection,
// printing and exporting, remembered widths, and a store that cannot answer.

#include "views/CaseDetailDlg_Inv.h"

#include "host/Operate/InvDecAeDlg_Oper.h"
#include "host/Operate/InvIncAeDlg_Oper.h"
#include "host/Operate/InvLossAeDlg_Oper.h"
#include "host/Operate/InvProfitAeDlg_Oper.h"
#include "platform/data/Profile.h"
#include "tests/host/Database/HostFixture.h"
#include "tests/host/Print/OutputTestUtil.h"
#include "tests/support/ScriptedSeam.h"
#include "tests/views/ViewsTestWindow.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QContextMenuEvent>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Page = CCaseDetailDlg_Inv;

class CaseDetailTest : public HostFixture
{
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        m_sSettings = (m_dir / "settings.ini").string();
        m_pContext = std::make_unique<CViewsTestContext>((m_dir / "store.db").string(), m_sSettings);
        m_nBank = AddAccount("工商银行");
        m_nUsd = AddCurrency("美元", "$");
        // The sign after the digits, so that the investment's own format shows.
        m_conn.Execute(CString::Formatted("UPDATE Currency SET nShowFormat=2 WHERE nID=%ld", m_nUsd));
        OpenWindows();
    }
    void TearDown() override
    {
        CloseWindows();
        m_pContext.reset();
        HostFixture::TearDown();
    }

    void OpenWindows()
    {
        m_pTop = std::make_unique<CWnd>();
        ASSERT_TRUE(m_pTop->Create(nullptr, CRect(0, 0, 820, 460), 0));
        m_pMain = std::make_unique<CViewsTestMainWnd>();
        ASSERT_TRUE(m_pMain->Create(IDD_INVEST_MAIN, m_pTop.get()));
        m_pMain->MoveWindow(0, 0, 820, 460);
        m_pContainer = std::make_unique<CViewsTestContainer<Page>>();
        m_pContainer->m_nPageTemplate = IDD_CASE_DETAIL;
        ASSERT_TRUE(m_pContainer->Create(IDD_INVEST_CASE, m_pMain.get()));
        m_pContainer->MoveWindow(0, 0, 820, 460);
        // As the real main window does: a refresh reaches the visible page.
        m_pMain->m_onUpdateShow = [this] { m_pContainer->m_page.UpdateShow(0); };
    }
    void CloseWindows()
    {
        m_pContainer.reset();
        m_pMain.reset();
        m_pTop.reset();
    }

    Page& GetPage() { return m_pContainer->m_page; }
    CKestrelGrid& Grid() { return GetPage().GetGrid(); }
    void Show(long nInvestID) { m_pContainer->Show(nInvestID); }
    void Press(int nButton) { GetPage().On_BtnRowCtrl_OnButtonDown(&GetPage().GetButtonRow(), nButton); }

    // Selects the cells (row, column) as a person does with Ctrl+click; the focus on the first.
    void Select(const std::vector<std::pair<int, int>>& cells)
    {
        Grid().ClearSelect();
        Grid().SetFocusRow(cells.empty() ? -1 : cells.front().first);
        for (const auto& cell : cells)
            Grid().AddCellSelect(cell.first, cell.second);
    }

    std::vector<std::string> Row(int nRow)
    {
        std::vector<std::string> cells;
        for (int c = Page::kColDate; c < Page::kColCount; ++c)
            cells.push_back(Grid().GetCellValue(nRow, c).str());
        return cells;
    }
    long Count(const char* pszTable, long nInvestID)
    {
        return static_cast<long>(
            Scalar(CString::Formatted("SELECT COUNT(*) FROM %s WHERE nInvID=%ld", pszTable, nInvestID)));
    }

    // A dollar investment with one movement of every kind, two of them on one day:
    //   2005-03-15 first 1,000.00 "首笔"; 2005-06-01 increase 500.00 "加仓", then a profit of 20.00;
    //   2005-09-01 withdrawal of 300.00 to the bank; 2005-12-31 loss of 50.00 "年末".
    struct Movements
    {
        long nInvest = -1, nInc = -1, nProfit = -1, nDec = -1, nLoss = -1;
    };
    Movements AddEveryKind(const char* pszName = "美元基金")
    {
        Movements m;
        m.nInvest = AddInvest(pszName, 20050315, 100000, m_nUsd);
        m_conn.Execute(CString::Formatted(
            "UPDATE InOut SET sRemark='首笔' WHERE nID=(SELECT nInID FROM Invest WHERE nID=%ld)", m.nInvest));
        EXPECT_TRUE(CInvIncTable(m_conn).Add(m.nInvest, 20050601, 50000, "加仓", m.nInc));
        m.nProfit = AddMove<CInvProfitTable>(m.nInvest, 20050601, 2000);
        m.nDec = AddWithdrawal(m.nInvest, 20050901, 30000, m_nBank);
        EXPECT_TRUE(CInvLossTable(m_conn).Add(m.nInvest, 20051231, 5000, "年末", m.nLoss));
        return m;
    }

    std::string m_sSettings;
    std::unique_ptr<CViewsTestContext> m_pContext;
    CScriptedSeam m_seam;
    std::unique_ptr<CWnd> m_pTop;
    std::unique_ptr<CViewsTestMainWnd> m_pMain;
    std::unique_ptr<CViewsTestContainer<Page>> m_pContainer;
    long m_nBank = -1;
    long m_nUsd = -1;
};

// ---- what the page shows -----------------------------------------------------------------------

TEST_F(CaseDetailTest, ListsEveryMovementNewestFirstInTheInvestmentsCurrency)
{
    const Movements m = AddEveryKind();
    // Another investment's movements and the bank's side of the withdrawal are not this list's.
    const long nOther = AddInvest("另一个", 20050601, 70000);
    AddMove<CInvProfitTable>(nOther, 20050701, 100);

    Show(m.nInvest);
    struct Expected
    {
        std::vector<std::string> cells; // date, kind, amount, remark, value
        long nID;
        short nType;
    };
    const Expected rows[] = {
        {{"2005-12-31", "亏损", "-50.00$", "年末", "1,170.00$"}, m.nLoss, 524},
        {{"2005-09-01", "取现", "-300.00$", "", "1,220.00$"}, m.nDec, 522},
        // Same day: the later serial first.
        {{"2005-06-01", "盈利", "20.00$", "", "1,520.00$"}, m.nProfit, 523},
        {{"2005-06-01", "追加投资", "500.00$", "加仓", "1,500.00$"}, m.nInc, 521},
        {{"2005-03-15", "首次投资", "1,000.00$", "首笔", "1,000.00$"}, m.nInvest, 520},
    };
    ASSERT_EQ(Grid().GetRows(), 1 + static_cast<int>(std::size(rows)));
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Row(i + 1), rows[i].cells);
        const Page::DetailRowInfo* pInfo = GetPage().GetRowInfo(i + 1);
        ASSERT_NE(pInfo, nullptr);
        EXPECT_EQ(pInfo->nID, rows[i].nID);
        EXPECT_EQ(pInfo->nType, rows[i].nType);
        EXPECT_EQ(Grid().GetCellValue(i + 1, 0).str(), "");
    }

    // The other investment, in the main currency, shows only its own.
    Show(nOther);
    ASSERT_EQ(Grid().GetRows(), 3);
    EXPECT_EQ(Row(1), (std::vector<std::string>{"2005-07-01", "盈利", "¥1.00", "", "¥701.00"}));
    EXPECT_EQ(Row(2), (std::vector<std::string>{"2005-06-01", "首次投资", "¥700.00", "", "¥700.00"}));
}

TEST_F(CaseDetailTest, GridHasItsHeadersAlignmentsAndButtons)
{
    const char* const headers[] = {"", "日期", "明细类型", "发生金额", "备注", "市值"};
    const int alignments[] = {KSGRID_ALIGN_LEFT, KSGRID_ALIGN_LEFT, KSGRID_ALIGN_RIGHT, KSGRID_ALIGN_CENTER,
                              KSGRID_ALIGN_RIGHT};
    ASSERT_EQ(Grid().GetCols(), 6);
    EXPECT_EQ(Grid().GetFixRows(), 1);
    EXPECT_EQ(Grid().GetFixCols(), 1);
    EXPECT_EQ(Grid().GetColWidth(0), 20);
    EXPECT_TRUE(Grid().GetAllowAdjustColWidth());
    EXPECT_FALSE(Grid().IsSingleSelect());
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(Grid().GetCellValue(0, c).str(), headers[c]) << c;
    for (int c = 1; c < 6; ++c)
        EXPECT_EQ(Grid().GetColAlignment(c), alignments[c - 1]) << c;

    struct Button
    {
        const char* pszText;
        long nID;
        unsigned long nValue;
    };
    const Button buttons[] = {{"盈利", 5, 0xffffff},     {"亏损", 6, 0xffffff}, {"", -1, 0},
                              {"增加投资", 7, 0xffffff}, {"取现", 8, 0xffffff}, {"", -1, 0},
                              {"修改", 1, 0x0000ff},     {"删除", 2, 0xffffff}, {"", -1, 0},
                              {"打印", 3, 0x0000ff},     {"导出", 4, 0x0000ff}};
    CBtnRowCtrl& row = GetPage().GetButtonRow();
    ASSERT_EQ(row.GetItemCount(), static_cast<int>(std::size(buttons)));
    for (int i = 0; i < row.GetItemCount(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(row.GetItemText(i).str(), buttons[i].pszText);
        EXPECT_EQ(row.GetItemID(i), buttons[i].nID);
        EXPECT_EQ(row.IsSeparator(i), buttons[i].nID < 0);
        if (buttons[i].nID > 0)
        {
            EXPECT_EQ(row.GetItemValue(buttons[i].nID), buttons[i].nValue);
        }
    }
    EXPECT_EQ(row.GetImageList(), VXGetVariant().m_pImageList);

    // The standard layout: the button row over the top 44 pixels, the grid below.
    CRect rcRow, rcGrid;
    row.GetWindowRect(&rcRow);
    Grid().GetWindowRect(&rcGrid);
    EXPECT_EQ(rcRow, CRect(0, 0, 820, 44));
    EXPECT_EQ(rcGrid, CRect(0, 44, 820, 460));
}

TEST_F(CaseDetailTest, KindsOutsideTheInvestmentsOwnShowTheirNumber)
{
    const struct
    {
        short nType;
        const char* pszText;
    } cases[] = {{520, "首次投资"}, {521, "追加投资"}, {522, "取现"}, {523, "盈利"}, {524, "亏损"},
                 {519, "519"},      {525, "525"},      {0, "0"},      {-3, "-3"}};
    for (const auto& c : cases)
        EXPECT_EQ(Page::KindText(c.nType).str(), c.pszText) << c.nType;

    // A store whose profit row was given a foreign code: the row is there, with the code.
    const Movements m = AddEveryKind();
    m_conn.Execute(CString::Formatted(
        "UPDATE InOut SET nType=530 WHERE nID=(SELECT nInOutID FROM InvProfit WHERE nID=%ld)", m.nProfit));
    Show(m.nInvest);
    ASSERT_EQ(Grid().GetRows(), 6);
    EXPECT_EQ(Grid().GetCellValue(3, Page::kColType).str(), "530");
    EXPECT_EQ(Grid().GetCellValue(3, Page::kColMoney).str(), "20.00$");
}

// Adding is possible only while an investment is shown; the other buttons stay usable and answer
// for themselves.
TEST_F(CaseDetailTest, AddButtonsFollowTheInvestmentShown)
{
    const Movements m = AddEveryKind();
    const struct
    {
        long nInvest;
        bool bAdd;
        int nRows;
    } cases[] = {{-1, false, 1}, {m.nInvest, true, 6}, {-1, false, 1}, {9999, true, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nInvest);
        Show(c.nInvest);
        EXPECT_EQ(Grid().GetRows(), c.nRows);
        for (int nID : {5, 6, 7, 8})
            EXPECT_EQ(GetPage().GetButtonRow().IsItemEnabled(nID), c.bAdd) << nID;
        for (int nID : {3, 4})
            EXPECT_TRUE(GetPage().GetButtonRow().IsItemEnabled(nID)) << nID;
        // Nothing in focus yet: 修改 and 删除 have nothing to act on.
        for (int nID : {1, 2})
            EXPECT_FALSE(GetPage().GetButtonRow().IsItemEnabled(nID)) << nID;
    }
}

// 修改 and 删除 follow the focus row; Return and a double click mean 修改, Delete means 删除, and the
// right mouse button opens the button row's commands.
TEST_F(CaseDetailTest, CommandsFollowTheFocusRowAndAnswerKeysAndTheContextMenu)
{
    const Movements m = AddEveryKind();
    Show(m.nInvest);
    CBtnRowCtrl& buttons = GetPage().GetButtonRow();
    Select({{5, Page::kColRemark}}); // the first investment goes with the investment only
    EXPECT_FALSE(buttons.IsItemEnabled(Page::kBtnChange));
    EXPECT_FALSE(buttons.IsItemEnabled(Page::kBtnDelete));
    Select({{2, Page::kColRemark}});
    EXPECT_TRUE(buttons.IsItemEnabled(Page::kBtnChange));
    EXPECT_TRUE(buttons.IsItemEnabled(Page::kBtnDelete));

    QTableView* pView = Grid().GetTableView();
    ASSERT_NE(pView, nullptr);
    std::vector<long> opened;
    auto cancel = [&](CDialog& dlg)
    {
        opened.push_back(dynamic_cast<CInvMoveAeDlg_Oper&>(dlg).m_nRecordID);
        return IDCANCEL;
    };
    m_seam.QueueModal(cancel);
    QTest::keyClick(pView, Qt::Key_Return);
    EXPECT_EQ(opened, std::vector<long>{m.nDec});

    m_seam.ClearRecords();
    QTest::keyClick(pView, Qt::Key_Delete);
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_EQ(m_seam.GetMessages()[0].nType, static_cast<UINT>(MB_YESNO | MB_DEFBUTTON2));
    EXPECT_EQ(Grid().GetRows(), 6); // answered No

    m_seam.ClearRecords();
    const QRect cell = pView->visualRect(pView->model()->index(0, Page::kColRemark - 1));
    QTest::mouseClick(pView->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
    QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(),
                            pView->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(pView->viewport(), &event);
    ASSERT_FALSE(m_seam.GetMenus().empty());
    std::string menu;
    for (const CMenuItem& item : m_seam.GetMenus().back().items)
        menu += item.nID == 0 ? std::string("|") : item.sText.str() + (item.bEnabled ? " " : "(灰) ");
    EXPECT_EQ(menu, "盈利 亏损 |增加投资 取现 |修改 删除 |打印 导出 ");
    EXPECT_EQ(Grid().GetFocusRow(), 1);
}

TEST_F(CaseDetailTest, WithoutAnInvestmentEachCommandAnswersForItself)
{
    Show(-1);
    const struct
    {
        int nButton;
        const char* pszMessage; // null: nothing is said
    } cases[] = {
        {1, "请在投资明细表格中选择需要修改的投资项目明细。"},
        {2, nullptr},
        {3, "请在上表中选择需要打印明细的投资。"},
        {4, "请在上表中选择需要导出明细的投资。"},
        {5, nullptr},
        {6, nullptr},
        {7, nullptr},
        {8, nullptr},
        {99, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nButton);
        m_seam.ClearRecords();
        Press(c.nButton);
        if (c.pszMessage)
        {
            ASSERT_EQ(m_seam.GetMessages().size(), 1u);
            EXPECT_EQ(m_seam.GetMessages()[0].sText.str(), c.pszMessage);
            EXPECT_EQ(m_seam.GetMessages()[0].nType, MB_ICONINFORMATION);
        }
        else
        {
            EXPECT_TRUE(m_seam.GetMessages().empty());
        }
        EXPECT_TRUE(m_seam.GetModalRuns().empty());
        EXPECT_TRUE(m_seam.GetPreviews().empty());
        EXPECT_TRUE(m_seam.GetFileRequests().empty());
    }
    EXPECT_EQ(m_pMain->m_nUpdateShow, 0);
}

// ---- adding and changing in the host's entry dialogs --------------------------------------------

TEST_F(CaseDetailTest, AddButtonsOpenTheirDialogForTheInvestmentAndRefreshOnOk)
{
    const Movements m = AddEveryKind();
    Show(m.nInvest);
    const struct
    {
        int nButton;
        const char* pszKind;
        const char* pszMoney; // the new top row's amount
    } cases[] = {
        {5, "盈利", "12.00$"},
        {6, "亏损", "-12.00$"},
        {7, "追加投资", "12.00$"},
        {8, "取现", "-12.00$"},
    };
    long nDate = 20060101;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nButton);
        const int nRefreshes = m_pMain->m_nUpdateShow;
        const int nRows = Grid().GetRows();
        // Cancelled: nothing written, nothing refreshed.
        m_seam.QueueModal([](CDialog&) { return IDCANCEL; });
        Press(c.nButton);
        EXPECT_EQ(m_pMain->m_nUpdateShow, nRefreshes);

        m_seam.QueueModal(
            [&](CDialog& dlg)
            {
                auto& entry = dynamic_cast<CInvMoveAeDlg_Oper&>(dlg);
                EXPECT_EQ(entry.m_nInvestID, m.nInvest);
                EXPECT_EQ(entry.m_nRecordID, -1);
                EXPECT_EQ(c.nButton == 8, dynamic_cast<CInvDecAeDlg_Oper*>(&dlg) != nullptr);
                entry.m_editDate.SetWindowText(CString::Formatted("%ld", nDate));
                entry.m_editMoney.SetWindowText("12");
                if (auto* pDec = dynamic_cast<CInvDecAeDlg_Oper*>(&dlg))
                    pDec->m_comboAccount.SetCurSel(0);
                entry.OnOK();
                return entry.GetModalResult();
            });
        Press(c.nButton);
        ASSERT_EQ(m_seam.GetModalRuns().size(), 2u);
        m_seam.ClearRecords();
        EXPECT_EQ(m_pMain->m_nUpdateShow, nRefreshes + 1);
        ASSERT_EQ(Grid().GetRows(), nRows + 1);
        EXPECT_EQ(Grid().GetCellValue(1, Page::kColType).str(), c.pszKind);
        EXPECT_EQ(Grid().GetCellValue(1, Page::kColMoney).str(), c.pszMoney);
        ++nDate;
    }
    EXPECT_TRUE(Problems().empty());
}

TEST_F(CaseDetailTest, ChangeOpensTheDialogOfTheFocusRowsKind)
{
    const Movements m = AddEveryKind();
    Show(m.nInvest);
    const struct
    {
        int nRow;
        long nRecord; // -1: no dialog opens
        const char* pszMoney;
    } cases[] = {
        {1, m.nLoss, "-7.00$"},
        {2, m.nDec, "-7.00$"},
        {3, m.nProfit, "7.00$"},
        {4, m.nInc, "7.00$"},
        // The first investment is changed with the investment itself.
        {5, -1, "1,000.00$"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nRow);
        m_seam.ClearRecords();
        const int nRefreshes = m_pMain->m_nUpdateShow;
        const short nType = GetPage().GetRowInfo(c.nRow)->nType;
        Select({{c.nRow, Page::kColRemark}});
        m_seam.SetModalHandler(
            [&](CDialog& dlg)
            {
                auto& entry = dynamic_cast<CInvMoveAeDlg_Oper&>(dlg);
                EXPECT_EQ(entry.m_nRecordID, c.nRecord);
                EXPECT_EQ(entry.m_nInvestID, m.nInvest);
                const bool bRightKind = (nType == 521 && dynamic_cast<CInvIncAeDlg_Oper*>(&dlg)) ||
                                        (nType == 522 && dynamic_cast<CInvDecAeDlg_Oper*>(&dlg)) ||
                                        (nType == 523 && dynamic_cast<CInvProfitAeDlg_Oper*>(&dlg)) ||
                                        (nType == 524 && dynamic_cast<CInvLossAeDlg_Oper*>(&dlg));
                EXPECT_TRUE(bRightKind) << nType;
                entry.m_editMoney.SetWindowText("7");
                entry.OnOK();
                return entry.GetModalResult();
            });
        Press(1);
        EXPECT_EQ(m_seam.GetModalRuns().size(), c.nRecord < 0 ? 0u : 1u);
        EXPECT_EQ(m_pMain->m_nUpdateShow, nRefreshes + (c.nRecord < 0 ? 0 : 1));
        // The row keeps its place (same date) and the focus, with the new amount.
        EXPECT_EQ(Grid().GetCellValue(c.nRow, Page::kColMoney).str(), c.pszMoney);
        EXPECT_EQ(Grid().GetFocusRow(), c.nRow);
    }
    m_seam.SetModalHandler(nullptr);
    EXPECT_TRUE(m_seam.GetMessages().empty());

    // Without a focus row the person is told what to do.
    m_seam.ClearRecords();
    Select({});
    Press(1);
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_EQ(m_seam.GetMessages()[0].sText.str(), "请在投资明细表格中选择需要修改的投资项目明细。");
    EXPECT_TRUE(m_seam.GetModalRuns().empty());
    EXPECT_TRUE(Problems().empty());
}

// ---- deleting a selection -------------------------------------------------------------------------

TEST_F(CaseDetailTest, DeletingASelectionOfEveryKindKeepsOnlyTheFirstInvestment)
{
    const Movements m = AddEveryKind();
    const long nBankRows = static_cast<long>(
        Scalar(CString::Formatted("SELECT COUNT(*) FROM InOut WHERE nAccountID=%ld", m_nBank).GetString()));
    Show(m.nInvest);
    // Every row, some of them by several cells.
    Select({{1, 1}, {1, 2}, {2, 3}, {3, 1}, {3, 5}, {4, 4}, {5, 2}, {5, 3}, {5, 4}});
    m_seam.QueueAnswer(IDYES);
    Press(2);

    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_EQ(m_seam.GetMessages()[0].sText.str(),
              "你是否确定要删除所选择的记录？\n\n数据删除之后将不可恢复。\n\n共选择了 5 条记录。");
    EXPECT_EQ(m_seam.GetMessages()[0].nType, MB_YESNO | MB_DEFBUTTON2);
    for (const char* pszTable : {"InvInc", "InvDec", "InvProfit", "InvLoss"})
        EXPECT_EQ(Count(pszTable, m.nInvest), 0) << pszTable;
    EXPECT_EQ(Scalar(CString::Formatted("SELECT COUNT(*) FROM Invest WHERE nID=%ld", m.nInvest).GetString()),
              1);
    // The withdrawal went with its receiving side.
    EXPECT_EQ(
        Scalar(CString::Formatted("SELECT COUNT(*) FROM InOut WHERE nAccountID=%ld", m_nBank).GetString()),
        nBankRows - 1);
    EXPECT_TRUE(Problems().empty());

    EXPECT_EQ(m_pMain->m_nUpdateShow, 1);
    ASSERT_EQ(Grid().GetRows(), 2);
    EXPECT_EQ(Row(1), (std::vector<std::string>{"2005-03-15", "首次投资", "1,000.00$", "首笔", "1,000.00$"}));
}

TEST_F(CaseDetailTest, TheQuestionCountsDistinctRowsAndNoDeletesNothing)
{
    const Movements m = AddEveryKind();
    const struct
    {
        std::vector<std::pair<int, int>> cells;
        int nAnswer;
        int nAsked;             // the number in the question
        std::vector<long> left; // link rows left: InvInc, InvDec, InvProfit, InvLoss
        int nRefreshes;
    } cases[] = {
        // Three cells of one row and one of another: two records.
        {{{1, 1}, {1, 3}, {1, 5}, {2, 2}}, IDNO, 2, {1, 1, 1, 1}, 0},
        {{{1, 1}, {1, 3}, {1, 5}, {2, 2}}, IDYES, 2, {1, 0, 1, 0}, 1},
        // Left: the profit, the increase, the first investment. The last is counted but stays.
        {{{2, 1}, {3, 1}}, IDYES, 2, {0, 0, 1, 0}, 1},
        // Only the focus row, nothing selected: that row.
        {{}, IDYES, 1, {0, 0, 0, 0}, 1},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        m_seam.ClearRecords();
        m_pMain->m_nUpdateShow = 0;
        Show(m.nInvest);
        if (c.cells.empty())
        {
            Grid().ClearSelect();
            Grid().SetFocusRow(1);
        }
        else
        {
            Select(c.cells);
        }
        m_seam.QueueAnswer(c.nAnswer);
        Press(2);
        ASSERT_EQ(m_seam.GetMessages().size(), 1u);
        EXPECT_NE(m_seam.GetMessages()[0].sText.Find(CString::Formatted("共选择了 %d 条记录。", c.nAsked)),
                  -1);
        const std::vector<long> left = {Count("InvInc", m.nInvest), Count("InvDec", m.nInvest),
                                        Count("InvProfit", m.nInvest), Count("InvLoss", m.nInvest)};
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(m_pMain->m_nUpdateShow, c.nRefreshes);
    }

    // Without a focus row the button does nothing at all.
    m_seam.ClearRecords();
    Grid().ClearSelect();
    Grid().SetFocusRow(-1);
    Press(2);
    EXPECT_TRUE(m_seam.GetMessages().empty());
    EXPECT_TRUE(Problems().empty());
}

// A delete the table refuses half way: the rows before it stay deleted, the message is the table's
// own, no later row is tried, and the page is refreshed all the same.
TEST_F(CaseDetailTest, ARefusalHalfWayKeepsTheEarlierDeletesAndStops)
{
    const Movements m = AddEveryKind();
    Show(m.nInvest);
    // Meanwhile the withdrawal went elsewhere (another window of the program).
    ASSERT_TRUE(CInvDecTable(m_conn).Delete(m.nDec));
    Select({{1, 1}, {2, 1}, {3, 1}, {4, 1}});
    m_seam.QueueAnswer(IDYES);
    Press(2);

    ASSERT_EQ(m_seam.GetMessages().size(), 2u);
    EXPECT_EQ(m_seam.GetMessages()[1].sText.str(), "要删除的取现记录不存在。");
    EXPECT_EQ(m_seam.GetMessages()[1].nType, MB_OK);
    EXPECT_EQ(Count("InvLoss", m.nInvest), 0);
    EXPECT_EQ(Count("InvProfit", m.nInvest), 1);
    EXPECT_EQ(Count("InvInc", m.nInvest), 1);
    EXPECT_EQ(m_pMain->m_nUpdateShow, 1);
    EXPECT_EQ(Grid().GetRows(), 4);
    EXPECT_TRUE(Problems().empty());
}

TEST_F(CaseDetailTest, ALockedStoreRefusesTheFirstDeleteWithTheTablesReason)
{
    const Movements m = AddEveryKind();
    Show(m.nInvest);
    const std::string before = Snapshot();
    VXGetVariant().m_connection.SetBusyTimeout(50);
    CConnection other;
    other.Open((m_dir / "store.db").string(), {});
    other.BeginTrans();
    other.Execute("UPDATE Account SET sName=sName");

    Select({{1, 1}, {2, 1}});
    m_seam.QueueAnswer(IDYES);
    Press(2);
    // The loss table's own words: what it says to the same delete under the same lock.
    CInvLossTable lossTable(VXGetVariant().m_connection);
    EXPECT_FALSE(lossTable.Delete(m.nLoss));
    other.RollbackTrans();
    other.Close();

    ASSERT_EQ(m_seam.GetMessages().size(), 2u);
    const CScriptedSeam::CMessageRecord& refusal = m_seam.GetMessages()[1];
    EXPECT_EQ(refusal.nType, MB_OK);
    EXPECT_FALSE(refusal.sText.IsEmpty());
    EXPECT_EQ(refusal.sText, lossTable.GetError());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(m_pMain->m_nUpdateShow, 1);
    EXPECT_EQ(Grid().GetRows(), 6);
    // Once the lock is gone the same delete goes through.
    m_seam.ClearRecords();
    Select({{1, 1}});
    m_seam.QueueAnswer(IDYES);
    Press(2);
    EXPECT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_EQ(Count("InvLoss", m.nInvest), 0);
}

// ---- printing, exporting, remembered widths -------------------------------------------------------

TEST_F(CaseDetailTest, PrintAndExportCarryTheInvestmentsNameInTheTitle)
{
    const Movements m = AddEveryKind("招商银行");
    Show(m.nInvest);
    const std::string pdf = (m_dir / "detail.pdf").string();
    m_seam.SetPreviewResult(IDOK, pdf.c_str());
    Press(3);
    ASSERT_EQ(m_seam.GetPreviews().size(), 1u);
    EXPECT_EQ(m_seam.GetPreviews()[0].sTitle.str(), "投资（招商银行）明细表");
    ASSERT_TRUE(m_seam.GetPreviews()[0].bPdfWritten);
    if (outtest::HaveTool("pdftotext"))
    {
        const std::string text = outtest::Capture("pdftotext -layout " + outtest::Quote(pdf) + " -");
        EXPECT_NE(text.find("投资（招商银行）明细表"), std::string::npos) << text;
        EXPECT_NE(text.find("首次投资"), std::string::npos) << text;
        EXPECT_NE(text.find("1,170.00$"), std::string::npos) << text;
    }

    const std::string xlsx = (m_dir / "detail.xlsx").string();
    m_seam.QueueFile(CString(xlsx));
    Press(4);
    ASSERT_EQ(m_seam.GetFileRequests().size(), 1u);
    // The folder of the print before it.
    EXPECT_EQ(std::filesystem::path(m_seam.GetFileRequests()[0].sSuggested.str()).filename().string(),
              "投资（招商银行）明细表.xlsx");
    ASSERT_TRUE(std::filesystem::exists(xlsx));
    if (outtest::HaveTool("unzip"))
    {
        const std::string strings =
            outtest::Capture("unzip -p " + outtest::Quote(xlsx) + " xl/sharedStrings.xml");
        EXPECT_NE(strings.find("投资（招商银行）明细表"), std::string::npos);
        EXPECT_NE(strings.find("追加投资"), std::string::npos);
        EXPECT_NE(strings.find("加仓"), std::string::npos);
    }
}

TEST_F(CaseDetailTest, ColumnWidthsComeFromTheSettingsAndGoBackThere)
{
    // Stored values where they are usable, the defaults elsewhere.
    CloseWindows();
    const struct
    {
        const char* pszKey;
        const char* pszStored; // null: nothing stored
        int nWidth;
    } cases[] = {
        {"Invest_CaseDetail_GCW_Date", "120", 120},    {"Invest_CaseDetail_GCW_Type", nullptr, 90},
        {"Invest_CaseDetail_GCW_Money", "0", 115},     {"Invest_CaseDetail_GCW_Remark", nullptr, 200},
        {"Invest_CaseDetail_GCW_Surplus", "601", 115},
    };
    for (const auto& c : cases)
    {
        if (c.pszStored)
        {
            ASSERT_TRUE(WritePrivateProfileStringA("Module", c.pszKey, c.pszStored, m_sSettings.c_str()));
        }
    }
    OpenWindows();
    for (int nCol = 1; nCol <= 5; ++nCol)
        EXPECT_EQ(Grid().GetColWidth(nCol), cases[nCol - 1].nWidth) << nCol;

    // Whatever the person dragged is written when the window goes.
    Grid().SetColWidth(4, 333);
    CloseWindows();
    for (int nCol = 1; nCol <= 5; ++nCol)
        EXPECT_EQ(GetPrivateProfileIntA("Module", cases[nCol - 1].pszKey, -1, m_sSettings.c_str()),
                  nCol == 4 ? 333 : cases[nCol - 1].nWidth)
            << nCol;
    OpenWindows();
}

// ---- a store that cannot answer ---------------------------------------------------------------------

// Writes every box to stderr, so that the ended process can be read.
class CPrintingSeam : public CScriptedSeam
{
public:
    int MessageBox(const CString& text, const CString& caption, UINT type) override
    {
        std::fprintf(stderr, "box type=%u text=%s\n", type, text.GetString());
        return CScriptedSeam::MessageBox(text, caption, type);
    }
};

TEST_F(CaseDetailTest, AStoreErrorWhileRefillingEndsTheProgram)
{
    const Movements m = AddEveryKind();
    m_conn.Execute("DROP TABLE InvLoss");
    EXPECT_EXIT(
        {
            CPrintingSeam seam;
            Show(m.nInvest);
        },
        testing::ExitedWithCode(1), "box type=16 text=.*no such table: InvLoss");
}

} // namespace
