/*
 * Creates the SQLite tables and indexes of a new store, and rebuilds the movements table of a
 * store whose definition still names the 32-bit limit. Both paths take the table's text from one
 * function and its indexes from one constant, so a new store and a widened one enforce the same
 * range. Each path does its writing in a single transaction. The list of required table names is
 * separate from the CREATE statements, and the two have to be kept in step by hand.
 */
#include "store/Schema.h"

#include "platform/data/Connection.h"
#include "platform/data/StoreError.h"
#include "platform/data/Recordset.h"
#include "platform/data/TransScope.h"
#include "store/Money.h"

namespace
{
// Amounts and balances are hundredths within ±CMoney::MAX_HUNDREDTHS (999,999,999,999.99).
constexpr long long kMax = CMoney::MAX_HUNDREDTHS;

// The movements table under a name, with its checks: a rebuild that widens an older store's range
// writes the same table.
CString InOutTableSql(const char* pszName)
{
    // The limits go in as text because SQLite allows no bound parameters in a CHECK; with kMax
    // they read BETWEEN -99999999999999 AND 99999999999999. The name goes in unquoted, so it must
    // be a plain identifier.
    return CString::Formatted("CREATE TABLE %s ("
                              " nID INTEGER PRIMARY KEY,"
                              " nType INTEGER NOT NULL,"
                              " nDate INTEGER NOT NULL,"
                              " nInOut INTEGER NOT NULL CHECK (nInOut BETWEEN -%lld AND %lld),"
                              " nSurplus INTEGER NOT NULL CHECK (nSurplus BETWEEN -%lld AND %lld),"
                              " nSerial INTEGER NOT NULL,"
                              " nAccountID INTEGER NOT NULL,"
                              " nCurrID INTEGER NOT NULL,"
                              " sRemark TEXT NOT NULL DEFAULT '');",
                              pszName, kMax, kMax, kMax, kMax);
}

// Kept apart from the table's text because index names are unique in the whole database: while an
// old InOut still stands, its indexes hold these names.
const char* const g_inOutIndexes =
    // Balances and the latest movement of an account in a currency.
    "CREATE INDEX InOut_Account ON InOut (nAccountID, nCurrID, nDate, nSerial);"
    // The next serial of a day, and movements of a period.
    "CREATE INDEX InOut_Date ON InOut (nDate, nSerial);"
    // Period totals of one movement kind over many accounts (the group summaries): without it every
    // movement of every listed account is read to find one month's few.
    "CREATE INDEX InOut_TypeDate ON InOut (nType, nDate);";

// No foreign keys are declared, so SQLite itself does not check that a linked nID exists. The
// UNIQUE movement columns stop one movement from being linked twice within the same link table,
// but not across two of them.
const char* const g_schema = "CREATE TABLE Account ("
                             " nID INTEGER PRIMARY KEY,"
                             " sName TEXT NOT NULL,"
                             " sRemark TEXT NOT NULL DEFAULT '');"

                             "CREATE TABLE Currency ("
                             " nID INTEGER PRIMARY KEY,"
                             " sName TEXT NOT NULL,"
                             " nShowFormat INTEGER NOT NULL DEFAULT 0,"
                             " sSign TEXT NOT NULL DEFAULT '',"
                             " bMain INTEGER NOT NULL DEFAULT 0 CHECK (bMain IN (0, 1)));"
                             // At most one main currency.
                             "CREATE UNIQUE INDEX Currency_Main ON Currency (bMain) WHERE bMain = 1;"

                             "CREATE TABLE CurrencyRate ("
                             " nID INTEGER PRIMARY KEY,"
                             " nCurrID INTEGER NOT NULL,"
                             " nStartDate INTEGER NOT NULL,"
                             " nRate INTEGER NOT NULL CHECK (nRate > 0),"
                             " UNIQUE (nCurrID, nStartDate));"

                             "CREATE TABLE Invest ("
                             " nID INTEGER PRIMARY KEY,"
                             " nInID INTEGER NOT NULL UNIQUE,"
                             " sRemark TEXT NOT NULL DEFAULT '');"

                             "CREATE TABLE InvInc ("
                             " nID INTEGER PRIMARY KEY,"
                             " nInvID INTEGER NOT NULL,"
                             " nInID INTEGER NOT NULL UNIQUE);"
                             "CREATE INDEX InvInc_Invest ON InvInc (nInvID);"

                             "CREATE TABLE InvDec ("
                             " nID INTEGER PRIMARY KEY,"
                             " nInvID INTEGER NOT NULL,"
                             " nOutID INTEGER NOT NULL UNIQUE,"
                             " nInID INTEGER NOT NULL UNIQUE);"
                             "CREATE INDEX InvDec_Invest ON InvDec (nInvID);"

