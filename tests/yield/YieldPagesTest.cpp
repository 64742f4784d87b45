// The two yield pages inside a stand-in container, on stores written through the host's tables:
// their grid and buttons, the rows they show, that every row is what invest-yield --store prints
// for the same subject, printing and exporting, remembered widths, and a store that cannot answer.

#include "yield/CaseYearYieldDlg_Inv.h"
#include "yield/GroupYearYieldDlg_Inv.h"

#include "app/common/StoreTool.h"
#include "app/yield/YieldCli.h"
#include "platform/data/Profile.h"
#include "tests/host/Database/HostFixture.h"
#include "tests/host/Print/OutputTestUtil.h"
#include "tests/support/YieldTables.h"
#include "tests/support/ScriptedSeam.h"
#include "tests/views/ViewsTestWindow.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Cells = std::vector<std::string>; // year, begin, end, yield

std::string RunCli(std::vector<std::string> args)
{
    args.insert(args.begin(), "invest-yield");
    std::vector<const char*> argv;
    for (const auto& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out, err;
    EXPECT_EQ(RunInvestYield(static_cast<int>(argv.size()), argv.data(), out, err), 0) << err.str();
    return out.str();
}

// The words and figures of a line, without the blanks between them.
std::vector<std::string> SinceFigures(const std::string& sLine)
{
    std::vector<std::string> parts;
    std::istringstream in(sLine);
    for (std::string sPart; in >> sPart;)
        parts.push_back(sPart);
    return parts;
}

// Writes every box to stderr, so that an ended process can be read.
class CPrintingSeam : public CScriptedSeam
{
public:
    int MessageBox(const CString& text, const CString& caption, UINT type) override
    {
        std::fprintf(stderr, "box type=%u text=%s\n", type, text.GetString());
        return CScriptedSeam::MessageBox(text, caption, type);
    }
};

// The fixture's members are public: the checks both pages share are templates outside it.
template <class Page> class YieldPageTest : public HostFixture
{
public:
    void SetUp() override
    {
        HostFixture::SetUp();
        m_sStore = (m_dir / "store.db").string();
        m_sSettings = (m_dir / "settings.ini").string();
        m_pContext = std::make_unique<CViewsTestContext>(m_sStore, m_sSettings);
        OpenWindows();
    }
    void TearDown() override
    {
        CloseWindows();
        m_pContext.reset();
        HostFixture::TearDown();
    }
    void OpenWindows(int cx = 640, int cy = 400)
    {
        m_pTop = std::make_unique<CWnd>();
        ASSERT_TRUE(m_pTop->Create(nullptr, CRect(0, 0, cx, cy), 0));
        m_pMain = std::make_unique<CViewsTestMainWnd>();
        ASSERT_TRUE(m_pMain->Create(IDD_INVEST_MAIN, m_pTop.get()));
        m_pMain->MoveWindow(0, 0, cx, cy);
        m_pContainer = std::make_unique<CViewsTestContainer<Page>>();
        m_pContainer->m_nPageTemplate = TemplateOf();
        ASSERT_TRUE(m_pContainer->Create(IDD_INVEST_CASE, m_pMain.get()));
        m_pContainer->MoveWindow(0, 0, cx, cy);
    }
    void CloseWindows()
    {
        m_pContainer.reset();
        m_pMain.reset();
        m_pTop.reset();
    }
    static UINT TemplateOf()
    {
        return std::is_same_v<Page, CCaseYearYieldDlg_Inv> ? IDD_CASE_YEAR_YIELD : IDD_GROUP_YEAR_YIELD;
    }

    Page& GetPage() { return m_pContainer->m_page; }
    CKestrelGrid& Grid() { return GetPage().GetGrid(); }
    void Show(long nID) { m_pContainer->Show(nID); }
    void Press(int nButton) { GetPage().On_BtnRowCtrl_OnButtonDown(&GetPage().GetButtonRow(), nButton); }

    std::vector<Cells> Rows()
    {
        std::vector<Cells> rows;
        for (int r = 1; r < Grid().GetRows(); ++r)
        {
            Cells cells;
            for (int c = Page::kColYear; c < Page::kColCount; ++c)
                cells.push_back(Grid().GetCellValue(r, c).str());
            rows.push_back(cells);
        }
        return rows;
    }

    std::string m_sStore, m_sSettings;
    std::unique_ptr<CViewsTestContext> m_pContext;
    CScriptedSeam m_seam;
    std::unique_ptr<CWnd> m_pTop;
    std::unique_ptr<CViewsTestMainWnd> m_pMain;
    std::unique_ptr<CViewsTestContainer<Page>> m_pContainer;
};

using CaseYieldPageTest = YieldPageTest<CCaseYearYieldDlg_Inv>;
// The group page on an empty store, for the demo store's groups.
using DemoGroupYieldPageTest = YieldPageTest<CGroupYearYieldDlg_Inv>;

// Two foreign currencies with rate histories and groups two levels deep:
//   01 股票 ── 0101 港股      02 存款      03 美元 (one dollar investment alone)
class GroupYieldPageTest : public YieldPageTest<CGroupYearYieldDlg_Inv>
{
protected:
    void SetUp() override
    {
        YieldPageTest<CGroupYearYieldDlg_Inv>::SetUp();
        const long nBank = AddAccount("活期");
        m_nUsd = AddCurrency("美元", "$");
        SetRate(m_nUsd, 20000101, 6000000);
        SetRate(m_nUsd, 20200101, 7500000);
        m_nHkd = AddCurrency("港币", "HK$");
        SetRate(m_nHkd, 20050101, 1100000);
        SetRate(m_nHkd, 20150101, 900000);
        m_nStocks = AddGroup(m_nRoot, "股票");
        m_nHk = AddGroup(m_nStocks, "港股");
        m_nSavings = AddGroup(m_nRoot, "存款");
        m_nDollar = AddGroup(m_nRoot, "美元");

        const long a = AddInvest("A股基金", 20050315, 1000000, m_nCny, {m_nStocks});
        AddMove<CInvProfitTable>(a, 20051231, 80000);
        AddMove<CInvIncTable>(a, 20060701, 200000);
        AddMove<CInvLossTable>(a, 20061231, 30000);
        AddMove<CInvProfitTable>(a, 20071231, 150000);
        // In the group and in its sub-group: counted once.
        const long h = AddInvest("腾讯", 20060110, 500000, m_nHkd, {m_nStocks, m_nHk});
        AddMove<CInvProfitTable>(h, 20060630, 20000);
        AddMove<CInvProfitTable>(h, 20071231, 50000);
        // Ended in 2006: its last value keeps counting.
        const long d = AddInvest("定期", 20050601, 300000, m_nCny, {m_nSavings});
        AddMove<CInvProfitTable>(d, 20060531, 9000);
        AddWithdrawal(d, 20060601, 309000, nBank);
        AddInvest("美元现金", 20050101, 10000, m_nUsd, {m_nDollar});
        const long n = AddInvest("不在分组中", 20040101, 990000);
        m_conn.Execute("DELETE FROM InvAtGroup WHERE nInvID=?1", {CDbVariant(n)});
    }

    long m_nUsd = -1, m_nHkd = -1, m_nStocks = -1, m_nHk = -1, m_nSavings = -1, m_nDollar = -1;
};
} // namespace

