// The operations with which a household sets up its own books: groups, currencies and rates,
// accounts. Every refusal leaves the store exactly as it was, and every accepted operation leaves it
// consistent.
#include "HostFixture.h"

#include <functional>

namespace
{
// Each case assigns the table pointer before it returns, because the runner reads the refusal's
// reason through that pointer afterwards. The reason is only part of the message, so the rest of
// the wording may change without breaking a case.
struct Refusal
{
    const char* what;
    std::function<BOOL(CVXBaseTable*&)> run; // points the table at the one it used, for its error
    const char* expect;                      // part of the reason
};
} // namespace

class SetupTablesTest : public HostFixture
{
protected:
    // Reads the code straight from the store, so the check does not depend on the table class
    // under test. A missing group gives "-", which equals no code and so shows up as a failed
    // comparison.
    CString Grade(long id)
    {
        CRecordset rs;
        rs.Open("SELECT sGrade FROM InvGroup WHERE nID=?1", m_conn, {CDbVariant(id)});
        return rs.IsEOF() ? CString("-") : rs.GetString("sGrade");
    }
    // The rows come back in ascending group id, so expected lists must be written in that order
    // too, for example the root before a group added later.
    std::vector<long> GroupsOf(long inv)
    {
        std::vector<long> groups;
        CRecordset rs;
        rs.Open("SELECT nGroupID FROM InvAtGroup WHERE nInvID=?1 ORDER BY nGroupID", m_conn,
                {CDbVariant(inv)});
        for (; !rs.IsEOF(); rs.MoveNext())
            groups.push_back(rs.GetLong("nGroupID"));
        return groups;
    }
    // Runs every refusal and shows that none of them wrote anything.
    void ExpectRefused(const std::vector<Refusal>& refusals)
    {
        // Taken once, before the first case. Every later comparison is against this one state, so
        // a case that writes something fails itself and also the cases after it.
        const std::string before = Snapshot();
        for (const Refusal& r : refusals)
        {
            // Reset for each case, so a case that forgets to set the pointer is caught below
            // instead of being judged by the error of the table before it.
            CVXBaseTable* pTable = nullptr;
            EXPECT_FALSE(r.run(pTable)) << r.what;
            // A null pointer would be dereferenced in the next check. The assertion leaves only
            // this helper: the remaining cases are skipped, but the calling test goes on.
            ASSERT_NE(pTable, nullptr) << r.what;
            // Find gives -1 when the text does not occur, so this asks for the right reason and
            // not just for any refusal.
            EXPECT_NE(pTable->GetError().Find(r.expect), -1)
                << r.what << ": " << pTable->GetError().GetString();
            EXPECT_EQ(Snapshot(), before) << r.what;
        }
    }
};

// Each level adds two digits to the parent's code and the root adds none: the first group under
// the root is 01 and its first child 0101. Two digits from 01 upwards leave room for 99 children
// per parent.
TEST_F(SetupTablesTest, GroupGradesExtendTheParentsAndReuseAGapOnlyWhenTheLastCodeIsTaken)
{
    const long a = AddGroup(m_nRoot, "股票");
    const long b = AddGroup(m_nRoot, "基金");
    const long a1 = AddGroup(a, "A股");
    EXPECT_EQ(Grade(a).str(), "01");
    EXPECT_EQ(Grade(b).str(), "02");
    EXPECT_EQ(Grade(a1).str(), "0101");
    // A deleted group's code is not reused while later codes are free: new groups go last.
    ASSERT_TRUE(CInvGroupTable(m_conn).Delete(b, FALSE));
    // With 02 deleted, the highest code left under the root is 01, so the next group gets 02
    // again.
    EXPECT_EQ(Grade(AddGroup(m_nRoot, "债券")).str(), "02");

    // Adds 98 children to the one already there, which fills the codes 0101 to 0199.
    for (int i = 2; i <= 99; ++i)
        AddGroup(a, CString::Formatted("子分组%d", i));
    // Codes are counted per parent: the full group next door does not matter, and the root's
    // children 01 and 02 are followed by 03.
    EXPECT_EQ(Grade(AddGroup(m_nRoot, "存款")).str(), "03");
    CInvGroupTable t(m_conn);
    // The group has neither sub-groups nor investments, so it can go without the agreement that
    // the second argument gives.
    ASSERT_TRUE(t.Delete(a1, FALSE));
    // 99 is taken: the gap of 01 is the one free code.
    EXPECT_EQ(Grade(AddGroup(a, "新A股")).str(), "0101");
    // 99 children, less the deleted one, plus the one that took over its code.
    EXPECT_EQ(t.GetChildCount(a), 99);
    ExpectRefused({
        {"a full parent",
         [&](CVXBaseTable*& p)
         {
             long id;
             p = &t;
             return t.Add(a, "再一个", id);
         },
         "99"},
    });
    EXPECT_TRUE(Problems().empty());
}

