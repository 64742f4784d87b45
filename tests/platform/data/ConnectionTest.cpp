/*
 * Exercises CConnection against real SQLite stores in temporary folders, with CRecordset reading
 * back what was written. The tests go from creating and opening a store, through refusing files
 * that are not stores, to nested transactions, bound values, error codes, kept statements and lock
 * waits. Each test makes its own CTempDir before its connections, so the connections are destroyed
 * first and the folder last. Where a result must survive closing, an inner scope ends the first
 * connection before a second one opens the same path.
 */
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/data/StoreError.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>

namespace
{
// The table name is pasted into the SQL because SQLite cannot bind an identifier as a parameter.
// An aggregate without GROUP BY yields one row even for an empty table, so GetLong needs no IsEOF
// check before it.
int CountRows(CConnection& db, const char* table)
{
    CRecordset rs;
    rs.Open(CString::Formatted("SELECT count(*) AS n FROM %s", table), db);
    int n = rs.GetLong("n");
    rs.Close();
    return n;
}

// Turns a failed Open into its error code, and 0 means the store opened. The description is filled
// in on failure alone. The local connection is gone by the time the caller looks at the file, so
// later content checks see what the attempt left on disk.
std::int32_t OpenError(const std::string& path, const std::vector<CString>& tables,
                       CString* description = nullptr)
{
    CConnection db;
    try
    {
        db.Open(path.c_str(), tables);
    }
    catch (const CStoreError& e)
    {
        // A refused Open must not leave the connection half open.
        EXPECT_FALSE(db.IsOpen());
        if (description)
            *description = e.Description();
        return e.Error();
    }
    return 0;
}
} // namespace

TEST(Connection, CreateThenOpenWithRequiredTables)
{
    CTempDir dir;
    std::string path = dir.File("store.db");
    {
        // The scope destroys this connection before the second one opens the path, so the later
        // count comes from the file and not from state held in memory.
        CConnection db;
        db.Create(path.c_str());
        EXPECT_TRUE(db.IsOpen());
        db.Execute(
            "CREATE TABLE Invest (nID INTEGER PRIMARY KEY, nInID INTEGER); CREATE TABLE InOut (nID INTEGER)");
        // Execute returns the number of rows changed. The table is empty and nID is its rowid, so
        // SQLite hands out 1 as the first key.
        EXPECT_EQ(db.Execute("INSERT INTO Invest (nInID) VALUES (?1)", {7}), 1);
        EXPECT_EQ(db.GetLastInsertId(), 1);
    }
    CConnection db;
    db.Open(path.c_str(), {"invest", "INOUT"}); // names compare as the store compares them
    EXPECT_EQ(CountRows(db, "Invest"), 1);
    EXPECT_EQ(db.GetPath(), path.c_str());
}

TEST(Connection, CreateRefusesAnExistingFile)
{
    CTempDir dir;
    std::string path = dir.File("settings.ini");
    // An ordinary settings file stands in the way. Create has to refuse it and leave its bytes
    // alone, which the comparison at the end proves.
    CTempDir::WriteAll(path, "[Module]\nA=1\n");
    CConnection db;
    EXPECT_THROW(db.Create(path.c_str()), CStoreError);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(CTempDir::ReadAll(path), "[Module]\nA=1\n");
}

TEST(Connection, NewEmptyStoreIsARealSqliteFile)
{
    CTempDir dir;
    std::string path = dir.File("empty.db");
    {
        CConnection db;
        // SQLite on its own leaves a new database at zero bytes until something is written. No
        // statement follows here, so Create itself has to produce a file that Open accepts, and
        // the empty table list below leaves just the file to be judged.
        db.Create(path.c_str());
    }
    CConnection db;
    EXPECT_NO_THROW(db.Open(path.c_str(), {}));
}

