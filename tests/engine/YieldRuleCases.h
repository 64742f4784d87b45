#pragma once
// Small histories that show how a year's figures come out where the plain arithmetic goes wrong: a
// movement booked at the moment of a valuation, an investment withdrawn in full, and years for which no
// yield exists. Shared by the engine's tests (fed as items) and by invest-yield's tests (written as CSV).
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
};

struct Case
{
    const char* pszWhat;
    std::vector<Movement> movements;
    std::function<std::vector<Table>()>
        expected; // the tables that are checked, the portfolio's named "全部投资"
};

// The day of the year counted from 0, as the year-unit series counts it (the last day of a leap year
// shares 364 with the day before).
inline int DayIndex(int y, int m, int d)
{
    static const int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool bLeap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const int n = kBefore[m - 1] + (bLeap && m > 2 ? 1 : 0) + d - 1;
    return n > 364 ? 364 : n;
}

// A cash flow of a year: money at a day index, growing to the year end over (365 − day) / 365.
struct Flow
{
    double dMoney;
    int nDay;
};

// The rate r for which begin × (1 + r) plus every flow grown to the year end equals end; NaN when no
// x = 1 + r in (1e-9, 1e4] gives it. Scans x on a logarithmic grid for the first sign change, then narrows
// the bracket by regula falsi (Illinois).
inline double IndependentYearRate(double dBegin, const std::vector<Flow>& flows, double dEnd)
{
    auto f = [&](double x)
    {
        double v = dBegin * x;
        for (const Flow& fl : flows)
            v += fl.dMoney * std::pow(x, (365.0 - fl.nDay) / 365.0);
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
inline std::vector<Table> Alone(const std::string& sName, const std::vector<Row>& rows)
{
    return {{sName, rows}, {kPortfolio, rows}};
}

inline std::vector<Case> Cases()
{
    using O = Outcome;
    std::vector<Case> cases;

    // A withdrawal and a valuation on 31 December: the valuation's value already holds the withdrawal,
    // whichever of the two was entered first.
    auto yearEndWithdrawal = []
    {
        const double e21 = 56000 * std::pow(56500.0 / 56000, 1.0 / 31);
        const double e22 = 58500 * std::pow(58500.0 / 56500, 1.0 / 334);
        const double y21 = IndependentYearRate(0, {{100000, DayIndex(2021, 1, 4)}, {-50000, 364}}, e21);
        return Alone("g1", {{2021, 0, e21, y21, O::Solved}, {2022, e21, e22, e22 / e21 - 1, O::Solved}});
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

    // Money added in the middle of a year on the day of a valuation (29 June 2020 is day 180).
    auto midYearIncrease = []
    {
        const double e20 = 2150 * std::pow(2150.0 / 2050, 1.0 / 184);
        return Alone("h1",
                     {{2020, 0, e20, IndependentYearRate(0, {{1000, 0}, {1000, 180}}, e20), O::Solved}});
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
    // and out (10,000 on day 9, 10,500 on day 134: 1.05 over 125 days).
    auto closedInTheYear = [] {
        return std::vector<Row>{
            {2021, 0, 0, IndependentYearRate(0, {{10000, 9}, {-10500, 134}}, 0), O::Solved}};
    };
    cases.push_back({"withdrawal of everything",
                     {{"b1", "first", "2021-01-10", "10000"},
                      {"b1", "profit", "2021-03-31", "500"},
                      {"b1", "decrease", "2021-05-15", "10500"}},
                     [=] { return Alone("b1", closedInTheYear()); }});
    // Withdrawn in full in the year after the last valuation: the year end between is grown at the rate
    // that turns 10,500 (day 273 of 2020) into 10,600 (day 89 of 2021), 181 days.
    cases.push_back({"withdrawal of everything in the year after the last valuation",
                     {{"c1", "first", "2020-03-01", "10000"},
                      {"c1", "profit", "2020-09-30", "500"},
                      {"c1", "decrease", "2021-03-31", "10600"}},
                     []
                     {
                         const double e20 = 10500 * std::pow(10600.0 / 10500, 92.0 / 181);
                         return Alone(
                             "c1", {{2020, 0, e20, IndependentYearRate(0, {{10000, 60}}, e20), O::Solved},
                                    {2021, e20, 0, IndependentYearRate(e20, {{-10600, 89}}, 0), O::Solved}});
                     }});
    cases.push_back({"withdrawal of more than the value",
                     {{"d1", "first", "2021-01-01", "1000"},
                      {"d1", "profit", "2021-07-01", "100"},
                      {"d1", "decrease", "2021-10-01", "1200"}},
                     [] {
                         return Alone(
                             "d1",
                             {{2021, 0, 0, IndependentYearRate(0, {{1000, 0}, {-1200, 273}}, 0), O::Solved}});
                     }});
    // Something left: projected at the last rate (1.1 over the 181 days to 1 July).
    cases.push_back(
        {"withdrawal that leaves a remainder",
         {{"e1", "first", "2021-01-01", "10000"},
          {"e1", "profit", "2021-07-01", "1000"},
          {"e1", "decrease", "2021-10-01", "5000"}},
         []
         {
             const double q = std::pow(1.1, 1.0 / 181);
             const double e21 = 11000 * std::pow(q, 184) - 5000 * std::pow(q, 92);
             return Alone(
                 "e1", {{2021, 0, e21, IndependentYearRate(0, {{10000, 0}, {-5000, 273}}, e21), O::Solved}});
         }});
    // In a portfolio the closed investment adds 0 to the later years.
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
             const double k21 = 5000 * std::sqrt(1.1);
             const double k23 = 5500 * std::sqrt(1.1);
             const double p21 = IndependentYearRate(0, {{10000, 9}, {5000, 0}, {-10500, 134}}, k21);
             return std::vector<Table>{{"b1", closedInTheYear()},
                                       {"k1",
                                        {{2021, 0, k21, r, O::Solved},
                                         {2022, k21, 5500, r, O::Solved},
                                         {2023, 5500, k23, r, O::Solved}}},
                                       {kPortfolio,
                                        {{2021, 0, k21, p21, O::Solved},
                                         {2022, k21, 5500, r, O::Solved},
                                         {2023, 5500, k23, r, O::Solved}}}};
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
    // A loss beyond the money in: no rate makes 1,000 into −500, and the next period's rate (which a
    // bisection drives to its upper bound with a negative value) grows the year end.
    cases.push_back(
        {"loss larger than the money in",
         {{"y1", "first", "2020-01-01", "1000"},
          {"y1", "loss", "2020-07-01", "1500"},
          {"y1", "profit", "2020-12-31", "0"}},
         [] {
             return Alone("y1", {{2020, 0, -500 * std::pow(100.0, 1.0 / 365), 0, O::NotComputable}});
         }});
    // 2 % in one day, across the year end: far beyond the upper bound, so neither year end is a value.
    cases.push_back({"a gain of 2 % in one day",
                     {{"x1", "first", "2020-12-31", "10000"}, {"x1", "profit", "2021-01-01", "200"}},
                     []
                     {
                         const double e20 = 10000 * std::pow(100.0, 1.0 / 365);
                         return Alone("x1", {{2020, 0, e20, 0, O::NotComputable},
                                             {2021, e20, 10200 * 100.0, 0, O::NotComputable}});
                     }});
    // Sound values, but the portfolio's 2020 grows from about 0.34 to about 53 with 1 put in: a yield
    // above the upper bound. a1 has no valuation (its values are the net money, −548 and −547); a2 grows
    // 501 into 600 over 729 days.
    cases.push_back(
        {"a portfolio year above the upper bound",
         {{"a1", "first", "2019-01-01", "1000"},
          {"a2", "first", "2019-01-01", "501"},
          {"a1", "decrease", "2019-07-01", "1548"},
          {"a1", "increase", "2020-07-01", "1"},
          {"a2", "profit", "2020-12-31", "99"}},
         []
         {
             const double a19 = 501 * std::pow(600.0 / 501, 365.0 / 729);
             const double a20 = 600 * std::pow(600.0 / 501, 1.0 / 729);
             const double p19 = a19 - 548;
             const double p20 = a20 - 547;
             const double y19 = IndependentYearRate(0, {{1000, 0}, {501, 0}, {-1548, 181}}, p19);
             return std::vector<Table>{
                 {kPortfolio, {{2019, 0, p19, y19, O::Solved}, {2020, p19, p20, 0, O::AboveUpperBound}}}};
         }});
    return cases;
}

// A case is named by what it shows in a failing test's output.
inline void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.pszWhat;
}
} // namespace YieldRules