// The refusals share one small tree: one group with a sub-group, one with an investment. Each
// delete therefore runs into one particular obstacle. The id 4711 is used throughout for a row
// that does not exist.
TEST_F(SetupTablesTest, GroupOperationsRefuseWhatWouldLoseOrHideSomething)
{
    const long stocks = AddGroup(m_nRoot, "股票");
    const long a = AddGroup(stocks, "A股");
    const long funds = AddGroup(m_nRoot, "基金");
    // The investment is put into this one group only, which the cases for removing it and for
    // counting the group's investments depend on.
    const long inv = AddInvest("基金甲", 20100105, 10000, -1, {funds});
    CInvGroupTable t(m_conn);
    ExpectRefused({
        {"empty name",
         [&](CVXBaseTable*& p)
         {
             long id;
             p = &t;
             // Blanks alone count as an empty name.
             return t.Add(m_nRoot, "  ", id);
         },
         "名称"},
        {"a sibling's name",
         [&](CVXBaseTable*& p)
         {
             long id;
             p = &t;
             // Surrounding blanks are ignored in the comparison, so this is the same name as the
             // group created above.
             return t.Add(m_nRoot, " 基金 ", id);
         },
         "已有"},
        {"missing parent",
         [&](CVXBaseTable*& p)
         {
             long id;
             p = &t;
             return t.Add(4711, "X", id);
         },
         "不存在"},
        {"rename the root",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             return t.Rename(m_nRoot, "全部");
         },
         "根"},
        {"rename to a sibling's name",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             return t.Rename(funds, "股票");
         },
         "已有"},
        {"rename to nothing",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             return t.Rename(funds, "");
         },
         "名称"},
        {"rename a missing group",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             return t.Rename(4711, "X");
         },
         "不存在"},
        {"delete the root",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             return t.Delete(m_nRoot, TRUE);
         },
         "根"},
        {"delete with sub-groups",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             // Passing TRUE agrees only to moving investments out. It does not cover sub-groups,
             // so this is refused all the same.
             return t.Delete(stocks, TRUE);
         },
         "子分组"},
        {"delete with investments, not agreed",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             // Without agreement the refusal names the number of investments concerned, here 1, so
             // that the user can be asked.
             return t.Delete(funds, FALSE);
         },
         "1 项投资"},
        {"delete a missing group",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             return t.Delete(4711, TRUE);
         },
         "不存在"},
        {"add to a missing group",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             return t.AddInvest(4711, inv);
         },
         "分组"},
        {"add a missing investment",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             return t.AddInvest(a, 4711);
         },
         "投资"},
        {"remove from a group it is not in",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             // Both the group and the investment exist; only the membership between them is
             // missing.
             return t.RemoveInvest(a, inv);
         },
         "不属于"},
    });
    // A renamed group may keep its own name (with other blanks).
    EXPECT_TRUE(t.Rename(funds, " 基金 "));
    EXPECT_TRUE(t.Rename(a, "沪深A股"));
    EXPECT_EQ(t.GetName(a).str(), "沪深A股");
    EXPECT_TRUE(Problems().empty());
}