TEST(Connection, RefusesFilesThatAreNotStoresWithoutWritingToThem)
{
    CTempDir dir;
    struct Case
    {
        const char* name;
        std::string content;
    };
    // The explicit length keeps the closing null: 15 characters plus the null make the 16-byte
    // SQLite header. Built from the literal alone, the string would stop at 15 bytes.
    std::string header("SQLite format 3\0", 16);
    // The cases fail at different depths: plain text, no content, fewer bytes than a header, and a
    // correct header followed by 4080 junk bytes (4096 in all), which can be told from a store
    // only by looking beyond the header.
    const Case cases[] = {
        {"text.db", "这不是数据库，只是一段文字。\n"},
        {"empty.db", ""},
        {"short.db", "SQLite"},
        {"garbage-after-header.db", header + std::string(4080, '\x5a')},
    };
    for (const Case& c : cases)
    {
        std::string path = dir.File(c.name);
        CTempDir::WriteAll(path, c.content);
        // Any nonzero code passes here, since these files may be refused at different stages. The
        // missing file and the folder below must give STORE_E_NOTSTORE exactly.
        EXPECT_NE(OpenError(path, {"Invest"}), 0) << c.name;
        EXPECT_EQ(CTempDir::ReadAll(path), c.content) << c.name;
        // SQLite names its rollback journal after the database with "-journal" added, so such a
        // file would show that a write had been started.
        EXPECT_FALSE(std::filesystem::exists(path + "-journal")) << c.name;
    }
    EXPECT_EQ(OpenError(dir.File("missing.db"), {}), STORE_E_NOTSTORE);
    // SQLite can create a missing database while opening it. Open must not, or a mistyped path
    // would leave a stray empty file.
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing.db")));
    EXPECT_EQ(OpenError(dir.Path(), {}), STORE_E_NOTSTORE); // a folder
}

TEST(Connection, RefusesAStoreWithoutTheModulesTables)
{
    CTempDir dir;
    std::string path = dir.File("other.db");
    {
        CConnection db;
        db.Create(path.c_str());
        db.Execute("CREATE TABLE Invest (nID INTEGER)");
    }
    std::string before = CTempDir::ReadAll(path);
    CString description;
    // One of the three required tables exists. The description has to list the two missing ones,
    // in the order they were asked for and joined by "、".
    EXPECT_EQ(OpenError(path, {"Invest", "InOut", "Currency"}, &description), STORE_E_NOTSTORE);
    EXPECT_NE(description.Find("InOut、Currency"), -1) << description.GetString();
    EXPECT_EQ(CTempDir::ReadAll(path), before);
}

TEST(Connection, NestedTransactionsCommitAndRollBackTheirOwnPart)
{
    CTempDir dir;
    CConnection db;
    db.Create(dir.File("t.db").c_str());
    db.Execute("CREATE TABLE T (n INTEGER)");

    // Each of these calls returns the nesting level after it: 1 for the outermost begin, 2 for the
    // one inside, and back to 0 once the outermost ends.
    EXPECT_EQ(db.BeginTrans(), 1);
    db.Execute("INSERT INTO T VALUES (1)");
    EXPECT_EQ(db.BeginTrans(), 2);
    db.Execute("INSERT INTO T VALUES (2)");
    EXPECT_EQ(db.RollbackTrans(), 1); // undoes only the inner insert
    EXPECT_EQ(db.BeginTrans(), 2);
    db.Execute("INSERT INTO T VALUES (3)");
    EXPECT_EQ(db.CommitTrans(), 1);
    // Rows 1 and 3 remain, because row 2 went with the inner rollback. The count is taken inside
    // the outer transaction and again after its commit, and must not change.
    EXPECT_EQ(CountRows(db, "T"), 2);
    EXPECT_EQ(db.CommitTrans(), 0);
    EXPECT_EQ(CountRows(db, "T"), 2);

    db.BeginTrans();
    db.BeginTrans();
    db.Execute("INSERT INTO T VALUES (4)");
    db.CommitTrans();
    EXPECT_EQ(db.RollbackTrans(), 0); // the outer rollback also undoes the committed inner part
    EXPECT_EQ(CountRows(db, "T"), 2);
    // At level 0 there is nothing to end, and both calls throw instead of letting the level go
    // below zero.
    EXPECT_THROW(db.CommitTrans(), CStoreError);
    EXPECT_THROW(db.RollbackTrans(), CStoreError);
}

