// Undo and redo on the store: every kind of change a person makes, taken back and done again, gives
// the books of that point exactly (every table's rows, the movements file that invest-store export
// writes, a clean store check); and a random sequence of changes, undos and redos keeps to a model.

#include "app/invest/ChangeStepName.h"
#include "app/common/StoreTool.h"
#include "host/Database/AccountTable.h"
#include "host/Database/CurrencyTable.h"
#include "host/Database/InvGroupTable.h"
#include "host/Database/InvMoveTable.h"
#include "host/Database/InvestTable.h"
#include "host/Database/MovementImport.h"
#include "host/Database/StoreCheck.h"
#include "platform/data/ChangeHistory.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "tests/platform/data/TempDir.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Every table's rows, in key order: the books as a whole.
std::string Dump(CConnection& connection)
{
    sqlite3* db = connection.GetHandle();
    std::vector<std::string> tables;
    sqlite3_stmt* pStmt = nullptr;
    // The names are read out and the statement finalized before a table is read, because pStmt is
    // used again for the rows. The pattern leaves out SQLite's own tables, and since the names
    // come from the schema, a table added to it later is compared without a change here.
    sqlite3_prepare_v2(
        db, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY name", -1,
        &pStmt, nullptr);
    while (sqlite3_step(pStmt) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(pStmt, 0)));
    sqlite3_finalize(pStmt);
    std::string text;
    for (const std::string& table : tables)
    {
        text += "[" + table + "]\n";
        // The rows are sorted by their first two columns, so a table needs at least two: with one,
        // SQLite refuses the statement and the table would look empty. Rows alike in both columns
        // have no fixed order between them.
        sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\" ORDER BY 1, 2").c_str(), -1, &pStmt,
                           nullptr);
        while (sqlite3_step(pStmt) == SQLITE_ROW)
        {
            for (int i = 0; i < sqlite3_column_count(pStmt); ++i)
            {
                // Numbers come back as text and a null field as a null pointer, which must not be
                // added to a string. A row of 5, null and "a" becomes "5|NULL|a|".
                const unsigned char* pText = sqlite3_column_text(pStmt, i);
                text += (pText ? reinterpret_cast<const char*>(pText) : "NULL");
                text += "|";
            }
            text += "\n";
        }
        sqlite3_finalize(pStmt);
    }
    return text;
}

std::string Export(CConnection& connection)
{
    std::ostringstream out;
    int nLines = 0;
    CMovementImport exporter(connection);
    EXPECT_TRUE(exporter.Export(out, nLines)) << exporter.GetError().GetString();
    return out.str();
}

// Reports each problem as a test failure with its own text, so the caller's comparison with 0 is
// not the only thing printed.
int CheckProblems(CConnection& connection)
{
    std::vector<CString> problems;
    const int n = CStoreCheck::Run(connection, problems);
    for (const CString& problem : problems)
        ADD_FAILURE() << problem.GetString();
    return n;
}

long First(CConnection& connection, const char* pszSql)
{
    CRecordset rs;
    rs.Open(pszSql, connection, CDbParams{});
    // -1 stands for "no row", which callers tell from an id by testing for a value above 0. Just
    // the first field of the first row is read, so the ORDER BY of the query decides which id
    // comes back.
    const long n = rs.IsEOF() ? -1 : static_cast<long>(rs.GetCollect(rs.GetFieldName(0)).AsInt64());
    rs.Close();
    return n;
}

// The books seen in two ways, as raw rows and as the export's text. The tests compare them inside
// EXPECT_TRUE, so a difference prints the case and the round rather than two whole dumps.
struct CBooks
{
    std::string sRows;
    std::string sExport;
    bool operator==(const CBooks& other) const { return sRows == other.sRows && sExport == other.sExport; }
};

CBooks Books(CConnection& connection)
{
    return {Dump(connection), Export(connection)};
}

// One case of the parameterised test. pszName becomes part of the test's name, so it must be
// unique and made of ASCII letters, digits and underscores. The change runs once, before the
// history is sealed, and gets the test's folder for a case that needs a file of its own.
struct CChangeCase
{
    const char* pszName;
    const char* pszStep; // the name the step gets in the menu
    std::function<void(CConnection&, const CTempDir&)> change;
};

// The case by its name in test output.
void PrintTo(const CChangeCase& change, std::ostream* pOut)
{
    *pOut << change.pszName;
}

void ExpectOk(CVXBaseTable& table, BOOL bResult)
{
    EXPECT_TRUE(bResult) << table.GetError().GetString();
}

