// The overview of one investment: the rows of a month and of a year, in the investment's own
// currency, with the rules for periods in which nothing of a kind moved.

#include "tests/summary/SummaryFixture.h"

#include "platform/Seam.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using Figures = std::vector<std::string>;
// Stands where nothing of a kind moved. It differs from ¥0.00, which is a computed figure, such as
// equal amounts in and out.
const std::string R = "-----";

// Shares one investment whose value is easy to follow: 1,000.00 in January 2003, 1,050.00 after
// the March profit, 750.00 after the May withdrawal, unchanged by the balanced movements of June
// and July, and 753.00 after the two profits of February 2004. The expected figures for this
// investment follow from these steps, so a changed movement here alters several tests.
class CaseSummaryTest : public SummaryFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because the helpers below write to the store it sets up.
        SummaryFixture::SetUp();
        m_nBank = AddAccount("工资卡");
        m_nInvest = AddInvest("招商银行", 20030110, 100000); // 1,000.00
        AddMove<CInvProfitTable>(m_nInvest, 20030315, 5000); // March: profit 50.00
        AddWithdrawal(m_nInvest, 20030520, 30000, m_nBank);  // May: only a withdrawal of 300.00
        AddMove<CInvIncTable>(m_nInvest, 20030605, 50000);   // June: 500.00 in ...
        AddWithdrawal(m_nInvest, 20030625, 50000, m_nBank);  // ... and 500.00 out
        AddMove<CInvProfitTable>(m_nInvest, 20030710, 2000); // July: profit and loss of 20.00
        AddMove<CInvLossTable>(m_nInvest, 20030720, 2000);
        AddMove<CInvProfitTable>(m_nInvest, 20040228, 100); // a leap February
        AddMove<CInvProfitTable>(m_nInvest, 20040229, 200);
    }
    // The period is remembered before the page is shown, so that the page comes up on that month.
    // The nine rows are a heading and eight figures.
    Figures Month(long nInvest, long nYear, long nMonth)
    {
        Remember(nYear, nMonth);
        ShowCase(nInvest);
        EXPECT_EQ(CaseGrid().GetRows(), 9);
        return SummaryFigures(CaseGrid());
    }
    // Month 0 stands for the whole year. Two monthly averages are added to the eight figures,
    // which makes eleven rows with the heading.
    Figures Year(long nInvest, long nYear)
    {
        Remember(nYear, 0);
        ShowCase(nInvest);
        EXPECT_EQ(CaseGrid().GetRows(), 11);
        return SummaryFigures(CaseGrid());
    }
    long m_nBank = -1;
    long m_nInvest = -1;
};

TEST_F(CaseSummaryTest, EveryPeriodOpensAtThePreviousClose)
{
    Remember(0, 0);
    ShowCase(m_nInvest);
    // The two years cover the fixture's movements from the first in January 2003 to the last in
    // February 2004.
    ExpectEveryPeriodOpensAtThePreviousClose(*m_pCase, CaseGrid(), 2003, 2004);
}

