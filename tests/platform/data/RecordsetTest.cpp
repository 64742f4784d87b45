/*
 * Tests reading query results through CRecordset on a small table that the fixture builds anew for
 * each test. A recordset is opened on a connection, moved row by row and closed, and the same
 * object can then be opened again. The tests fix the field conversions, the positions before the
 * first and after the last row, and the error code for each misuse. Reading inside a pending
 * transaction is covered last.
 */
#include "platform/data/Recordset.h"
#include "platform/data/StoreError.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace
{
class RecordsetTest : public ::testing::Test
{
protected:
    // Row 1 has a value in each column, row 2 has nulls and an nType too large for 16 bits, and
    // row 3 has an empty text, which is not the same as null.
    void SetUp() override
    {
        m_db.Create(m_dir.File("rs.db").c_str());
        m_db.Execute(
            "CREATE TABLE InOut (nID INTEGER PRIMARY KEY, nType INTEGER, nInOut INTEGER, sRemark TEXT, "
            "dRate REAL, bData BLOB);"
            "INSERT INTO InOut VALUES (1, 520, 123456, '首次', 1.5, x'4142');"
            "INSERT INTO InOut VALUES (2, 40000, NULL, NULL, NULL, NULL);"
            "INSERT INTO InOut VALUES (3, 524, -5, '', 2.5, NULL);");
    }

    // Gives 0 when nothing is thrown, so a call that should have failed does not match the
    // expected code.
    std::int32_t Code(const std::function<void()>& f)
    {
        try
        {
            f();
        }
        catch (const CStoreError& e)
        {
            return e.Error();
        }
        return 0;
    }

    // Members are destroyed in reverse order: the recordset, then the connection, then the folder.
    // The store is therefore closed before its folder goes.
    CTempDir m_dir;
    CConnection m_db;
    CRecordset m_rs;
};
} // namespace

TEST_F(RecordsetTest, ReadsKindsAndConvertsFields)
{
    m_rs.Open("SELECT * FROM InOut ORDER BY nID", m_db, adOpenStatic, adLockOptimistic, adCmdText);
    ASSERT_FALSE(m_rs.IsEOF());
    EXPECT_EQ(m_rs.GetCollect("nType").GetKind(), CDbVariant::Integer);
    EXPECT_EQ(m_rs.GetCollect("dRate").GetKind(), CDbVariant::Double);
    EXPECT_EQ(m_rs.GetCollect("sRemark").GetKind(), CDbVariant::Text);
    // A blob is delivered as text holding its raw bytes: x'4142' reads as "AB".
    EXPECT_EQ(m_rs.GetCollect("bData").GetKind(), CDbVariant::Text);
    EXPECT_EQ(m_rs.GetString("bData"), "AB");
    EXPECT_EQ(m_rs.GetShort("NTYPE"), 520); // names are case-insensitive
    EXPECT_EQ(m_rs.GetLong("nInOut"), 123456);
    EXPECT_EQ(m_rs.GetString("sRemark"), "首次");
    // A column may also be named with its table in front.
    EXPECT_EQ(m_rs.GetLong("InOut.nID"), 1);

    m_rs.MoveNext();
    EXPECT_EQ(m_rs.GetCollect("nInOut").GetKind(), CDbVariant::Null);
    EXPECT_EQ(m_rs.GetString("sRemark"), ""); // a null text reads as empty
    EXPECT_EQ(Code([&] { m_rs.GetLong("nInOut"); }), STORE_E_TYPEMISMATCH);
    EXPECT_EQ(Code([&] { m_rs.GetDouble("dRate"); }), STORE_E_TYPEMISMATCH);
    EXPECT_EQ(Code([&] { m_rs.GetShort("nType"); }), STORE_E_OVERFLOW); // 40000 is no 16-bit value
    EXPECT_EQ(m_rs.GetLong("nType"), 40000);
    EXPECT_EQ(Code([&] { m_rs.GetCollect("nMissing"); }), STORE_E_NOFIELD);
    m_rs.Close();
}

