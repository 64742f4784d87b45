#pragma once
// The figures of a holding, or of a portfolio of holdings, from its first movement to today: the
// annualised money-weighted yield over the whole time (every flow at its moment against today's value, an
// XIRR), the cumulative gain (money out + value − money in) and the cumulative return (gain ÷ money in).
// A holding that nothing is left of after a withdrawal of everything is measured up to that sale.
//
// No Qt, no SQLite: the members are the engine's own series, already filled; the value is the books'
// figure for today, which the caller reads where the lists read it.

#include "engine/InvestSerial.h"
#include "platform/OleDateTime.h"

#include <vector>

struct CSinceStartFigures
{
    double dMoneyIn = 0.0;  // the first investment and every increase
    double dMoneyOut = 0.0; // every withdrawal, as a positive amount
    double dValue = 0.0;    // the value at the end
    double dGain = 0.0;     // money out + value − money in
    double dReturn = 0.0;   // gain ÷ money in
    CInvestSerial::YieldOutcome returnOutcome = CInvestSerial::YieldOutcome::NothingToMeasure;
    double dYield = 0.0; // annualised
    CInvestSerial::YieldOutcome yieldOutcome = CInvestSerial::YieldOutcome::NothingToMeasure;
    double dBeginTime = 0.0; // the first movement
    double dEndTime = 0.0;   // today, or the closing sale
    bool bClosed = false;    // nothing held since a withdrawal of everything
};

// Items after dEndTime are left out. dValue is the value at dEndTime.
CSinceStartFigures ComputeSinceStartFigures(const std::vector<const CInvestSerial*>& members, double dEndTime,
                                            double dValue);

// The moment at which the year-unit series put a movement of that date: "today" and month ends are
// measured on the same clock as the movements.
double YearUnitTimeOfDate(const COleDateTime& date);
