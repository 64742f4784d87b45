/*
 * Runs the query texts against a small store and compares the returned rows with figures worked
 * out by hand. The fixture fills the store before each of its tests, so an expected value can be
 * traced to the movement, link or member row that causes it. Helpers turn rows into short strings,
 * which makes a missing, repeated or misplaced row visible in one comparison. The shared SQL
 * relations and grade conditions are tested first, the queries after them. One test uses the plain
 * store fixture, because it needs different movements.
 */
#include "store/CurrencyRates.h"
#include "store/Queries.h"
#include "store/StoreSql.h"
#include "StoreFixture.h"

#include <algorithm>
#include <set>

namespace
{
// A small household: a stock account with movements in two currencies, a fund account shared by two
// investments, a withdrawal to a bank card, a dollar investment, and groups 01, 0101, 010101, 02.
class QueriesTest : public StoreTest
{
protected:
    // The base fixture goes first, since the rows below are added to the store it sets up.
    // Expected values throughout the tests depend on these rows, so a changed amount, date or
    // serial has to be followed through them.
    void SetUp() override
    {
        StoreTest::SetUp();
        AddCurrency(1, "人民币", 0, "¥", true);
        AddCurrency(2, "美元", 1, "$", false);
        AddCurrency(3, "港币", 0, "HK$", false);
        AddRate(2, 20200101, 7000000);
        AddRate(2, 20220101, 6500000);
        AddRate(3, 20210101, 900000);
        AddAccount(1, "股票账户");
        AddAccount(2, "基金账户");
        AddAccount(3, "银行卡");
        AddAccount(4, "美元存款");
        m_g01 = AddGroup("股票", "01");
        m_g0101 = AddGroup("港股", "0101");
        m_g010101 = AddGroup("科技", "010101");
        m_g02 = AddGroup("基金", "02");

        // Investment 1 on the stock account, in yuan.
        AddMovement(101, 520, 20200105, 100000, 100000, 1, 1, 1, "首次买入");
        // After the date come the signed amount, the balance after it, the serial within the day,
        // the account and the currency. Balances are written by hand and must add up: 100000 +
        // 5000 = 105000, then -2000 gives 103000.
        AddMovement(102, 523, 20200601, 5000, 105000, 1, 1, 1);
        AddMovement(103, 524, 20201201, -2000, 103000, 1, 1, 1);
        AddMovement(104, 521, 20210301, 50000, 153000, 1, 1, 1);
        AddMovement(105, 522, 20210601, -30000, 123000, 1, 1, 1, "取现");
        // One withdrawal is two movements: 105 takes 30000 from account 1 and 106 brings it to
        // account 3. The serials of this day run across accounts, so the next movement of account
        // 1 has serial 3.
        AddMovement(106, 522, 20210601, 30000, 30000, 2, 3, 1, "取现");
        AddMovement(107, 523, 20210601, 1000, 124000, 3, 1, 1);
        AddMovement(108, 1, 20210701, 10000, 10000, 1, 1, 2, "美元入账"); // the account's second currency
        // Not linked to an investment, so it counts towards the account's market value but is
        // absent from the investment's movements.
        AddInvest(1, 101);
        // Link row ID, investment, movement.
        Link("InvProfit", 11, 1, 102);
        Link("InvProfit", 12, 1, 107);
        Link("InvLoss", 21, 1, 103);
        Link("InvInc", 31, 1, 104);
        // The side on the investment's own account comes first, the receiving side second.
        LinkWithdrawal(41, 1, 105, 106);
        // Investments 2 and 3 share the fund account.
        AddMovement(201, 520, 20190101, 200000, 200000, 1, 2, 1);
        // The balance belongs to the account and not to the investment: 200000 from investment 2
        // plus 100000 here.
        AddMovement(301, 520, 20200101, 100000, 300000, 1, 2, 1);
        AddMovement(302, 523, 20200701, 3000, 303000, 1, 2, 1);
        AddInvest(2, 201);
        AddInvest(3, 301);
        Link("InvProfit", 13, 3, 302);
        // Investment 4 in dollars.
        AddMovement(401, 520, 20200301, 10000, 10000, 1, 4, 2);
        AddMovement(402, 523, 20200901, 500, 10500, 1, 4, 2);
        AddInvest(4, 401);
        Link("InvProfit", 14, 4, 402);

        AddMember(1, m_g01);
        AddMember(2, m_g02);
        AddMember(3, m_g02);
        // The root reaches investment 3 by two paths, through 02 and through 0101, so a query over
        // the whole tree has to remove the duplicate.
        AddMember(3, m_g0101); // one investment in two groups
        AddMember(4, m_g0101);
    }