// ---- the grid and the buttons --------------------------------------------------------------------

template <class Fixture> void ExpectGridAndButtons(Fixture& t)
{
    CKestrelGrid& grid = t.Grid();
    const char* const headers[] = {"", "年份", "年初金额", "年末金额", "年化收益率"};
    ASSERT_EQ(grid.GetCols(), 5);
    EXPECT_EQ(grid.GetRows(), 1);
    EXPECT_EQ(grid.GetFixRows(), 1);
    EXPECT_EQ(grid.GetFixCols(), 1);
    EXPECT_EQ(grid.GetColWidth(0), 20);
    EXPECT_TRUE(grid.GetAllowAdjustColWidth());
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(grid.GetCellValue(0, c).str(), headers[c]) << c;
    for (int c = 1; c < 5; ++c)
        EXPECT_EQ(grid.GetColAlignment(c), 2) << c;

    CBtnRowCtrl& row = t.GetPage().GetButtonRow();
    ASSERT_EQ(row.GetItemCount(), 2);
    EXPECT_EQ(row.GetItemText(0).str(), "打印");
    EXPECT_EQ(row.GetItemID(0), 1);
    EXPECT_EQ(row.GetItemText(1).str(), "导出");
    EXPECT_EQ(row.GetItemID(1), 2);
    EXPECT_EQ(row.GetItemValue(1), 255u);
    EXPECT_EQ(row.GetItemValue(2), 255u);
    EXPECT_EQ(row.GetImageList(), VXGetVariant().m_pImageList);

    CRect rcRow, rcGrid;
    row.GetWindowRect(&rcRow);
    grid.GetWindowRect(&rcGrid);
    EXPECT_EQ(rcRow, CRect(0, 0, 640, 44));
    // The line since the start takes the bottom band below the grid.
    const int nLine = CInvestPageDlg_Inv::kSinceLineHeight;
    EXPECT_EQ(rcGrid, CRect(0, 44, 640, 400 - nLine));
    // Resized with its container.
    t.m_pContainer->MoveWindow(0, 0, 500, 300);
    grid.GetWindowRect(&rcGrid);
    EXPECT_EQ(rcGrid, CRect(0, 44, 500, 300 - nLine));
}

