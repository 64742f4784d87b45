// The main window on fixture stores: what the host's calls do, how the list is filled, which
// container a selection shows, and the commands of the button row.

#include "host/VXCtrl/MainTabCtrl.h"
#include "frame/SplitWndLayout.h"
#include "platform/data/Profile.h"
#include "res/InvestResource.h"
#include "host/PubModule/VX.h"
#include "store/Queries.h"
#include "tests/main/MainWndFixture.h"

#include <functional>
#include <map>

namespace
{

// Groups and investments that the list tests look at:
//   我的投资 ── 基金 ── (华夏成长)
//           ├─ 股票 ── 蓝筹 (empty)
//           │        └ (港股, 招商银行)
//           └ (国债, 港股)
class ListTest : public MainWndTest
{
protected:
    void SetUp() override
    {
        MainWndTest::SetUp();
        m_nHkd = AddCurrency("港币", "HK$");
        SetRate(m_nHkd, 20000101, 1060000);
        m_gStock = AddGroup(m_nRoot, "股票");
        m_gFund = AddGroup(m_nRoot, "基金");
        m_gBlue = AddGroup(m_gStock, "蓝筹");
        m_iBond = AddInvest("国债", 20050110, 2000000, m_nCny, {m_nRoot});
        AddMove<CInvProfitTable>(m_iBond, 20050630, 60000);
        m_iHk = AddInvest("港股", 20050301, 1000000, m_nHkd, {m_nRoot, m_gStock});
        m_iCmb = AddInvest("招商银行", 20040315, 1000000, m_nCny, {m_gStock});
        AddMove<CInvProfitTable>(m_iCmb, 20041231, 248000);
        m_iFund = AddInvest("华夏成长", 20050701, 800000, m_nCny, {m_gFund});
        AddMove<CInvLossTable>(m_iFund, 20051231, 18470);
    }