// Gives the first investment that has an increase. The join repeats an investment for each of its
// increases, but First reads the top row alone. The answer follows the increases there are now:
// once an investment has lost its last one, the next call gives a later investment, or -1 when no
// increase is left.
long DemoInvest(CConnection& c)
{
    return First(c,
                 "SELECT Invest.nID FROM Invest JOIN InvInc ON InvInc.nInvID=Invest.nID ORDER BY Invest.nID");
}

const std::vector<CChangeCase>& ChangeCases()
{
    static const std::vector<CChangeCase> cases = {
        {"NewInvestment", "新建投资",
         [](CConnection& c, const CTempDir&)
         {
             CInvestTable table(c);
             CInvestRecord record;
             record.sName = "新基金";
             record.nCurrID = CCurrencyTable(c).GetMainCurrencyID();
             record.nDate = 20200102;
             record.nMoney = 1234567;
             long nID = 0;
             ExpectOk(table, table.Add(record, nID));
         }},
        {"ChangedInvestment", "修改投资",
         [](CConnection& c, const CTempDir&)
         {
             CInvestTable table(c);
             CInvestRecord record;
             const long nID = DemoInvest(c);
             // An ASSERT here returns from the lambda alone. The test body runs on to its own
             // ASSERTs, on Seal and on the rows having changed.
             ASSERT_TRUE(table.Get(nID, record));
             record.sName += "（改）";
             record.nMoney += 100;
             ExpectOk(table, table.Change(nID, record));
         }},
        {"DeletedInvestment", "删除投资",
         [](CConnection& c, const CTempDir&)
         {
             // As the main window deletes: the investment and its account in one transaction.
             const long nID = DemoInvest(c);
             CInvestTable investTable(c);
             CAccountTable accountTable(c);
             // The account is looked up first, because it is found through the investment that is
             // about to be deleted.
             const long nAccount = investTable.GetAccountID(nID);
             // Set on both tables before BeginTrans, so that the two deletes belong to the
             // transaction opened here and reach the history as one commit.
             investTable.EnableCtnTrans(0);
             accountTable.EnableCtnTrans(0);
             c.BeginTrans();
             ExpectOk(investTable, investTable.Delete(nID));
             ExpectOk(accountTable, accountTable.Delete(nAccount));
             c.CommitTrans();
         }},
        {"AddedIncrease", "添加追加投资记录",
         [](CConnection& c, const CTempDir&)
         {
             CInvIncTable table(c);
             long nID = 0;
             // Early in the books: every later balance of the account is rewritten.
             ExpectOk(table, table.Add(DemoInvest(c), 20190315, 50000, "追加", nID));
         }},
        {"AddedWithdrawal", "添加取现记录",
         [](CConnection& c, const CTempDir&)
         {
             CInvDecTable table(c);
             long nID = 0;
             // Finds an account that is not an investment's own: the inner query collects the
             // accounts of the entries that Invest.nInID points to, and the first account outside
             // that set receives the withdrawn money.
             const long nCash =
                 First(c, "SELECT nID FROM Account WHERE nID NOT IN (SELECT nAccountID FROM InOut "
                          "JOIN Invest ON Invest.nInID=InOut.nID) ORDER BY nID");
             ASSERT_GT(nCash, 0);
             ExpectOk(table, table.Add(DemoInvest(c), 20210610, 1000, nCash, "取现", nID));
         }},
        {"AddedProfit", "添加盈利记录",
         [](CConnection& c, const CTempDir&)
         {
             CInvProfitTable table(c);
             long nID = 0;
             ExpectOk(table, table.Add(DemoInvest(c), 20220101, 777, "", nID));
         }},
        {"AddedLoss", "添加亏损记录",
         [](CConnection& c, const CTempDir&)
         {
             CInvLossTable table(c);
             long nID = 0;
             ExpectOk(table, table.Add(DemoInvest(c), 20220102, 555, "", nID));
         }},
        {"ChangedMovement", "修改记录",
         [](CConnection& c, const CTempDir&)
         {
             CInvIncTable table(c);
             const long nID = First(c, "SELECT nID FROM InvInc ORDER BY nID");
             CInvMoveRecord record;
             ASSERT_TRUE(table.Get(nID, record));
             ExpectOk(table, table.Change(nID, record.nDate, record.nMoney + 1, "改过"));
         }},
        {"ThreeMovementsDeleted", "删除 3 条记录",
         [](CConnection& c, const CTempDir&)
         {
             // One confirmed delete on the detail page: one commit per row, one step.
             CInvIncTable inc(c);
             CInvProfitTable profit(c);
             ExpectOk(inc, inc.Delete(First(c, "SELECT nID FROM InvInc ORDER BY nID")));
             // The same query gives another row this time, as the one it found before is gone. Two
             // increases and one profit make the 3 in the step's name.
             ExpectOk(inc, inc.Delete(First(c, "SELECT nID FROM InvInc ORDER BY nID")));
             ExpectOk(profit, profit.Delete(First(c, "SELECT nID FROM InvProfit ORDER BY nID")));
         }},
        {"GroupAddedRenamedAndFilled", "修改投资分组",
         [](CConnection& c, const CTempDir&)
         {
             CInvGroupTable table(c);
             long nID = 0;
             ExpectOk(table, table.Add(table.GetRootID(), "新分组", nID));
             ExpectOk(table, table.Rename(nID, "改名分组"));
             ExpectOk(table, table.AddInvest(nID, DemoInvest(c)));
         }},
        {"GroupDeleted", "修改投资分组",
         [](CConnection& c, const CTempDir&)
         {
             CInvGroupTable table(c);
             const long nID =
                 First(c, "SELECT nID FROM InvGroup g WHERE sGrade<>'' AND NOT EXISTS (SELECT 1 FROM "
                          "InvGroup s WHERE s.sGrade LIKE g.sGrade||'__') ORDER BY nID");
             ExpectOk(table, table.Delete(nID, TRUE));
         }},
        {"CurrencyAndRates", "修改币种与汇率",
         [](CConnection& c, const CTempDir&)
         {
             CCurrencyTable table(c);
             long nID = 0, nRateID = 0;
             ExpectOk(table, table.Add("英镑", "£", 0, FALSE, nID));
             ExpectOk(table, table.AddRate(nID, 20200101, 9100000, nRateID));
             ExpectOk(table, table.ChangeRate(nRateID, 20200102, 9000000));
         }},
        {"AccountAddedAndRenamed", "修改投资",
         [](CConnection& c, const CTempDir&)
         {
             CAccountTable table(c);
             long nID = 0;
             ExpectOk(table, table.Add("零钱", nID));
             ExpectOk(table, table.Rename(nID, "零钱包"));
         }},
        {"Import", "新建投资",
         [](CConnection& c, const CTempDir& dir)
         {
             const std::string csv = dir.File("import.csv");
             // One new investment with three movements, read and imported by the same two calls a
             // user of CMovementImport needs. The step is expected as 新建投资 because the name comes
             // from ChangeStepName here; the same kind of import run from the window's menu is
             // called 导入投资记录.
             CTempDir::WriteAll(csv, "导入基金,first,2015-01-05,1000.00\n导入基金,profit,2015-06-30,10.00\n"
                                     "导入基金,decrease,2016-01-04,100.00\n");
             std::vector<CYieldMovement> movements;
             CString sError;
             ASSERT_TRUE(CMovementImport::ReadFile(csv.c_str(), movements, sError)) << sError.GetString();
             CMovementImport import(c);
             CImportSummary summary;
             ExpectOk(import, import.Import(csv.c_str(), movements, summary));
         }},
    };
    return cases;
}

