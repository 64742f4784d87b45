#pragma once
// CTimeWeightedYield: the time-weighted yield of one holding or of a portfolio of holdings, beside the
// money-weighted yield of the yearly table. It answers "how did the investment itself do", whatever money
// went in or out when: the figure a fund publishes.
//
// A holding is valued at its profit/loss bookings (and at 0 when a withdrawal takes everything). Between
// two valuations its value grows at one rate: for a period without flows the plain V_end / V_start, for a
// period with flows its own money-weighted rate over that period. So a holding's value is known, or
// interpolated, at every moment, and a portfolio's value is the sum of its holdings'. The yield chains the
// growth of that value from one flow to the next, geometrically, so flows themselves weigh nothing.
//
// Years and the start are annualised like the yearly table's rates: a year held in part (the first year,
// a year of a closing sale) counts its growth per year held. After the last valuation a holding grows at
// its last rate up to the end of its table's last year, as the yearly table projects it, and then stays at
// that value; "since the start" instead takes the books as they stand after the last valuation.
//
// No Qt, no SQLite: the members are the engine's own series, already filled.

#include "engine/InvestSerial.h"

#include <vector>

class CTimeWeightedYield
{
public:
    struct CYearYield
    {
        int nYear;
        double dYield; // annualised, as a fraction; meaningful only when outcome is Solved
        CInvestSerial::YieldOutcome outcome;
    };
    struct CSpanYield
    {
        double dYield = 0.0;
        CInvestSerial::YieldOutcome outcome = CInvestSerial::YieldOutcome::NothingToMeasure;
        double dBeginTime = 0.0; // the first movement
        double dEndTime = 0.0;   // the end asked for, or the closing sale before it
    };

    // Adds a holding (not owned; it must outlive this object). Its year records are read when they exist
    // (ComputeYieldList was run): the year after its last record is where its projection stops.
    void AddMember(const CInvestSerial& serial);

    struct CFigures
    {
        std::vector<CYearYield> years;
        CSpanYield since;
    };

    // nJobs: the workers that build the members' value paths and sum them moment by moment, each moment
    // over the members in their order; the figures are the same for any number of workers.

    // One yield per year from nFirstYear to nLastYear.
    std::vector<CYearYield> ComputeYears(int nFirstYear, int nLastYear, int nJobs = 1) const;
    // From the first movement to dEndTime (or to the closing sale, when nothing is held after it), the
    // books taken as they stand after the last valuation; items after dEndTime are left out.
    CSpanYield ComputeSinceStart(double dEndTime, int nJobs = 1) const;
    // Both of the above.
    CFigures Compute(int nFirstYear, int nLastYear, double dEndTime, int nJobs) const;

private:
    std::vector<const CInvestSerial*> m_members;
};
