#include "app/yield/YieldReport.h"

#include "host/PubModule/VX.h"
#include "store/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// A figure that rounds to zero is printed without a minus, as the money format prints it.
std::string WithoutMinusOnZero(std::string sText)
{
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

int DisplayWidth(const std::string& sText)
{
    int nWidth = 0;
    for (size_t i = 0; i < sText.size();)
    {
        const unsigned char c = static_cast<unsigned char>(sText[i]);
        unsigned cp = c;
        size_t n = 1;
        if (c >= 0xF0 && i + 3 < sText.size())
        {
            cp = (c & 0x07u) << 18 | (sText[i + 1] & 0x3Fu) << 12 | (sText[i + 2] & 0x3Fu) << 6 |
                 (sText[i + 3] & 0x3Fu);
            n = 4;
        }
        else if (c >= 0xE0 && i + 2 < sText.size())
        {
            cp = (c & 0x0Fu) << 12 | (sText[i + 1] & 0x3Fu) << 6 | (sText[i + 2] & 0x3Fu);
            n = 3;
        }
        else if (c >= 0xC0 && i + 1 < sText.size())
        {
            cp = (c & 0x1Fu) << 6 | (sText[i + 1] & 0x3Fu);
            n = 2;
        }
        // Wide: Hangul Jamo, CJK radicals to Yi, Hangul, compatibility ideographs, fullwidth forms,
        // CJK extensions beyond the basic plane.
        const bool bWide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
        nWidth += bWide ? 2 : 1;
        i += n;
    }
    return nWidth;
}

namespace
{
const char* const kHeadings[] = {"年份", "年初金额", "年末金额", "年化收益率"};
const char* const kColumnGap = "  ";

std::string PadLeft(const std::string& s, int nWidth)
{
    return std::string(static_cast<size_t>(std::max(0, nWidth - DisplayWidth(s))), ' ') + s;
}
} // namespace

void WriteYieldTables(std::ostream& out, const std::vector<CYieldTable>& tables)
{
    bool bFirst = true;
    for (const CYieldTable& table : tables)
    {
        if (!bFirst)
            out << '\n';
        bFirst = false;
        out << table.sName << '\n';
        if (!table.sDamage.empty())
            out << "（数据已损坏：" << table.sDamage << "）\n";
        if (table.rows.empty())
        {
            if (!table.sDamage.empty())
                continue;
            out << "（无年度记录）\n";
            continue;
        }

        std::vector<std::vector<std::string>> cells;
        cells.push_back({kHeadings[0], kHeadings[1], kHeadings[2], kHeadings[3]});
        for (size_t r = 0; r < table.rows.size(); ++r)
        {
            const CYieldRow& row = table.rows[r];
            auto amount = [&](double d)
            {
                return table.currency
                           ? VX::GetCurrencyShowStr(table.currency->nShowFormat, table.currency->sSign, d)
                                 .str()
                           : FormatYieldAmount(d);
            };
            std::string sEnd = amount(row.dEndMoney);
            if (r + 1 == table.rows.size() && !table.bClosed)
                sEnd = YIELD_PROJECTED_PREFIX + sEnd;
            cells.push_back({std::to_string(row.nYear), amount(row.dBeginMoney), sEnd,
                             FormatYieldPercent(row.dYield, row.outcome)});
        }
        int widths[4] = {0, 0, 0, 0};
        for (const auto& line : cells)
            for (int c = 0; c < 4; ++c)
                widths[c] = std::max(widths[c], DisplayWidth(line[static_cast<size_t>(c)]));
        for (const auto& line : cells)
        {
            // The year to the left, the figures to the right.
            std::string sText =
                line[0] + std::string(static_cast<size_t>(widths[0] - DisplayWidth(line[0])), ' ');
            for (int c = 1; c < 4; ++c)
                sText += kColumnGap + PadLeft(line[static_cast<size_t>(c)], widths[c]);
            out << sText << '\n';
        }
    }
}
