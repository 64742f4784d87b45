/*
 * Unzips one workbook's first sheet, shared strings and styles into memory and answers questions
 * about single cells from them by regular expressions, not an XML parser. The constructor does all
 * the unzipping: it lists the shared strings, then collects number formats and fills and joins the
 * two into one style per cell format. Cell() searches the sheet text for a reference and follows
 * its indexes into the string and style lists, so the order of those lists must match the order in
 * the file.
 */
#pragma once
// Reads back what the tests need from an .xlsx file (unzipped with the unzip tool): the value of
// every cell, strings resolved, and for each cell its number format and fill colour.

#include "tests/host/Print/OutputTestUtil.h"

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace outtest
{
// Default values stand for "nothing there": an absent cell and a blank, unstyled one read the
// same.
struct XlsxCell
{
    bool bString = false;
    std::string sValue;  // the text, or the number as written
    std::string sFormat; // number format code, "" for General
    std::string sFill;   // "FFRRGGBB" of a solid fill, "" for none
};

class XlsxBook
{
public:
    explicit XlsxBook(const std::filesystem::path& path)
    {
        const std::string file = Quote(path.string());
        m_sSheet = Capture("unzip -p " + file + " xl/worksheets/sheet1.xml");
        const std::string strings = Capture("unzip -p " + file + " xl/sharedStrings.xml");
        const std::string styles = Capture("unzip -p " + file + " xl/styles.xml");

        const std::regex reSi("<si>([\\s\\S]*?)</si>");
        // A string with mixed formatting is split into several t elements inside one si. Their
        // texts are joined, so runs "ab" and "c" give the single entry "abc", and the list index
        // still counts si elements.
        const std::regex reT("<t[^>]*>([^<]*)</t>");
        for (auto it = std::sregex_iterator(strings.begin(), strings.end(), reSi);
             it != std::sregex_iterator(); ++it)
        {
            std::string text;
            const std::string si = (*it)[1];
            for (auto jt = std::sregex_iterator(si.begin(), si.end(), reT); jt != std::sregex_iterator();
                 ++jt)
                text += Unescape((*jt)[1]);
            m_strings.push_back(text);
        }

        std::map<int, std::string> numFmts;
        const std::regex reNumFmt("<numFmt numFmtId=\"(\\d+)\" formatCode=\"([^\"]*)\"");
        for (auto it = std::sregex_iterator(styles.begin(), styles.end(), reNumFmt);
             it != std::sregex_iterator(); ++it)
            numFmts[std::stoi((*it)[1])] = Unescape((*it)[2]);
        // Built-in ids, which a file need not list. They are set after the file's own entries and
        // so win over them. An id found in neither place gets an empty string when the style loop
        // looks it up, the same as General.
        numFmts[0] = "";
        numFmts[10] = "0.00%";
        numFmts[4] = "#,##0.00";
        numFmts[3] = "#,##0";
        numFmts[2] = "0.00";
        numFmts[1] = "0";

        std::vector<std::string> fills;
        const std::regex reFills("<fills[^>]*>([\\s\\S]*?)</fills>");
        const std::regex reFill("<fill>([\\s\\S]*?)</fill>");
        const std::regex reRgb("fgColor rgb=\"([0-9A-F]+)\"");
        std::smatch m;
        if (std::regex_search(styles, m, reFills))
        {
            const std::string all = m[1];
            for (auto it = std::sregex_iterator(all.begin(), all.end(), reFill); it != std::sregex_iterator();
                 ++it)
            {
                const std::string one = (*it)[1];
                std::smatch mc;
                // A fill without an RGB foreground still takes a slot, because fillId counts
                // positions: dropping an empty entry 0 would move a red entry 2 to position 1.
                fills.push_back(std::regex_search(one, mc, reRgb) ? std::string(mc[1]) : std::string());
            }
        }

        // A cell's s attribute counts within cellXfs. The search is confined to that block because
        // styles.xml can hold xf elements in cellStyleXfs as well, and those would shift the
        // indexes.
        const std::regex reXfs("<cellXfs[^>]*>([\\s\\S]*?)</cellXfs>");
        const std::regex reXf("<xf ([^>]*)");
        const std::regex reNumId("numFmtId=\"(\\d+)\"");
        const std::regex reFillId("fillId=\"(\\d+)\"");
        if (std::regex_search(styles, m, reXfs))
        {
            const std::string all = m[1];
            for (auto it = std::sregex_iterator(all.begin(), all.end(), reXf); it != std::sregex_iterator();
                 ++it)
            {
                const std::string attrs = (*it)[1];
                std::smatch ma;
                std::pair<std::string, std::string> style;
                if (std::regex_search(attrs, ma, reNumId))
                    style.first = numFmts[std::stoi(ma[1])];
                if (std::regex_search(attrs, ma, reFillId))
                {
                    const size_t nFill = static_cast<size_t>(std::stoi(ma[1]));
                    style.second = nFill < fills.size() ? fills[nFill] : "";
                }
                m_styles.push_back(style);
            }
        }
    }

    // Looks at the sheet text alone; if just the styles were missing, this would still be true and
    // cells would read as unformatted.
    bool IsRead() const { return !m_sSheet.empty(); }
    const std::string& SheetXml() const { return m_sSheet; }
    const std::vector<std::string>& Strings() const { return m_strings; }

    // The cell at a reference such as "B3"; bString false and sValue empty when there is none.
    XlsxCell Cell(const std::string& sRef) const
    {
        XlsxCell cell;
        // The quote after the reference stops B3 from matching B30. The second group takes either
        // a self-closed cell, whose body is then empty, or one with content up to its nearest end
        // tag.
        const std::regex reCell("<c r=\"" + sRef + "\"([^>]*?)(/>|>([\\s\\S]*?)</c>)");
        std::smatch m;
        if (!std::regex_search(m_sSheet, m, reCell))
            return cell;
        const std::string attrs = m[1];
        const std::string body = m[3];
        std::smatch mv;
        const std::regex reV("<v>([^<]*)</v>");
        const std::string value = std::regex_search(body, mv, reV) ? std::string(mv[1]) : std::string();
        cell.bString = attrs.find("t=\"s\"") != std::string::npos;
        // For a shared string the value is a zero-based index, so "2" means the third entry of
        // m_strings.
        if (cell.bString && !value.empty())
        {
            const size_t nIndex = static_cast<size_t>(std::stoi(value));
            cell.sValue = nIndex < m_strings.size() ? m_strings[nIndex] : "";
        }
        else
            cell.sValue = value;
        std::smatch ms;
        const std::regex reS("s=\"(\\d+)\"");
        if (std::regex_search(attrs, ms, reS))
        {
            const size_t nStyle = static_cast<size_t>(std::stoi(ms[1]));
            if (nStyle < m_styles.size())
            {
                cell.sFormat = m_styles[nStyle].first;
                cell.sFill = m_styles[nStyle].second;
            }
        }
        return cell;
    }

private:
    static std::string Unescape(std::string s)
    {
        // The ampersand comes last: "&amp;lt;" must end as "&lt;", and decoding it first would
        // turn it into "<".
        const std::pair<const char*, const char*> entities[] = {
            {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&apos;", "'"}, {"&amp;", "&"}};
        for (const auto& [from, to] : entities)
            for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos;
                 pos += std::string(to).size())
                s.replace(pos, std::string(from).size(), to);
        return s;
    }

    std::string m_sSheet;
    std::vector<std::string> m_strings;
    std::vector<std::pair<std::string, std::string>> m_styles; // format, fill
};
} // namespace outtest