    long m_nHkd = -1, m_gStock = -1, m_gFund = -1, m_gBlue = -1;
    long m_iBond = -1, m_iHk = -1, m_iCmb = -1, m_iFund = -1;
};

TEST_F(MainWndTest, ConstructionTakesTheClocksMonthAndMakesNoWindow)
{
    COleDateTime::SetCurrentTimeOverride(COleDateTime(2005, 3, 20, 9, 0, 0));
    CInvestDlg_Inv dlg;
    EXPECT_EQ(dlg.GetSummarySelectYear(), 2005);
    EXPECT_EQ(dlg.GetSummarySelectMonth(), 3);
    dlg.SetSummarySelectYearMonth(0, 0);
    EXPECT_EQ(dlg.GetSummarySelectYear(), 0);
    EXPECT_EQ(dlg.GetSummarySelectMonth(), 0);

    // Before Create there is nothing to lay out.
    dlg.UpdateSize(800, 600);
    EXPECT_FALSE(dlg.IsWindow());
    EXPECT_FALSE(dlg.m_list.IsWindow());

    // A null tab control is only stored; a real one loses its items and is remembered.
    dlg.AttachMainTabCtrl(nullptr);
    EXPECT_EQ(dlg.GetMainTabCtrl(), nullptr);
    CMainTabCtrl tabs;
    tabs.AddItem("收支");
    tabs.AddItem("投资");
    dlg.AttachMainTabCtrl(&tabs);
    EXPECT_EQ(dlg.GetMainTabCtrl(), &tabs);
    EXPECT_EQ(tabs.GetItemCount(), 0);
    dlg.DetachMainTabCtrl();
    EXPECT_EQ(dlg.GetMainTabCtrl(), nullptr);
}

TEST_F(ListTest, InitialisationBuildsButtonsTreeListAndLayout)
{
    Open();
    struct Button
    {
        const char* pszText; // "" for the separator
        long nID;
        unsigned long nValue;
    };
    const Button buttons[] = {{"新投资", 1, 0}, {"修改", 2, 0x0000ff}, {"删除", 3, 0xffffff},
                              {"", -1, 0},      {"打印", 8, 0x0000ff}, {"导出", 9, 0x0000ff}};
    ASSERT_EQ(Dlg().m_btnRow.GetItemCount(), 6);
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Dlg().m_btnRow.GetItemText(i).str(), buttons[i].pszText);
        EXPECT_EQ(Dlg().m_btnRow.GetItemID(i), buttons[i].nID);
        EXPECT_EQ(Dlg().m_btnRow.IsSeparator(i), buttons[i].nID == -1);
        if (buttons[i].nID != -1)
        {
            EXPECT_EQ(Dlg().m_btnRow.GetItemValue(buttons[i].nID), buttons[i].nValue);
        }
    }

    // The tree: the root caption over the groups, the root selected.
    const HTREEITEM hRoot = Dlg().m_tree.GetRootItem();
    EXPECT_EQ(Dlg().m_tree.GetItemText(hRoot).str(), "我的投资");
    EXPECT_EQ(Dlg().m_tree.GetSelectedItem(), hRoot);
    EXPECT_EQ(Dlg().m_tree.GetItemID(hRoot), m_nRoot);
    EXPECT_EQ(Dlg().m_tree.GetCount(), 4u);

    // The list: the header, and the root's rows; nothing focused, so the case container with nothing.
    EXPECT_EQ(Cells(0), (std::vector<std::string>{"名    称", "当前市值", "首笔投资日期", "首笔投资金额"}));
    EXPECT_EQ(List().GetFixRows(), 1);
    EXPECT_EQ(List().GetFixCols(), 1);
    EXPECT_EQ(List().GetCols(), 5);
    EXPECT_TRUE(List().IsSingleSelect());
    EXPECT_TRUE(List().GetAllowAdjustColWidth());
    const int aligns[] = {KSGRID_ALIGN_LEFT, KSGRID_ALIGN_RIGHT, KSGRID_ALIGN_LEFT, KSGRID_ALIGN_RIGHT};
    const int widths[] = {200, 115, 90, 115};
    EXPECT_EQ(List().GetColWidth(0), 20);
    for (int c = 1; c <= 4; ++c)
    {
        EXPECT_EQ(List().GetColAlignment(c), aligns[c - 1]) << c;
        EXPECT_EQ(List().GetColWidth(c), widths[c - 1]) << c;
    }
    EXPECT_EQ(List().GetRows(), 7);
    EXPECT_EQ(List().GetFocusRow(), -1);
    EXPECT_EQ(Shown(), "case -1");

    // The layout: the tree left of its bar at the default 160, the button row 44 high over the list.
    EXPECT_EQ(Dlg().m_layout.GetRoot()->GetBarPos(), 160);
    CRect rcTree, rcButtons, rcList;
    Dlg().m_tree.GetWindowRect(&rcTree);
    Dlg().m_btnRow.GetWindowRect(&rcButtons);
    Dlg().m_list.GetWindowRect(&rcList);
    EXPECT_EQ(rcTree, CRect(1, 1, 160, 639));
    EXPECT_EQ(rcButtons, CRect(166, 0, 1000, 44));
    EXPECT_EQ(rcList.left, 166);
    EXPECT_EQ(rcList.top, 44);
    EXPECT_EQ(rcList.right, 1000);
    // Both containers share the part below the list's bar; the group container stays hidden.
    CRect rcCase, rcGroup;
    Dlg().m_dlgCase.GetWindowRect(&rcCase);
    Dlg().m_dlgGroup.GetWindowRect(&rcGroup);
    EXPECT_EQ(rcCase, rcGroup);
    EXPECT_EQ(rcCase.left, 166);
    EXPECT_EQ(rcCase.bottom, 640);
    EXPECT_GT(rcCase.top, rcList.bottom);
    EXPECT_TRUE(Dlg().m_dlgCase.IsWindowVisible());
    EXPECT_FALSE(Dlg().m_dlgGroup.IsWindowVisible());
}