TEST_F(RecordsetTest, CountsThenMovesBackToTheFirstRow)
{
    m_rs.Open("SELECT nID FROM InOut ORDER BY nID DESC", m_db);
    int count = 0;
    while (!m_rs.IsEOF())
    {
        ++count;
        m_rs.MoveNext();
    }
    EXPECT_EQ(count, 3);
    // The count covers the whole result and does not depend on the current position.
    EXPECT_EQ(m_rs.GetRecordCount(), 3);
    EXPECT_EQ(Code([&] { m_rs.GetCollect("nID"); }), STORE_E_NOCURRENT);
    EXPECT_EQ(Code([&] { m_rs.MoveNext(); }), STORE_E_NOCURRENT);
    m_rs.MoveFirst();
    // The query sorts downwards, so the first row has nID 3 and the last has nID 1.
    EXPECT_EQ(m_rs.GetLong("nID"), 3);
    EXPECT_FALSE(m_rs.IsBOF());
    // One step back from the first row is allowed and ends before it. Reading there or stepping
    // back again raises, just as it does past the last row.
    m_rs.MovePrevious();
    EXPECT_TRUE(m_rs.IsBOF());
    EXPECT_EQ(Code([&] { m_rs.GetCollect("nID"); }), STORE_E_NOCURRENT);
    EXPECT_EQ(Code([&] { m_rs.MovePrevious(); }), STORE_E_NOCURRENT);
    m_rs.MoveLast();
    EXPECT_EQ(m_rs.GetLong("nID"), 1);
    m_rs.Close();
}

TEST_F(RecordsetTest, EmptyResultIsBothBofAndEof)
{
    m_rs.Open("SELECT nID FROM InOut WHERE nID > 100", m_db);
    EXPECT_TRUE(m_rs.IsEOF());
    EXPECT_TRUE(m_rs.IsBOF());
    // The columns are known even when no row came back.
    EXPECT_EQ(m_rs.GetFieldCount(), 1);
    // On an empty result MoveFirst does not raise; it stays at the end.
    m_rs.MoveFirst();
    EXPECT_TRUE(m_rs.IsEOF());
    EXPECT_EQ(Code([&] { m_rs.GetCollect("nID"); }), STORE_E_NOCURRENT);
    m_rs.Close();
}

TEST_F(RecordsetTest, OneQueryAtATimeAndCloseIsAlwaysSafe)
{
    m_rs.Open("SELECT nID FROM InOut", m_db);
    // An open recordset must be closed before it is opened again. The refusal comes before the
    // running query or its position is touched.
    EXPECT_EQ(Code([&] { m_rs.Open("SELECT 1", m_db); }), STORE_E_OPEN);
    EXPECT_EQ(m_rs.GetLong("nID"), 1); // the open query is untouched
    // Stopping early: the whole result was read at Open, so nothing holds the store.
    m_rs.Close();
    m_rs.Close();
    EXPECT_FALSE(m_rs.IsOpen());
    // A closed recordset reports its own code, distinct from the one for an open recordset without
    // a current row.
    EXPECT_EQ(Code([&] { m_rs.IsEOF(); }), STORE_E_CLOSED);
    EXPECT_EQ(Code([&] { m_rs.GetCollect("nID"); }), STORE_E_CLOSED);
    EXPECT_NO_THROW(m_db.Execute("DELETE FROM InOut"));

    EXPECT_THROW(m_rs.Open("SELECT nNoSuchColumn FROM InOut", m_db), CStoreError);
    EXPECT_FALSE(m_rs.IsOpen()); // a failed open leaves it closed and reusable
    m_rs.Open("SELECT count(*) AS n FROM InOut", m_db);
    EXPECT_EQ(m_rs.GetLong("n"), 0);
    m_rs.Close();
}

TEST_F(RecordsetTest, ReadsWhileAWriteIsPendingOnTheSameConnection)
{
    m_db.BeginTrans();
    m_db.Execute("UPDATE InOut SET nInOut = 7 WHERE nID = 1");
    // The query runs on the connection that made the change, so it sees the uncommitted 7. After
    // the rollback the same query must return the stored 123456.
    m_rs.Open("SELECT nInOut FROM InOut WHERE nID = 1", m_db);
    EXPECT_EQ(m_rs.GetLong("nInOut"), 7);
    m_rs.Close();
    m_db.RollbackTrans();
    m_rs.Open("SELECT nInOut FROM InOut WHERE nID = 1", m_db);
    EXPECT_EQ(m_rs.GetLong("nInOut"), 123456);
    m_rs.Close();
}