    // For results whose row order does not matter. Values are sorted as numbers and joined with
    // commas; duplicates are kept so that a repeated row shows, and no rows give an empty string.
    // The column must hold numbers, as std::stol throws on other text.
    std::string SortedColumn(const CString& sql, const char* column, const CDbParams& params)
    {
        std::vector<Row> rows = Read(sql, {column}, params);
        std::vector<long> values;
        for (const Row& r : rows)
            values.push_back(std::stol(r.at(column)));
        std::sort(values.begin(), values.end());
        std::string out;
        for (long v : values)
            out += (out.empty() ? "" : ",") + std::to_string(v);
        return out;
    }

    const int m_root = 1; // the schema's root group
    int m_g01 = 0, m_g0101 = 0, m_g010101 = 0, m_g02 = 0;
};
} // namespace

// The relations every query reads through: a fault planted in one of them shows here, whichever query
// would carry it on.
TEST_F(QueriesTest, EachMovementBelongsToItsInvestmentOnceWithItsSides)
{
    // Withdrawal 41 is the one row whose two movements differ, 105>106. Movement 108 must not
    // appear.
    std::string rows;
    for (const Row& r : Read("SELECT m.* FROM " SQL_INVEST_MOVES " AS m ORDER BY m.nMoveID",
                             {"nInvID", "nLinkID", "nYieldKind", "nMoveID", "nYieldMoveID"}))
        rows += r.at("nInvID") + "/" + r.at("nLinkID") + ":" + r.at("nYieldKind") + " " + r.at("nMoveID") +
                ">" + r.at("nYieldMoveID") + ",";
    // investment/link row: kind, the movement on its own account > the movement the yield reads
    EXPECT_EQ(rows,
              "1/1:0 101>101,1/11:1 102>102,1/21:1 103>103,1/31:2 104>104,1/41:3 105>106,1/12:1 107>107,"
              "2/2:0 201>201,3/3:0 301>301,3/13:1 302>302,4/4:0 401>401,4/14:1 402>402,");

    std::string openings;
    for (const Row& r : Read("SELECT Invest.nID, InOut.nAccountID, InOut.nCurrID FROM " SQL_INVEST_OPENING
                             " ORDER BY Invest.nID",
                             {"nID", "nAccountID", "nCurrID"}))
        openings += r.at("nID") + ":" + r.at("nAccountID") + "/" + r.at("nCurrID") + ",";
    // Investment, then account and currency of its opening movement: 4:4/2 is investment 4 on
    // account 4 in dollars.
    EXPECT_EQ(openings, "1:1/1,2:2/1,3:2/1,4:4/2,");

    struct Case
    {
        const char* grade;
        const char* top;
        bool below, child;
    };
    // A grade counts as at or below itself but not as its own child. A child is exactly two
    // characters longer, so 0101 is below the empty grade without being its child. The underscore
    // cases would fail with a plain LIKE, where 1_ also matches 1x.
    const Case cases[] = {
        {"01", "", true, true},        {"0101", "", true, false},    {"0101", "01", true, true},
        {"010101", "01", true, false}, {"01", "01", true, false},    {"02", "01", false, false},
        {"0201", "01", false, false},  {"01", "0101", false, false}, {"1_01", "1_", true, true},
        {"1x01", "1_", false, false}, // no character is a wildcard
    };
    for (const Case& c : cases)
    {
        // The order matters: ?1 is the grade under test, ?2 the one above it.
        const CDbParams params{c.grade, c.top};
        const CString below = "SELECT 1 AS b WHERE " SQL_GRADE_AT_OR_BELOW("?1", "?2");
        const CString child = "SELECT 1 AS b WHERE " SQL_GRADE_CHILD_OF("?1", "?2");
        CRecordset rs;
        // The statement reads no table, so it gives one row when the condition holds and none when
        // it does not.
        rs.Open(below, m_db, params);
        EXPECT_EQ(!rs.IsEOF(), c.below) << c.grade << " below " << c.top;
        rs.Close();
        rs.Open(child, m_db, params);
        EXPECT_EQ(!rs.IsEOF(), c.child) << c.grade << " child of " << c.top;
    }
}