// A reader beside the connection reads the same file read-only, also when the store was named by a
// relative path and the working folder has changed since; inside a transaction none is offered.
TEST(Connection, AReaderBesideReadsTheSameFileAndWritesNothing)
{
    CTempDir dir;
    const std::filesystem::path here = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is put back right after Create. From
    // then on "t.db" no longer resolves from the current folder, and the reader can succeed only
    // if the connection kept the full location.
    std::filesystem::current_path(dir.File(""));
    CConnection db;
    db.Create("t.db");
    std::filesystem::current_path(here);
    db.Execute("CREATE TABLE T (n INTEGER)");
    db.Execute("INSERT INTO T VALUES (1)");
    // A connection that was never opened has no file to offer a reader.
    EXPECT_FALSE(CConnection().CanReadBeside());
    ASSERT_TRUE(db.CanReadBeside());

    CConnection reader;
    db.OpenReaderBeside(reader);
    EXPECT_TRUE(reader.IsReadOnly());
    EXPECT_EQ(CountRows(reader, "T"), 1);
    EXPECT_THROW(reader.Execute("INSERT INTO T VALUES (2)"), CStoreError);

    db.BeginTrans();
    db.Execute("INSERT INTO T VALUES (3)");
    // A second connection cannot see uncommitted rows, so a reader opened now would miss the
    // insert just made.
    EXPECT_FALSE(db.CanReadBeside());
    EXPECT_EQ(CountRows(reader, "T"), 1) << "what the transaction wrote is not visible beside it";
    db.CommitTrans();
    EXPECT_TRUE(db.CanReadBeside());
    // Rows 1 and 3 are there; row 2 was refused by the read-only reader. The same reader sees the
    // commit without being reopened.
    EXPECT_EQ(CountRows(reader, "T"), 2);
}

TEST(Connection, ClosingRollsBackAnOpenTransaction)
{
    CTempDir dir;
    std::string path = dir.File("t.db");
    {
        CConnection db;
        db.Create(path.c_str());
        db.Execute("CREATE TABLE T (n INTEGER)");
        db.BeginTrans();
        // The scope ends with the transaction still open, so the destructor has to drop the
        // insert. The table was created before BeginTrans and stays, which lets the later Open
        // find T.
        db.Execute("INSERT INTO T VALUES (1)");
    }
    CConnection db;
    db.Open(path.c_str(), {"T"});
    EXPECT_EQ(CountRows(db, "T"), 0);
}

TEST(Connection, BindsTypedTextInsteadOfRunningIt)
{
    CTempDir dir;
    CConnection db;
    db.Create(dir.File("t.db").c_str());
    db.Execute("CREATE TABLE Account (nID INTEGER PRIMARY KEY, sName TEXT)");
    // Pasted into the statement, this text would close the string literal and drop the table.
    // Bound as ?1 it is stored and compared as plain characters.
    const CString name = "工资卡'); DROP TABLE Account; --";
    db.Execute("INSERT INTO Account (sName) VALUES (?1)", {name});
    CRecordset rs;
    rs.Open("SELECT sName FROM Account WHERE sName=?1", db, CDbParams{name});
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.GetString("sName"), name);
    rs.Close();
    // Several statements with parameters would leave all but the first unrun.
    EXPECT_THROW(db.Execute("DELETE FROM Account WHERE nID=?1; DELETE FROM Account", {1}), CStoreError);
    EXPECT_THROW(db.Execute("INSERT INTO Account (sName) VALUES (?1)", {}), CStoreError);
    // The only row has nID 1, which the first DELETE of the refused pair would have removed. A
    // count of 1 shows that not even that half ran.
    EXPECT_EQ(CountRows(db, "Account"), 1);
}

TEST(Connection, ErrorsCarryTheSqliteCode)
{
    CTempDir dir;
    CConnection db;
    db.Create(dir.File("t.db").c_str());
    db.Execute("CREATE TABLE T (n INTEGER UNIQUE)");
    db.Execute("INSERT INTO T VALUES (1)");
    try
    {
        db.Execute("INSERT INTO T VALUES (?1)", {1});
        FAIL() << "duplicate accepted";
    }
    catch (const CStoreError& e)
    {
        // This is an extended result code, 2067, whose low byte is the general SQLITE_CONSTRAINT
        // (19). The error has to carry the full code so that callers can tell a duplicate from
        // other constraint failures.
        EXPECT_EQ(e.Error(), SQLITE_CONSTRAINT_UNIQUE);
        // ErrorMessage gives SQLite's general text for the code, while Description has the detail
        // of this failure, including the kind of constraint.
        EXPECT_EQ(e.ErrorMessage(), "constraint failed");
        EXPECT_NE(e.Description().Find("UNIQUE"), -1);
    }
    CConnection closed;
    EXPECT_THROW(closed.Execute("SELECT 1"), CStoreError);
    EXPECT_THROW(closed.BeginTrans(), CStoreError);
}

