// The frame both summary pages share: the tree of years and months, the remembered period and how
// a refresh chooses a node from it, the root, the empty subject, the layout.

#include "tests/summary/SummaryFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// ReadTree compares this list as a whole with the texts below a year, so both the order and the
// count of twelve matter. A missing, doubled or swapped month makes the comparison fail.
const std::vector<std::string> kMonthTexts = {"一月", "二月", "三月", "四月", "五月",   "六月",
                                              "七月", "八月", "九月", "十月", "十一月", "十二月"};

// A copy of the tree as plain text, so that a test can compare it with expected values after the
// tree has been rebuilt. An empty tree leaves the root text and the years empty and bMonthsRight
// true, so the flag says something only when there are years.
struct TreeShape
{
    std::string sRoot;
    std::vector<std::string> years;
    bool bMonthsRight = true; // every year has the twelve months in order
};

// Walks the children of the root in the order shown and, for each year, the children of that year.
// The years are therefore checked for their order too, newest first.
TreeShape ReadTree(CTreeCtrl& tree)
{
    TreeShape shape;
    const HTREEITEM hRoot = tree.GetRootItem();
    if (hRoot == nullptr)
        return shape;
    shape.sRoot = tree.GetItemText(hRoot).GetString();
    EXPECT_EQ(tree.GetNextSiblingItem(hRoot), nullptr) << "one root only";
    for (HTREEITEM hYear = tree.GetChildItem(hRoot); hYear; hYear = tree.GetNextSiblingItem(hYear))
    {
        shape.years.push_back(tree.GetItemText(hYear).GetString());
        std::vector<std::string> months;
        for (HTREEITEM h = tree.GetChildItem(hYear); h; h = tree.GetNextSiblingItem(h))
            months.push_back(tree.GetItemText(h).GetString());
        // Once a year has wrong months the flag stays false, whatever the later years hold.
        shape.bMonthsRight = shape.bMonthsRight && months == kMonthTexts;
    }
    return shape;
}

class SummaryFrameTest : public SummaryFixture
{
};