TEST_F(CaseSummaryTest, MonthRows)
{
    struct Case
    {
        const char* pszWhat;
        long nYear, nMonth;
        Figures figures;
    };
    // The figures run: opening value, closing value, money in, money out, net in, profit, loss,
    // net profit. In May only 300.00 leaves, so the net is -¥300.00 while money in stays dashed.
    // In June 500.00 goes both ways, so the net is ¥0.00 and not dashes. In both cases closing
    // equals opening plus net in plus net profit.
    const Case cases[] = {
        {"a month without movements", 2003, 4, {"¥1,050.00", "¥1,050.00", R, R, R, R, R, R}},
        {"only a withdrawal", 2003, 5, {"¥1,050.00", "¥750.00", R, "-¥300.00", "-¥300.00", R, R, R}},
        {"input and withdrawal of the same size",
         2003,
         6,
         {"¥750.00", "¥750.00", "¥500.00", "-¥500.00", "¥0.00", R, R, R}},
        {"profit and loss of the same size",
         2003,
         7,
         {"¥750.00", "¥750.00", R, R, R, "¥20.00", "-¥20.00", "¥0.00"}},
        {"the first month: opening value zero is a figure",
         2003,
         1,
         {"¥0.00", "¥1,000.00", "¥1,000.00", R, "¥1,000.00", R, R, R}},
        {"January opens with 31 December before", 2004, 1, {"¥750.00", "¥750.00", R, R, R, R, R, R}},
        {"March of a leap year opens with 29 February", 2004, 3, {"¥753.00", "¥753.00", R, R, R, R, R, R}},
        {"February of a leap year closes with the 29th",
         2004,
         2,
         {"¥750.00", "¥753.00", R, R, R, "¥3.00", R, "¥3.00"}},
        {"a month still to come", 2004, 12, {"¥753.00", "¥753.00", R, R, R, R, R, R}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        EXPECT_EQ(Month(m_nInvest, c.nYear, c.nMonth), c.figures);
    }
    // The labels are the same for every month, so the grid left by the last case is enough.
    EXPECT_EQ(SummaryLabels(CaseGrid()), (Figures{"月初市值", "月末市值", "本月投入", "本月取现", "净投入",
                                                  "本月获利", "本月损失", "净获利"}));
    // A COLORREF holds blue, green, red from the high byte down, so these are pale red for the two
    // values, pale green for the three rows of money moved and pale blue for the three of profit.
    const COLORREF bands[] = {0xe6e6ff, 0xe6e6ff, 0xe6ffe6, 0xe6ffe6, 0xe6ffe6, 0xffe6e6, 0xffe6e6, 0xffe6e6};
    // Row 0 is the heading, hence the shift by one into the array.
    for (int r = 1; r <= 8; ++r)
        EXPECT_EQ(CaseGrid().GetRowNoFixBackColor(r), bands[r - 1]) << "row " << r;
}

TEST_F(CaseSummaryTest, YearRows)
{
    const long nLate = AddInvest("新基金", 20041105, 60000); // begun in November of the running year
    // Begun the year before, so that 2003 opens at 100.00 with no money moved. The loss and the
    // profit of 10.00 cancel out within that year.
    const long nLoss = AddInvest("亏损", 20020301, 10000);
    AddMove<CInvLossTable>(nLoss, 20030301, 1000);
    AddMove<CInvProfitTable>(nLoss, 20030401, 1000);
    struct Case
    {
        const char* pszWhat;
        long nInvest, nYear;
        Figures figures;
    };
    // For 2003 the input is 1,000.00 + 500.00 and the withdrawals 300.00 + 500.00, so the net is
    // 700.00 and its average 700 / 12 = 58.33. Profits of 50.00 + 20.00 less the loss of 20.00
    // leave 50.00, or 4.17 a month. The running year divides by twelve too: 3.00 gives 0.25. An
    // average is dashed only when its net is, so a net of ¥0.00 has an average of ¥0.00.
    const Case cases[] = {
        {"a full year",
         m_nInvest,
         2003,
         {"¥0.00", "¥750.00", "¥1,500.00", "-¥800.00", "¥700.00", "¥58.33", "¥70.00", "-¥20.00", "¥50.00",
          "¥4.17"}},
        {"the running year",
         m_nInvest,
         2004,
         {"¥750.00", "¥753.00", R, R, R, R, "¥3.00", R, "¥3.00", "¥0.25"}},
        {"begun in November: the average still divides by twelve",
         nLate,
         2004,
         {"¥0.00", "¥600.00", "¥600.00", R, "¥600.00", "¥50.00", R, R, R, R}},
        {"profit and loss of the same size",
         nLoss,
         2003,
         {"¥100.00", "¥100.00", R, R, R, R, "¥10.00", "-¥10.00", "¥0.00", "¥0.00"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        EXPECT_EQ(Year(c.nInvest, c.nYear), c.figures);
    }
    EXPECT_EQ(SummaryLabels(CaseGrid()),
              (Figures{"年初市值", "年末市值", "年度累计投入", "年度累计取现", "净投入", "月均净投入",
                       "年度累计获利", "年度累计损失", "净获利", "月均净获利"}));
    // Each average has the colour of the block it belongs to, giving bands of two, four and four
    // rows.
    const COLORREF bands[] = {0xe6e6ff, 0xe6e6ff, 0xe6ffe6, 0xe6ffe6, 0xe6ffe6,
                              0xe6ffe6, 0xffe6e6, 0xffe6e6, 0xffe6e6, 0xffe6e6};
    for (int r = 1; r <= 10; ++r)
        EXPECT_EQ(CaseGrid().GetRowNoFixBackColor(r), bands[r - 1]) << "row " << r;
}

TEST_F(CaseSummaryTest, ForeignCurrencyIsShownInItsOwnFormatUnconverted)
{
    CCurrencyTable currencies(m_conn);
    long nUsd = -1;
    // Format 3 puts the sign after the amount, as the expected figures show. The assertion stops
    // the test before the -1 could be used as a currency.
    ASSERT_TRUE(currencies.Add("美元", "US$", 3, FALSE, nUsd));
    // Two different rates, the second starting in the month shown, make any conversion visible: at
    // 8.0 the opening 1,234.56 would read 9,876.48.
    SetRate(nUsd, 20020101, 8270000);
    SetRate(nUsd, 20030301, 8000000);
    const long nInvest = AddInvest("美国国债", 20030210, 123456, nUsd);
    AddMove<CInvProfitTable>(nInvest, 20030320, 1000000);
    EXPECT_EQ(Month(nInvest, 2003, 3),
              (Figures{"1,234.56 US$", "11,234.56 US$", R, R, R, "10,000.00 US$", R, "10,000.00 US$"}));
}

// Answers nothing and prints every box with its icon, so that a dying child can still be checked.
class CPrintingSeam : public IUserSeam
{
public:
    int MessageBox(const CString& text, const CString&, UINT type) override
    {
        // The mask removes the button bits, so the patterns below depend on the icon alone; 16 is
        // the stop icon.
        std::fprintf(stderr, "box icon=%u: %s\n", type & MB_ICONMASK, text.GetString());
        return IDOK;
    }
    int RunModal(CDialog&) override { return IDCANCEL; }
    bool ChooseSaveFile(const CString&, const CString&, const CString&, CString&) override { return false; }
    bool ChooseOpenFile(const CString&, const CString&, CString&) override { return false; }
    int PrintPreview(IPrintDocument&) override { return IDCANCEL; }
};

TEST_F(CaseSummaryTest, MissingCurrencyRowIsAStoreErrorThatEndsTheProgram)
{
    const long nCurr = AddCurrency("港币", "HK$");
    const long nInvest = AddInvest("港股", 20030110, 10000, nCurr);
    Remember(0, 0);
    // The page is built while the currency still exists, so the error can only arise when the
    // month is chosen afterwards.
    ShowCase(nInvest);
    // Broken on purpose: the host never leaves a movement without its currency.
    m_conn.Execute("DELETE FROM Currency WHERE nID=?1", {CDbVariant(nCurr)});
    // Choosing the month looks up the deleted currency and finds no row, which the store layer
    // reports with a message naming BOF. Reporting ends the process, so this has to run in a
    // child.
    EXPECT_EXIT(
        {
            CPrintingSeam seam;
            VXSetUserSeam(&seam);
            Choose(*m_pCase, 2003, 1);
        },
        testing::ExitedWithCode(1), "box icon=16: .*BOF");
}

} // namespace

TEST_F(CaseSummaryTest, StoreErrorInTheHostsTablesEndsTheProgramWithTheStopBox)
{
    struct Case
    {
        const char* pszWhat;
        const char* pszBreak; // made broken on purpose
        bool bGroupPage;
        bool bRefresh; // else a month is chosen in the tree built before the store broke
    };
    // Renaming Invest breaks the reading of the date range when a page is shown again; renaming
    // InOut breaks the reading of movements once a month is chosen in a tree that already stands.
    const Case cases[] = {
        {"date range of an investment", "ALTER TABLE Invest RENAME TO Gone", false, true},
        {"date range of a group", "ALTER TABLE Invest RENAME TO Gone", true, true},
        {"movements of an investment's month", "ALTER TABLE InOut RENAME TO Gone", false, false},
        {"movements of a group's month", "ALTER TABLE InOut RENAME TO Gone", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        Remember(0, 0);
        // Both pages are rebuilt from the whole store for each case, so that the month cases have
        // a tree to choose from.
        ShowCase(m_nInvest);
        ShowGroup(m_nRoot);
        // Both arms are cast to the common base because a conditional expression needs one type
        // for its result.
        CWnd& page = c.bGroupPage ? static_cast<CWnd&>(*m_pGroup) : static_cast<CWnd&>(*m_pCase);
        // The connection is closed before the file is copied, and the copy is opened with an empty
        // list of required tables. The pattern accepts a message that names the renamed table as
        // well as one that reports a missing table.
        EXPECT_EXIT(
            {
                // On a copy of the store that only this child reads: the store stays whole for the
                // cases after this one.
                const std::filesystem::path copy = m_dir / "broken.db";
                VXGetVariant().m_connection.Close();
                std::filesystem::copy_file(m_dir / "store.db", copy,
                                           std::filesystem::copy_options::overwrite_existing);
                VXGetVariant().m_connection.Open(copy.string().c_str(), {});
                VXGetVariant().m_connection.Execute(c.pszBreak);
                CPrintingSeam seam;
                VXSetUserSeam(&seam);
                if (!c.bRefresh)
                    Choose(page, 2003, 6);
                else if (c.bGroupPage)
                    ShowGroup(m_nRoot);
                else
                    ShowCase(m_nInvest);
            },
            testing::ExitedWithCode(1), "box icon=16: .*Gone|box icon=16: .*no such table");
    }
}
