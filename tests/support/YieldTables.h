#pragma once
// Reads back what invest-yield prints: its tables by name, one list of cells (year, begin, end,
// yield) per year row, so that tests compare the pages and the other tools with it cell for cell.

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace yieldtext
{
using Cells = std::vector<std::string>;

// Columns are set apart by two blanks or more; a cell holds at most single blanks, but for the
// projection mark.
inline std::map<std::string, std::vector<Cells>> ParseYieldTables(const std::string& sText)
{
    std::map<std::string, std::vector<Cells>> tables;
    static const std::regex gap(" {2,}");
    std::istringstream in(sText);
    std::string sLine, sName;
    bool bName = true;
    while (std::getline(in, sLine))
    {
        if (sLine.empty())
        {
            bName = true;
            continue;
        }
        if (bName)
        {
            sName = sLine;
            tables[sName];
            bName = false;
            continue;
        }
        Cells cells;
        for (std::sregex_token_iterator it(sLine.begin(), sLine.end(), gap, -1), end; it != end; ++it)
        {
            if (!cells.empty() && cells.back() == "[预计]")
                cells.back() += "  " + it->str();
            else
                cells.push_back(it->str());
        }
        if (cells.size() == 4 && cells[0] != "年份")
            tables[sName].push_back(cells);
    }
    return tables;
}
} // namespace yieldtext
