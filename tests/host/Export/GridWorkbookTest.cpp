/*
 * Checks the way from a grid to an Excel file: directly through the workbook writer, and through
 * the export that asks for a file name first. A scripted seam answers the file chooser and records
 * the messages, so no window is needed. The files written are read back and compared by cell, and
 * the folder's entries are counted to show that nothing is left over. Answers must be queued
 * before the export that uses them.
 */
#include "host/Export/ExportExcel.h"
#include "host/Export/GridWorkbook.h"
#include "host/KSGrid/KestrelGrid.h"
#include "platform/Seam.h"
#include "tests/support/ScriptedSeam.h"
#include "tests/host/Export/XlsxReader.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using outtest::XlsxBook;

// The investment list as the main window shows it: a header, two investments, the thin separator
// and the coloured total row, behind the empty row-handle column.
CGridSnapshot InvestListSnapshot()
{
    // Grid rows and columns count from 0. In the sheet the title takes row 1 and the handle column
    // is left out, so grid row 1, column 2 lands in B3.
    CGridSnapshot snap(5, 5, 20, 90);
    snap.SetFixed(1, 1);
    snap.ColWidth(0) = 20;
    snap.ColWidth(1) = 152;
    const char* header[] = {"", "名    称", "当前市值", "首笔投资日期", "首笔投资金额"};
    for (int c = 0; c < 5; ++c)
        snap.SetText(0, c, header[c]);
    snap.SetText(1, 1, "基金A");
    snap.SetText(1, 2, "¥1,234.56", CGridSnapshot::AlignRight);
    snap.SetText(1, 3, "2005-03-15");
    snap.SetText(1, 4, "¥1,000.00", CGridSnapshot::AlignRight);
    snap.SetText(2, 1, "股票B");
    snap.SetText(2, 2, "-¥20.00", CGridSnapshot::AlignRight);
    snap.SetText(2, 3, "2006-01-02");
    snap.SetText(2, 4, "12.50%", CGridSnapshot::AlignRight);
    // The height is in pixels. At 96 pixels and 72 points to the inch, 2 pixels become the 1.5
    // points looked for in the sheet.
    snap.RowHeight(3) = 2;
    snap.SetText(4, 1, "合 计");
    snap.SetText(4, 2, "1,214.56", CGridSnapshot::AlignRight);
    // The lowest byte is red, as in a Windows colour value: red fd, green e0, blue ed. The
    // workbook writes red first behind the opacity, which gives FFFDE0ED.
    snap.RowColour(4) = 0xede0fd;
    return snap;
}

TEST(GridWorkbook, TitleHeaderRowsAndFiguresLandInTheirCells)
{
    const outtest::CTempFolder dir("wb-cells");
    CGridWorkbookOptions options;
    options.sTitle = "投资列表";
    // Leaves out the row-handle column, so the grid's column 1 becomes column A.
    options.nSkipCols = 1;
    CString sError;
    ASSERT_TRUE(WriteGridWorkbook(InvestListSnapshot(), options, (dir / "a.xlsx").c_str(), sError))
        << sError.str();
    const XlsxBook book(dir / "a.xlsx");
    // Without a readable file every check below would fail and hide the real cause.
    ASSERT_TRUE(book.IsRead());

    struct Expect
    {
        const char* pszRef;
        bool bString;
        const char* pszValue;
        const char* pszFormat;
    };
    const Expect expects[] = {
        {"A1", true, "投资列表", ""},
        {"A2", true, "名    称", ""}, // header, fixed column left out, blanks kept
        {"D2", true, "首笔投资金额", ""},
        {"A3", true, "基金A", ""},
        {"B3", false, "1234.56", "¥#,##0.00"},
        {"C3", true, "2005-03-15", ""}, // a date stays text
        {"D3", false, "1000", "¥#,##0.00"},
        {"B4", false, "-20", "¥#,##0.00"},
        {"D4", false, "0.125", "0.00%"},
        {"A6", true, "合 计", ""},
        {"B6", false, "1214.56", "#,##0.00"},
    };
    for (const Expect& e : expects)
    {
        const outtest::XlsxCell cell = book.Cell(e.pszRef);
        EXPECT_EQ(cell.bString, e.bString) << e.pszRef;
        EXPECT_EQ(cell.sValue, e.pszValue) << e.pszRef;
        // Only figures carry a number format worth comparing; for texts the expected format is
        // left empty.
        if (!e.bString)
        {
            EXPECT_EQ(cell.sFormat, e.pszFormat) << e.pszRef;
        }
    }
    // Nothing of the row-handle column: the table is four columns wide.
    EXPECT_EQ(book.Cell("E2").sValue, "");
    // An empty value could also come from a cell that exists, so the sheet's own text is searched
    // for any cell in column E.
    EXPECT_EQ(book.SheetXml().find("r=\"E"), std::string::npos);
    // Row colours: the total row is filled, the header grey, plain rows not.
    EXPECT_EQ(book.Cell("A6").sFill, "FFFDE0ED");
    EXPECT_EQ(book.Cell("B6").sFill, "FFFDE0ED");
    EXPECT_EQ(book.Cell("C6").sFill, "FFFDE0ED"); // the empty cells of the row too
    EXPECT_EQ(book.Cell("A2").sFill, "FFD9D9D9");
    EXPECT_EQ(book.Cell("B3").sFill, "");
    // The thin separator row is there, thin; the widths follow the grid's.
    EXPECT_NE(book.SheetXml().find("<row r=\"5\""), std::string::npos);
    EXPECT_NE(book.SheetXml().find("ht=\"1.5\""), std::string::npos);
    // The 152 pixels of the first kept column come to about 21 characters. The search text stops
    // after 21, so a fraction may follow.
    EXPECT_NE(book.SheetXml().find("<col min=\"1\" max=\"1\" width=\"21"), std::string::npos)
        << book.SheetXml();
}

