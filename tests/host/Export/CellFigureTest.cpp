/*
 * Checks how a displayed text is told apart as a figure or as mere text. A figure yields its value
 * and a number format that shows it in the same way again. Each row of the table runs as a test of
 * its own through one shared body.
 */
#include "host/Export/CellFigure.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// The format is compared only when a value is expected, so the rows for plain text leave it empty.
struct FigureCase
{
    const char* pszText;
    std::optional<double> value; // none: the text stays text
    const char* pszFormat;
};

class CellFigureTest : public testing::TestWithParam<FigureCase>
{
};

TEST_P(CellFigureTest, RecognisesPlainFiguresOnly)
{
    const FigureCase& c = GetParam();
    CCellFigure figure;
    const bool bFigure = ParseCellFigure(c.pszText, figure);
    // Stops here on a mismatch, because the value read below would otherwise be missing.
    ASSERT_EQ(bFigure, c.value.has_value()) << c.pszText;
    if (bFigure)
    {
        // Allows for rounding, as when 12.34% becomes 0.1234.
        EXPECT_DOUBLE_EQ(figure.dValue, *c.value) << c.pszText;
        EXPECT_EQ(figure.sNumFormat.str(), c.pszFormat) << c.pszText;
    }
}

// Commas must separate full groups of three: "12,34" ends in a short group and "1234,567" starts
// with a long one, so both stay text.
INSTANTIATE_TEST_SUITE_P(
    Texts, CellFigureTest,
    testing::Values(
        // amounts as the currency display shows them
        FigureCase{"1,234.56", 1234.56, "#,##0.00"}, FigureCase{"-1,234,567.89", -1234567.89, "#,##0.00"},
        FigureCase{"123.45", 123.45, "#,##0.00"}, FigureCase{"0.00", 0.0, "#,##0.00"},
        FigureCase{"¥1,234.56", 1234.56, "¥#,##0.00"}, FigureCase{"-¥1,234.56", -1234.56, "¥#,##0.00"},
        FigureCase{"¥-12.00", -12.0, "¥#,##0.00"}, FigureCase{"¥ 1,234.56", 1234.56, "¥ #,##0.00"},
        FigureCase{"1,234.56¥", 1234.56, "#,##0.00¥"}, FigureCase{"-1,234.56 $", -1234.56, "#,##0.00 $"},
        FigureCase{"HK$12.00", 12.0, "\"HK$\"#,##0.00"}, FigureCase{"1,000.00 元", 1000.0, "#,##0.00 \"元\""},
        // yields and years
        FigureCase{"12.34%", 0.1234, "0.00%"}, FigureCase{"-5.2%", -0.052, "0.0%"},
        FigureCase{"2005", 2005.0, "0"}, FigureCase{"-0.00", 0.0, "#,##0.00"},
        // texts that merely contain digits
        FigureCase{"-----", std::nullopt, ""}, FigureCase{"2005-03-15", std::nullopt, ""},
        FigureCase{"[预计]  1,234.56", std::nullopt, ""}, FigureCase{"[预计]  12.50%", std::nullopt, ""},
        FigureCase{"12,34", std::nullopt, ""}, FigureCase{"1234,567", std::nullopt, ""},
        FigureCase{"1,2345", std::nullopt, ""}, FigureCase{"", std::nullopt, ""},
        FigureCase{"名    称", std::nullopt, ""}, FigureCase{"合 计", std::nullopt, ""},
        FigureCase{"1.2.3", std::nullopt, ""}, FigureCase{".5", std::nullopt, ""},
        FigureCase{"5.", std::nullopt, ""}, FigureCase{"¥", std::nullopt, ""},
        FigureCase{"¥12%", std::nullopt, ""},
        FigureCase{"1234567890123456", std::nullopt, ""}, // more digits than a double keeps
        FigureCase{"--5", std::nullopt, ""}, FigureCase{"5 6", std::nullopt, ""}));
} // namespace
