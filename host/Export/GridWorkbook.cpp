/*
 * Builds the workbook in one pass from top to bottom with libxlsxwriter: title, optional second
 * line, table, optional closing line, then the page setup. A single row counter runs through all
 * of these, and the top of the table is remembered for freezing and repeating the header. Cell
 * looks come from a cache of formats that belong to the open workbook, so neither the cache nor
 * its formats may be used once the workbook is closed. Closing is also the step that produces the
 * file, and its result decides success.
 */
#include "host/Export/GridWorkbook.h"

#include "host/Export/CellFigure.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace
{
constexpr lxw_color_t kHeaderBack = 0xD9D9D9;
constexpr lxw_color_t kBorder = 0xA0A0A0;

// A COLORREF keeps red in its lowest byte, the workbook wants it in the highest: RGB(255, 128, 0)
// is 0x0080FF here and becomes 0xFF8000.
lxw_color_t ToXlsx(COLORREF c)
{
    return (static_cast<lxw_color_t>(GetRValue(c)) << 16) | (static_cast<lxw_color_t>(GetGValue(c)) << 8) |
           static_cast<lxw_color_t>(GetBValue(c));
}

uint8_t ToXlsx(CGridSnapshot::Align nAlign)
{
    switch (nAlign)
    {
    case CGridSnapshot::AlignCenter:
        return LXW_ALIGN_CENTER;
    case CGridSnapshot::AlignRight:
        return LXW_ALIGN_RIGHT;
    default:
        return LXW_ALIGN_LEFT;
    }
}

// One format per look; the workbook keeps them until it is closed.
class CFormatCache
{
public:
    explicit CFormatCache(lxw_workbook* pBook) : m_pBook(pBook) {}

    lxw_format* Get(bool bHeader, std::optional<COLORREF> colour, CGridSnapshot::Align nAlign,
                    const std::string& numFormat)
    {
        // -1 stands for no row colour and so stays apart from black, which is 0. Whatever changes
        // the look of a format has to be part of this key, or two different looks would share one
        // format.
        const auto key = std::make_tuple(bHeader, colour ? static_cast<long long>(*colour) : -1LL,
                                         static_cast<int>(nAlign), numFormat);
        auto it = m_formats.find(key);
        if (it != m_formats.end())
            return it->second;
        lxw_format* pFormat = workbook_add_format(m_pBook);
        format_set_align(pFormat, ToXlsx(nAlign));
        format_set_align(pFormat, LXW_ALIGN_VERTICAL_CENTER);
        format_set_border(pFormat, LXW_BORDER_THIN);
        format_set_border_color(pFormat, kBorder);
        // The header's grey wins over a row colour, so a coloured header row still looks like a
        // header.
        if (bHeader)
        {
            format_set_bold(pFormat);
            format_set_pattern(pFormat, LXW_PATTERN_SOLID);
            format_set_bg_color(pFormat, kHeaderBack);
        }
        else if (colour)
        {
            format_set_pattern(pFormat, LXW_PATTERN_SOLID);
            format_set_bg_color(pFormat, ToXlsx(*colour));
        }
        if (!numFormat.empty())
            format_set_num_format(pFormat, numFormat.c_str());
        m_formats.emplace(key, pFormat);
        return pFormat;
    }

private:
    lxw_workbook* m_pBook;
    std::map<std::tuple<bool, long long, int, std::string>, lxw_format*> m_formats;
};

// A sheet name the spreadsheet accepts: at most 31 characters, none of []:*?/\, not quoted.
std::string SheetName(const CString& sTitle)
{
    // The title is UTF-8: only bytes that start a character are counted, and the loop stops only
    // at such a byte, so the cut never splits a character. "a/b" becomes "a_b".
    std::string name;
    int nChars = 0;
    for (size_t i = 0; i < sTitle.str().size(); ++i)
    {
        const unsigned char ch = static_cast<unsigned char>(sTitle.str()[i]);
        const bool bLead = (ch & 0xC0) != 0x80;
        if (bLead && ++nChars > 31)
            break;
        if (std::string_view("[]:*?/\\").find(static_cast<char>(ch)) != std::string_view::npos || ch < ' ')
            name += '_';
        else
            name += static_cast<char>(ch);
    }
    // Quotes are stripped after the cut, because cutting at 31 characters can leave a quote at the
    // end that stood inside the title before.
    while (!name.empty() && name.front() == '\'')
        name.erase(0, 1);
    while (!name.empty() && name.back() == '\'')
        name.pop_back();
    // Reached with an empty name when the title is empty or holds nothing but quotes.
    return name.empty() ? std::string("Sheet1") : name;
}

// Excel's column width unit is the width of a digit, about 7 pixels plus 5 of padding.
double ColumnChars(int nPixels)
{
    // 75 pixels give (75 - 5) / 7 = 10 characters. A column of 8 pixels would come to 0.43 and is
    // raised to 1, so that a narrow column stays visible; 0 is kept for hidden ones.
    return nPixels <= 0 ? 0.0 : std::max((nPixels - 5) / 7.0, 1.0);
}
} // namespace

