/*
 * Turns computed year tables into aligned text and writes it to a stream. WriteYieldTables has
 * workers format each table into its own slot, then hands the slots to WriteYieldTableTexts, which
 * joins them in index order and writes once. YieldTableText first makes every cell a string, then
 * measures the columns with DisplayWidth, and only then pads. Amounts and yields pass through the
 * formatting helpers, so the widths are taken from the final text, markers and signs included.
 */
#include "app/yield/YieldReport.h"

#include "host/PubModule/VX.h"
#include "store/NumberFormat.h"
#include "engine/YieldJobs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace
{
// A figure that rounds to zero is printed without a minus, as the money format prints it.
std::string WithoutMinusOnZero(std::string sText)
{
    // "-0.00" and "-0.00%" lose the minus, while "-0.05" keeps it because of the 5. Text that does
    // not start with "-0" passes unchanged.
    if (sText.size() > 1 && sText[0] == '-' && sText[1] == '0' &&
        sText.find_first_of("123456789") == std::string::npos)
        sText.erase(0, 1);
    return sText;
}
} // namespace

std::string FormatYieldAmount(double dAmount)
{
    return WithoutMinusOnZero(FormatDouble(dAmount, 2, false, true).str());
}

std::string FormatYieldPercent(double dYield, CInvestSerial::YieldOutcome outcome)
{
    return WithoutMinusOnZero(YieldCellText(dYield, outcome).str());
}

// Decodes one code point per turn and adds its columns. "年份" is 6 bytes but two code points,
// U+5E74 and U+4EFD, both in the wide ranges: width 4.
int DisplayWidth(const std::string& sText)
{
    int nWidth = 0;
    for (size_t i = 0; i < sText.size();)
    {
        // Where plain char is signed, bytes from 0x80 up would be negative and fail the
        // comparisons below. The continuation bytes need no cast, since & 0x3Fu drops the extended
        // sign bits.
        const unsigned char ch = static_cast<unsigned char>(sText[i]);
        unsigned nCodePoint = ch;
        // The default for ASCII, and for bytes that no branch below accepts. As nBytes is at least
        // 1 the loop always ends, and the length tests keep malformed text from being read past
        // its end.
        size_t nBytes = 1;
        if (ch >= 0xF0 && i + 3 < sText.size())
        {
            nCodePoint = (ch & 0x07u) << 18 | (sText[i + 1] & 0x3Fu) << 12 | (sText[i + 2] & 0x3Fu) << 6 |
                         (sText[i + 3] & 0x3Fu);
            nBytes = 4;
        }
        else if (ch >= 0xE0 && i + 2 < sText.size())
        {
            nCodePoint = (ch & 0x0Fu) << 12 | (sText[i + 1] & 0x3Fu) << 6 | (sText[i + 2] & 0x3Fu);
            nBytes = 3;
        }
        else if (ch >= 0xC0 && i + 1 < sText.size())
        {
            nCodePoint = (ch & 0x1Fu) << 6 | (sText[i + 1] & 0x3Fu);
            nBytes = 2;
        }
        // Wide: Hangul Jamo, CJK radicals to Yi, Hangul, compatibility ideographs, fullwidth forms,
        // CJK extensions beyond the basic plane.
        const bool bWide = (nCodePoint >= 0x1100 && nCodePoint <= 0x115F) ||
                           (nCodePoint >= 0x2E80 && nCodePoint <= 0xA4CF) ||
                           (nCodePoint >= 0xAC00 && nCodePoint <= 0xD7A3) ||
                           (nCodePoint >= 0xF900 && nCodePoint <= 0xFAFF) ||
                           (nCodePoint >= 0xFE30 && nCodePoint <= 0xFE4F) ||
                           (nCodePoint >= 0xFF00 && nCodePoint <= 0xFF60) ||
                           (nCodePoint >= 0xFFE0 && nCodePoint <= 0xFFE6) ||
                           (nCodePoint >= 0x20000 && nCodePoint <= 0x3FFFD);
        nWidth += bWide ? 2 : 1;
        i += nBytes;
    }
    return nWidth;
}

