#pragma once
// Internal to the engine: the date-to-time conversion of both year-unit series.

#include "platform/OleDateTime.h"

namespace InvestEngineDetail
{
// The double nearest to 1/365.
inline constexpr double kDayOfYearFactor = 0.0027397260273972603;

// year + (day of the year − 1) / 365, the day index limited to 364 so that no date reaches the next year.
double YearUnitTime(const COleDateTime& date);
} // namespace InvestEngineDetail