TEST_F(CaseYieldPageTest, GridHasItsHeadersAlignmentsAndButtons)
{
    ExpectGridAndButtons(*this);
}

TEST_F(GroupYieldPageTest, GridHasItsHeadersAlignmentsAndButtons)
{
    ExpectGridAndButtons(*this);
}

// ---- what the case page shows ----------------------------------------------------------------------

TEST_F(CaseYieldPageTest, RowsOfSmallInvestments)
{
    const long nOnly = AddInvest("只有首次投资", 20050315, 100000);
    const long nTwo = AddInvest("两年", 20050101, 100000);
    AddMove<CInvProfitTable>(nTwo, 20060101, 10000); // 10 % over exactly one year
    const long nUsd = AddCurrency("美元", "$");
    m_conn.Execute(CString::Formatted("UPDATE Currency SET nShowFormat=3 WHERE nID=%ld", nUsd));
    const long nDollar = AddInvest("美元", 20100104, 123456, nUsd);
    const long nLost = AddInvest("全部亏损", 20200101, 100000);
    AddMove<CInvLossTable>(nLost, 20200701, 100000);
    AddMove<CInvProfitTable>(nLost, 20210701, 0);
    const long nDay = AddInvest("一天百分之二", 20201231, 1000000);
    AddMove<CInvProfitTable>(nDay, 20210101, 20000);
    const struct
    {
        const char* pszWhat;
        long nID;
        std::vector<Cells> rows;
    } cases[] = {
        {"only the opening movement: begin 0, projected end, yield 0",
         nOnly,
         {{"2005", "¥0.00", "[预计]  ¥1,000.00", "0.00%"}}},
        // Held from the end of 1 January: 1,000 × 1.1^(364/365) at the end of 2005, 1,100 × 1.1^(364/365)
        // at the end of 2006.
        {"a year's profit: every row at the same rate, only the last projected",
         nTwo,
         {{"2005", "¥0.00", "¥1,099.71", "10.00%"}, {"2006", "¥1,099.71", "[预计]  ¥1,209.68", "10.00%"}}},
        {"in the investment's own currency format",
         nDollar,
         {{"2010", "0.00 $", "[预计]  1,234.56 $", "0.00%"}}},
        {"everything lost, then an idle year: a true -100 %, then nothing to measure",
         nLost,
         {{"2020", "¥0.00", "¥0.00", "-100.00%"}, {"2021", "¥0.00", "[预计]  ¥0.00", "-----"}}},
        // Put in at the very end of 2020: that year ends at the money, held for no time. The day's 2 % is a
        // rate of 1.02^365 − 1, solved beyond the range shown: 2021 ends at 10,200 × 1.02^364.
        {"2 % in one day across the year end: 2020 at the books, 2021 above the range",
         nDay,
         {{"2020", "¥0.00", "¥10,000.00", "-----"},
          {"2021", "¥10,000.00", "[预计]  ¥13,774,082.92", "> 9,900.00%"}}},
        {"no investment chosen: the header only", -1, {}},
        {"an investment that is not there: the header only", nDollar + 100, {}},
    };
    for (const auto& c : cases)
    {
        Show(nTwo); // something to clear first
        Show(c.nID);
        EXPECT_EQ(Rows(), c.rows) << c.pszWhat;
    }
}

