#include "store/CurrencyRates.h"
#include "StoreFixture.h"

// The two rules side by side on the same dollar movements: the overviews' rate in force on each date,
// the yield pages' latest rate for every date.
TEST_F(StoreTest, TheTwoRatePoliciesDifferOnTheSameMovements)
{
    AddCurrency(1, "人民币", 0, "¥", true);
    AddCurrency(2, "美元", 1, "$", false);
    AddCurrency(3, "日元", 0, "JP¥", false); // no rates at all
    AddRate(2, 20200101, 7000000);
    AddRate(2, 20220101, 6500000);
    AddRate(1, 20200101, 2000000); // a rate for the main currency itself, which only the latest rule reads
    const CCurrencyRates rates(m_db);
    EXPECT_EQ(rates.GetMainCurrencyID(), 1);

    struct Case
    {
        long curr, date;
        long inForce;
        double latest; // of 100.00
    };
    const Case cases[] = {
        {2, 20191231, 7000000, 650.0}, // before the first rate: the earliest is in force
        {2, 20200101, 7000000, 650.0}, {2, 20211231, 7000000, 650.0}, {2, 20220101, 6500000, 650.0},
        {3, 20210101, 1000000, 100.0}, {1, 20210101, 1000000, 200.0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(rates.RateInForceOn(c.curr, c.date), c.inForce) << c.curr << " " << c.date;
        EXPECT_EQ(static_cast<long long>(rates.ConvertInForceOn(CMoney(10000), c.curr, c.date)),
                  10000LL * c.inForce);
        EXPECT_DOUBLE_EQ(rates.ConvertAtLatestRate(100.0, c.curr), c.latest) << c.curr;
    }
    EXPECT_EQ(rates.LatestRate(2), 6500000);
    EXPECT_FALSE(rates.LatestRate(3).has_value());
    // The yield engine's figure, to the bit: (rate × 1/RATE_UNIT) × units.
    EXPECT_EQ(rates.ConvertAtLatestRate(12.34, 2), (6500000 * (1.0 / RATE_UNIT)) * 12.34);
}
