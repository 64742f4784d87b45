/*
 * Checks the way from a grid to the printed page: a snapshot is built by hand or taken from a
 * grid, split into pages, then written to a PDF or shown in a preview. The PDF tests read the file
 * back with pdftotext and search its text, so they judge what stands on the page, not how it was
 * drawn. An environment variable sends a print straight to a file; without it the scripted seam
 * answers the preview and records it, along with the messages. Either one has to be in place
 * before the print call it steers.
 */
#include "host/KSGrid/KestrelGrid.h"
#include "host/Print/GridPrintDocument.h"
#include "host/Print/PrintDlg_Pr.h"
#include "tests/host/Print/OutputTestUtil.h"
#include "tests/support/ScriptedSeam.h"

#include <QApplication>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using outtest::CTempFolder;

// The detail list of an investment: header, movements, with the empty row-handle column.
CGridSnapshot DetailSnapshot(int nMovements)
{
    // Row 0 is the header, so movement r sits in row r and the snapshot needs one row more than
    // there are movements.
    CGridSnapshot snap(1 + nMovements, 6, 22, 90);
    snap.SetFixed(1, 1);
    snap.ColWidth(0) = 20;
    snap.ColWidth(4) = 200;
    snap.RowHeight(0) = 24;
    const char* header[] = {"", "日    期", "明细类型", "发生金额", "备注", "市值"};
    for (int c = 0; c < 6; ++c)
        snap.SetText(0, c, header[c]);
    for (int r = 1; r <= nMovements; ++r)
    {
        // Months are cut to 28 days so that the date always exists: r = 29 gives month 28 / 28 %
        // 12 + 1 = 2 and day 28 % 28 + 1 = 1, that is 2005-02-01.
        snap.SetText(r, 1, CString::Formatted("2005-%02d-%02d", (r - 1) / 28 % 12 + 1, (r - 1) % 28 + 1));
        snap.SetText(r, 2, r == nMovements ? "首次投资" : "追加投资");
        snap.SetText(r, 3, CString::Formatted("¥%d.00", 100 + r), CGridSnapshot::AlignRight);
        // Up to 999 rows the remarks all have three digits, so none is a part of another and the
        // tests can count each one exactly.
        snap.SetText(r, 4, CString::Formatted("备注%03d", r));
        snap.SetText(r, 5, CString::Formatted("¥%d,000.00", r), CGridSnapshot::AlignRight);
    }
    return snap;
}

// Sets INVEST_PRINT_PDF for one test.
class CDirectPdf
{
public:
    explicit CDirectPdf(const std::string& sPath)
    {
        // The last argument lets this path replace a value that is already in the environment.
        setenv(CPrintDlg_Pr::DirectPdfVariable(), sPath.c_str(), 1);
    }
    // The variable is removed, not set back to an earlier value, so two of these objects must not
    // overlap in time.
    ~CDirectPdf() { unsetenv(CPrintDlg_Pr::DirectPdfVariable()); }
};

// The text of every page of a PDF, as pdftotext reads it with the layout kept.
std::vector<std::string> PdfPages(const std::filesystem::path& path)
{
    // The closing "-" sends the text to standard output. If nothing can be read the text is empty
    // and there are no pages, which the callers' checks of the page count catch.
    const std::string text = outtest::Capture("pdftotext -layout " + outtest::Quote(path.string()) + " -");
    std::vector<std::string> pages;
    size_t start = 0;
    // pdftotext ends each page with a form feed: "a\fb\f" gives the two pages "a" and "b", and an
    // empty page still counts as one.
    for (size_t pos; (pos = text.find('\f', start)) != std::string::npos; start = pos + 1)
        pages.push_back(text.substr(start, pos - start));
    // Whatever follows the last form feed is a page only if it holds more than blanks and line
    // ends.
    if (start < text.size() && text.find_first_not_of(" \n", start) != std::string::npos)
        pages.push_back(text.substr(start));
    return pages;
}

// Counts matches that do not overlap: "aa" is found once in "aaa". The text looked for must not be
// empty, because the search would then never move forward.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size()))
        ++n;
    return n;
}

// Base of the tests that read a PDF back. Skipping in SetUp keeps the test body from running,
// while the tests that need no pdftotext use plain TEST and run without it.
class PrintTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!outtest::HaveTool("pdftotext"))
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
};