TEST_F(CaseYieldPageTest, OnlyTheLastRowIsProjected)
{
    const long nInv = AddInvest("五年", 20030601, 500000);
    for (int y = 2003; y <= 2007; ++y)
        AddMove<CInvProfitTable>(nInv, y * 10000 + 1231, 10000);
    Show(nInv);
    const std::vector<Cells> rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    for (size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rows[r][2].rfind("[预计]  ", 0) == 0, r + 1 == rows.size()) << rows[r][2];
}

// ---- one loading, one result ------------------------------------------------------------------------

TEST_F(CaseYieldPageTest, EveryInvestmentOfTheDemoStoreShowsWhatInvestYieldPrints)
{
    CStoreTool::FillDemo(m_conn);
    const auto tables = yieldtext::ParseYieldTables(RunCli({"--store", m_sStore}));
    CRecordset rs;
    rs.Open("SELECT nID FROM Invest ORDER BY nID", m_conn, CDbParams{});
    std::vector<long> ids;
    for (; !rs.IsEOF(); rs.MoveNext())
        ids.push_back(rs.GetLong("nID"));
    rs.Close();
    ASSERT_GE(ids.size(), 5u);
    for (long nID : ids)
    {
        CInvestTable invests(m_conn);
        const std::string sName = invests.GetName(nID).str();
        Show(nID);
        ASSERT_EQ(tables.count(sName), 1u) << sName;
        EXPECT_FALSE(Rows().empty()) << sName;
        EXPECT_EQ(Rows(), tables.at(sName)) << sName;
    }
}

TEST_F(GroupYieldPageTest, EveryGroupShowsWhatInvestYieldPrintsForIt)
{
    CRecordset rs;
    rs.Open("SELECT nID, sName FROM InvGroup ORDER BY nID", m_conn, CDbParams{});
    std::vector<std::pair<long, std::string>> groups;
    for (; !rs.IsEOF(); rs.MoveNext())
        groups.emplace_back(rs.GetLong("nID"), rs.GetString("sName").str());
    rs.Close();
    ASSERT_EQ(groups.size(), 5u);
    for (const auto& [nID, sName] : groups)
    {
        const auto tables =
            yieldtext::ParseYieldTables(RunCli({"--store", m_sStore, "--group", std::to_string(nID)}));
        ASSERT_EQ(tables.size(), 1u) << sName;
        Show(nID);
        EXPECT_FALSE(Rows().empty()) << sName;
        EXPECT_EQ(Rows(), tables.begin()->second) << sName;
    }
}

// A group year without a yield says why: after a total loss nothing is left to measure, money put in at a
// year's last moment is held in it for no time, and a day's gain of 2 % in a member grows faster than the
// rates shown.
TEST_F(DemoGroupYieldPageTest, GroupYearsWithoutAYieldSayWhy)
{
    const long nLost = AddGroup(m_nRoot, "亏光");
    const long a = AddInvest("全部亏损", 20200101, 100000, -1, {nLost});
    AddMove<CInvLossTable>(a, 20200701, 100000);
    AddMove<CInvProfitTable>(a, 20210701, 0);
    const long nDay = AddGroup(m_nRoot, "一天");
    const long b = AddInvest("一天百分之二", 20201231, 1000000, -1, {nDay});
    AddMove<CInvProfitTable>(b, 20210101, 20000);
    Show(nLost);
    EXPECT_EQ(Rows(), (std::vector<Cells>{{"2020", "¥0.00", "¥0.00", "-100.00%"},
                                          {"2021", "¥0.00", "[预计]  ¥0.00", "-----"}}));
    Show(nDay);
    EXPECT_EQ(Rows(), (std::vector<Cells>{{"2020", "¥0.00", "¥10,000.00", "-----"},
                                          {"2021", "¥10,000.00", "[预计]  ¥13,774,082.92", "> 9,900.00%"}}));
}

TEST_F(DemoGroupYieldPageTest, EveryGroupOfTheDemoStoreShowsWhatInvestYieldPrintsForIt)
{
    CStoreTool::FillDemo(m_conn);
    CRecordset rs;
    rs.Open("SELECT nID FROM InvGroup ORDER BY nID", m_conn, CDbParams{});
    std::vector<long> groups;
    for (; !rs.IsEOF(); rs.MoveNext())
        groups.push_back(rs.GetLong("nID"));
    rs.Close();
    for (long nID : groups)
    {
        const auto tables =
            yieldtext::ParseYieldTables(RunCli({"--store", m_sStore, "--group", std::to_string(nID)}));
        ASSERT_EQ(tables.size(), 1u) << nID;
        Show(nID);
        EXPECT_EQ(Rows(), tables.begin()->second) << nID;
    }
}