TEST(GridWorkbook, SecondTextTakesTheSecondRowAndMovesTheTableDown)
{
    const outtest::CTempFolder dir("wb-second");
    CGridWorkbookOptions options;
    options.sTitle = "投资（基金）明细表";
    options.sSecond = "2024年";
    options.nSkipCols = 1;
    CString sError;
    ASSERT_TRUE(WriteGridWorkbook(InvestListSnapshot(), options, (dir / "b.xlsx").c_str(), sError));
    const XlsxBook book(dir / "b.xlsx");
    EXPECT_EQ(book.Cell("A1").sValue, "投资（基金）明细表");
    EXPECT_EQ(book.Cell("A2").sValue, "2024年");
    EXPECT_EQ(book.Cell("A3").sValue, "名    称");
    // With a second text the table starts one row lower: the figure that is in B3 without it is
    // now in B4.
    EXPECT_EQ(book.Cell("B4").sValue, "1234.56");
}

TEST(ExportExcel, WritesTheChosenFileWithTheTitleAsSuggestedName)
{
    const outtest::CTempFolder dir("ex-ok");
    CScriptedSeam seam;
    seam.QueueFile(CString((dir / "清单").string())); // the extension is added
    // The last argument is the number of columns to skip, here the row-handle column.
    EXPECT_TRUE(CExportExcel::ExportSnapshot("投资（A/B）列表", nullptr, false, InvestListSnapshot(), 0, 1));
    ASSERT_EQ(seam.GetFileRequests().size(), 1u);
    EXPECT_TRUE(seam.GetFileRequests()[0].bSave);
    // A slash cannot be part of a file name, so the suggestion has an underscore in its place. The
    // title inside the sheet keeps the slash.
    EXPECT_EQ(seam.GetFileRequests()[0].sSuggested.str(), "投资（A_B）列表.xlsx");
    EXPECT_EQ(seam.GetFileRequests()[0].sFilter.str(), "Excel 工作簿 (*.xlsx)");
    EXPECT_TRUE(seam.GetMessages().empty());
    const XlsxBook book(dir / "清单.xlsx");
    EXPECT_EQ(book.Cell("A1").sValue, "投资（A/B）列表");
    EXPECT_EQ(book.Cell("B3").sValue, "1234.56");
    EXPECT_EQ(outtest::CountEntries(dir), 1); // no temporary file left beside it
}

TEST(ExportExcel, CancelledChooserWritesNothingAndSaysNothing)
{
    const outtest::CTempFolder dir("ex-cancel");
    CScriptedSeam seam;
    // An empty answer stands for the user cancelling the chooser.
    seam.QueueFile(std::nullopt);
    // Cancelling and failing both return false; only a failure also shows a message.
    EXPECT_FALSE(CExportExcel::ExportSnapshot("投资列表", nullptr, false, InvestListSnapshot(), 0, 1));
    EXPECT_EQ(seam.GetFileRequests().size(), 1u);
    EXPECT_TRUE(seam.GetMessages().empty());
    EXPECT_EQ(outtest::CountEntries(dir), 0);
}