TEST_F(QueriesTest, SubGroupsAreDirectChildrenByName)
{
    struct Case
    {
        int group;
        const char* names;
    };
    // 基金 was added later and has the higher grade, yet comes first, which shows that the order is
    // by name.
    const Case cases[] = {
        {m_root, "基金,股票"}, // the root's empty grade: every two-character grade
        {m_g01, "港股"},       // 0101, not 010101
        {m_g0101, "科技"},     {m_g010101, ""}, {m_g02, ""}, {999, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Column(QueryListSubGroups(), "sName", {c.group}), c.names) << c.group;
}

TEST_F(QueriesTest, ListInvestmentsOfTheGroupItself)
{
    std::vector<Row> rows =
        Read(QueryListInvestments(),
             {"nID", "nInID", "nDate", "nMoney", "nAccountID", "sAccount", "nShowFormat", "sSign"}, {m_g02});
    // Row order is not under test here. Comparing the IDs as text works because they have one
    // digit.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.at("nID") < b.at("nID"); });
    ASSERT_EQ(rows.size(), 2u);
    // Date, amount and account come from opening movement 201, which AddInvest tied to the
    // investment.
    EXPECT_EQ(rows[0], (Row{{"nID", "2"},
                            {"nInID", "201"},
                            {"nDate", "20190101"},
                            {"nMoney", "200000"},
                            {"nAccountID", "2"},
                            {"sAccount", "基金账户"},
                            {"nShowFormat", "0"},
                            {"sSign", "¥"}}));
    EXPECT_EQ(rows[1].at("nDate"), "20200101");
    EXPECT_EQ(rows[1].at("nAccountID"), "2");

    EXPECT_EQ(SortedColumn(QueryListInvestments(), "nID", {m_g01}), "1"); // not the members of 0101
    std::set<std::string> signs;
    for (const Row& r : Read(QueryListInvestments(), {"nID", "sSign"}, {m_g0101}))
        signs.insert(r.at("nID") + r.at("sSign"));
    // The sign follows the currency of the opening movement, so one group can mix yuan and
    // dollars.
    EXPECT_EQ(signs, (std::set<std::string>{"3¥", "4$"}));
    // The root has no members of its own, and those of the groups below it are not listed.
    EXPECT_EQ(SortedColumn(QueryListInvestments(), "nID", {m_root}), "");
}

TEST_F(QueriesTest, CurrentMarketValueIsTheLatestMovementPerAccountAndCurrency)
{
    // Packs a row into account/currency:balance, sign and movement ID, so that a right balance
    // taken from a wrong movement still fails.
    auto values = [&](int group)
    {
        std::set<std::string> out;
        for (const Row& r :
             Read(QueryCurrentMarketValue(), {"nID", "nAccountID", "nCurrID", "nSurplus", "sSign"}, {group}))
            out.insert(r.at("nAccountID") + "/" + r.at("nCurrID") + ":" + r.at("nSurplus") + r.at("sSign") +
                       "#" + r.at("nID"));
        return out;
    };
    // The stock account: in yuan the last of three movements of 1 June (serial 3), and its dollars.
    EXPECT_EQ(values(m_g01), (std::set<std::string>{"1/1:124000¥#107", "1/2:10000$#108"}));
    // The shared fund account appears once, with its latest balance.
    EXPECT_EQ(values(m_g02), (std::set<std::string>{"2/1:303000¥#302"}));
    // The whole balance of account 2 counts, although investment 2, which shares it, is not in
    // this group: 200000 + 100000 + 3000 = 303000.
    EXPECT_EQ(values(m_g0101), (std::set<std::string>{"2/1:303000¥#302", "4/2:10500$#402"}));
    EXPECT_TRUE(values(m_root).empty());
}

// Uses the plain fixture, since the household's rows would take the same IDs and its serials do
// not collide across accounts.
TEST_F(StoreTest, MarketValueNeverMatchesAnotherAccountsLatestMovement)
{
    // Serials counted per account, as older stores have them: both accounts' movements of 1 January
    // carry serial 1. Account 2 moved on after that day.
    AddCurrency(1, "人民币", 0, "¥", true);
    AddAccount(1, "甲");
    AddAccount(2, "乙");
    AddMovement(1, 520, 20200101, 1000, 1000, 1, 1, 1);
    AddMovement(2, 520, 20200101, 100, 100, 1, 2, 1);
    AddMovement(3, 523, 20200201, 200, 300, 1, 2, 1);
    AddInvest(1, 1);
    AddInvest(2, 2);
    Link("InvProfit", 1, 2, 3);
    int group = AddGroup("组", "01");
    AddMember(1, group);
    AddMember(2, group);

    auto surpluses = [&](const CString& sql)
    {
        // A multiset, because the fault looked for is an additional row for the same account.
        std::multiset<std::string> out;
        for (const Row& r : Read(sql, {"nAccountID", "nSurplus"}, {group}))
            out.insert(r.at("nAccountID") + ":" + r.at("nSurplus"));
        return out;
    };
    CString mended = QueryCurrentMarketValue();
    EXPECT_EQ(surpluses(mended), (std::multiset<std::string>{"1:1000", "2:300"}));

    // Without the account and currency match the stale balance of account 2 comes back as well.
    CString unmatched = mended;
    // Exactly one replacement is required, otherwise the check below would run the unchanged query
    // and prove nothing. Whoever rewords this condition in the query must reword it here too.
    ASSERT_EQ(unmatched.Replace(" AND InOut.nAccountID=bbb.nAccountID AND InOut.nCurrID=bbb.nCurrID", ""), 1);
    // Account 1's latest movement has date 20200101 and serial 1. Movement 2 of account 2 has the
    // same pair, so matching by date and serial alone lets its old balance of 100 through.
    EXPECT_EQ(surpluses(unmatched), (std::multiset<std::string>{"1:1000", "2:100", "2:300"}));
}

TEST_F(QueriesTest, CaseDetailIsNewestFirstOnTheInvestmentsOwnAccount)
{
    std::vector<Row> rows =
        Read(QueryCaseDetail(),
             {"nType", "nID", "nDate", "nInOut", "nSurplus", "sAccount", "sRemark", "nSerial"}, {1});
    ASSERT_EQ(rows.size(), 6u); // the withdrawal's receiving side on the bank card is not listed
    // Rows 0 and 1 both date from 1 June 2021. The opening row carries the investment's ID, the
    // others that of their link row, so an ID has to be read together with its type.
    const char* expected[][4] = {
        // nType, nID (of the investment or the link row), nInOut, nSurplus
        {"523", "12", "1000", "124000"},  {"522", "41", "-30000", "123000"}, {"521", "31", "50000", "153000"},
        {"524", "21", "-2000", "103000"}, {"523", "11", "5000", "105000"},   {"520", "1", "100000", "100000"},
    };
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i].at("nType"), expected[i][0]) << i;
        EXPECT_EQ(rows[i].at("nID"), expected[i][1]) << i;
        EXPECT_EQ(rows[i].at("nInOut"), expected[i][2]) << i;
        EXPECT_EQ(rows[i].at("nSurplus"), expected[i][3]) << i;
        EXPECT_EQ(rows[i].at("sAccount"), "股票账户") << i;
    }
    EXPECT_EQ(rows[0].at("nSerial"), "3"); // same day: the higher serial first
    EXPECT_EQ(rows[1].at("sRemark"), "取现");
    EXPECT_EQ(rows[5].at("sRemark"), "首次买入");
    EXPECT_TRUE(Read(QueryCaseDetail(), {"nType"}, {99}).empty());
}