// ---- what the group page shows ----------------------------------------------------------------------

TEST_F(GroupYieldPageTest, WhichInvestmentsAGroupCounts)
{
    // The first row of each group is enough to tell which investments it holds: 2005 and 2006 values.
    auto FirstRows = [this](long nID)
    {
        Show(nID);
        std::vector<Cells> rows = Rows();
        if (rows.size() > 2)
            rows.resize(2);
        return rows;
    };
    // A dollar alone: 100.00 $ at the latest rate 7.5 (not 6.0, though that was in force in 2005).
    EXPECT_EQ(Rows().size(), 0u);
    Show(m_nDollar);
    EXPECT_EQ(Rows(), (std::vector<Cells>{{"2005", "¥0.00", "[预计]  ¥750.00", "0.00%"}}));

    // 股票 holds A股基金 and 腾讯 (once, though it is also in 港股); 港股 only 腾讯.
    const std::vector<Cells> stocks = FirstRows(m_nStocks);
    const std::vector<Cells> hk = FirstRows(m_nHk);
    ASSERT_EQ(stocks.size(), 2u);
    ASSERT_FALSE(hk.empty());
    EXPECT_EQ(stocks[0][0], "2005");
    EXPECT_EQ(hk[0][0], "2006"); // 腾讯 begins in 2006
    EXPECT_EQ(hk[0][1], "¥0.00");

    // The root takes every group's investments, not the one in no group (9,900.00 from 2004).
    Show(m_nRoot);
    const std::vector<Cells> root = Rows();
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(root[0][0], "2005");
    // No group chosen, or one that is not there: the header only.
    for (long nID : {-1L, m_nDollar + 100})
    {
        Show(nID);
        EXPECT_TRUE(Rows().empty()) << nID;
    }
    // A store without a main currency: nothing to show the amounts in.
    m_conn.Execute("UPDATE Currency SET bMain=0");
    Show(m_nRoot);
    EXPECT_TRUE(Rows().empty());
}

// ---- printing and exporting ---------------------------------------------------------------------------

TEST_F(GroupYieldPageTest, PrintAndExportCarryTheGroupsNameOrAllInvestments)
{
    const struct
    {
        long nID;
        const char* pszTitle;
    } cases[] = {{m_nRoot, "（所有投资）年化收益率"}, {m_nHk, "（港股）年化收益率"}};
    for (const auto& c : cases)
    {
        m_seam.ClearRecords();
        Show(c.nID);
        const std::string pdf = (m_dir / "yield.pdf").string();
        m_seam.SetPreviewResult(IDOK, pdf.c_str());
        Press(1);
        ASSERT_EQ(m_seam.GetPreviews().size(), 1u);
        EXPECT_EQ(m_seam.GetPreviews()[0].sTitle.str(), c.pszTitle);
        ASSERT_TRUE(m_seam.GetPreviews()[0].bPdfWritten);
        // Kept beside the screenshots, for a person to look at.
        ASSERT_TRUE(QDir().mkpath(INVEST_SCREENSHOT_DIR));
        std::filesystem::copy_file(pdf,
                                   std::string(INVEST_SCREENSHOT_DIR "/group-year-yield-") +
                                       std::to_string(c.nID == m_nRoot ? 0 : 1) + ".pdf",
                                   std::filesystem::copy_options::overwrite_existing);
        if (outtest::HaveTool("pdftotext"))
        {
            const std::string text = outtest::Capture("pdftotext -layout " + outtest::Quote(pdf) + " -");
            EXPECT_NE(text.find(c.pszTitle), std::string::npos) << text;
            EXPECT_NE(text.find("[预计]"), std::string::npos) << text;
            // The line since the start under the table, as the page shows it (pdftotext keeps runs of
            // blanks only roughly: its figures are looked for).
            const std::string sSince = GetPage().GetSinceText().str();
            ASSERT_NE(sSince.find("成立以来"), std::string::npos);
            const std::size_t nSince = text.find("成立以来");
            ASSERT_NE(nSince, std::string::npos) << text;
            EXPECT_GT(nSince, text.find("[预计]"));
            for (const std::string& sPart : SinceFigures(sSince))
                EXPECT_NE(text.find(sPart, nSince), std::string::npos) << sPart << "\n" << text;
        }
        const std::string xlsx = (m_dir / "yield.xlsx").string();
        std::filesystem::remove(xlsx);
        m_seam.QueueFile(CString(xlsx));
        Press(2);
        ASSERT_EQ(m_seam.GetFileRequests().size(), 1u);
        // In the folder of the export before, if there was one.
        EXPECT_EQ(std::filesystem::path(m_seam.GetFileRequests()[0].sSuggested.str()).filename().string(),
                  std::string(c.pszTitle) + ".xlsx");
        ASSERT_TRUE(std::filesystem::exists(xlsx));
        if (outtest::HaveTool("unzip"))
        {
            const std::string strings =
                outtest::Capture("unzip -p " + outtest::Quote(xlsx) + " xl/sharedStrings.xml");
            EXPECT_NE(strings.find(c.pszTitle), std::string::npos) << strings;
            EXPECT_NE(strings.find("年化收益率"), std::string::npos);
            EXPECT_NE(strings.find(GetPage().GetSinceText().str()), std::string::npos) << strings;
        }
        EXPECT_TRUE(m_seam.GetMessages().empty());
    }
}