// Membership is additive: joining a group does not end membership of the root. The root is also
// the fallback, so an investment that loses its last other group lands there.
TEST_F(SetupTablesTest, MembershipMovesInAndOutAndNoInvestmentIsEverLeftWithoutAGroup)
{
    const long stocks = AddGroup(m_nRoot, "股票");
    const long funds = AddGroup(m_nRoot, "基金");
    const long both = AddInvest("两组都有", 20100105, 10000, -1, {stocks, funds});
    const long only = AddInvest("只在基金", 20100105, 20000, -1, {funds});
    // No groups are given, so this investment starts in the root alone.
    const long loose = AddInvest("只在根", 20100105, 30000);
    CInvGroupTable t(m_conn);

    ASSERT_TRUE(t.AddInvest(stocks, loose));
    ASSERT_TRUE(t.AddInvest(stocks, loose)); // twice is one membership
    EXPECT_EQ(GroupsOf(loose), (std::vector<long>{m_nRoot, stocks}));
    ASSERT_TRUE(t.RemoveInvest(m_nRoot, loose)); // it is in another group now
    EXPECT_EQ(GroupsOf(loose), (std::vector<long>{stocks}));
    ASSERT_TRUE(t.RemoveInvest(stocks, loose)); // out of its last group: back to the root
    EXPECT_EQ(GroupsOf(loose), (std::vector<long>{m_nRoot}));
    ExpectRefused({{"out of the root as its only group",
                    [&](CVXBaseTable*& p)
                    {
                        p = &t;
                        // The root has no further fallback behind it, so leaving it as the only
                        // group has to be refused.
                        return t.RemoveInvest(m_nRoot, loose);
                    },
                    "至少"}});

    EXPECT_EQ(t.GetDirectInvestCount(funds), 2);
    // The group still holds two investments, so the delete goes through only with TRUE.
    ASSERT_TRUE(t.Delete(funds, TRUE));
    // Neither investment is deleted: one stays in its other group, the other goes to the root.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Invest"), 3);
    EXPECT_EQ(GroupsOf(both), (std::vector<long>{stocks}));
    EXPECT_EQ(GroupsOf(only), (std::vector<long>{m_nRoot}));
    // An id that no longer exists gives an empty name, which here shows that the group itself is
    // gone.
    EXPECT_EQ(t.GetName(funds).str(), "");
    EXPECT_TRUE(Problems().empty());
}

// The record passed to Change is id, name, sign, display format and main mark, and replaces all of
// them at once. Marking one currency as main takes the mark off the one before.
TEST_F(SetupTablesTest, CurrenciesKeepOneMainCurrencyThatChangesOnlyWhileTheBooksAreEmpty)
{
    CCurrencyTable t(m_conn);
    const long usd = AddCurrency("美元", "$");
    const long eur = AddCurrency("欧元", "€");
    // Empty books: the main mark may move, to a currency without rates.
    ASSERT_TRUE(t.Change({usd, "美元", "US$", 1, TRUE}));
    EXPECT_EQ(t.GetMainCurrencyID(), usd);
    // Hands the mark back, since the rest of the test needs this currency to be the main one. The
    // other currency keeps its changed sign and format, which the list below confirms.
    ASSERT_TRUE(t.Change({m_nCny, "人民币", "¥", 0, TRUE}));
    EXPECT_EQ(t.GetMainCurrencyID(), m_nCny);
    std::vector<CCurrencyRecord> all;
    ASSERT_TRUE(t.GetAll(all));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].nID, m_nCny); // the main currency first
    EXPECT_EQ(all[1].sSign.str(), "US$");
    EXPECT_EQ(all[1].nShowFormat, 1);

    // The books are still empty at this point, so the rate is the only obstacle to making this
    // currency the main one.
    SetRate(eur, 20100101, 8000000);
    ExpectRefused({
        {"a main currency with rates",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             return t.Change({eur, "欧元", "€", 0, TRUE});
         },
         "汇率"},
    });
    // Brings the first movements into the books. From here on the main currency is fixed.
    AddInvest("基金", 20100105, 10000);
    ExpectRefused({
        {"new main currency with movements",
         [&](CVXBaseTable*& p)
         {
             long id;
             p = &t;
             // Adding a currency already marked as main would be a second way to change the main
             // one, so it meets the same rule.
             return t.Add("日元", "JP¥", 0, TRUE, id);
         },
         "不能更换主币种"},
        {"main mark moved with movements",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             // This currency has no rates, so only the movements can be the reason.
             return t.Change({usd, "美元", "$", 0, TRUE});
         },
         "不能更换主币种"},
        {"main mark taken off",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             // Taking the mark off without giving it to another currency would leave the books
             // without a main one.
             return t.Change({m_nCny, "人民币", "¥", 0, FALSE});
         },
         "必须有一个主币种"},
        {"a name another currency has",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             return t.Change({usd, "欧元", "$", 0, FALSE});
         },
         "已有"},
        {"a new currency of an existing name",
         [&](CVXBaseTable*& p)
         {
             long id;
             p = &t;
             return t.Add("美元", "$", 0, FALSE, id);
         },
         "已有"},
        {"an unknown display format",
         [&](CVXBaseTable*& p)
         {
             long id;
             p = &t;
             // Formats 0, 1 and 3 are accepted in this test, 5 is not.
             return t.Add("日元", "JP¥", 5, FALSE, id);
         },
         "格式"},
        {"no sign",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             return t.Change({usd, "美元", " ", 0, FALSE});
         },
         "符号"},
        {"a missing currency",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             return t.Change({4711, "X", "X", 0, FALSE});
         },
         "不存在"},
    });
    // With movements the main currency still takes another name, sign and format.
    ASSERT_TRUE(t.Change({m_nCny, "人民币元", "RMB", 3, TRUE}));
    EXPECT_EQ(t.GetMainCurrencyID(), m_nCny);
    // Counts the marks in the store itself, since asking for the main currency's id would not
    // reveal a second marked row.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Currency WHERE bMain<>0"), 1);
    EXPECT_TRUE(Problems().empty());
}