namespace
{
const char* const kHeadings[] = {"年份", "年初金额", "年末金额", "年化收益率"};
const char* const kColumnGap = "  ";

std::string PadLeft(const std::string& sText, int nWidth)
{
    // A negative difference cast to size_t would ask for an enormous string, hence the floor of 0.
    return std::string(static_cast<size_t>(std::max(0, nWidth - DisplayWidth(sText))), ' ') + sText;
}
} // namespace

std::string YieldTableText(const CYieldTable& table)
{
    std::ostringstream out;
    out << table.sName << '\n';
    if (!table.sDamage.empty())
        out << "（数据已损坏：" << table.sDamage << "）\n";
    if (table.rows.empty())
    {
        // With damage reported above, the missing rows are already explained.
        if (table.sDamage.empty())
            out << "（无年度记录）\n";
        return std::move(out).str();
    }

    // The headings are row 0 of the cells, so a column is never narrower than its heading.
    std::vector<std::vector<std::string>> cells;
    cells.push_back({kHeadings[0], kHeadings[1], kHeadings[2], kHeadings[3]});
    for (size_t nRow = 0; nRow < table.rows.size(); ++nRow)
    {
        const CYieldRow& row = table.rows[nRow];
        auto amount = [&](double dAmount)
        {
            return table.currency
                       ? VX::GetCurrencyShowStr(table.currency->nShowFormat, table.currency->sSign, dAmount)
                             .str()
                       : FormatYieldAmount(dAmount);
        };
        std::string sEnd = amount(row.dEndMoney);
        // Only the last row of a holding still open is marked. The prefix goes on before the
        // widths are measured, so it widens the whole column instead of breaking it.
        if (nRow + 1 == table.rows.size() && !table.bClosed)
            sEnd = YIELD_PROJECTED_PREFIX + sEnd;
        cells.push_back({std::to_string(row.nYear), amount(row.dBeginMoney), sEnd,
                         FormatYieldPercent(row.dYield, row.outcome)});
    }
    int nWidths[4] = {0, 0, 0, 0};
    for (const auto& line : cells)
        for (int nCol = 0; nCol < 4; ++nCol)
            nWidths[nCol] = std::max(nWidths[nCol], DisplayWidth(line[static_cast<size_t>(nCol)]));
    // No clamp is needed for the year column: nWidths[0] is the maximum over these same cells.
    for (const auto& line : cells)
    {
        // The year to the left, the figures to the right.
        std::string sText =
            line[0] + std::string(static_cast<size_t>(nWidths[0] - DisplayWidth(line[0])), ' ');
        for (int nCol = 1; nCol < 4; ++nCol)
            sText += kColumnGap + PadLeft(line[static_cast<size_t>(nCol)], nWidths[nCol]);
        out << sText << '\n';
    }
    return std::move(out).str();
}

void WriteYieldTableTexts(std::ostream& out, const std::vector<std::string>& texts)
{
    // One write of the whole text: a stream tied to the standard output passes each piece on as it comes.
    size_t nSize = texts.size();
    // nSize starts at one per text, which covers the newlines put between them. Without texts it
    // stays 0 and nothing is written.
    for (const std::string& sText : texts)
        nSize += sText.size();
    std::string sAll;
    sAll.reserve(nSize);
    for (size_t i = 0; i < texts.size(); ++i)
    {
        // YieldTableText ends its text with a newline, so this one leaves an empty line between
        // tables, with none after the last.
        if (i > 0)
            sAll += '\n';
        sAll += texts[i];
    }
    out.write(sAll.data(), static_cast<std::streamsize>(sAll.size()));
}

void WriteYieldTables(std::ostream& out, const std::vector<CYieldTable>& tables, int nJobs)
{
    // Each table formatted on its own, side by side; written in their order.
    std::vector<std::string> texts(tables.size());
    // The vector has its full size before the workers start and each index writes its own element,
    // so no lock is needed. RunYieldJobs returns when all have run, so the texts are complete for
    // the write.
    RunYieldJobs(nJobs, static_cast<int>(tables.size()),
                 [&](int i)
                 { texts[static_cast<size_t>(i)] = YieldTableText(tables[static_cast<size_t>(i)]); });
    WriteYieldTableTexts(out, texts);
}
