// The words of invest-report: which view, which subject and period, which output; and finding the
// group or investment that a person named.

#include "app/report/ReportArgs.h"
#include "app/report/ReportSubject.h"
#include "tests/host/Database/HostFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

std::optional<CReportArgs> Parse(std::vector<const char*> words, std::string& error)
{
    return ParseReportArgs(static_cast<int>(words.size()), words.data(), error);
}

TEST(ReportArgs, ViewsSubjectsPeriodsAndOptions)
{
    std::string error;
    auto args = Parse(
        {"s.invest", "summary", "沪深300", "2024-03", "--png", "out.png", "--today", "2025-02-28"}, error);
    ASSERT_TRUE(args) << error;
    EXPECT_EQ(args->sStore, "s.invest");
    EXPECT_EQ(args->nView, EReportView::Summary);
    EXPECT_EQ(args->sSubject, "沪深300");
    EXPECT_EQ(args->period.nYear, 2024);
    EXPECT_EQ(args->period.nMonth, 3);
    EXPECT_EQ(args->sPng, "out.png");
    EXPECT_EQ(args->nToday, 20250228);

    // Options may stand before the words; the group of a group view may be left out.
    args = Parse({"--xlsx", "a.xlsx", "s.invest", "group-yield"}, error);
    ASSERT_TRUE(args) << error;
    EXPECT_EQ(args->nView, EReportView::GroupYield);
    EXPECT_EQ(args->sSubject, "");
    EXPECT_EQ(args->sXlsx, "a.xlsx");
    args = Parse({"s.invest", "group-summary", "2023"}, error);
    ASSERT_TRUE(args) << error;
    EXPECT_EQ(args->nView, EReportView::GroupSummary);
    EXPECT_EQ(args->sSubject, "");
    EXPECT_EQ(args->period.nYear, 2023);
    EXPECT_EQ(args->period.nMonth, 0);

    args = Parse({"s.invest", "list", "股票/A股"}, error);
    ASSERT_TRUE(args) << error;
    EXPECT_EQ(args->nView, EReportView::List);
    EXPECT_EQ(args->sSubject, "股票/A股");
}

TEST(ReportArgs, MalformedWordsAreRefusedWithOneLine)
{
    const std::vector<std::vector<const char*>> cases = {
        {"s.invest"},                                  // no view
        {"s.invest", "chart"},                         // unknown view
        {"s.invest", "detail"},                        // investment missing
        {"s.invest", "yield", "a", "b"},               // one word too many
        {"s.invest", "list", "a", "b"},                // a list takes one group at most
        {"s.invest", "summary", "a"},                  // period missing (the subject is taken for it)
        {"s.invest", "summary", "a", "2024-13"},       // no such month
        {"s.invest", "summary", "a", "24-03"},         // not a year
        {"s.invest", "group-summary", "1899"},         // before the store's dates
        {"s.invest", "list", "--today", "2024-02-30"}, // no such day
        {"s.invest", "list", "--today"},               // date missing
        {"s.invest", "list", "--pdf"},                 // file missing
        {"s.invest", "list", "--pdf", "a", "--pdf", "b"},
        {"s.invest", "list", "--colour"},
        {"s.invest", "summary", "a", "2024", "--pdf", "a.pdf"},    // the overviews neither print
        {"--xlsx", "a.xlsx", "s.invest", "group-summary", "2023"}, // nor export
    };
    for (const auto& words : cases)
    {
        std::string error;
        EXPECT_FALSE(Parse(words, error)) << words.back();
        EXPECT_FALSE(error.empty()) << words.back();
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(ReportArgs, HelpWinsOverEverythingElse)
{
    std::string error;
    auto args = Parse({"s.invest", "chart", "--help"}, error);
    ASSERT_TRUE(args);
    EXPECT_TRUE(args->bHelp);
    EXPECT_NE(std::string(ReportUsage()).find("group-summary"), std::string::npos);
}

class ReportSubjectTest : public HostFixture
{
};

TEST_F(ReportSubjectTest, GroupsByIdOrPathAndInvestmentsByIdOrUniqueName)
{
    const long nStocks = AddGroup(m_nRoot, "股票");
    const long nA = AddGroup(nStocks, "A股");
    const long nFunds = AddGroup(m_nRoot, "基金");
    const long nFundA = AddGroup(nFunds, "A股"); // the same name under another parent
    const long nOne = AddInvest("沪深300", 20200105, 100000, -1, {nA});
    const long nTwin1 = AddInvest("红利", 20200105, 100000);
    const long nTwin2 = AddInvest("红利", 20210105, 50000);

    struct GroupCase
    {
        std::string text;
        long nID; // -1: not found
    };
    const std::vector<GroupCase> groups = {
        {"", m_nRoot},
        {"股票", nStocks},
        {"股票/A股", nA},
        {"基金/A股", nFundA},
        {std::to_string(nFunds), nFunds},
        {"A股", -1}, // a path starts at the root
        {"股票/B股", -1},
        {"99999", -1},
        {"股票/", -1},
    };
    for (const GroupCase& c : groups)
    {
        const CReportSubject subject = FindReportGroup(m_conn, c.text);
        EXPECT_EQ(subject.bFound, c.nID >= 0) << c.text;
        if (c.nID >= 0)
            EXPECT_EQ(subject.nID, c.nID) << c.text;
        else
            EXPECT_FALSE(subject.sError.empty()) << c.text;
    }

    EXPECT_EQ(FindReportInvestment(m_conn, "沪深300").nID, nOne);
    EXPECT_EQ(FindReportInvestment(m_conn, std::to_string(nTwin2)).nID, nTwin2);
    const CReportSubject twin = FindReportInvestment(m_conn, "红利");
    EXPECT_FALSE(twin.bFound);
    EXPECT_NE(twin.sError.find("编号 " + std::to_string(nTwin1)), std::string::npos) << twin.sError;
    EXPECT_NE(twin.sError.find("编号 " + std::to_string(nTwin2)), std::string::npos) << twin.sError;
    EXPECT_FALSE(FindReportInvestment(m_conn, "黄金").bFound);
}

} // namespace