TEST_F(QueriesTest, CaseYieldMovementsCarryTheEnginesKinds)
{
    std::vector<Row> rows =
        Read(QueryCaseYieldMovements(), {"nID", "nType", "nDate", "nInOut", "nSerial"}, {1});
    std::string ids, kinds, amounts;
    for (const Row& r : rows)
    {
        ids += r.at("nID") + ",";
        kinds += r.at("nType") + ",";
        amounts += r.at("nInOut") + ",";
    }
    // Oldest first; profit and loss share kind 1; the withdrawal is read through its incoming side.
    EXPECT_EQ(ids, "101,102,103,104,106,107,");
    EXPECT_EQ(kinds, "0,1,1,2,3,1,");
    // The loss keeps its minus sign, which is what tells it from a profit of the same kind. The
    // withdrawal is +30000 from movement 106, not -30000 from 105.
    EXPECT_EQ(amounts, "100000,5000,-2000,50000,30000,1000,");
    EXPECT_EQ(Column(QueryCaseYieldMovements(), "nType", {4}), "0,1");
}

TEST_F(QueriesTest, GroupInvestmentsCoverTheGroupsBelowEachOnce)
{
    struct Case
    {
        int group;
        const char* investments;
    };
    // Investment 1 is a member of 01 itself, 3 and 4 come from 0101 below it. SortedColumn keeps
    // duplicates, so a second 3 under the root would fail.
    const Case cases[] = {
        {m_root, "1,2,3,4"}, {m_g01, "1,3,4"}, {m_g0101, "3,4"}, {m_g010101, ""}, {m_g02, "2,3"}, {999, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortedColumn(QueryGroupInvestmentsSubSelect(), "nInvID", {c.group}), c.investments)
            << c.group;
}

TEST_F(QueriesTest, GroupYieldMovementsInDateOrderWithCurrencyAndInvestment)
{
    // In the order the loading puts them.
    const CString ordered = "SELECT * FROM (" + QueryGroupYieldMovements() +
                            ") ORDER BY nDate, nSerial, nType, nInOut, nCurrID, nInvID";
    std::vector<Row> rows = Read(ordered, {"nType", "nDate", "nInOut", "nCurrID", "nInvID"}, {m_g0101});
    ASSERT_EQ(rows.size(), 4u);
    // Amounts stay in the currency of their movement: the 10000 of investment 4 are dollars,
    // marked by currency 2 and not converted.
    const char* expected[][5] = {
        {"0", "20200101", "100000", "1", "3"},
        {"0", "20200301", "10000", "2", "4"},
        {"1", "20200701", "3000", "1", "3"},
        {"1", "20200901", "500", "2", "4"},
    };
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], (Row{{"nType", expected[i][0]},
                                {"nDate", expected[i][1]},
                                {"nInOut", expected[i][2]},
                                {"nCurrID", expected[i][3]},
                                {"nInvID", expected[i][4]}}))
            << i;

    // The root: every investment once, although investment 3 is in two groups.
    EXPECT_EQ(Column(ordered, "nInvID", {m_root}), "2,3,1,4,1,3,4,1,1,1,1");
    // The last two movements share a date, so the serial decides: the withdrawal's incoming side
    // has serial 2, the profit serial 3.
    EXPECT_EQ(Column(ordered, "nType", {m_root}), "0,0,0,0,1,1,1,1,2,3,1");
}

