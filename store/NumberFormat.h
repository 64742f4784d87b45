#pragma once
// Numbers as the pages show them: a number of decimals, optional stripping of trailing zeros,
// optional thousands separators, and a leading minus.

#include "platform/String.h"
#include "platform/data/DbVariant.h"

// decimals below 0: "%f" (six places). A negative value keeps its "-" even when every digit shown is 0.
CString FormatDouble(double value, short decimals, bool trim, bool thousands);

// An exact decimal, digit for digit: surplus places are cut off (not rounded), missing places filled
// with zeros; decimals below 0 keeps the decimal's own scale.
CString FormatDecimal(const CDecimal& value, short decimals, bool trim, bool thousands);
