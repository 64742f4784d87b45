#pragma once
// The text of year tables, as the yield pages show them: year, value at the start, value at the end (the
// last one marked "[预计]  " as projected) and the yield in per cent with two decimals.

#include "app/yield/YieldMovement.h"

#include <ostream>
#include <string>
#include <vector>

// The module's number formatter: decimals (or "%f" when negative), thousands grouped if asked, trailing
// zeros trimmed if asked, "-" kept before a value below zero even when its digits round to zero.
std::string FormatYieldNumber(double dValue, int nDecimals, bool bTrim, bool bThousands);

// An amount: two decimals with thousands separators.
std::string FormatYieldAmount(double dAmount);
// A yield given as a fraction: × 100, two decimals, thousands separators, then "%".
std::string FormatYieldPercent(double dYield);

// The columns shown on a terminal by UTF-8 text: two for East Asian wide characters, one otherwise.
int DisplayWidth(const std::string& sText);

// Each table under its name, the columns aligned; a table without rows says so.
void WriteYieldTables(std::ostream& out, const std::vector<CYieldTable>& tables);
