/*
 * Runs the undo history against a real database file. Changes committed on the attached connection
 * are recorded, Seal closes them into a step, and Undo and Redo write to the same store. Each test
 * starts from a fresh table holding rows 1a and 2b, changes it and compares Rows() with the
 * expected text. A second connection to the same file plays another program, whose writes the
 * history must notice before it touches a row.
 */
#include "platform/data/ChangeHistory.h"

#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/data/StoreError.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace
{
class ChangeHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table is filled before Attach, so the starting rows are not part of any step and
        // cannot be undone.
        m_conn.Create(m_dir.File("h.db").c_str());
        m_conn.Execute("CREATE TABLE T (nID INTEGER PRIMARY KEY, sName TEXT NOT NULL);"
                       "INSERT INTO T VALUES (1, 'a'), (2, 'b')");
        m_history.Attach(m_conn);
        m_history.SetCommitListener([this]() { ++m_nCommits; });
    }
    void TearDown() override { m_history.Detach(); }

    // Gives each row as its number, its name and a space, such as "1a 2b ". Sorting by nID keeps
    // the text independent of the order of writing.
    std::string Rows()
    {
        CRecordset rs;
        rs.Open("SELECT nID, sName FROM T ORDER BY nID", m_conn, adOpenStatic, adLockOptimistic, adCmdText);
        std::string text;
        for (; !rs.IsEOF(); rs.MoveNext())
            text += std::to_string(rs.GetLong("nID")) + rs.GetString("sName").str() + " ";
        rs.Close();
        return text;
    }
    // All statements in sql share one transaction, so they count as one commit.
    void Write(const char* sql)
    {
        m_conn.BeginTrans();
        m_conn.Execute(sql);
        m_conn.CommitTrans();
    }

    // Members are destroyed in reverse order: the history and the connection go before the folder
    // that holds their file.
    CTempDir m_dir;
    CConnection m_conn;
    CChangeHistory m_history;
    int m_nCommits = 0;
};
} // namespace

TEST_F(ChangeHistoryTest, StepsGoBackAndForwardInOrderAndANewChangeDropsTheRedoSteps)
{
    Write("INSERT INTO T VALUES (3, 'c')");
    ASSERT_TRUE(m_history.Seal("添加"));
    Write("UPDATE T SET sName='x' WHERE nID=1; DELETE FROM T WHERE nID=2");
    ASSERT_TRUE(m_history.Seal("改删"));
    EXPECT_EQ("1x 3c ", Rows());
    EXPECT_EQ(2, m_nCommits);

    CString message;
    CChangeSummary applied;
    ASSERT_TRUE(m_history.Undo(message, &applied));
    EXPECT_EQ("1a 2b 3c ", Rows());
    // The summary counts the step as it was first made, not its reversal: row 2 is inserted again,
    // yet it appears under nDeletes.
    EXPECT_EQ(1, applied["T"].nUpdates);
    EXPECT_EQ(1, applied["T"].nDeletes);
    ASSERT_TRUE(m_history.Undo(message));
    EXPECT_EQ("1a 2b ", Rows());
    EXPECT_FALSE(m_history.Undo(message));
    EXPECT_EQ(CString("没有可以撤销的操作。"), message);
    // The step undone last is the first to be redone.
    EXPECT_EQ(CString("添加"), m_history.GetRedoName());
    // The history's own writes are no commits of a person's change, and no steps.
    EXPECT_EQ(2, m_nCommits);
    EXPECT_FALSE(m_history.HasPending());

    ASSERT_TRUE(m_history.Redo(message));
    EXPECT_EQ("1a 2b 3c ", Rows());
    EXPECT_EQ(CString("改删"), m_history.GetRedoName());

    Write("INSERT INTO T VALUES (4, 'd')");
    ASSERT_TRUE(m_history.Redo(message) == false);
    EXPECT_EQ(CString("没有可以重做的操作。"), message);
    // The insert of row 4 was never sealed by the test but still counts as a step beside 添加, and
    // the next Undo takes it back first.
    EXPECT_EQ(2u, m_history.GetUndoCount());
    ASSERT_TRUE(m_history.Undo(message));
    EXPECT_EQ("1a 2b 3c ", Rows());
}

