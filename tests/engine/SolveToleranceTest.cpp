// Where the solve tolerance of half a cent lies: a year whose value the highest rate misses by less than
// half a cent is solved at that rate, one it misses by a cent or more is not.
#include "engine/InvestSerial.h"

#include <gtest/gtest.h>

TEST(SolveTolerance, AYearIsSolvedWithinHalfACentOfItsValueAndNotACentBeyond)
{
    using Outcome = CInvestSerial::YieldOutcome;
    // 100.00 at the start of 2020, valued at the end of 2020: 10,000.00 is exactly the highest rate, 99.0.
    struct Case
    {
        double dMiss; // above what the highest rate reaches
        Outcome outcome;
    };
    const Case cases[] = {
        {0.0, Outcome::Solved},           {0.001, Outcome::Solved},         {0.004, Outcome::Solved},
        {0.0049, Outcome::Solved},        {0.01, Outcome::AboveUpperBound}, {0.02, Outcome::AboveUpperBound},
        {0.03, Outcome::AboveUpperBound}, {0.04, Outcome::AboveUpperBound},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dMiss);
        CInvestSerial s;
        ASSERT_TRUE(s.AddItem(CInvestSerial::FirstInvest, 2020.0, 100.0));
        ASSERT_TRUE(s.AddItem(CInvestSerial::ProfitLoss, 2021.0, 9900.0 + c.dMiss));
        s.ComputeYieldList();
        const CInvestSerial::YieldInfo* p = s.GetYieldInfo(2020);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(s.GetYieldOutcome(2020), c.outcome);
        EXPECT_NEAR(p->dEndMoney, 10000.0 + c.dMiss, 1e-6); // the year ends at its booked value
        if (c.outcome == Outcome::Solved)
        {
            EXPECT_NEAR(p->dYield, 99.0, 1e-9);
        }
    }
}
