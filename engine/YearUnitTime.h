#pragma once
// Internal to the engine: the one date-to-time conversion, shared by both year-unit series.
//
// A date is the end of its day. Day n of a year of N days (n = 1 for 1 January, N = 365 or 366) is the
// moment year + n / N, so that the calendar year is the unit of time (1.0, whether it has 365 days or 366),
// every day is 1/365 or 1/366 of its own year, no two dates share a moment, and 31 December is year + 1:
// the moment that year ends, whose value is the year's end value. A time on a whole number therefore
// closes the year before it (see CInvestSerial).

#include "platform/OleDateTime.h"

namespace InvestEngineDetail
{
// The number of days of a calendar year.
int DaysInYear(int nYear);

// year + (day of the year) / (days of the year): the moment the day ends.
double YearUnitTime(const COleDateTime& date);
} // namespace InvestEngineDetail
