#pragma once
// Numbers as the pages show them: a number of decimals, optional stripping of trailing zeros,
// optional thousands separators, and a leading minus.

#include "engine/InvestSerial.h"
#include "platform/String.h"
#include "platform/data/DbVariant.h"

// nDecimals below 0: "%f" (six places). A negative value keeps its "-" even when every digit shown is 0.
CString FormatDouble(double dValue, short nDecimals, bool bTrim, bool bThousands);

// An exact decimal, digit for digit: surplus places are cut off (not rounded), missing places filled
// with zeros; nDecimals below 0 keeps the decimal's own scale.
CString FormatDecimal(const CDecimal& decimal, short nDecimals, bool bTrim, bool bThousands);

// The yield column of the yield tables, one place for every page, print, export and tool that shows
// a year's yield: the fraction × 100 with two decimals, trailing zeros kept, thousands grouped, then
// "%" (0.1234 is "12.34%", 12.5 is "1,250.00%"). A year whose yield is no number says so instead:
// "-----" when there was nothing to measure, "无法计算" when no rate solves it (or its values rest on a
// period that none solves), "> 9,900.00%" when it grows faster than the highest rate looked at.
CString YieldCellText(double dYield, CInvestSerial::YieldOutcome outcome);

// Put before the end value of a yield table's last year, which is a projection at the last known rate.
inline constexpr const char* YIELD_PROJECTED_PREFIX = "[预计]  ";
