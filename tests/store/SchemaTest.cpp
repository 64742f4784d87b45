#include "platform/data/StoreError.h"
#include "StoreFixture.h"

TEST_F(StoreTest, NewStoreHasEveryTableAndTheRootGroup)
{
    std::string path = m_db.GetPath().str();
    m_db.Close();
    m_db.Open(path.c_str(), RequiredStoreTables());
    EXPECT_EQ(RequiredStoreTables().size(), 11u);
    EXPECT_EQ(Read("SELECT sName, sGrade FROM InvGroup", {"sName", "sGrade"}),
              (std::vector<Row>{{{"sName", "我的投资"}, {"sGrade", ""}}}));
    EXPECT_EQ(Column("PRAGMA user_version", "user_version"), "1");
}

TEST_F(StoreTest, SchemaRefusesRowsThatWouldCorruptTheStore)
{
    Run("INSERT INTO Currency (nID, sName, sSign, bMain) VALUES (1, '人民币', '¥', 1)");
    Run("INSERT INTO CurrencyRate (nCurrID, nStartDate, nRate) VALUES (2, 20200101, 7000000)");
    Run("INSERT INTO InOut (nID, nType, nDate, nInOut, nSurplus, nSerial, nAccountID, nCurrID) "
        "VALUES (1, 520, 20200101, 2147483647, 2147483647, 1, 1, 1)");
    Run("INSERT INTO Invest (nID, nInID) VALUES (1, 1)");
    Run("INSERT INTO InvAtGroup (nInvID, nGroupID) VALUES (1, 1)");
    const char* refused[] = {
        "INSERT INTO Currency (sName, sSign, bMain) VALUES ('美元', '$', 1)", // a second main currency
        "INSERT INTO CurrencyRate (nCurrID, nStartDate, nRate) VALUES (2, 20200101, 6000000)",
        "INSERT INTO InOut (nType, nDate, nInOut, nSurplus, nSerial, nAccountID, nCurrID) "
        "VALUES (1, 20200101, 2147483648, 0, 2, 1, 1)", // beyond 32-bit hundredths
        "INSERT INTO InOut (nType, nDate, nInOut, nSurplus, nSerial, nAccountID, nCurrID) "
        "VALUES (1, 20200101, 1, -2147483649, 2, 1, 1)",
        "INSERT INTO InOut (nType, nDate, nInOut, nSerial, nAccountID, nCurrID) VALUES (1, 20200101, 1, 2, "
        "1, 1)",
        "INSERT INTO Invest (nInID) VALUES (1)",                        // a second investment on one movement
        "INSERT INTO InvGroup (sName, sGrade) VALUES ('另一个根', '')", // grades are unique
        "INSERT INTO InvAtGroup (nInvID, nGroupID) VALUES (1, 1)",
        "INSERT INTO Account (sName) VALUES (NULL)",
    };
    for (const char* sql : refused)
        EXPECT_THROW(Run(sql), CStoreError) << sql;
    EXPECT_EQ(Column("SELECT count(*) AS n FROM InOut", "n"), "1");
}

TEST_F(StoreTest, CreatingTheSchemaTwiceChangesNothing)
{
    Run("INSERT INTO Account (sName) VALUES ('现金')");
    EXPECT_THROW(CreateStoreSchema(m_db), CStoreError);
    EXPECT_EQ(m_db.GetTransLevel(), 0);
    EXPECT_EQ(Column("SELECT count(*) AS n FROM InvGroup", "n"), "1");
    EXPECT_EQ(Column("SELECT sName FROM Account", "sName"), "现金");
}