// Paginate needs only numbers and no printer, so the page breaks can be checked exactly. A page is
// a half-open range of rows, {1, 3} being rows 1 and 2, and the fixed rows are in none of them.
TEST(GridPrintDocument, PaginationKeepsRowsWholeAndRepeatsNothingButTheHeader)
{
    struct Case
    {
        std::vector<double> heights;
        int nFixRows;
        // The room for the rows below the header, on the first page and on the later ones. The
        // header's own height is not part of it: a room of 20 takes two rows of 10.
        double dFirst, dOther;
        std::vector<std::pair<int, int>> pages;
        double dTail = 0.0; // the line below the table
    };
    // An exact fit counts as fitting. With a tail of 5 and pages of 20 and 30, rows 3 to 5 fill
    // the second page with 30 but need 35 with the tail, so row 5 goes to a third page; with 35 of
    // room it stays.
    const Case cases[] = {
        {{10, 10, 10, 10}, 1, 100, 100, {{1, 4}}},               // all on one page
        {{10, 10, 10, 10, 10, 10}, 1, 20, 30, {{1, 3}, {3, 6}}}, // the first page is shorter (title)
        {{10, 10, 10, 10}, 1, 25, 25, {{1, 3}, {3, 4}}},         // a row that does not fit moves on
        {{10, 50, 10}, 1, 20, 20, {{1, 2}, {2, 3}}},             // a row taller than a page still prints
        {{10, 2, 10}, 1, 12, 12, {{1, 3}}},                      // thin separator rows take little room
        {{10}, 1, 100, 100, {{1, 1}}},                           // a header alone makes one page
        // The line below the table stays with the last row: where both do not fit, the row moves on.
        {{10, 10, 10, 10}, 1, 100, 100, {{1, 4}}, 20},
        {{10, 10, 10, 10}, 1, 35, 35, {{1, 3}, {3, 4}}, 10},
        {{10, 10, 10, 10, 10, 10}, 1, 20, 30, {{1, 3}, {3, 5}, {5, 6}}, 5},
        {{10, 10, 10, 10, 10, 10}, 1, 20, 35, {{1, 3}, {3, 6}}, 5},
    };
    for (const Case& c : cases)
    {
        const auto pages = CGridPrintDocument::Paginate(c.heights, c.nFixRows, c.dFirst, c.dOther, c.dTail);
        std::vector<std::pair<int, int>> got;
        // Turned into pairs, which can be compared with the expected list in one step and printed
        // when they differ.
        for (const auto& p : pages)
            got.emplace_back(p.nFirst, p.nLast);
        EXPECT_EQ(got, c.pages);
    }
}

TEST_F(PrintTest, DirectPdfHoldsTitleSecondTextAndEveryCell)
{
    const CTempFolder dir("pdf-small");
    const auto path = dir / "list.pdf";
    // Has to live until after the print call, which then writes to this path instead of opening a
    // preview.
    CDirectPdf direct(path.string());
    CScriptedSeam seam;
    CGridSnapshot snap = DetailSnapshot(3);
    snap.RowHeight(2) = 2; // a separator: drawn, but too thin for its text
    snap.SetText(2, 2, "");
    ASSERT_TRUE(CPrintDlg_Pr::PrintSnapshot(snap, "投资（基金A）明细表", "2005年", nullptr));
    EXPECT_TRUE(seam.GetPreviews().empty()); // nobody was asked
    EXPECT_TRUE(seam.GetMessages().empty());

    const std::vector<std::string> pages = PdfPages(path);
    ASSERT_EQ(pages.size(), 1u);
    const std::string& text = pages[0];
    for (const char* psz : {"投资（基金A）明细表", "2005年", "明细类型", "发生金额", "2005-01-01", "首次投资",
                            "¥101.00", "¥3,000.00", "备注003", "第 1 页，共 1 页"})
        EXPECT_NE(text.find(psz), std::string::npos) << psz << "\n" << text;
    // Blanks inside a text are printed: the header's two characters stand apart.
    EXPECT_EQ(text.find("日期"), std::string::npos) << text;
    EXPECT_NE(text.find("日"), std::string::npos);
    // The title comes above the table, the second text between them.
    EXPECT_LT(text.find("投资（基金A）明细表"), text.find("2005年"));
    // The loop above has already looked for both texts. A missing one would give npos, which is
    // larger than any position and could make such a comparison pass.
    EXPECT_LT(text.find("2005年"), text.find("明细类型"));
    // The PDF is the only entry, so no working file stays behind next to it.
    EXPECT_EQ(outtest::CountEntries(dir), 1);
}

