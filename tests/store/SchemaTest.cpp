/*
 * Runs SQL against a freshly created store to pin down its schema: what a new store holds, which
 * rows its constraints refuse, that a second creation leaves it alone, and that a movements table
 * with a narrower range check can be widened without losing rows. Each test gets its own file and
 * open connection from StoreTest, so none depends on rows left by another. A refusal shows up as
 * CStoreError, and results are compared as text read back through Read and Column.
 */
#include "platform/data/StoreError.h"
#include "StoreFixture.h"

TEST_F(StoreTest, NewStoreHasEveryTableAndTheRootGroup)
{
    // The path is copied into its own string first, so the reopening does not rely on what the
    // connection keeps after Close.
    std::string path = m_db.GetPath().str();
    m_db.Close();
    m_db.Open(path.c_str(), RequiredStoreTables());
    // Pins the length of the list: adding or dropping a required table must be matched here.
    EXPECT_EQ(RequiredStoreTables().size(), 11u);
    EXPECT_EQ(Read("SELECT sName, sGrade FROM InvGroup", {"sName", "sGrade"}),
              (std::vector<Row>{{{"sName", "我的投资"}, {"sGrade", ""}}}));
    // SQLite starts a new file at user_version 0, so the 1 must have been written when the schema
    // was created.
    EXPECT_EQ(Column("PRAGMA user_version", "user_version"), "1");
}

TEST_F(StoreTest, SchemaRefusesRowsThatWouldCorruptTheStore)
{
    // These rows must be accepted, and most refusals below depend on them: the second rate, for
    // example, repeats currency 2 and date 20200101 with another value.
    Run("INSERT INTO Currency (nID, sName, sSign, bMain) VALUES (1, '人民币', '¥', 1)");
    Run("INSERT INTO CurrencyRate (nCurrID, nStartDate, nRate) VALUES (2, 20200101, 7000000)");
    Run("INSERT INTO InOut (nID, nType, nDate, nInOut, nSurplus, nSerial, nAccountID, nCurrID) "
        "VALUES (1, 520, 20200101, 99999999999999, 99999999999999, 1, 1, 1)"); // the largest amount
    Run("INSERT INTO Invest (nID, nInID) VALUES (1, 1)");
    Run("INSERT INTO InvAtGroup (nInvID, nGroupID) VALUES (1, 1)");
    // Besides the clashes and the amounts past either end of the range, the list leaves out
    // nSurplus once, which shows that the column is required and has no default.
    const char* refused[] = {
        "INSERT INTO Currency (sName, sSign, bMain) VALUES ('美元', '$', 1)", // a second main currency
        "INSERT INTO CurrencyRate (nCurrID, nStartDate, nRate) VALUES (2, 20200101, 6000000)",
        "INSERT INTO InOut (nType, nDate, nInOut, nSurplus, nSerial, nAccountID, nCurrID) "
        "VALUES (1, 20200101, 100000000000000, 0, 2, 1, 1)", // beyond 999,999,999,999.99
        "INSERT INTO InOut (nType, nDate, nInOut, nSurplus, nSerial, nAccountID, nCurrID) "
        "VALUES (1, 20200101, 1, -100000000000000, 2, 1, 1)",
        "INSERT INTO InOut (nType, nDate, nInOut, nSerial, nAccountID, nCurrID) VALUES (1, 20200101, 1, 2, "
        "1, 1)",
        "INSERT INTO Invest (nInID) VALUES (1)",                        // a second investment on one movement
        "INSERT INTO InvGroup (sName, sGrade) VALUES ('另一个根', '')", // grades are unique
        "INSERT INTO InvAtGroup (nInvID, nGroupID) VALUES (1, 1)",
        "INSERT INTO Account (sName) VALUES (NULL)",
    };
    for (const char* sql : refused)
        EXPECT_THROW(Run(sql), CStoreError) << sql;
    // Only the movement inserted at the start remains, so no refused row was stored.
    EXPECT_EQ(Column("SELECT count(*) AS n FROM InOut", "n"), "1");
}

TEST_F(StoreTest, CreatingTheSchemaTwiceChangesNothing)
{
    Run("INSERT INTO Account (sName) VALUES ('现金')");
    EXPECT_THROW(CreateStoreSchema(m_db), CStoreError);
    // The failed creation must not leave a transaction open on the connection.
    EXPECT_EQ(m_db.GetTransLevel(), 0);
    EXPECT_EQ(Column("SELECT count(*) AS n FROM InvGroup", "n"), "1");
    EXPECT_EQ(Column("SELECT sName FROM Account", "sName"), "现金");
}

// A store made while amounts were 32-bit hundredths: its movements table checks that range.
TEST_F(StoreTest, AnOlderStoreTakesTodaysRangeOfAmountsKeepingEveryRow)
{
    // SQLite drops a table's indexes with it, so the hand-made table starts without any and the
    // three counted at the end come from the widening.
    Run("DROP TABLE InOut");
    Run("CREATE TABLE InOut (nID INTEGER PRIMARY KEY, nType INTEGER NOT NULL, nDate INTEGER NOT NULL, "
        "nInOut INTEGER NOT NULL CHECK (nInOut BETWEEN -2147483648 AND 2147483647), "
        "nSurplus INTEGER NOT NULL CHECK (nSurplus BETWEEN -2147483648 AND 2147483647), "
        "nSerial INTEGER NOT NULL, nAccountID INTEGER NOT NULL, nCurrID INTEGER NOT NULL, "
        "sRemark TEXT NOT NULL DEFAULT '')");
    // The ids 7 and 9 leave a gap, so renumbered rows would be noticed; the amounts include the
    // old upper limit and a negative one.
    Run("INSERT INTO InOut (nID, nType, nDate, nInOut, nSurplus, nSerial, nAccountID, nCurrID, sRemark) "
        "VALUES (7, 520, 20200101, 2147483647, 2147483647, 1, 1, 1, '旧'), (9, 1, 20200102, -5, -5, 1, 2, 1, '')");
    // 2147483648 is one above the old limit. The same statement is refused before the widening and
    // accepted after it.
    const char* big = "INSERT INTO InOut (nType, nDate, nInOut, nSurplus, nSerial, nAccountID, nCurrID) "
                      "VALUES (1, 20200103, 2147483648, 2147483648, 1, 3, 1)";
    EXPECT_THROW(Run(big), CStoreError);

    EXPECT_TRUE(WidenStoreAmountRange(m_db));
    EXPECT_EQ(m_db.GetTransLevel(), 0);
    EXPECT_EQ(Read("SELECT nID, nInOut, sRemark FROM InOut ORDER BY nID", {"nID", "nInOut", "sRemark"}),
              (std::vector<Row>{{{"nID", "7"}, {"nInOut", "2147483647"}, {"sRemark", "旧"}},
                                {{"nID", "9"}, {"nInOut", "-5"}, {"sRemark", ""}}}));
    Run(big);
    // The range is wider but still bounded: 100000000000000 is one above the new limit.
    EXPECT_THROW(Run("INSERT INTO InOut (nType, nDate, nInOut, nSurplus, nSerial, nAccountID, nCurrID) "
                     "VALUES (1, 20200104, 100000000000000, 0, 1, 3, 1)"),
                 CStoreError);
    EXPECT_EQ(Column("SELECT count(*) AS n FROM sqlite_schema WHERE type='index' AND tbl_name='InOut'", "n"),
              "3");
    EXPECT_FALSE(WidenStoreAmountRange(m_db)); // once is enough
}