TEST_F(ListTest, ListShowsSubGroupsInvestmentsSeparatorAndTotal)
{
    Open();
    using Row = std::vector<std::string>;
    struct Expect
    {
        Row cells;
        std::string record;
        COLORREF color; // 0: the grid's default
        int nHeight;    // 0: the grid's default
    };
    const COLORREF kSub = CInvestDlg_Inv::kSubGroupBackColor, kTot = CInvestDlg_Inv::kTotalBackColor;
    const std::string g = "g", i = "i";
    struct Case
    {
        long nGroup;
        std::vector<Expect> rows;
    };
    const Case cases[] = {
        {m_nRoot,
         {
             {{"基金", "7,815.30", "", ""}, g + std::to_string(m_gFund), kSub, 0},
             {{"股票", "23,080.00", "", ""}, g + std::to_string(m_gStock), kSub, 0},
             {{"国债", "¥20,600.00", "2005-01-10", "¥20,000.00"}, i + std::to_string(m_iBond), 0, 0},
             {{"港股", "HK$10,000.00", "2005-03-01", "HK$10,000.00"}, i + std::to_string(m_iHk), 0, 0},
             {{"", "", "", ""}, "-", 0, 2},
             {{"合 计", "51,495.30", "", ""}, g + std::to_string(m_nRoot), kTot, 0},
         }},
        {m_gStock,
         {
             {{"蓝筹", "", "", ""}, g + std::to_string(m_gBlue), kSub, 0}, // no investment: no total
             {{"港股", "HK$10,000.00", "2005-03-01", "HK$10,000.00"}, i + std::to_string(m_iHk), 0, 0},
             {{"招商银行", "¥12,480.00", "2004-03-15", "¥10,000.00"}, i + std::to_string(m_iCmb), 0, 0},
             {{"", "", "", ""}, "-", 0, 2},
             {{"合 计", "23,080.00", "", ""}, g + std::to_string(m_gStock), kTot, 0},
         }},
        // Neither sub-groups nor investments: the header, the separator and the total row 0.00.
        {m_gBlue,
         {
             {{"", "", "", ""}, "-", 0, 2},
             {{"合 计", "0.00", "", ""}, g + std::to_string(m_gBlue), kTot, 0},
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nGroup);
        SelectTreeGroup(c.nGroup);
        ASSERT_EQ(List().GetRows(), 1 + static_cast<int>(c.rows.size()));
        for (size_t r = 0; r < c.rows.size(); ++r)
        {
            SCOPED_TRACE(r + 1);
            const int nRow = static_cast<int>(r) + 1;
            EXPECT_EQ(Cells(nRow), c.rows[r].cells);
            EXPECT_EQ(Record(nRow), c.rows[r].record);
            EXPECT_EQ(List().HasRowNoFixBackColor(nRow), c.rows[r].color != 0);
            if (c.rows[r].color != 0)
            {
                EXPECT_EQ(List().GetRowNoFixBackColor(nRow), c.rows[r].color);
            }
            EXPECT_EQ(List().GetRowHeight(nRow),
                      c.rows[r].nHeight ? c.rows[r].nHeight : CKestrelGrid::DEFAULT_ROW_HEIGHT);
        }
        const int nTotal = List().GetRows() - 1;
        EXPECT_EQ(List().GetCellHorAlignment(nTotal, 1), KSGRID_ALIGN_LEFT);
        EXPECT_EQ(List().GetCellHorAlignment(nTotal, 2), KSGRID_ALIGN_RIGHT);
        // A tree selection refills with no row to restore: nothing in focus, the case container empty.
        EXPECT_EQ(List().GetFocusRow(), -1);
        EXPECT_EQ(Shown(), "case -1");
    }
}

TEST_F(MainWndTest, FocusIsRestoredByKindAndIdentifier)
{
    // Sub-groups 2..7 under the root (the root is 1) and investments 1..7 in the root: identifier 7
    // names a sub-group row and an investment row.
    std::vector<long> groups, invests;
    for (const char* psz : {"甲", "乙", "丙", "丁", "戊", "己"})
        groups.push_back(AddGroup(m_nRoot, psz));
    for (int n = 1; n <= 7; ++n)
        invests.push_back(AddInvest(("投资" + std::to_string(n)).c_str(), 20050101, 10000 * n));
    ASSERT_EQ(groups.back(), 7);
    ASSERT_EQ(invests.back(), 7);
    Open();

    struct Case
    {
        long nID;
        bool bIsGroup;
        std::string focused; // the record of the focus row after the refill, "" for none
    };
    const Case cases[] = {
        {7, true, "g7"},
        {7, false, "i7"},
        {3, false, "i3"},
        {-1, false, ""},
        {99, false, ""},
        // The total row stands for the tree's group (the root, 1): it keeps the focus over a refill.
        {1, true, "g1"},
        {1, false, "i1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nID) + (c.bIsGroup ? " group" : " investment"));
        Dlg().UpdateGrid(c.nID, c.bIsGroup);
        ASSERT_EQ(List().GetRows(), 1 + 6 + 7 + 2);
        const int nFocus = List().GetFocusRow();
        EXPECT_EQ(nFocus > 0 ? Record(nFocus) : "", c.focused);
        if (nFocus > 0)
        {
            EXPECT_TRUE(List().IsCellSelected(nFocus, 1));
        }
    }
}

TEST_F(MainWndTest, MarketValueGoesToTheRowOfTheInvestmentsAccount)
{
    const long nUsd = AddCurrency("美元", "$");
    SetRate(nUsd, 20000101, 8000000);
    const long iCny = AddInvest("人民币理财", 20050101, 500000);
    const long iUsd = AddInvest("美元存款", 20050101, 100000, nUsd);
    // The yuan investment withdraws into the dollar investment's account: that account now holds
    // movements in two currencies.
    AddWithdrawal(iCny, 20050601, 20000, AccountOf(iUsd));
    AddMove<CInvProfitTable>(iUsd, 20050701, 1000);
    // Two investments on one account: the store is made that way on purpose, as an older program
    // could leave it.
    const long iA = AddInvest("共用甲", 20050101, 30000);
    const long iB = AddInvest("共用乙", 20050101, 40000);
    Conn().Execute("UPDATE InOut SET nAccountID=?1, nSurplus=70000 WHERE nID=(SELECT nInID FROM Invest WHERE "
                   "nID=?2)",
                   {CDbVariant(AccountOf(iA)), CDbVariant(iB)});
    Conn().Execute("DELETE FROM Account WHERE nID NOT IN (SELECT nAccountID FROM InOut)");
    Open();

    // The two-currency account shows the balance of the record that the store returns last for it.
    CString lastForUsdAccount;
    {
        CRecordset rs;
        rs.Open(QueryCurrentMarketValue(), Conn(), {CDbVariant(m_nRoot)});
        int nRecords = 0;
        for (; !rs.IsEOF(); rs.MoveNext())
            if (rs.GetLong("nAccountID") == AccountOf(iUsd))
            {
                ++nRecords;
                lastForUsdAccount = VX::GetCurrencyShowStr(rs.GetShort("nShowFormat"), rs.GetString("sSign"),
                                                           rs.GetLong("nSurplus") * 0.01);
            }
        EXPECT_EQ(nRecords, 2);
    }
    EXPECT_TRUE(lastForUsdAccount == "$1,010.00" || lastForUsdAccount == "¥200.00")
        << lastForUsdAccount.str();
    EXPECT_EQ(Cells(RowNamed("美元存款"))[1], lastForUsdAccount.str());
    EXPECT_EQ(Cells(RowNamed("人民币理财"))[1], "¥4,800.00");

    // One account, two rows: the later row takes the balance, the earlier keeps its cell empty.
    const int nA = RowNamed("共用甲");
    ASSERT_GT(nA, 0);
    EXPECT_EQ(Record(nA), "i" + std::to_string(iA));
    EXPECT_EQ(Record(nA + 1), "i" + std::to_string(iB));
    EXPECT_EQ(List().GetCellValue(nA, 2).str(), "");
    EXPECT_EQ(List().GetCellValue(nA + 1, 2).str(), "¥700.00");
    EXPECT_EQ(List().GetCellValue(nA + 1, 1).str(), "共用甲"); // shown under its account's name
    EXPECT_EQ(List().GetCellValue(nA + 1, 4).str(), "¥400.00");
}

TEST_F(MainWndTest, GroupTotalsAreCutToTwoDecimalsWithSeparators)
{
    // Each sub-group's total comes from the host: hundredths times the rate in force today.
    const long nLow = AddCurrency("低币", "L");
    SetRate(nLow, 20000101, 20000); // 0.02
    struct Case
    {
        const char* pszGroup;
        std::function<void(long)> fill;
        const char* pszTotal;
    };
    const Case cases[] = {
        // 61,728.39 × 0.02 = 1,234.5678: cut, not rounded.
        {"甲", [&](long g) { AddInvest("低币投资", 20050101, 6172839, nLow, {g}); }, "1,234.56"},
        {"乙",
         [&](long g)
         {
             // More taken out than is there (a loss that large is refused): −0.50 left.
             const long inv = AddInvest("亏损投资", 20050101, 100, m_nCny, {g});
             AddWithdrawal(inv, 20050201, 150, AccountOf(AddInvest("收款", 20050101, 100, m_nCny)));
         },
         "-0.50"},
        {"丙", [&](long g) { AddInvest("大额投资", 20050101, 123456700, m_nCny, {g}); }, "1,234,567.00"},
    };
    std::map<std::string, long> groups;
    for (const Case& c : cases)
    {
        groups[c.pszGroup] = AddGroup(m_nRoot, c.pszGroup);
        c.fill(groups[c.pszGroup]);
    }
    Open();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszGroup);
        SelectTreeGroup(m_nRoot);
        const int nRow = RowNamed(c.pszGroup);
        ASSERT_GT(nRow, 0);
        EXPECT_EQ(List().GetCellValue(nRow, 2).str(), c.pszTotal);
        SelectTreeGroup(groups[c.pszGroup]);
        EXPECT_EQ(List().GetCellValue(List().GetRows() - 1, 2).str(), c.pszTotal);
    }
}