TEST_F(PrintTest, LongGridBreaksIntoPagesThatRepeatTheHeader)
{
    const CTempFolder dir("pdf-long");
    const auto path = dir / "long.pdf";
    CDirectPdf direct(path.string());
    const int nRows = 120;
    const char* pszBelow = "成立以来：年化收益率5.35%";
    ASSERT_TRUE(CPrintDlg_Pr::PrintSnapshot(DetailSnapshot(nRows), "投资（基金A）明细表", nullptr, nullptr,
                                            pszBelow));

    const std::vector<std::string> pages = PdfPages(path);
    // Only a lower bound, because the number of pages depends on the fonts and the page size.
    ASSERT_GE(pages.size(), 2u);
    std::string all;
    for (size_t i = 0; i < pages.size(); ++i)
    {
        // Exactly one: the header is repeated on each page, but not twice on the same one.
        EXPECT_EQ(Count(pages[i], "明细类型"), 1u) << "page " << i + 1;
        EXPECT_NE(pages[i].find(CString::Formatted("第 %zu 页，共 %zu 页", i + 1, pages.size()).str()),
                  std::string::npos);
        // Comparing two truth values demands the title on page 1 and forbids it on the others.
        EXPECT_EQ(pages[i].find("投资（基金A）明细表") != std::string::npos, i == 0)
            << "title only on page 1";
        // The pages are joined so that a row printed on both sides of a break counts as 2 and a
        // lost one as 0.
        all += pages[i];
    }
    // Every row is printed once, none lost at a break.
    for (int r = 1; r <= nRows; ++r)
        EXPECT_EQ(Count(all, CString::Formatted("备注%03d", r).str()), 1u) << r;
    // The line below the table once, under the last row.
    EXPECT_EQ(Count(all, pszBelow), 1u);
    EXPECT_GT(pages.back().find(pszBelow), pages.back().find(CString::Formatted("备注%03d", nRows).str()));
}

TEST_F(PrintTest, PreviewRunsThroughTheSeamWithTheGridAsItIsShown)
{
    const CTempFolder dir("pdf-preview");
    const auto path = dir / "preview.pdf";
    CScriptedSeam seam;
    // With IDOK and a path the seam writes the document there as a PDF, in place of a person
    // looking at the preview.
    seam.SetPreviewResult(IDOK, CString(path.string()));

    CKestrelGrid grid;
    grid.CreateData();
    grid.SetRows(4);
    grid.SetCols(3);
    grid.SetFixRows(1);
    grid.SetFixCols(1);
    grid.SetColWidth(0, 20);
    grid.SetCellValue(0, 1, "名    称");
    grid.SetCellValue(0, 2, "当前市值");
    grid.SetCellValue(1, 1, "基金A");
    grid.SetCellValue(1, 2, "¥1,234.56");
    grid.SetRowHeight(2, 2);
    grid.SetCellValue(3, 1, "合 计");
    grid.SetCellValue(3, 2, "1,234.56");
    grid.SetRowNoFixBackColor(3, 0xede0fd);
    EXPECT_TRUE(CPrintDlg_Pr::PrintGrid(grid, "投资列表", nullptr, nullptr));
    ASSERT_EQ(seam.GetPreviews().size(), 1u);
    EXPECT_EQ(seam.GetPreviews()[0].sTitle.str(), "投资列表");
    // Stops here if no file was written, before the text of a missing PDF is searched.
    ASSERT_TRUE(seam.GetPreviews()[0].bPdfWritten);
    const std::vector<std::string> pages = PdfPages(path);
    ASSERT_EQ(pages.size(), 1u);
    for (const char* psz : {"投资列表", "当前市值", "基金A", "¥1,234.56"})
        EXPECT_NE(pages[0].find(psz), std::string::npos) << psz << "\n" << pages[0];
    // pdftotext reads a single blank between two Chinese characters as no gap at all.
    EXPECT_TRUE(pages[0].find("合 计") != std::string::npos || pages[0].find("合计") != std::string::npos);

    // Cancelling makes PrintGrid return false, yet the preview was opened, so the seam's count
    // still goes up to 2. The grid is passed by pointer this time.
    seam.SetPreviewResult(IDCANCEL);
    EXPECT_FALSE(CPrintDlg_Pr::PrintGrid(&grid, "投资列表", nullptr, nullptr));
    EXPECT_EQ(seam.GetPreviews().size(), 2u);
}

