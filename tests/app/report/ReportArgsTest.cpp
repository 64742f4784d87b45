// The words of invest-report: which view, which subject and period, which output.

#include "app/report/ReportArgs.h"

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
        {"s.invest", "pie"},                           // unknown view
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
        {"s.invest", "list", "--twr"},                             // the time-weighted column is the yields'
        {"s.invest", "yield", "a", "--svg", "a.svg"},              // a vector picture is the chart's
        {"s.invest", "chart", "a", "--xlsx", "a.xlsx"},            // the chart exports a picture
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
    auto args = Parse({"s.invest", "pie", "--help"}, error);
    ASSERT_TRUE(args);
    EXPECT_TRUE(args->bHelp);
    EXPECT_NE(std::string(ReportUsage()).find("group-summary"), std::string::npos);
}

} // namespace