bool WriteGridWorkbook(const CGridSnapshot& snap, const CGridWorkbookOptions& options, const CString& path,
                       CString& sError)
{
    lxw_workbook* pBook = workbook_new(path);
    if (pBook == nullptr)
    {
        sError = "无法创建工作簿";
        return false;
    }
    // The library returns null for a name it refuses; the second call passes no name and lets it
    // choose its own.
    lxw_worksheet* pSheet = workbook_add_worksheet(pBook, SheetName(options.sTitle).c_str());
    if (pSheet == nullptr)
        pSheet = workbook_add_worksheet(pBook, nullptr);
    CFormatCache formats(pBook);

    // Skipping 10 of 8 columns is cut to 8, which leaves nCols at 0: the title and the other lines
    // are still written, with no cells between them.
    const int nFirstCol = std::clamp(options.nSkipCols, 0, snap.GetCols());
    const int nCols = snap.GetCols() - nFirstCol;
    const int nHeaderRows =
        std::clamp(options.nHeaderRows < 0 ? snap.GetFixRows() : options.nHeaderRows, 0, snap.GetRows());

    lxw_format* pTitle = workbook_add_format(pBook);
    format_set_bold(pTitle);
    format_set_font_size(pTitle, 14);
    format_set_align(pTitle, LXW_ALIGN_LEFT);
    format_set_align(pTitle, LXW_ALIGN_VERTICAL_CENTER);
    lxw_format* pSecond = workbook_add_format(pBook);
    format_set_align(pSecond, LXW_ALIGN_LEFT);

    lxw_row_t nRow = 0;
    worksheet_write_string(pSheet, nRow, 0, options.sTitle, pTitle);
    worksheet_set_row(pSheet, nRow, 24, nullptr);
    ++nRow;
    if (!options.sSecond.IsEmpty())
    {
        worksheet_write_string(pSheet, nRow, 0, options.sSecond, pSecond);
        ++nRow;
    }
    // Kept because nRow moves on with the table, while the header's place is needed again at the
    // end.
    const lxw_row_t nTableTop = nRow;

    for (int c = 0; c < nCols; ++c)
    {
        // Sheet column c shows grid column nFirstCol + c; the cell loop below uses the same shift.
        const int nWidth = snap.ColWidth(nFirstCol + c);
        lxw_row_col_options hidden{};
        hidden.hidden = 1;
        worksheet_set_column_opt(pSheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 ColumnChars(nWidth), nullptr, nWidth <= 0 ? &hidden : nullptr);
    }

    for (int r = 0; r < snap.GetRows(); ++r, ++nRow)
    {
        const bool bHeader = r < nHeaderRows;
        // At 0.75 points to a pixel, a row of 20 pixels becomes 15 points high.
        const int nHeight = snap.RowHeight(r);
        // Pixels to points; a hidden row stays hidden.
        if (nHeight <= 0)
        {
            lxw_row_col_options hidden{};
            hidden.hidden = 1;
            worksheet_set_row_opt(pSheet, nRow, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
        }
        else
            worksheet_set_row(pSheet, nRow, nHeight * 0.75, nullptr);
        for (int c = 0; c < nCols; ++c)
        {
            const CGridSnapshot::CCell& cell = snap.Cell(r, nFirstCol + c);
            const lxw_col_t nCol = static_cast<lxw_col_t>(c);
            const std::optional<COLORREF> colour = snap.RowColour(r);
            CCellFigure figure;
            // An empty cell is still written, since its format carries the border and the row's
            // fill. Header texts are never parsed, so a heading like "2005" stays text.
            if (cell.sText.IsEmpty())
                worksheet_write_blank(pSheet, nRow, nCol, formats.Get(bHeader, colour, cell.nAlign, ""));
            else if (!bHeader && ParseCellFigure(cell.sText, figure))
                worksheet_write_number(pSheet, nRow, nCol, figure.dValue,
                                       formats.Get(false, colour, cell.nAlign, figure.sNumFormat.str()));
            else
                worksheet_write_string(pSheet, nRow, nCol, cell.sText,
                                       formats.Get(bHeader, colour, cell.nAlign, ""));
        }
    }

    // The table loop has left nRow on the first row after the table.
    if (!options.sBelow.IsEmpty())
        worksheet_write_string(pSheet, nRow, 0, options.sBelow, pSecond);

    // With a title and one header row, nTableTop is 1: the panes freeze above row 2, which keeps
    // the title in view too, and only row 1 repeats on paper. Without a header the end row would
    // lie before the start row.
    if (nHeaderRows > 0)
    {
        // The header stays in view while scrolling and on every printed page.
        worksheet_freeze_panes(pSheet, nTableTop + static_cast<lxw_row_t>(nHeaderRows), 0);
        worksheet_repeat_rows(pSheet, nTableTop, nTableTop + static_cast<lxw_row_t>(nHeaderRows) - 1);
    }
    worksheet_set_paper(pSheet, 9); // A4
    if (options.bLandscape)
        worksheet_set_landscape(pSheet);
    // One page wide; 0 lets the height take as many pages as the rows need.
    worksheet_fit_to_pages(pSheet, 1, 0);

    // The library writes the file here, so a full disk or an unwritable path shows up only now.
    // The call also frees the workbook, so pBook, pSheet and the formats are gone after it, on
    // failure too.
    const lxw_error nError = workbook_close(pBook);
    if (nError != LXW_NO_ERROR)
    {
        sError = CString::Formatted("写入工作簿失败（%s）", lxw_strerror(nError));
        return false;
    }
    return true;
}