TEST_F(QueriesTest, RatesCurrenciesGroupsAndNames)
{
    const CCurrencyRates rates(m_db);
    // The rate of 2022 wins over the 7000000 of 2020.
    EXPECT_EQ(rates.LatestRate(2), 6500000);
    EXPECT_EQ(rates.LatestRate(3), 900000);
    // A currency without rates gives no value instead of a rate of one, so a caller has to handle
    // the empty case.
    EXPECT_FALSE(rates.LatestRate(1).has_value());

    EXPECT_EQ(Read(QueryMainCurrency(), {"nID", "sName", "nShowFormat", "sSign"}),
              (std::vector<Row>{{{"nID", "1"}, {"sName", "人民币"}, {"nShowFormat", "0"}, {"sSign", "¥"}}}));
    EXPECT_EQ(Read(QueryCurrencyById(), {"sName", "nShowFormat", "sSign", "bMain"}, {2}),
              (std::vector<Row>{{{"sName", "美元"}, {"nShowFormat", "1"}, {"sSign", "$"}, {"bMain", "0"}}}));
    EXPECT_EQ(Read(QueryCaseDetailCurrency(), {"nShowFormat", "sSign"}, {4}),
              (std::vector<Row>{{{"nShowFormat", "1"}, {"sSign", "$"}}}));
    // The parameter is an investment, the returned nID a currency: investment 2 is held in
    // currency 1.
    EXPECT_EQ(Read(QueryCaseYieldCurrency(), {"nID", "sSign"}, {2}),
              (std::vector<Row>{{{"nID", "1"}, {"sSign", "¥"}}}));

    EXPECT_EQ(Read(QueryGroupRow(), {"sName", "sGrade"}, {m_root}),
              (std::vector<Row>{{{"sName", "我的投资"}, {"sGrade", ""}}}));
    EXPECT_EQ(Column(QueryGroupRow(), "sGrade", {m_g0101}), "0101");
    // The name comes from the account of the opening movement, so investments 2 and 3 have the
    // same one.
    EXPECT_EQ(Column(QueryInvestName(), "sName", {3}), "基金账户");
    EXPECT_TRUE(Read(QueryInvestName(), {"sName"}, {99}).empty());
    EXPECT_EQ(Column(QueryInvestDeleteAccount(), "nAccountID", {4}), "4");
}