TEST_F(ChangeHistoryTest, RolledBackOrOpenTransactionsMakeNoStepAndUnnamedStepsAreNamedByTheNamer)
{
    // Asked for a name when Seal gets none. The count check matters because at() throws for a
    // table the step did not touch.
    m_history.SetNamer(
        [](const CChangeSummary& summary)
        { return CString::Formatted("删除 %d 行", summary.count("T") ? summary.at("T").nDeletes : 0); });
    m_conn.BeginTrans();
    m_conn.Execute("DELETE FROM T");
    m_conn.RollbackTrans();
    EXPECT_FALSE(m_history.Seal());
    EXPECT_FALSE(m_history.CanUndo());

    m_conn.BeginTrans();
    m_conn.Execute("DELETE FROM T");
    // Refusing here loses nothing: the same deletion is sealed once the transaction is committed.
    EXPECT_FALSE(m_history.Seal()); // not yet committed
    m_conn.CommitTrans();
    ASSERT_TRUE(m_history.Seal());
    EXPECT_EQ(CString("删除 2 行"), m_history.GetUndoName());
    EXPECT_GT(m_history.GetMemoryUsed(), 0u);
}

TEST_F(ChangeHistoryTest, ARowChangedByAnotherProgramStopsTheUndoAndLeavesEverythingAsItIs)
{
    Write("UPDATE T SET sName='x' WHERE nID=1; INSERT INTO T VALUES (3, 'c')");
    ASSERT_TRUE(m_history.Seal("改"));
    {
        // The block ends the second connection's life before the undo starts.
        CConnection other;
        other.Open(m_dir.File("h.db").c_str(), {});
        other.Execute("UPDATE T SET sName='y' WHERE nID=1");
    }
    CString message;
    // The step left row 1 as 'x' but the file now holds 'y', so taking it back would wipe out the
    // other program's change.
    EXPECT_FALSE(m_history.Undo(message));
    EXPECT_NE(std::string::npos, message.str().find("已被其他程序修改")) << message.str();
    EXPECT_NE(std::string::npos, message.str().find("数据文件保持原样")) << message.str();
    // Row 3 would have gone without the conflict on row 1: the undo is all or nothing.
    EXPECT_EQ("1y 2b 3c ", Rows());
    // A refused undo keeps its step, so it can be tried again.
    EXPECT_TRUE(m_history.CanUndo());
}

TEST_F(ChangeHistoryTest, AfterAnotherProgramsWriteTheValidatorDecidesAndUntouchedRowsUndoCleanly)
{
    int nChecks = 0;
    // Captured by reference, so the test can change the validator's verdict between two undos.
    bool bSound = false;
    m_history.SetValidator(
        [&](CString& problem)
        {
            ++nChecks;
            problem = "余额不符";
            return bSound;
        });
    Write("INSERT INTO T VALUES (3, 'c')");
    ASSERT_TRUE(m_history.Seal("添加"));
    CString message;
    ASSERT_TRUE(m_history.Undo(message));
    ASSERT_TRUE(m_history.Redo(message));
    EXPECT_EQ(0, nChecks); // nobody else wrote

    {
        CConnection other;
        other.Open(m_dir.File("h.db").c_str(), {});
        other.Execute("INSERT INTO T VALUES (9, 'z')");
    }
    // Row 9 does not clash with the step, so only the validator's verdict stops this undo; its
    // problem text reaches the message and row 3 stays.
    EXPECT_FALSE(m_history.Undo(message));
    EXPECT_NE(std::string::npos, message.str().find("余额不符")) << message.str();
    EXPECT_EQ("1a 2b 3c 9z ", Rows());
    bSound = true;
    ASSERT_TRUE(m_history.Undo(message));
    EXPECT_EQ("1a 2b 9z ", Rows());
    // One check for the refused undo and one for the accepted undo.
    EXPECT_EQ(2, nChecks);
}

TEST_F(ChangeHistoryTest, ClearDropsTheStepsAndKeepsRecording)
{
    Write("DELETE FROM T WHERE nID=1");
    ASSERT_TRUE(m_history.Seal("删"));
    // Clear forgets the steps but leaves the data alone: row 1 stays deleted, and the later undo
    // brings back only row 2.
    m_history.Clear();
    EXPECT_FALSE(m_history.CanUndo());
    Write("DELETE FROM T WHERE nID=2");
    ASSERT_TRUE(m_history.Seal("删"));
    CString message;
    ASSERT_TRUE(m_history.Undo(message));
    EXPECT_EQ("2b ", Rows());
}

TEST_F(ChangeHistoryTest, ClosingTheStoreEndsTheHistoryWhoeverClosesIt)
{
    Write("DELETE FROM T WHERE nID=1");
    ASSERT_TRUE(m_history.Seal("删"));
    // Closed through the connection, not the history, which must let go of the store by itself.
    m_conn.Close();
    EXPECT_FALSE(m_history.IsAttached());
    EXPECT_FALSE(m_history.CanUndo());
    CString message;
    EXPECT_FALSE(m_history.Undo(message));
    m_history.Detach(); // again: nothing left to do
}
