#pragma once
// The text of year tables, as the yield pages show them: year, value at the start, value at the end (the
// last one marked "[预计]  " as projected) and the yield in per cent with two decimals.

#include "app/yield/YieldMovement.h"

#include <ostream>
#include <string>
#include <vector>

// Both through the module's number formatter; a table read from a store shows its amounts in its
// currency's format instead, as the pages do.
// An amount: two decimals with thousands separators.
std::string FormatYieldAmount(double dAmount);
// A yield given as a fraction: × 100, two decimals, thousands separators, then "%"; or what the year's
// outcome says instead of a number.
std::string FormatYieldPercent(double dYield,
                               CInvestSerial::YieldOutcome outcome = CInvestSerial::YieldOutcome::Solved);

// The columns shown on a terminal by UTF-8 text: two for East Asian wide characters, one otherwise.
int DisplayWidth(const std::string& sText);

// Each table under its name, the columns aligned; a table without rows says so. The tables are formatted
// on up to nJobs threads; the text is the same for any nJobs.
void WriteYieldTables(std::ostream& out, const std::vector<CYieldTable>& tables, int nJobs = 1);

// One table's text, its heading to its last line, as WriteYieldTables writes it.
std::string YieldTableText(const CYieldTable& table);
// Tables' texts written in their order, as WriteYieldTables writes them.
void WriteYieldTableTexts(std::ostream& out, const std::vector<std::string>& texts);