TEST_F(CaseYieldPageTest, PrintAndExportCarryTheInvestmentsName)
{
    const long nInv = AddInvest("招商银行", 20050315, 100000);
    Show(nInv);
    m_seam.SetPreviewResult(IDOK, (m_dir / "yield.pdf").string().c_str());
    Press(1);
    ASSERT_EQ(m_seam.GetPreviews().size(), 1u);
    EXPECT_EQ(m_seam.GetPreviews()[0].sTitle.str(), "（招商银行）年化收益率");
    const std::string xlsx = (m_dir / "yield.xlsx").string();
    m_seam.QueueFile(CString(xlsx));
    Press(2);
    ASSERT_EQ(m_seam.GetFileRequests().size(), 1u);
    // The folder of the print before it.
    EXPECT_EQ(std::filesystem::path(m_seam.GetFileRequests()[0].sSuggested.str()).filename().string(),
              "（招商银行）年化收益率.xlsx");
    EXPECT_TRUE(std::filesystem::exists(xlsx));
}

template <class Fixture>
void ExpectNothingChosenMessages(Fixture& t, const char* pszPrint, const char* pszExport)
{
    t.Show(-1);
    t.Press(1);
    t.Press(2);
    t.Press(7); // not a button of the page
    ASSERT_EQ(t.m_seam.GetMessages().size(), 2u);
    EXPECT_EQ(t.m_seam.GetMessages()[0].sText.str(), pszPrint);
    EXPECT_EQ(t.m_seam.GetMessages()[0].nType, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(t.m_seam.GetMessages()[1].sText.str(), pszExport);
    EXPECT_TRUE(t.m_seam.GetPreviews().empty());
    EXPECT_TRUE(t.m_seam.GetFileRequests().empty());
}

TEST_F(CaseYieldPageTest, WithoutAnInvestmentPrintAndExportOnlySaySo)
{
    ExpectNothingChosenMessages(*this, "请在上表中选择需要打印年化收益率的投资。",
                                "请在上表中选择需要导出年化收益率的投资。");
}

TEST_F(GroupYieldPageTest, WithoutAGroupPrintAndExportOnlySaySo)
{
    ExpectNothingChosenMessages(*this, "请在上表中选择需要打印年化收益率的投资分组。",
                                "请在上表中选择需要导出年化收益率的投资分组。");
}

// ---- remembered widths --------------------------------------------------------------------------------

template <class Fixture> void ExpectRememberedWidths(Fixture& t, const std::string& sPrefix)
{
    t.CloseWindows();
    const struct
    {
        const char* pszSuffix;
        const char* pszStored; // null: nothing stored
        int nWidth;
    } cases[] = {
        {"GCW_Year", "120", 120},
        {"GCW_BeginMoney", nullptr, 115},
        {"GCW_EndMoney", "0", 160}, // not usable: the default, wide enough for the mark
        {"GCW_Yield", "601", 100},  // wider than the widest accepted
    };
    for (const auto& c : cases)
    {
        if (c.pszStored)
        {
            ASSERT_TRUE(WritePrivateProfileStringA("Module", (sPrefix + c.pszSuffix).c_str(), c.pszStored,
                                                   t.m_sSettings.c_str()));
        }
    }
    t.OpenWindows();
    for (int nCol = 1; nCol <= 4; ++nCol)
        EXPECT_EQ(t.Grid().GetColWidth(nCol), cases[nCol - 1].nWidth) << nCol;
    t.Grid().SetColWidth(3, 222);
    t.CloseWindows();
    for (int nCol = 1; nCol <= 4; ++nCol)
        EXPECT_EQ(GetPrivateProfileIntA("Module", (sPrefix + cases[nCol - 1].pszSuffix).c_str(), -1,
                                        t.m_sSettings.c_str()),
                  nCol == 3 ? 222 : cases[nCol - 1].nWidth)
            << nCol;
    t.OpenWindows();
}

TEST_F(CaseYieldPageTest, ColumnWidthsComeFromTheSettingsAndGoBackThere)
{
    ExpectRememberedWidths(*this, "Invest_CaseYearYield_");
}

TEST_F(GroupYieldPageTest, ColumnWidthsComeFromTheSettingsAndGoBackThere)
{
    ExpectRememberedWidths(*this, "Invest_GroupYearYield_");
}

// ---- a store that cannot answer --------------------------------------------------------------------

TEST_F(CaseYieldPageTest, AStoreErrorWhileRefreshingEndsTheProgram)
{
    const long nInv = AddInvest("基金", 20050315, 100000);
    m_conn.Execute("DROP TABLE InvLoss");
    EXPECT_EXIT(
        {
            CPrintingSeam seam;
            Show(nInv);
        },
        testing::ExitedWithCode(1), "box type=16 text=.*no such table: InvLoss");
}

TEST_F(GroupYieldPageTest, AStoreErrorWhileRefreshingOrNamingEndsTheProgram)
{
    m_conn.Execute("DROP TABLE InvProfit");
    EXPECT_EXIT(
        {
            CPrintingSeam seam;
            Show(m_nRoot);
        },
        testing::ExitedWithCode(1), "box type=16 text=.*no such table: InvProfit");
    m_conn.Execute("ALTER TABLE InvGroup RENAME TO InvGroupOld");
    EXPECT_EXIT(
        {
            CPrintingSeam seam;
            m_pContainer->m_nID = m_nRoot;
            Press(1);
        },
        testing::ExitedWithCode(1), "box type=16 text=.*no such table: InvGroup");
}

// ---- the pages as a person sees them -------------------------------------------------------------------

template <class Fixture> void SaveScreenshot(Fixture& t, long nID, const char* pszFile)
{
    t.Show(nID);
    ASSERT_GT(t.Grid().GetRows(), 3);
    t.m_pTop->ShowWindow(SW_SHOW);
    t.m_pMain->ShowWindow(SW_SHOW);
    t.m_pContainer->ShowWindow(SW_SHOW);
    const QImage image = t.m_pTop->GetWidget()->grab().toImage();
    ASSERT_TRUE(QDir().mkpath(INVEST_SCREENSHOT_DIR));
    const QString path = QStringLiteral(INVEST_SCREENSHOT_DIR "/") + pszFile;
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    // Drawn, not blank: the grid area holds many colours (text, lines, header).
    std::set<QRgb> colours;
    for (int y = 44; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    EXPECT_GE(colours.size(), 8u);
}

TEST_F(CaseYieldPageTest, ScreenshotOfTheDemoStoresLongestInvestment)
{
    CStoreTool::FillDemo(m_conn);
    const long nID = static_cast<long>(Scalar("SELECT Invest.nID FROM Invest LEFT JOIN InOut ON "
                                              "Invest.nInID=InOut.nID ORDER BY InOut.nDate, Invest.nID "
                                              "LIMIT 1"));
    SaveScreenshot(*this, nID, "case-year-yield.png");
}

TEST_F(DemoGroupYieldPageTest, ScreenshotOfTheDemoStoresRootGroup)
{
    CStoreTool::FillDemo(m_conn);
    SaveScreenshot(*this, m_nRoot, "group-year-yield.png");
}