                             "CREATE TABLE InvProfit ("
                             " nID INTEGER PRIMARY KEY,"
                             " nInvID INTEGER NOT NULL,"
                             " nInOutID INTEGER NOT NULL UNIQUE);"
                             "CREATE INDEX InvProfit_Invest ON InvProfit (nInvID);"

                             "CREATE TABLE InvLoss ("
                             " nID INTEGER PRIMARY KEY,"
                             " nInvID INTEGER NOT NULL,"
                             " nInOutID INTEGER NOT NULL UNIQUE);"
                             "CREATE INDEX InvLoss_Invest ON InvLoss (nInvID);"

                             "CREATE TABLE InvGroup ("
                             " nID INTEGER PRIMARY KEY,"
                             " sName TEXT NOT NULL,"
                             " sGrade TEXT NOT NULL UNIQUE);"

                             "CREATE TABLE InvAtGroup ("
                             " nInvID INTEGER NOT NULL,"
                             " nGroupID INTEGER NOT NULL,"
                             " PRIMARY KEY (nInvID, nGroupID)) WITHOUT ROWID;"
                             "CREATE INDEX InvAtGroup_Group ON InvAtGroup (nGroupID, nInvID);";
} // namespace

void CreateStoreSchema(CConnection& connection)
{
    // Outside the try, so that a transaction that never began is not rolled back.
    connection.BeginTrans();
    try
    {
        // Plain CREATE without IF NOT EXISTS: a table that is already there raises an error
        // instead of being silently kept with some other definition.
        connection.Execute(g_schema);
        connection.Execute(InOutTableSql("InOut"));
        connection.Execute(g_inOutIndexes);
        connection.Execute("INSERT INTO InvGroup (sName, sGrade) VALUES (?1, ?2)",
                           {CString(ROOT_GROUP_NAME), CString(ROOT_GROUP_GRADE)});
        connection.Execute(CString::Formatted("PRAGMA user_version=%d", STORE_SCHEMA_VERSION));
        connection.CommitTrans();
    }
    catch (...)
    {
        try
        {
            connection.RollbackTrans();
        }
        catch (const CStoreError&)
        {
            // The first error is the one worth reporting.
        }
        // The inner handler has ended by now, so this raises the error that broke the creation,
        // not one from the rollback.
        throw;
    }
}

bool WidenStoreAmountRange(CConnection& connection)
{
    {
        // The block ends the recordset before the rebuild starts: SQLite refuses to drop a table
        // while a statement on the same connection is still reading.
        CRecordset rs;
        rs.Open("SELECT sql FROM sqlite_schema WHERE type='table' AND name='InOut'", connection, CDbParams{});
        // The stored CREATE text tells the range: 2147483647 is the largest 32-bit value, and
        // today's text has 99999999999999 instead. A rebuilt store therefore gives false the next
        // time, as does a file without an InOut table.
        if (rs.IsEOF() || rs.GetString("sql").Find("2147483647") < 0)
            return false;
    }
    CTransScope trans(connection);
    connection.Execute(InOutTableSql("InOut_Widened"));
    // Copying nID keeps the links valid, since Invest and the link tables name movements by it.
    // The columns are listed on both sides, so their order in the old table does not matter. Each
    // copied row has to pass the new checks.
    connection.Execute("INSERT INTO InOut_Widened (nID, nType, nDate, nInOut, nSurplus, nSerial, nAccountID, "
                       "nCurrID, sRemark) SELECT nID, nType, nDate, nInOut, nSurplus, nSerial, nAccountID, "
                       "nCurrID, sRemark FROM InOut");
    // Dropping the table drops its indexes too, which frees their names for the ones created
    // below. The rows must have been copied before this.
    connection.Execute("DROP TABLE InOut");
    connection.Execute("ALTER TABLE InOut_Widened RENAME TO InOut");
    // Only after the rename, because the index texts name the table InOut.
    connection.Execute(g_inOutIndexes);
    trans.Commit();
    return true;
}

const std::vector<CString>& RequiredStoreTables()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<CString> tables = {
        TABLE_INVEST,     TABLE_INOUT,    TABLE_INV_INC,       TABLE_INV_DEC,
        TABLE_INV_PROFIT, TABLE_INV_LOSS, TABLE_INV_GROUP,     TABLE_INV_AT_GROUP,
        TABLE_ACCOUNT,    TABLE_CURRENCY, TABLE_CURRENCY_RATE,
    };
    return tables;
}
