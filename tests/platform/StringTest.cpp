/*
 * Checks formatting, slicing, searching, joining and editing of the string type. Text is held as
 * UTF-8 and lengths and offsets count bytes, so the Chinese samples show where byte and character
 * counts part.
 */
#include "platform/String.h"

#include <gtest/gtest.h>

TEST(CStringTest, Format)
{
    CString s;
    s.Format("%d-%02d-%s %.2f%%", 2005, 3, "年", 12.345);
    EXPECT_STREQ(s, "2005-03-年 12.35%");
    s.Format("%s", "replaced");
    EXPECT_EQ(s, "replaced");
    s.AppendFormat("(%d)", 7);
    EXPECT_EQ(s, "replaced(7)");
    EXPECT_EQ(CString::Formatted("%5.1f|%-3d|", 3.14159, 4), "  3.1|4  |");
    // Longer than any small buffer.
    CString big;
    big.Format("%0500d", 1);
    EXPECT_EQ(big.GetLength(), 500);
    EXPECT_EQ(big.Right(1), "1");
}

TEST(CStringTest, LeftRightMidFind)
{
    const CString s("investment,kind,date");
    EXPECT_EQ(s.Left(10), "investment");
    EXPECT_EQ(s.Left(0), "");
    // Counts and starts beyond the end are cut to the text and do not fail.
    EXPECT_EQ(s.Left(100), s);
    EXPECT_EQ(s.Right(4), "date");
    EXPECT_EQ(s.Right(100), s);
    EXPECT_EQ(s.Mid(11), "kind,date");
    EXPECT_EQ(s.Mid(11, 4), "kind");
    EXPECT_EQ(s.Mid(11, 100), "kind,date");
    EXPECT_EQ(s.Mid(100), "");
    EXPECT_EQ(s.Find(','), 10);
    // The search starts at byte 11, but the result still counts from the start of the string.
    EXPECT_EQ(s.Find(',', 11), 15);
    EXPECT_EQ(s.Find("date"), 16);
    EXPECT_EQ(s.Find("none"), -1);
    EXPECT_EQ(s.Find(',', 100), -1);
    EXPECT_EQ(s.ReverseFind(','), 15);
}

TEST(CStringTest, Concatenation)
{
    CString a("年初");
    CString b = a + "金额";
    EXPECT_EQ(b, "年初金额");
    b += CString("（");
    b += "元";
    b += ')';
    EXPECT_EQ(b, "年初金额（元)");
    EXPECT_EQ("[预计]  " + CString("1,000.00"), "[预计]  1,000.00");
    EXPECT_EQ(CString('-', 3) + 'x', "---x");
    EXPECT_TRUE(CString("a") < CString("b"));
}

TEST(CStringTest, ChineseTextIsKeptAsUtf8)
{
    CString s("我的投资：年化收益率");
    EXPECT_EQ(s.GetLength(), 30); // ten characters of three bytes each
    // Four characters of three bytes; a count that is no multiple of three would split a character
    // here.
    EXPECT_EQ(s.Left(12), "我的投资");
    EXPECT_EQ(s.Find("年化"), 15);
    EXPECT_EQ(s.Mid(15), "年化收益率");
    EXPECT_EQ(s.str(), std::string("我的投资：年化收益率"));
    CString t("  所有投资 \t");
    EXPECT_EQ(t.Trim(), "所有投资");
    CString r("（%s）年化收益率");
    EXPECT_EQ(r.Replace("%s", "所有投资"), 1);
    EXPECT_EQ(r, "（所有投资）年化收益率");
    CString f;
    f.Format("（%s）", "基金");
    EXPECT_EQ(f, "（基金）");
}

TEST(CStringTest, EditingAndCase)
{
    CString s("Hello");
    s.Insert(5, ", 世界");
    EXPECT_EQ(s, "Hello, 世界");
    // "Hello, " is seven bytes, so the deletion ends exactly where the first Chinese character
    // begins.
    s.Delete(0, 7);
    EXPECT_EQ(s, "世界");
    CString m("MiXeD 中");
    // Converts a temporary copy, so m keeps its mixed case for the next check.
    EXPECT_EQ(CString(m).MakeUpper(), "MIXED 中");
    EXPECT_EQ(CString(m).MakeLower(), "mixed 中");
    EXPECT_TRUE(CString().IsEmpty());
    // A null pointer is accepted and gives the empty string.
    EXPECT_EQ(CString(static_cast<const char*>(nullptr)), "");
}