// A rate holds from its start date until the next one begins, so two rates of one currency may not
// share a date.
TEST_F(SetupTablesTest, RatesAreAddedChangedAndDeletedByStartDate)
{
    CCurrencyTable t(m_conn);
    const long usd = AddCurrency("美元", "$");
    long r1 = -1, r2 = -1;
    ASSERT_TRUE(t.AddRate(usd, 20100101, 6800000, r1));
    ASSERT_TRUE(t.AddRate(usd, 20120101, 6300000, r2));
    // The day before the second rate starts still takes the first one.
    EXPECT_EQ(t.GetRate(usd, 20111231), 6800000);
    ExpectRefused({
        {"a duplicate start date",
         [&](CVXBaseTable*& p)
         {
             long id;
             p = &t;
             // The rate of 1 is valid in itself, so the date alone causes the refusal.
             return t.AddRate(usd, 20120101, 1, id);
         },
         "已有一个汇率"},
        {"a change onto another rate's date",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             return t.ChangeRate(r2, 20100101, 1);
         },
         "已有一个汇率"},
        {"a rate of 0",
         [&](CVXBaseTable*& p)
         {
             long id;
             p = &t;
             return t.AddRate(usd, 20130101, 0, id);
         },
         "大于零"},
        {"a negative rate",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             return t.ChangeRate(r1, 20100101, -5);
         },
         "大于零"},
        {"the main currency's own rate",
         [&](CVXBaseTable*& p)
         {
             long id;
             p = &t;
             return t.AddRate(m_nCny, 20130101, 1000000, id);
         },
         "主币种"},
        {"the main currency's own rate, replacing",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             // SetRate replaces an existing rate where AddRate refuses, but it is no way round the
             // rule for the main currency.
             return t.SetRate(m_nCny, 20130101, 1000000);
         },
         "主币种"},
        {"not a date",
         [&](CVXBaseTable*& p)
         {
             long id;
             p = &t;
             // Dates are numbers of the form year, month, day. This one would be 30 February, so
             // the calendar is checked and not just the range of the digits.
             return t.AddRate(usd, 20130230, 1, id);
         },
         "日期"},
        {"a missing currency",
         [&](CVXBaseTable*& p)
         {
             long id;
             p = &t;
             return t.AddRate(4711, 20130101, 1, id);
         },
         "不存在"},
        {"change a missing rate",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             return t.ChangeRate(4711, 20130101, 1);
         },
         "不存在"},
        {"delete a missing rate",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             return t.DeleteRate(4711);
         },
         "不存在"},
    });
    // The search for a rate on the same date must leave out the row being changed, or a rate could
    // not be corrected without moving it.
    ASSERT_TRUE(t.ChangeRate(r2, 20120101, 6400000)); // its own date again
    ASSERT_TRUE(t.ChangeRate(r1, 20090101, 7000000));
    std::vector<CCurrencyRateRecord> rates;
    t.GetRates(usd, rates);
    ASSERT_EQ(rates.size(), 2u);
    // The list is in order of start date.
    EXPECT_EQ(rates[0].nStartDate, 20090101);
    EXPECT_EQ(rates[0].nRate, 7000000);
    EXPECT_EQ(rates[1].nRate, 6400000);
    ASSERT_TRUE(t.DeleteRate(r1));
    // The date lies before the start of the only rate left, 20120101. The earliest rate then
    // serves for the time before it as well.
    EXPECT_EQ(t.GetRate(usd, 20090601), 6400000); // only the later rate is left
    EXPECT_TRUE(Problems().empty());
}

