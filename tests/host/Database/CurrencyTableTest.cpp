/*
 * Checks against a real store that exactly one currency is main, that a rate holds from its date
 * until the next one's, and that refused calls write nothing. CCurrencyTable writes the rows,
 * while Scalar and Snapshot read them back with plain SQL.
 */
#include "HostFixture.h"

using CurrencyTableTest = HostFixture;

TEST_F(CurrencyTableTest, OneMainCurrencyAndRatesByTheirStartDate)
{
    CCurrencyTable t(m_conn);
    long usd = -1, eur = -1;
    ASSERT_TRUE(t.Add("美元", "$", 0, FALSE, usd));
    EXPECT_EQ(t.GetMainCurrencyID(), m_nCny);
    ASSERT_TRUE(t.Add("欧元", "€", 3, TRUE, eur));
    EXPECT_EQ(t.GetMainCurrencyID(), eur);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Currency WHERE bMain<>0"), 1);

    ASSERT_TRUE(t.SetRate(usd, 20100101, 6000000));
    ASSERT_TRUE(t.SetRate(usd, 20120101, 6500000));
    ASSERT_TRUE(t.SetRate(usd, 20120101, 6400000)); // replaces the rate of that date
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM CurrencyRate"), 2);
    // Rates are scaled by 1000000, so 1000000 converts one to one. On 20111231 the 2010 rate of
    // 6000000 still holds; a day later 6400000 does.
    struct
    {
        long curr, date, rate;
    } cases[] = {
        {usd, 20000101, 6000000}, // none in force yet: the earliest
        {usd, 20100101, 6000000},    {usd, 20111231, 6000000}, {usd, 20120101, 6400000},
        {usd, 20991231, 6400000},    {eur, 20120101, 1000000}, // the main currency
        {m_nCny, 20120101, 1000000},                           // no rates at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.GetRate(c.curr, c.date), c.rate) << c.curr << " " << c.date;

    const std::string before = Snapshot();
    // A marker value: refused adds must leave the output id alone.
    long id = -7;
    EXPECT_FALSE(t.SetRate(4711, 20100101, 1));
    EXPECT_FALSE(t.SetRate(usd, 20100230, 1));
    EXPECT_FALSE(t.SetRate(usd, 20100201, 0));
    EXPECT_FALSE(t.Add(" ", "$", 0, FALSE, id));
    EXPECT_FALSE(t.Add("日元", "", 0, TRUE, id));
    EXPECT_EQ(id, -7);
    EXPECT_EQ(Snapshot(), before);
}