// Every way a statement can fail half-way leaves no statement running on the handle (none holds a
// lock or a value of its caller), and the handle goes on working.
TEST(Connection, FailedStatementsLeaveNoStatementRunning)
{
    CTempDir dir;
    CConnection db;
    db.Create(dir.File("t.db").c_str());
    db.Execute("CREATE TABLE T (n INTEGER UNIQUE)");
    db.Execute("INSERT INTO T VALUES (1)");

    struct Case
    {
        const char* name;
        std::function<void()> run;
    };
    // The failures fall at different moments: while values are bound, while a second statement is
    // reached, and while a statement is stepped. Each must throw and still reset or release what
    // it had prepared.
    const Case cases[] = {
        {"too few values", [&] { db.Execute("INSERT INTO T VALUES (?1)", {}); }},
        {"too many values",
         [&] {
             db.Execute("INSERT INTO T VALUES (?1)", {1, 2});
         }},
        {"placeholder without params",
         [&] { db.Execute("INSERT INTO T VALUES (2); INSERT INTO T VALUES (?1)"); }},
        {"two statements with params", [&] { db.Execute("SELECT ?1; SELECT 2", {1}); }},
        {"step fails with params", [&] { db.Execute("INSERT INTO T VALUES (?1)", {1}); }},
        {"step fails without params", [&] { db.Execute("INSERT INTO T VALUES (1)"); }},
        {"query with too many values",
         [&]
         {
             CRecordset rs;
             rs.Open("SELECT n FROM T WHERE n = ?1", db, {1, 2});
         }},
        {"query fails while stepping",
         [&]
         {
             CRecordset rs;
             // The argument is the lowest 64-bit integer, and its absolute value does not fit in
             // 64 bits. SQLite reports that when the row is computed, so preparation succeeds and
             // the step fails.
             rs.Open("SELECT abs(-9223372036854775807 - 1)", db, CDbParams{});
         }},
    };
    for (const Case& c : cases)
    {
        EXPECT_THROW(c.run(), CStoreError) << c.name;
        // Passing null gets the first statement on the handle and each later call the next, so
        // kept statements are checked too. A statement is busy when it has been stepped but has
        // neither finished nor been reset.
        for (sqlite3_stmt* p = sqlite3_next_stmt(db.GetHandle(), nullptr); p;
             p = sqlite3_next_stmt(db.GetHandle(), p))
            EXPECT_FALSE(sqlite3_stmt_busy(p)) << c.name << ": " << sqlite3_sql(p);
    }
    EXPECT_EQ(CountRows(db, "T"), 2); // the first statement of the placeholder case ran
    db.Close();
}

// Counts every statement prepared on the handle and not yet finalized, whoever prepared it. It
// therefore also catches statements that GetCachedStatementCount does not know of.
int StatementsOnHandle(CConnection& db)
{
    int n = 0;
    for (sqlite3_stmt* p = sqlite3_next_stmt(db.GetHandle(), nullptr); p;
         p = sqlite3_next_stmt(db.GetHandle(), p))
        ++n;
    return n;
}

