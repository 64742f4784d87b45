#include "HostFixture.h"

using TransactionTest = HostFixture;

TEST_F(TransactionTest, AnAccountInUseCannotBeDeleted)
{
    const long cash = AddAccount("现金");
    const long inv = AddInvest("基金", 20100105, 10000);
    AddWithdrawal(inv, 20100301, 100, cash);
    const std::string before = Snapshot();
    CAccountTable t(m_conn);
    EXPECT_FALSE(t.Delete(cash));
    EXPECT_NE(t.GetError().Find("现金"), -1) << t.GetError().GetString();
    EXPECT_FALSE(t.Delete(CInvestTable(m_conn).GetAccountID(inv)));
    EXPECT_FALSE(t.Delete(4711));
    EXPECT_EQ(Snapshot(), before);
    const long unused = AddAccount("旧账户");
    EXPECT_TRUE(t.Delete(unused));
    EXPECT_TRUE(t.GetError().IsEmpty());
    EXPECT_EQ(t.GetName(unused), "");
}

// The module deletes an investment and then its account in one transaction of its own; when the
// account cannot go, it rolls back and the investment must be whole again.
TEST_F(TransactionTest, ARefusedAccountDeleteRollsTheInvestmentDeleteBack)
{
    const long inv = AddInvest("共用账户的投资", 20100105, 10000);
    const long account = CInvestTable(m_conn).GetAccountID(inv);
    AddMove<CInvProfitTable>(inv, 20100201, 100);
    long other = -1;
    ASSERT_TRUE(CInOutTable(m_conn).Add(1, 20100301, account, m_nCny, 5000, "其它收入", other));
    const std::string before = Snapshot();

    CInvestTable invests(m_conn);
    CAccountTable accounts(m_conn);
    invests.EnableCtnTrans(0);
    accounts.EnableCtnTrans(0);
    m_conn.BeginTrans();
    ASSERT_TRUE(invests.Delete(inv)) << invests.GetError().GetString();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Invest"), 0); // visible inside the transaction
    EXPECT_FALSE(accounts.Delete(account));
    EXPECT_EQ(m_conn.GetTransLevel(), 1); // the refusal left the caller's transaction open
    m_conn.RollbackTrans();
    EXPECT_EQ(Snapshot(), before);

    // And the whole path succeeds once the account is free.
    ASSERT_TRUE(CInOutTable(m_conn).Delete(other));
    m_conn.BeginTrans();
    ASSERT_TRUE(invests.Delete(inv));
    ASSERT_TRUE(accounts.Delete(account)) << accounts.GetError().GetString();
    m_conn.CommitTrans();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM InOut"), 0);
    EXPECT_EQ(Scalar(CString::Formatted("SELECT COUNT(*) FROM Account WHERE nID=%ld", account)), 0);
}

TEST_F(TransactionTest, WithoutItsOwnTransactionATableWorksInsideTheCallersOne)
{
    const long inv = AddInvest("基金", 20100105, 10000);
    const std::string before = Snapshot();
    m_conn.BeginTrans();
    CInvProfitTable t(m_conn);
    t.EnableCtnTrans(0);
    long id = -1;
    ASSERT_TRUE(t.Add(inv, 20100201, 100, "", id));
    EXPECT_EQ(CInvestTable(m_conn).GetSurplus(inv, 20100201), 10100);
    // A refusal in between undoes only its own work.
    EXPECT_FALSE(t.Add(inv, 20100101, 100, "", id));
    EXPECT_EQ(CInvestTable(m_conn).GetSurplus(inv, 20100201), 10100);
    m_conn.RollbackTrans();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(m_conn.GetTransLevel(), 0);
}

TEST_F(TransactionTest, WithItsOwnTransactionATableCommitsEachOperation)
{
    const long inv = AddInvest("基金", 20100105, 10000);
    long id = -1;
    ASSERT_TRUE(CInvProfitTable(m_conn).Add(inv, 20100201, 100, "", id));
    EXPECT_EQ(m_conn.GetTransLevel(), 0);
    // Seen from a second connection, so it is on disk.
    CConnection other;
    other.Open(m_conn.GetPath(), {});
    CRecordset rs;
    rs.Open("SELECT COUNT(*) AS n FROM InvProfit", other, CDbParams{});
    EXPECT_EQ(rs.GetLong("n"), 1);
}

// Another program holding the store locked is a refusal like any other: FALSE, the reason, nothing written.
TEST_F(TransactionTest, AStoreLockedByAnotherConnectionIsAnsweredWithFalse)
{
    const long inv = AddInvest("基金", 20100105, 10000);
    CConnection other;
    other.Open((m_dir / "store.db").string().c_str(), {});
    other.BeginTrans(); // an immediate transaction holds the write lock
    m_conn.SetBusyTimeout(50);

    long id = -1;
    CInvProfitTable t(m_conn);
    EXPECT_FALSE(t.Add(inv, 20100201, 100, "", id));
    EXPECT_FALSE(t.GetError().IsEmpty());
    EXPECT_EQ(m_conn.GetTransLevel(), 0);

    other.RollbackTrans();
    EXPECT_TRUE(t.Add(inv, 20100201, 100, "", id)) << t.GetError().GetString();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM InvProfit"), 1);
}