TEST(ExportExcel, UnwritableFolderIsReportedAndLeavesNoFile)
{
    const outtest::CTempFolder dir("ex-fail");
    // A plain file where the folder should be: no process, root included, can write below it.
    {
        // The stream is a temporary, so the file is closed and on disk before the export runs.
        std::ofstream(dir / "notafolder") << "x";
    }
    CScriptedSeam seam;
    const std::string sPath = (dir / "notafolder" / "out.xlsx").string();
    seam.QueueFile(CString(sPath));
    EXPECT_FALSE(CExportExcel::ExportSnapshot("投资列表", nullptr, false, InvestListSnapshot(), 0, 1));
    ASSERT_EQ(seam.GetMessages().size(), 1u);
    const CString& sText = seam.GetMessages()[0].sText;
    // The message type combines several settings, so the mask picks out the icon before comparing.
    EXPECT_EQ(seam.GetMessages()[0].nType & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_NE(sText.Find(sPath.c_str()), -1) << sText.str();
    EXPECT_NE(sText.Find("无法导出"), -1) << sText.str();
    // The one entry is the plain file made above.
    EXPECT_EQ(outtest::CountEntries(dir), 1);
}

TEST(ExportExcel, ReplacesAnOlderFileWholeAndKeepsItWhenWritingFails)
{
    const outtest::CTempFolder dir("ex-replace");
    const auto path = dir / "list.xlsx";
    {
        std::ofstream(path) << "old";
    }
    CScriptedSeam seam;
    seam.QueueFile(CString(path.string()));
    // The old content is not a workbook, so reading the title back shows that the file was
    // replaced and not added to.
    ASSERT_TRUE(CExportExcel::ExportSnapshot("投资列表", nullptr, false, InvestListSnapshot(), 0, 1));
    EXPECT_EQ(XlsxBook(path).Cell("A1").sValue, "投资列表");

    // A folder of that name cannot be replaced by a file: the export fails and the folder stays.
    const auto blocked = dir / "blocked.xlsx";
    std::filesystem::create_directory(blocked);
    seam.QueueFile(CString(blocked.string()));
    EXPECT_FALSE(CExportExcel::ExportSnapshot("投资列表", nullptr, false, InvestListSnapshot(), 0, 1));
    // The successful export before was silent, so this single message belongs to the failed one.
    EXPECT_EQ(seam.GetMessages().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    EXPECT_EQ(outtest::CountEntries(dir), 2); // list.xlsx and the folder, no temporary file
}

// The real grid of the investment list, exported as the module calls it: the grid's fixed column
// goes, its colours, alignments and thin separator come along.
TEST(ExportExcel, ExportsTheGridAsTheModuleHandsItOver)
{
    const outtest::CTempFolder dir("ex-grid");
    CKestrelGrid grid;
    grid.CreateData();
    grid.SetRows(5);
    grid.SetCols(5);
    grid.SetFixRows(1);
    grid.SetFixCols(1);
    grid.SetColWidth(0, 20);
    const char* header[] = {"", "名    称", "当前市值", "首笔投资日期", "首笔投资金额"};
    for (int c = 1; c < 5; ++c)
        grid.SetCellValue(0, c, header[c]);
    grid.SetColAlignment(2, 2);
    grid.SetColAlignment(4, 2);
    grid.SetCellValue(1, 1, "基金A");
    grid.SetCellValue(1, 2, "¥1,234.56");
    grid.SetCellValue(1, 3, "2005-03-15");
    grid.SetCellValue(1, 4, "¥1,000.00");
    grid.SetCellValue(2, 1, "股票B");
    grid.SetCellValue(2, 2, "HK$20.00");
    grid.SetRowHeight(3, 2);
    grid.SetCellValue(4, 1, "合 计");
    grid.SetCellHorAlignment(4, 1, 0);
    grid.SetCellValue(4, 2, "1,254.56");
    grid.SetRowNoFixBackColor(4, 0xede0fd);

    CScriptedSeam seam;
    seam.QueueFile(CString((dir / "list.xlsx").string()));
    // The number of columns to skip comes from the grid itself, which has one fixed column.
    ASSERT_TRUE(CExportExcel::ExportCommon("投资列表", nullptr, false, grid, 0, grid.GetFixCols()));
    const XlsxBook book(dir / "list.xlsx");
    EXPECT_EQ(book.Cell("A1").sValue, "投资列表");
    EXPECT_EQ(book.Cell("A2").sValue, "名    称");
    EXPECT_EQ(book.Cell("B3").sValue, "1234.56");
    EXPECT_EQ(book.Cell("B3").sFormat, "¥#,##0.00");
    EXPECT_EQ(book.Cell("B4").sValue, "20");
    // The letters of the currency sign are quoted in the format, so that Excel shows them as they
    // are instead of reading them as format codes.
    EXPECT_EQ(book.Cell("B4").sFormat, "\"HK$\"#,##0.00");
    EXPECT_EQ(book.Cell("A6").sValue, "合 计");
    EXPECT_EQ(book.Cell("B6").sValue, "1254.56");
    EXPECT_EQ(book.Cell("B6").sFill, "FFFDE0ED");
    // The span 1:4 shows four columns left of the grid's five, and the separator keeps its height
    // of 2 pixels as 1.5 points.
    EXPECT_NE(book.SheetXml().find("<row r=\"5\" spans=\"1:4\" ht=\"1.5\""), std::string::npos);
}
} // namespace