// Which container a selection shows, and that the tree stays where it was.
TEST_F(ListTest, SelectionShowsTheContainerOfTheFocusRow)
{
    Open();
    const HTREEITEM hRoot = Dlg().m_tree.GetRootItem();
    struct Case
    {
        int nRow;
        std::string shown;
    };
    const Case cases[] = {
        {3, "case " + std::to_string(m_iBond)},
        {2, "group " + std::to_string(m_gStock)}, // a sub-group: its group, the tree stays on the root
        {4, "case " + std::to_string(m_iHk)},
        {5, "case -1"},                          // the separator
        {6, "group " + std::to_string(m_nRoot)}, // the total row: the tree's group
        {1, "group " + std::to_string(m_gFund)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nRow);
        ClickRow(c.nRow);
        EXPECT_EQ(List().GetFocusRow(), c.nRow);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(Dlg().m_tree.GetSelectedItem(), hRoot);
        EXPECT_EQ(List().GetRows(), 7);
        EXPECT_EQ(List().GetCellValue(1, 1).str(), "基金");
    }

    // A notification from another control changes nothing.
    ClickRow(3);
    Dlg().OnGridChangeSel(IDC_INVEST_GRID + 100, 1, 3);
    EXPECT_EQ(Shown(), "case " + std::to_string(m_iBond));

    // Another group in the tree: its list, nothing in focus.
    SelectTreeGroup(m_gStock);
    EXPECT_EQ(List().GetCellValue(1, 1).str(), "蓝筹");
    EXPECT_EQ(Shown(), "case -1");
    ClickRow(List().GetRows() - 1);
    EXPECT_EQ(Shown(), "group " + std::to_string(m_gStock));

    // No selection in the tree: the list keeps only its header, and nothing is shown below it.
    Dlg().m_tree.SelectItem(nullptr);
    EXPECT_EQ(List().GetRows(), 1);
    EXPECT_EQ(Shown(), "case -1");
}