// Plain accounts and the accounts that belong to investments share one table and one set of names.
// An account with movements cannot be deleted, whichever kind it is.
TEST_F(SetupTablesTest, AccountsAreRenamedAndDeletedOnlyWhenNothingUsesThem)
{
    CAccountTable t(m_conn);
    const long bank = AddAccount("工商银行");
    const long cash = AddAccount("现金");
    const long inv = AddInvest("基金甲", 20100105, 10000);
    const long own = CInvestTable(m_conn).GetAccountID(inv);
    // The money goes from the investment to the bank account, so both accounts get a movement.
    AddWithdrawal(inv, 20100201, 1000, bank);
    ExpectRefused({
        {"an empty name",
         [&](CVXBaseTable*& p)
         {
             long id;
             p = &t;
             return t.Add(" ", id);
         },
         "名称"},
        {"another account's name",
         [&](CVXBaseTable*& p)
         {
             long id;
             p = &t;
             return t.Add("现金", id);
         },
         "已有"},
        {"an investment's name",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             // The name is taken by the investment's own account, although no plain account has
             // it.
             return t.Rename(cash, "基金甲");
         },
         "已有"},
        {"rename a missing account",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             return t.Rename(4711, "X");
         },
         "不存在"},
        {"delete an account with movements",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             // The refusal gives the number of movements, here the one withdrawal.
             return t.Delete(bank);
         },
         "1 笔收支"},
        {"delete an investment's account",
         [&](CVXBaseTable*& p)
         {
             p = &t;
             return t.Delete(own);
         },
         "收支"},
    });
    EXPECT_EQ(t.FindPlainAccount("现金"), cash);
    EXPECT_EQ(t.FindPlainAccount("基金甲"), -1); // an investment's own account is no plain one

    // Renaming an investment's own account renames the investment.
    ASSERT_TRUE(t.Rename(own, "基金乙"));
    EXPECT_EQ(CInvestTable(m_conn).GetName(inv).str(), "基金乙");
    std::vector<CAccountRecord> all;
    t.GetAll(all);
    ASSERT_EQ(all.size(), 3u);
    for (const CAccountRecord& a : all)
    {
        EXPECT_EQ(a.nInvestID, a.nID == own ? inv : -1) << a.sName.GetString();
        // The unused account has 0 movements, the bank 1 for the withdrawal, and the investment's
        // own account 2: the opening amount and the withdrawal.
        EXPECT_EQ(a.nMoveCount, a.nID == cash ? 0 : a.nID == bank ? 1 : 2) << a.sName.GetString();
    }
    ASSERT_TRUE(t.Delete(cash));
    EXPECT_EQ(t.GetName(cash).str(), "");
    EXPECT_TRUE(Problems().empty());
}

TEST_F(SetupTablesTest, AProfitOfZeroIsAValuationAndTheOtherKindsStillRefuseZero)
{
    const long inv = AddInvest("基金", 20100105, 10000);
    const long id = AddMove<CInvProfitTable>(inv, 20100630, 0);
    EXPECT_GT(id, 0);
    // A profit of 0 records a value for the day and leaves the balance at 10000.
    EXPECT_EQ(CInvestTable(m_conn).GetSurplus(inv, 20100630), 10000);
    EXPECT_TRUE(Problems().empty());
    CInvProfitTable profits(m_conn);
    long other = -1;
    // Zero is the lower limit for a profit, so -1 is the first value refused.
    EXPECT_FALSE(profits.Add(inv, 20100701, -1, "", other));
    EXPECT_NE(profits.GetError().Find("小于零"), -1) << profits.GetError().GetString();
    // A planted zero where it does not belong is still found.
    const long inc = AddMove<CInvIncTable>(inv, 20100801, 500);
    // Written past the table classes, which would refuse it. The amount is not in InvInc itself
    // but in the InOut row that its nInID points to.
    m_conn.Execute("UPDATE InOut SET nInOut=0 WHERE nID=(SELECT nInID FROM InvInc WHERE nID=?1)",
                   {CDbVariant(inc)});
    // Makes the balance agree with the amount of 0, so that the planted zero is the only problem
    // left to report.
    m_conn.Execute("UPDATE InOut SET nSurplus=10000 WHERE nDate=20100801");
    const std::vector<CString> problems = Problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].Find("InvInc"), -1) << problems[0].GetString();
}