// A text is parsed once and its statement kept: a second run binds afresh (nothing of the first
// run's values is left), a statement changed by the schema meanwhile sees the new schema, a text
// in use while it is asked for again gets a statement of its own, and the cache stays bounded.
TEST(Connection, KeepsOnePreparedStatementPerText)
{
    CTempDir dir;
    CConnection db;
    db.Create(dir.File("t.db").c_str());
    db.Execute("CREATE TABLE T (n INTEGER, s TEXT)");

    const CString insert = "INSERT INTO T (n, s) VALUES (?1, ?2)";
    db.Execute(insert, {1, "一"});
    // The baseline is taken once the insert has been prepared. The 49 further runs of the same
    // text must not add a statement.
    const int nAfterFirst = StatementsOnHandle(db);
    for (int i = 2; i <= 50; ++i)
        db.Execute(insert, {i, CDbVariant::MakeNull()});
    EXPECT_EQ(StatementsOnHandle(db), nAfterFirst);
    // The inner rollback undoes each insert, so the outer ending does not affect the data. Round 0
    // ends in a rollback and rounds 1 and 2 in a commit, so both endings have run before the next
    // count is taken.
    for (int i = 0; i < 3; ++i)
    {
        db.BeginTrans();
        db.BeginTrans();
        db.Execute("INSERT INTO T (n) VALUES (0)");
        db.RollbackTrans();
        if (i == 0)
            db.RollbackTrans();
        else
            db.CommitTrans();
    }
    const int nAfterSavepoints = StatementsOnHandle(db);
    db.BeginTrans();
    db.BeginTrans();
    db.RollbackTrans();
    db.RollbackTrans();
    EXPECT_EQ(StatementsOnHandle(db), nAfterSavepoints);

    {
        CRecordset rs;
        rs.Open("SELECT count(*) AS n, count(s) AS nText, sum(n) AS nSum FROM T", db, CDbParams{});
        EXPECT_EQ(rs.GetLong("n"), 50); // the inner inserts were all undone
        // Only the first insert bound a text; the others bound null. Had "一" stayed bound from the
        // first run, this would be 50.
        EXPECT_EQ(rs.GetLong("nText"), 1);
        EXPECT_EQ(rs.GetLong("nSum"), 50 * 51 / 2);
    }

    const CString select = "SELECT * FROM T WHERE n=?1";
    {
        CRecordset rs;
        rs.Open(select, db, CDbParams{1});
        EXPECT_EQ(rs.GetFieldCount(), 2);
    }
    // The select below has already been prepared with two columns. Running the same text again
    // must give three, so a kept statement cannot go on with its old column list.
    db.Execute("ALTER TABLE T ADD COLUMN d REAL");
    {
        CRecordset rs;
        rs.Open(select, db, CDbParams{1});
        EXPECT_EQ(rs.GetFieldCount(), 3);
        EXPECT_EQ(rs.GetString("s"), "一");
    }

    {
        CCachedStatement outer = db.Prepare(select, {1});
        // One step leaves the statement standing on the row with n=1, in use, while the recordset
        // asks for the same text.
        ASSERT_EQ(sqlite3_step(outer.Get()), SQLITE_ROW);
        CRecordset rs;
        rs.Open(select, db, CDbParams{2});
        EXPECT_EQ(rs.GetLong("n"), 2);
        // Had both shared one statement, the second binding and run would have moved this one off
        // its row.
        EXPECT_EQ(sqlite3_column_int(outer.Get(), 0), 1);
    }
    // The number becomes part of the text, so every pass is a different statement: three times as
    // many as the cache holds.
    for (int i = 0; i < 3 * CConnection::kStatementCacheSize; ++i)
        db.Execute(CString::Formatted("UPDATE T SET d=%d WHERE n=1", i));
    EXPECT_EQ(db.GetCachedStatementCount(), CConnection::kStatementCacheSize);
    // Statements pushed out of the cache must be finalized as well. Otherwise the cache count
    // would look right while the handle kept collecting them.
    EXPECT_LE(StatementsOnHandle(db), CConnection::kStatementCacheSize);
    db.Close();
}

TEST(Connection, AWriterWaitsOnlyAsLongAsTheBusyTimeout)
{
    CTempDir dir;
    std::string path = dir.File("t.db");
    CConnection first;
    first.Create(path.c_str());
    first.Execute("CREATE TABLE T (n INTEGER)");
    first.BeginTrans();
    first.Execute("INSERT INTO T VALUES (1)");

    CConnection second;
    second.Open(path.c_str(), {"T"});
    // A short wait keeps the expected refusal quick, since the first connection does not commit
    // until later in this same thread.
    second.SetBusyTimeout(50);
    try
    {
        // The refusal must come from BeginTrans itself, before any write, so the transaction has
        // to claim the write lock when it starts.
        second.BeginTrans();
        FAIL() << "two writers at once";
    }
    catch (const CStoreError& e)
    {
        // The low byte of an SQLite code is the primary result, so the mask accepts the extended
        // forms of SQLITE_BUSY too.
        EXPECT_EQ(e.Error() & 0xff, SQLITE_BUSY);
    }
    // A begin that failed must not count as a level, or the retry below would return 2 instead of
    // 1.
    EXPECT_EQ(second.GetTransLevel(), 0);
    EXPECT_EQ(CountRows(second, "T"), 0); // readers still see the last committed state
    first.CommitTrans();
    EXPECT_EQ(second.BeginTrans(), 1);
    second.RollbackTrans();
}