class UndoStoreTest : public ::testing::TestWithParam<CChangeCase>
{
protected:
    void SetUp() override
    {
        CStoreTool::CreateEmpty(m_dir.File("books.invest").c_str(), m_conn);
        CStoreTool::FillDemo(m_conn);
        // Attached after the demo books are filled in, so filling them is not a step and the
        // history starts out empty.
        m_history.Attach(m_conn);
    }
    void TearDown() override { m_history.Detach(); }

    // Members are destroyed from the last to the first, so the history goes before the connection
    // it watches, and the connection before the folder that holds its file.
    CTempDir m_dir;
    CConnection m_conn;
    CChangeHistory m_history;
};
} // namespace

TEST_P(UndoStoreTest, TheChangeUndoneGivesTheBooksBeforeAndRedoneTheBooksAfter)
{
    const CChangeCase& change = GetParam();
    m_history.SetNamer(&ChangeStepName);
    const CBooks before = Books(m_conn);
    change.change(m_conn, m_dir);
    // Seal closes the step: the commits made since the history was attached, three of them in
    // ThreeMovementsDeleted, become one undo under one name.
    ASSERT_TRUE(m_history.Seal());
    EXPECT_EQ(CString(change.pszStep), m_history.GetUndoName());
    const CBooks after = Books(m_conn);
    // Without a real difference the comparisons below would pass for an undo that does nothing.
    ASSERT_NE(before.sRows, after.sRows);
    ASSERT_EQ(0, CheckProblems(m_conn));

    // The second round shows that a redone step can be undone again, and that going back and forth
    // leaves nothing behind in the rows.
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        CString message;
        ASSERT_TRUE(m_history.Undo(message)) << message.GetString();
        EXPECT_TRUE(Books(m_conn) == before) << change.pszName << " round " << nRound;
        EXPECT_EQ(0, CheckProblems(m_conn));
        ASSERT_TRUE(m_history.Redo(message)) << message.GetString();
        EXPECT_TRUE(Books(m_conn) == after) << change.pszName << " round " << nRound;
        EXPECT_EQ(0, CheckProblems(m_conn));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfChange, UndoStoreTest, ::testing::ValuesIn(ChangeCases()),
                         [](const ::testing::TestParamInfo<CChangeCase>& param)
                         { return param.param.pszName; });