// The top year is the later of the running year and the year of the last movement, the bottom year
// that of the first movement. Movements in 2001 alone give 2004 down to 2001. Movements in 2006
// and 2007 give just these two years: the tree does not reach down to the running year 2004.
TEST_F(SummaryFrameTest, TreeRunsFromTheLastYearOrTheRunningOneDownToTheFirst)
{
    struct Case
    {
        const char* pszWhat;
        std::vector<long> dates; // the first investment, then profits
        std::vector<std::string> years;
    };
    // The clock stands in June 2004.
    const Case cases[] = {
        {"all movements in 2001",
         {20010105, 20010620, 20011231},
         {"2004 年", "2003 年", "2002 年", "2001 年"}},
        {"movements up to the running year", {20020301, 20040610}, {"2004 年", "2003 年", "2002 年"}},
        {"first movement after the running year", {20060101, 20070301}, {"2007 年", "2006 年"}},
        {"one movement only", {20041231}, {"2004 年"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        // The case text is also the name of the investment, which is what the root must show. The
        // first date begins the investment, so the loop over the profits starts at index 1.
        const long nInvest = AddInvest(c.pszWhat, c.dates.front(), 100000);
        for (size_t i = 1; i < c.dates.size(); ++i)
            AddMove<CInvProfitTable>(nInvest, c.dates[i], 100);
        ShowCase(nInvest);
        const TreeShape shape = ReadTree(CaseTree());
        EXPECT_EQ(shape.sRoot, c.pszWhat);
        EXPECT_EQ(shape.years, c.years);
        EXPECT_TRUE(shape.bMonthsRight);
        // The root is open, the years stay closed unless they hold the selection.
        EXPECT_TRUE(CaseTree().IsExpanded(CaseTree().GetRootItem()));
        const HTREEITEM hSelected = CaseTree().GetSelectedItem();
        for (HTREEITEM h = CaseTree().GetChildItem(CaseTree().GetRootItem()); h;
             h = CaseTree().GetNextSiblingItem(h))
        {
            // With the root selected the parent is null and equals no year, so every year has to
            // be closed.
            const bool bHoldsSelection = hSelected && CaseTree().GetParentItem(hSelected) == h;
            EXPECT_EQ(CaseTree().IsExpanded(h) != FALSE, bHoldsSelection)
                << CaseTree().GetItemText(h).GetString();
        }
    }
}

// The row counts tell the three kinds of node apart: a header and 8 figures for a month (9), a
// header and 10 figures for a year (11), the header alone for the root (1).
TEST_F(SummaryFrameTest, RememberedPeriodChoosesTheNodeOrEndsOnTheRoot)
{
    // Movements from 2001 on; the tree shows 2004 .. 2001.
    const long nInvest = AddInvest("招商银行", 20010301, 100000);
    AddMove<CInvProfitTable>(nInvest, 20030520, 2500);
    struct Case
    {
        const char* pszWhat;
        long nYear, nMonth;
        std::string sSelected;       // text of the selected node
        std::string sSelectedParent; // text of its parent, "" for the root
        // The pair the main window must hold after the refresh. A period without a node is
        // replaced by {0, 0}, not kept.
        std::pair<long, long> after;
        int nGridRows;
    };
    const Case cases[] = {
        {"a month inside the range", 2003, 5, "五月", "2003 年", {2003, 5}, 9},
        {"a year inside the range", 2003, 0, "2003 年", "招商银行", {2003, 0}, 11},
        {"the first month of the first year", 2001, 1, "一月", "2001 年", {2001, 1}, 9},
        {"a month still to come in the running year", 2004, 12, "十二月", "2004 年", {2004, 12}, 9},
        {"a year before the first", 1999, 4, "招商银行", "", {0, 0}, 1},
        {"a year after the running one", 2005, 0, "招商银行", "", {0, 0}, 1},
        {"a month outside 1..12", 2003, 13, "招商银行", "", {0, 0}, 1},
        {"a negative month", 2003, -1, "招商银行", "", {0, 0}, 1},
        {"nothing chosen", 0, 0, "招商银行", "", {0, 0}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        Remember(c.nYear, c.nMonth);
        // Drops what earlier cases wrote, so that the comparison with a single pair below counts
        // the writes of this refresh alone.
        m_pMain->m_writes.clear();
        ShowCase(nInvest);
        const HTREEITEM hSelected = CaseTree().GetSelectedItem();
        ASSERT_NE(hSelected, nullptr);
        EXPECT_EQ(CaseTree().GetItemText(hSelected).GetString(), c.sSelected);
        const HTREEITEM hParent = CaseTree().GetParentItem(hSelected);
        EXPECT_EQ(hParent ? std::string(CaseTree().GetItemText(hParent).GetString()) : std::string(),
                  c.sSelectedParent);
        EXPECT_EQ(Remembered(), c.after);
        // Exactly one selection, written back once.
        EXPECT_EQ(m_pMain->m_writes, (std::vector<std::pair<long, long>>{c.after}));
        EXPECT_EQ(CaseGrid().GetRows(), c.nGridRows);
        EXPECT_EQ(CaseGrid().GetCellValue(0, 1), "项目");
        EXPECT_EQ(CaseGrid().GetCellValue(0, 2), "内容");
    }
}

// The order of the two refreshes matters. The first tree starts in 2001, so 1999-4 falls back to
// the root and the pair becomes 0, 0. Shown first, the investment from 1998 would have found its
// node.
TEST_F(SummaryFrameTest, PeriodLostOnOneSubjectStaysLostOnTheNext)
{
    const long nOld = AddInvest("老账户", 20010301, 100000);
    const long nNew = AddInvest("新账户", 19980301, 100000);
    Remember(1999, 4);
    ShowCase(nOld);
    EXPECT_EQ(Remembered(), std::make_pair(0L, 0L));
    // 1999 is in range for the second investment, but the pair has been set to nothing chosen.
    ShowCase(nNew);
    EXPECT_EQ(CaseTree().GetSelectedItem(), CaseTree().GetRootItem());
    EXPECT_EQ(Remembered(), std::make_pair(0L, 0L));
}

// The steps go from a month to a year, to another month and to the root, so the grid has to grow
// from 9 rows to 11 and shrink to 9 and then 1. The label in row 1 shows that the rows were also
// filled for the right kind of period.
TEST_F(SummaryFrameTest, ChoosingByHandWritesThePeriodAndTheRootEmptiesTheGrid)
{
    const long nInvest = AddInvest("国债 0501", 20020110, 100000);
    Remember(2003, 5);
    ShowCase(nInvest);
    ASSERT_EQ(CaseGrid().GetRows(), 9);

    ASSERT_TRUE(Choose(*m_pCase, 2002, 0));
    EXPECT_EQ(Remembered(), std::make_pair(2002L, 0L));
    EXPECT_EQ(CaseGrid().GetRows(), 11);
    EXPECT_EQ(CaseGrid().GetCellValue(1, 1), "年初市值");

    ASSERT_TRUE(Choose(*m_pCase, 2004, 2));
    EXPECT_EQ(Remembered(), std::make_pair(2004L, 2L));
    EXPECT_EQ(CaseGrid().GetRows(), 9);
    EXPECT_EQ(CaseGrid().GetCellValue(1, 1), "月初市值");

    CaseTree().SelectItem(CaseTree().GetRootItem());
    EXPECT_EQ(Remembered(), std::make_pair(0L, 0L));
    EXPECT_EQ(CaseGrid().GetRows(), 1);
    EXPECT_EQ(CaseGrid().GetCellValue(0, 2), "内容");
}

// Unlike a period out of range, which selects the root and writes 0, 0, a subject without a tree
// has no node to select. Nothing is written, and the period is still there for the next subject.
TEST_F(SummaryFrameTest, SubjectWithoutMovementsLeavesTreeEmptyAndPeriodUnchanged)
{
    const long nInvest = AddInvest("招商银行", 20020110, 100000);
    const long nEmptyGroup = AddGroup(m_nRoot, "空分组");
    Remember(2002, 3);
    ShowCase(nInvest);
    ASSERT_EQ(CaseGrid().GetRows(), 9);
    // A group without investments, an id that no group has, and -1 must all look the same.
    for (long nGroup : {nEmptyGroup, nEmptyGroup + 100, -1L})
    {
        SCOPED_TRACE(nGroup);
        ShowGroup(nGroup);
        EXPECT_EQ(GroupTree().GetCount(), 0u);
        EXPECT_EQ(GroupGrid().GetRows(), 1);
    }

    struct Case
    {
        const char* pszWhat;
        long nID;
    };
    const Case cases[] = {{"no investment", -1}, {"an investment that is not there", nInvest + 100}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        // The grid had an overview before; it keeps only its header now.
        ShowCase(nInvest);
        // Proves that the grid was filled before, so the single row below comes from clearing it.
        // It also needs 2002-3 to have survived the previous pass.
        ASSERT_EQ(CaseGrid().GetRows(), 9);
        // Showing the investment writes the pair itself, so the list is emptied only after that.
        m_pMain->m_writes.clear();
        ShowCase(c.nID);
        EXPECT_EQ(CaseTree().GetCount(), 0u);
        EXPECT_EQ(CaseGrid().GetRows(), 1);
        EXPECT_EQ(Remembered(), std::make_pair(2002L, 3L));
        EXPECT_TRUE(m_pMain->m_writes.empty());
    }
}

// The pages meet only in the pair held by the main window: a choice on one page reaches the other
// at its next refresh. Both directions are tried, first with a month, then with a year.
TEST_F(SummaryFrameTest, CasePageAndGroupPageShareTheRememberedPeriod)
{
    const long nGroup = AddGroup(m_nRoot, "股票");
    const long nInvest = AddInvest("招商银行", 20020110, 100000, -1, {nGroup});
    Remember(0, 0);
    ShowCase(nInvest);
    ASSERT_TRUE(Choose(*m_pCase, 2003, 7));
    ShowGroup(nGroup);
    const HTREEITEM hSelected = GroupTree().GetSelectedItem();
    ASSERT_NE(hSelected, nullptr);
    EXPECT_EQ(hSelected, FindSummaryNode(GroupTree(), 2003, 7));
    EXPECT_EQ(GroupGrid().GetCellValue(1, 1), "月初市值");

    ASSERT_TRUE(Choose(*m_pGroup, 2002, 0));
    ShowCase(nInvest);
    EXPECT_EQ(CaseTree().GetSelectedItem(), FindSummaryNode(CaseTree(), 2002, 0));
    EXPECT_EQ(CaseGrid().GetRows(), 11);
}

// The remembered year 2003 is selected again after the tree is rebuilt, so the same grid cell can
// be read before and after.
TEST_F(SummaryFrameTest, ARefreshReadsTheStoreAgain)
{
    const long nInvest = AddInvest("招商银行", 20020110, 100000);
    Remember(2003, 0);
    ShowCase(nInvest);
    EXPECT_EQ(ReadTree(CaseTree()).years, (std::vector<std::string>{"2004 年", "2003 年", "2002 年"}));
    // Row 7 is the profit of a year: the header is row 0, and the opening and closing values,
    // three rows of input and an average come before it.
    EXPECT_EQ(CaseGrid().GetCellValue(7, 2), "-----");
    AddMove<CInvProfitTable>(nInvest, 20030601, 1234);
    // Lies outside 2003, so it leaves the figure below at 1234 cents, ¥12.34, and only moves the
    // top of the tree to 2005.
    AddMove<CInvProfitTable>(nInvest, 20050601, 1000);
    ShowCase(nInvest);
    EXPECT_EQ(ReadTree(CaseTree()).years,
              (std::vector<std::string>{"2005 年", "2004 年", "2003 年", "2002 年"}));
    EXPECT_EQ(CaseGrid().GetCellValue(7, 2), "¥12.34");
}

// The band takes 44 pixels of the height and the tree 150 of the width; after a gap of 6 the grid
// gets the rest. At 400 x 600 that is 244 x 556. The window rectangles can be compared with page
// coordinates because the case page and all its parents start at 0, 0, which is not so for the
// group page.
TEST_F(SummaryFrameTest, LayoutPutsTheBandOverATreeOfFixedWidthBesideTheGrid)
{
    struct Case
    {
        int cx, cy;
    };
    for (const Case& c : {Case{800, 420}, Case{1000, 300}, Case{400, 600}})
    {
        SCOPED_TRACE(c.cx);
        m_pCase->MoveWindow(0, 0, c.cx, c.cy);
        CRect rc;
        m_pCase->GetDlgItem(IDC_INVEST_BTNROW)->GetWindowRect(&rc);
        EXPECT_EQ(rc, CRect(0, 0, c.cx, 44));
        CaseTree().GetWindowRect(&rc);
        EXPECT_EQ(rc, CRect(0, 44, 150, c.cy));
        CaseGrid().GetWindowRect(&rc);
        EXPECT_EQ(rc, CRect(156, 44, c.cx, c.cy));
    }
    // The widths do not follow the page: the last size tried leaves the grid 244 wide, while the
    // columns still add up to 460.
    const int widths[] = {20, 140, 300};
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(CaseGrid().GetColWidth(c), widths[c]);
    EXPECT_EQ(CaseGrid().GetFixRows(), 1);
    EXPECT_EQ(CaseGrid().GetFixCols(), 1);
    EXPECT_EQ(CaseGrid().GetCols(), 3);
    EXPECT_TRUE(CaseGrid().GetAllowAdjustColWidth());
}

} // namespace