TEST_F(ListTest, UpdateShowReadsAgainAndKeepsTheFocusedRow)
{
    Open();
    struct Case
    {
        std::function<int()> row;
        std::string record;
    };
    const Case cases[] = {
        {[&] { return RowNamed("港股"); }, "i" + std::to_string(m_iHk)},
        {[&] { return RowNamed("股票"); }, "g" + std::to_string(m_gStock)},
        {[&] { return List().GetRows() - 1; }, "g" + std::to_string(m_nRoot)},
    };
    int nStep = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.record);
        ClickRow(c.row());
        const std::string shown = Shown();
        // Something changed elsewhere: a new investment in the root and a profit of 港股.
        ++nStep;
        AddInvest(("新" + std::to_string(nStep)).c_str(), 20060101, 100);
        AddMove<CInvProfitTable>(m_iHk, 20060101 + nStep, 100000);
        const int nRowsBefore = List().GetRows();
        Dlg().UpdateShow();
        EXPECT_EQ(List().GetRows(), nRowsBefore + 1);
        ASSERT_GT(List().GetFocusRow(), 0);
        EXPECT_EQ(Record(List().GetFocusRow()), c.record);
        EXPECT_EQ(Shown(), shown);
    }
    // The refill shows the profits: 10,000 + 3 × 1,000 HK$.
    EXPECT_EQ(Cells(RowNamed("港股"))[1], "HK$13,000.00");

    // A focus on the separator has no record: the refill restores nothing.
    ClickRow(List().GetRows() - 2);
    Dlg().UpdateShow();
    EXPECT_EQ(List().GetFocusRow(), -1);
    EXPECT_EQ(Shown(), "case -1");
}

} // namespace
