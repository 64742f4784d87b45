#include "platform/data/TransScope.h"
#include "TempDir.h"

#include "platform/data/StoreError.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <stdexcept>

namespace
{
int Count(CConnection& conn)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(conn.GetHandle(), "SELECT COUNT(*) FROM t", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    const int n = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
}
} // namespace

// A scope left without Commit (by a return, a refusal or an exception) undoes its own writes and
// the levels opened inside it, and only those; a committed scope keeps them.
TEST(TransScope, RollsBackUnlessCommitted)
{
    CTempDir dir;
    CConnection conn;
    conn.Create(dir.File("t.db").c_str());
    conn.Execute("CREATE TABLE t (n INTEGER)");
    {
        CTransScope outer(conn);
        conn.Execute("INSERT INTO t VALUES (1)");
        {
            CTransScope inner(conn);
            conn.Execute("INSERT INTO t VALUES (2)");
            conn.BeginTrans(); // a step that failed before closing its own level
            conn.Execute("INSERT INTO t VALUES (3)");
        }
        EXPECT_EQ(conn.GetTransLevel(), 1);
        EXPECT_EQ(Count(conn), 1);
        {
            CTransScope inner(conn);
            conn.Execute("INSERT INTO t VALUES (4)");
            inner.Commit();
        }
        outer.Commit();
    }
    EXPECT_EQ(conn.GetTransLevel(), 0);
    EXPECT_EQ(Count(conn), 2);

    EXPECT_THROW(
        {
            CTransScope trans(conn);
            conn.Execute("INSERT INTO t VALUES (5)");
            throw std::runtime_error("half way");
        },
        std::runtime_error);
    EXPECT_EQ(conn.GetTransLevel(), 0);
    EXPECT_EQ(Count(conn), 2);

    CTransScope trans(conn);
    conn.Execute("INSERT INTO t VALUES (6)");
    trans.Rollback();
    trans.Commit(); // nothing left to commit
    EXPECT_EQ(Count(conn), 2);
}
