#pragma once
// Small histories that show how a year's figures come out where the plain arithmetic goes wrong: a
// movement booked at the moment of a valuation, several lines of one day, an investment withdrawn in full,
// a period faster than the rates shown, and years for which no yield exists. Shared by the engine's tests
// (fed as items) and by invest-yield's tests (written as CSV).
//
// The expected figures are worked out here from the movements: the year-end values by hand from the
// valuation periods, the yields by a solver of this file's own (a scan for a sign change, then regula
// falsi), so that nothing of the engine is used to check the engine.

#include "engine/InvestSerial.h"

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace YieldRules
{
using Outcome = CInvestSerial::YieldOutcome;

struct Movement
{
    const char* pszInvestment;
    const char* pszKind; // first, increase, decrease, profit, loss
    const char* pszDate; // YYYY-MM-DD
    const char* pszAmount;
};

struct Row
{
    int nYear;
    double dBegin;
    double dEnd;
    double dYield; // checked only for a solved year
    Outcome outcome;
};

struct Table
{
    std::string sName;
    std::vector<Row> rows;
    bool bClosed = false; // nothing held at the end, after a withdrawal of everything: the last end is known
};

struct Case
{
    const char* pszWhat;
    std::vector<Movement> movements;
    std::function<std::vector<Table>()>
        expected; // the tables that are checked, the portfolio's named "全部投资"
};

// A date is the end of its day: day n of a year of N days (n = 1 for 1 January) is the moment n / N of
// that year, so that 31 December is the year's end.
inline int DaysIn(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 ? 366 : 365;
}
inline int DayOf(int y, int m, int d)
{
    static const int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    return kBefore[m - 1] + (DaysIn(y) == 366 && m > 2 ? 1 : 0) + d;
}

// A cash flow of a year: money at the end of day nDay, growing to the year end over (N − nDay) / N.
struct Flow
{
    double dMoney;
    int nDay;
};

// The rate r for which begin × (1 + r) plus every flow grown to the year end equals end, in a year of
// nDays days; NaN when no x = 1 + r in (1e-9, 1e4] gives it. Scans x on a logarithmic grid for the first
// sign change, then narrows the bracket by regula falsi (Illinois).
inline double IndependentYearRate(double dBegin, const std::vector<Flow>& flows, double dEnd, int nDays = 365)
{
    auto f = [&](double x)
    {
        double v = dBegin * x;
        for (const Flow& fl : flows)
            v += fl.dMoney * std::pow(x, static_cast<double>(nDays - fl.nDay) / nDays);
        return v - dEnd;
    };
    const int kSteps = 4000;
    double a = 1e-9, fa = f(a);
    for (int i = 1; i <= kSteps; ++i)
    {
        const double b = std::exp(std::log(1e-9) + (std::log(1e4) - std::log(1e-9)) * i / kSteps);
        const double fb = f(b);
        if (fa == 0)
            return a - 1;
        if ((fa < 0) != (fb < 0))
        {
            double lo = a, flo = fa, hi = b, fhi = fb;
            int side = 0;
            for (int k = 0; k < 300 && hi - lo > 1e-15 * hi; ++k)
            {
                const double c = (lo * fhi - hi * flo) / (fhi - flo);
                const double fc = f(c);
                if (fc == 0)
                    return c - 1;
                if ((fc < 0) == (flo < 0))
                {
                    lo = c;
                    flo = fc;
                    if (side == -1)
                        fhi *= 0.5;
                    side = -1;
                }
                else
                {
                    hi = c;
                    fhi = fc;
                    if (side == 1)
                        flo *= 0.5;
                    side = 1;
                }
            }
            return (lo + hi) / 2 - 1;
        }
        a = b;
        fa = fb;
    }
    return NAN;
}

inline const char* const kPortfolio = "全部投资";

// A table for one investment and the same figures as the portfolio's, for a case of one investment.
inline std::vector<Table> Alone(const std::string& sName, const std::vector<Row>& rows, bool bClosed = false)
{
    return {{sName, rows, bClosed}, {kPortfolio, rows, bClosed}};
}

inline std::vector<Case> Cases()
{
    using O = Outcome;
    std::vector<Case> cases;

    // A withdrawal and a valuation on 31 December: the year ends at the value booked there (56,000), which
    // already holds the withdrawal, whichever of the two was entered first; 2022 ends at its 31 December
    // valuation too.
    auto yearEndWithdrawal = []
    {
        const double y21 = IndependentYearRate(0, {{100000, DayOf(2021, 1, 4)}, {-50000, 365}}, 56000);
        return Alone(
            "g1", {{2021, 0, 56000, y21, O::Solved}, {2022, 56000, 58500, 58500.0 / 56000 - 1, O::Solved}});
    };
    cases.push_back({"withdrawal entered before the year-end valuation",
                     {{"g1", "first", "2021-01-04", "100000"},
                      {"g1", "profit", "2021-11-30", "5000"},
                      {"g1", "decrease", "2021-12-31", "50000"},
                      {"g1", "profit", "2021-12-31", "1000"},
                      {"g1", "profit", "2022-01-31", "500"},
                      {"g1", "profit", "2022-12-31", "2000"}},
                     yearEndWithdrawal});
    cases.push_back({"withdrawal entered after the year-end valuation",
                     {{"g1", "first", "2021-01-04", "100000"},
                      {"g1", "profit", "2021-11-30", "5000"},
                      {"g1", "profit", "2021-12-31", "1000"},
                      {"g1", "decrease", "2021-12-31", "50000"},
                      {"g1", "profit", "2022-01-31", "500"},
                      {"g1", "profit", "2022-12-31", "2000"}},
                     yearEndWithdrawal});

    // Money added in the middle of a leap year on the day of a valuation (29 June 2020 is day 181 of 366):
    // the year ends at its 31 December valuation, 2,150.
    auto midYearIncrease = []
    {
        return Alone(
            "h1", {{2020, 0, 2150, IndependentYearRate(0, {{1000, 1}, {1000, 181}}, 2150, 366), O::Solved}});
    };
    cases.push_back({"increase entered before a valuation of the same day",
                     {{"h1", "first", "2020-01-01", "1000"},
                      {"h1", "increase", "2020-06-29", "1000"},
                      {"h1", "profit", "2020-06-29", "50"},
                      {"h1", "profit", "2020-12-31", "100"}},
                     midYearIncrease});
    cases.push_back({"increase entered after a valuation of the same day",
                     {{"h1", "first", "2020-01-01", "1000"},
                      {"h1", "profit", "2020-06-29", "50"},
                      {"h1", "increase", "2020-06-29", "1000"},
                      {"h1", "profit", "2020-12-31", "100"}},
                     midYearIncrease});

    // Everything taken out: the value is 0 from then on, and the year's yield is that of the money in
    // and out (10,000 on day 10, 10,500 on day 135: 1.05 over 125 days).
    auto closedInTheYear = []
    {
        return std::vector<Row>{
            {2021, 0, 0, IndependentYearRate(0, {{10000, 10}, {-10500, 135}}, 0), O::Solved}};
    };
    cases.push_back({"withdrawal of everything",
                     {{"b1", "first", "2021-01-10", "10000"},
                      {"b1", "profit", "2021-03-31", "500"},
                      {"b1", "decrease", "2021-05-15", "10500"}},
                     [=] { return Alone("b1", closedInTheYear(), true); }});
    // Withdrawn in full in the year after the last valuation: the year end between is grown at the rate
    // that turns 10,500 (day 274 of 366 in 2020) into 10,600 (day 90 of 2021): 92/366 + 90/365 of a year.
    cases.push_back({"withdrawal of everything in the year after the last valuation",
                     {{"c1", "first", "2020-03-01", "10000"},
                      {"c1", "profit", "2020-09-30", "500"},
                      {"c1", "decrease", "2021-03-31", "10600"}},
                     []
                     {
                         const double dHeld = 92.0 / 366 + 90.0 / 365;
                         const double e20 = 10500 * std::pow(10600.0 / 10500, (92.0 / 366) / dHeld);
                         return Alone(
                             "c1",
                             {{2020, 0, e20, IndependentYearRate(0, {{10000, 61}}, e20, 366), O::Solved},
                              {2021, e20, 0, IndependentYearRate(e20, {{-10600, 90}}, 0), O::Solved}},
                             true);
                     }});
    // More than the value taken out: a sale of everything with a gain, closed at 0.
    cases.push_back(
        {"withdrawal of more than the value",
         {{"d1", "first", "2021-01-01", "1000"},
          {"d1", "profit", "2021-07-01", "100"},
          {"d1", "decrease", "2021-10-01", "1200"}},
         []
         {
             return Alone(
                 "d1", {{2021, 0, 0, IndependentYearRate(0, {{1000, 1}, {-1200, 274}}, 0), O::Solved}}, true);
         }});
    // Something left: projected at the last rate (1.1 over the 181 days from day 1 to day 182).
    cases.push_back(
        {"withdrawal that leaves a remainder",
         {{"e1", "first", "2021-01-01", "10000"},
          {"e1", "profit", "2021-07-01", "1000"},
          {"e1", "decrease", "2021-10-01", "5000"}},
         []
         {
             const double q = std::pow(1.1, 1.0 / 181);
             const double e21 = 11000 * std::pow(q, 183) - 5000 * std::pow(q, 91);
             return Alone(
                 "e1", {{2021, 0, e21, IndependentYearRate(0, {{10000, 1}, {-5000, 274}}, e21), O::Solved}});
         }});
    // In a portfolio the closed investment adds 0 to the later years. k1 grows 5,000 (end of 1 January
    // 2021) into 5,500 (end of 1 January 2023): exactly two years, 1.1 in all.
    cases.push_back(
        {"a closed investment in a portfolio",
         {{"b1", "first", "2021-01-10", "10000"},
          {"k1", "first", "2021-01-01", "5000"},
          {"b1", "profit", "2021-03-31", "500"},
          {"b1", "decrease", "2021-05-15", "10500"},
          {"k1", "profit", "2023-01-01", "500"}},
         [=]
         {
             const double r = std::sqrt(1.1) - 1;
             const double k21 = 5000 * std::pow(1.1, 364.0 / 730);
             const double k22 = 5000 * std::pow(1.1, 729.0 / 730);
             const double k23 = 5500 * std::pow(1.1, 364.0 / 730);
             const double p21 = IndependentYearRate(0, {{10000, 10}, {5000, 1}, {-10500, 135}}, k21);
             return std::vector<Table>{{"b1", closedInTheYear(), true},
                                       {"k1",
                                        {{2021, 0, k21, r, O::Solved},
                                         {2022, k21, k22, r, O::Solved},
                                         {2023, k22, k23, r, O::Solved}}},
                                       {kPortfolio,
                                        {{2021, 0, k21, p21, O::Solved},
                                         {2022, k21, k22, r, O::Solved},
                                         {2023, k22, k23, r, O::Solved}}}};
         }});

    // The value went to 0 by a loss: that year is a true −100 %; the idle years after it have nothing to
    // measure.
    cases.push_back({"idle years after a total loss",
                     {{"z1", "first", "2020-01-01", "1000"},
                      {"z1", "loss", "2020-07-01", "1000"},
                      {"z1", "profit", "2022-07-01", "0"}},
                     []
                     {
                         return Alone("z1", {{2020, 0, 0, -1, O::Solved},
                                             {2021, 0, 0, 0, O::NothingToMeasure},
                                             {2022, 0, 0, 0, O::NothingToMeasure}});
                     }});
    // Money put in after a value of 0, with no valuation since: its booked value, and no rate.
    cases.push_back(
        {"new money after a total loss, not valued since",
         {{"z2", "first", "2020-01-01", "1000"},
          {"z2", "loss", "2020-07-01", "1000"},
          {"z2", "increase", "2021-03-01", "5000"}},
         [] {
             return Alone("z2", {{2020, 0, 0, -1, O::Solved}, {2021, 0, 5000, 0, O::NotComputable}});
         }});
    // A loss beyond the money in: the books say −500, which no rate reaches; shown as booked, no yield.
    cases.push_back({"loss larger than the money in",
                     {{"y1", "first", "2020-01-01", "1000"},
                      {"y1", "loss", "2020-07-01", "1500"},
                      {"y1", "profit", "2020-12-31", "0"}},
                     [] {
                         return Alone("y1", {{2020, 0, -500, 0, O::NotComputable}});
                     }});
    // 2 % in one day, across the year end: a period rate of 1.02^365 − 1, far above the rates shown, solved
    // on a wider bracket. 2020 ends at the 10,000 put in at its last moment (held for no time: nothing to
    // measure); 2021 is projected at that rate from 10,200, above the rates shown.
    cases.push_back({"a gain of 2 % in one day",
                     {{"x1", "first", "2020-12-31", "10000"}, {"x1", "profit", "2021-01-01", "200"}},
                     []
                     {
                         return Alone("x1",
                                      {{2020, 0, 10000, 0, O::NothingToMeasure},
                                       {2021, 10000, 10200 * std::pow(1.02, 364), 0, O::AboveUpperBound}});
                     }});
    // +10 % in four days at the year end: the year ends at the books, above the rates shown, and the next
    // year begins from them (+5 %).
    cases.push_back({"a period above the rates shown ends at the books",
                     {{"w1", "first", "2021-12-27", "10000"},
                      {"w1", "profit", "2021-12-31", "1000"},
                      {"w1", "profit", "2022-12-31", "550"}},
                     [] {
                         return Alone("w1", {{2021, 0, 11000, 0, O::AboveUpperBound},
                                             {2022, 11000, 11550, 0.05, O::Solved}});
                     }});
    // Two valuations on one day are one valuation of their sum, in either order: +500 on 31 March 2021
    // after 10,000 from 1 January 2020 (455 days), and 10,500 projected to the end of 2020 and 2021.
    auto oneValuation = []
    {
        const double dHeld = 365.0 / 366 + 90.0 / 365;
        const double e20 = 10000 * std::pow(1.05, (365.0 / 366) / dHeld);
        const double e21 = 10500 * std::pow(1.05, (275.0 / 365) / dHeld);
        const double r = std::pow(1.05, 1.0 / dHeld) - 1;
        return Alone("v1", {{2020, 0, e20, IndependentYearRate(0, {{10000, 1}}, e20, 366), O::Solved},
                            {2021, e20, e21, r, O::Solved}});
    };
    cases.push_back({"a loss then a profit on one day",
                     {{"v1", "first", "2020-01-01", "10000"},
                      {"v1", "loss", "2021-03-31", "500"},
                      {"v1", "profit", "2021-03-31", "1000"}},
                     oneValuation});
    cases.push_back({"a profit then a loss on one day",
                     {{"v1", "first", "2020-01-01", "10000"},
                      {"v1", "profit", "2021-03-31", "1000"},
                      {"v1", "loss", "2021-03-31", "500"}},
                     oneValuation});
    // Two purchases on the first day are one first investment of their sum.
    cases.push_back({"an increase on the first investment's day",
                     {{"f1", "first", "2021-01-01", "1000"},
                      {"f1", "increase", "2021-01-01", "500"},
                      {"f1", "profit", "2021-12-31", "150"}},
                     [] {
                         return Alone("f1", {{2021, 0, 1650, std::pow(1.1, 365.0 / 364) - 1, O::Solved}});
                     }});
    return cases;
}

// A case is named by what it shows in a failing test's output.
inline void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.pszWhat;
}
} // namespace YieldRules