TEST(PrintGrid, UnwritableDirectPdfIsReportedAndLeavesNothing)
{
    const CTempFolder dir("pdf-fail");
    {
        // An ordinary file stands where the path needs a folder, so opening the PDF fails whatever
        // rights the user running the test has. The stream is a temporary and is closed at the end
        // of the statement.
        std::ofstream(dir / "notafolder") << "x";
    }
    const std::string sPath = (dir / "notafolder" / "x.pdf").string();
    CDirectPdf direct(sPath);
    CScriptedSeam seam;
    EXPECT_FALSE(CPrintDlg_Pr::PrintSnapshot(DetailSnapshot(2), "投资列表", nullptr, nullptr));
    ASSERT_EQ(seam.GetMessages().size(), 1u);
    // The type also carries the button bits, so it is masked down to the icon before comparing.
    EXPECT_EQ(seam.GetMessages()[0].nType & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_NE(seam.GetMessages()[0].sText.Find(sPath.c_str()), -1) << seam.GetMessages()[0].sText.str();
    EXPECT_EQ(outtest::CountEntries(dir), 1);
}

TEST(GridSnapshot, TakesTextsAlignmentsColoursAndSizesFromTheGrid)
{
    CKestrelGrid grid;
    grid.CreateData();
    grid.SetRows(4);
    grid.SetCols(3);
    grid.SetFixRows(1);
    grid.SetFixCols(1);
    grid.SetColWidth(0, 20);
    grid.SetColWidth(1, 152);
    grid.SetColAlignment(2, 2);
    grid.SetCellValue(0, 1, "名    称");
    grid.SetCellValue(1, 2, "¥1.00");
    grid.SetRowHeight(2, 2);
    grid.SetCellValue(3, 1, "合 计");
    grid.SetCellHorAlignment(3, 1, 1);
    grid.SetRowNoFixBackColor(3, 0xede0fd);

    const CGridSnapshot snap = CGridSnapshot::FromGrid(grid);
    ASSERT_EQ(snap.GetRows(), 4);
    ASSERT_EQ(snap.GetCols(), 3);
    EXPECT_EQ(snap.GetFixRows(), 1);
    EXPECT_EQ(snap.GetFixCols(), 1);
    EXPECT_EQ(snap.Cell(0, 1).sText.str(), "名    称");
    EXPECT_EQ(snap.Cell(1, 2).sText.str(), "¥1.00");
    // The 2 set for the whole column arrives as AlignRight; below, the 1 set on the single cell
    // (3, 1) arrives as AlignCenter.
    EXPECT_EQ(snap.Cell(1, 2).nAlign, CGridSnapshot::AlignRight);
    EXPECT_EQ(snap.Cell(1, 1).nAlign, CGridSnapshot::AlignLeft);
    EXPECT_EQ(snap.Cell(0, 2).nAlign, CGridSnapshot::AlignCenter); // headers are drawn centred
    EXPECT_EQ(snap.Cell(3, 1).nAlign, CGridSnapshot::AlignCenter);
    EXPECT_EQ(snap.ColWidth(0), 20);
    EXPECT_EQ(snap.ColWidth(1), 152);
    // Sizes that were not set are compared with the grid's own answer, so the test does not depend
    // on the default values.
    EXPECT_EQ(snap.ColWidth(2), grid.GetColWidth(2));
    EXPECT_EQ(snap.RowHeight(2), 2);
    EXPECT_EQ(snap.RowHeight(1), grid.GetRowHeight(1));
    EXPECT_FALSE(snap.RowColour(1).has_value());
    ASSERT_TRUE(snap.RowColour(3).has_value());
    EXPECT_EQ(*snap.RowColour(3), 0xede0fdu);
    // Emptiness goes by the texts: column 0 was given a width but no text.
    EXPECT_TRUE(snap.IsColumnEmpty(0));
    EXPECT_FALSE(snap.IsColumnEmpty(1));
}

// The interactive preview, offscreen: it lays out the document and shows its first page. The
// picture goes to INVEST_SHOT_DIR when that is set, for a person to look at.
TEST(PrintPreview, ShowsThePageOffscreen)
{
    CGridPrintDocument document(DetailSnapshot(12), "投资（基金A）明细表", "", nullptr);
    QPrinter printer(QPrinter::HighResolution);
    // The caller owns the dialog. It is declared after the document and the printer, so it is
    // destroyed before them.
    std::unique_ptr<QPrintPreviewDialog> pDialog(document.CreatePreviewDialog(printer, nullptr));
    pDialog->resize(900, 720);
    pDialog->show();
    // Layout and painting run from the event queue, and handling one event may post others, hence
    // several rounds before the picture is taken.
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    const QImage image = pDialog->grab().toImage();
    pDialog->hide();
    ASSERT_FALSE(image.isNull());
    // The page is drawn: dark text pixels on it, not just the dialog's frame.
    int nDark = 0;
    // Only the middle half in each direction is searched, which keeps the toolbar and the window's
    // edges out of the count.
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
        for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x)
            if (qGray(image.pixel(x, y)) < 80)
                ++nDark;
    EXPECT_GT(nDark, 50);
    if (const char* pszDir = std::getenv("INVEST_SHOT_DIR"))
    {
        image.save(QString::fromUtf8(pszDir) + "/print-preview.png");
        // A sample for the eye with nothing asserted: row 58 is a thin separator and rows 59 and
        // 60 are coloured like totals.
        CGridSnapshot snap = DetailSnapshot(60);
        snap.RowHeight(58) = 2;
        snap.RowColour(59) = 0xede0fd;
        snap.RowColour(60) = 0xede0fd;
        snap.SetText(59, 2, "");
        snap.SetText(60, 1, "合 计");
        snap.SetText(0, 1, "名    称");
        CGridPrintDocument(snap, "投资（基金A）明细表", "2005年", nullptr)
            .WritePdf(CString(pszDir) + "/print.pdf");
    }
}
} // namespace