// Changes, undos and redos in a random order: after each, the books are the model's books of that
// point (the snapshot the history should have come back to), and the store check stays clean.
TEST(UndoSequenceTest, ARandomSequenceKeepsToTheModel)
{
    CTempDir dir;
    CConnection conn;
    CStoreTool::CreateEmpty(dir.File("books.invest").c_str(), conn);
    CStoreTool::FillDemo(conn);
    CChangeHistory history;
    history.Attach(conn);

    std::vector<std::string> model{Dump(conn)}; // the books after each step still in the history
    size_t nAt = 0;                             // where the books are now in the model
    // The seed is fixed, and the standard lays down the numbers this generator gives, so a failing
    // step comes back at the same nStep in the next run.
    std::mt19937 random(20261225);
    int nName = 0;
    // Changes that can be made any number of times: new names, ids taken afresh each time.
    const std::vector<std::function<void()>> changes = {
        [&]()
        {
            CInvestTable table(conn);
            CInvestRecord record;
            record.sName = CString::Formatted("基金%d", ++nName);
            record.nCurrID = CCurrencyTable(conn).GetMainCurrencyID();
            // Adding 0 to 27 keeps to the days 20100101 to 20100128, which are real dates; a
            // larger range could run past the end of the month.
            record.nDate = 20100101 + static_cast<long>(random() % 28);
            record.nMoney = 1000 + static_cast<long>(random() % 100000);
            long nID = 0;
            ExpectOk(table, table.Add(record, nID));
        },
        [&]()
        {
            CInvIncTable table(conn);
            long nID = 0;
            ExpectOk(table, table.Add(DemoInvest(conn), 20190101 + static_cast<long>(random() % 28),
                                      100 + static_cast<long>(random() % 1000), "", nID));
        },
        [&]()
        {
            CInvProfitTable table(conn);
            long nID = 0;
            ExpectOk(table,
                     table.Add(DemoInvest(conn), 20230201, static_cast<long>(random() % 500), "", nID));
        },
        [&]()
        {
            CInvIncTable table(conn);
            const long nID = First(conn, "SELECT nID FROM InvInc ORDER BY nID DESC");
            if (nID > 0)
                ExpectOk(table, table.Delete(nID));
        },
        [&]()
        {
            CAccountTable table(conn);
            long nID = 0;
            ExpectOk(table, table.Add(CString::Formatted("账户%d", ++nName), nID));
        },
    };
    for (int nStep = 0; nStep < 60; ++nStep)
    {
        // 0 is an undo, 1 a redo, and 2 to 5 a change, so about two steps in three add to the
        // books.
        const int nWhat = static_cast<int>(random() % 6);
        CString message;
        if (nWhat == 0)
        {
            // Undo must succeed exactly when the model has an earlier point. At the start of the
            // books it has to return false and leave them alone, which the comparison below the
            // branches then checks.
            ASSERT_EQ(nAt > 0, history.Undo(message)) << nStep;
            if (nAt > 0)
                --nAt;
        }
        else if (nWhat == 1)
        {
            ASSERT_EQ(nAt + 1 < model.size(), history.Redo(message)) << nStep;
            if (nAt + 1 < model.size())
                ++nAt;
        }
        else
        {
            changes[random() % changes.size()]();
            // Nothing was changed, as when no increase was left to delete. There is no new step,
            // so the model keeps its length and the steps that could be redone stay.
            if (!history.Seal())
                continue;
            // A change made after some undos drops the steps that could have been redone. With 5
            // snapshots and nAt at 2, the model is cut to 3, the new books make it 4, and nAt
            // becomes 3, its last place.
            model.resize(nAt + 1);
            model.push_back(Dump(conn));
            ++nAt;
        }
        ASSERT_EQ(model[nAt], Dump(conn)) << "step " << nStep;
        ASSERT_EQ(0, CheckProblems(conn)) << "step " << nStep;
    }
    // The model counts the starting books too, so this asks for at least five steps still in the
    // history at the end; fewer would mean the sequence tested little.
    EXPECT_GT(model.size(), 5u);
    history.Detach();
}
