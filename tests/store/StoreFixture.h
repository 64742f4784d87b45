/*
 * Base for tests that write rows with ids of their own choosing and compare what comes back as
 * text. The Add and Link helpers go through Run, which executes one statement with bound values on
 * the shared connection, so a row the schema refuses raises in the helper itself. They store just
 * what they are given and compute nothing: surpluses, serials and links must be made consistent by
 * the test. Column builds on Read.
 */
#pragma once
// A fresh store file per test with the module's schema, and small helpers to fill and read it.

#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "store/Schema.h"
#include "tests/platform/data/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

class StoreTest : public ::testing::Test
{
protected:
    using Row = std::map<std::string, std::string>;

    void SetUp() override
    {
        // The file has to exist and be open before the schema can be written through the same
        // connection.
        m_db.Create(m_dir.File("store.db").c_str());
        CreateStoreSchema(m_db);
    }

    void Run(const CString& sql, const CDbParams& params = {}) { m_db.Execute(sql, params); }

    void AddCurrency(int id, const char* name, int showFormat, const char* sign, bool main)
    {
        Run("INSERT INTO Currency (nID, sName, nShowFormat, sSign, bMain) VALUES (?1, ?2, ?3, ?4, ?5)",
            {id, name, showFormat, sign, main ? 1 : 0});
    }
    // The date is a yyyymmdd number and the rate counts millionths, so 7500000 means 7.5.
    void AddRate(int currency, int startDate, int rate)
    {
        Run("INSERT INTO CurrencyRate (nCurrID, nStartDate, nRate) VALUES (?1, ?2, ?3)",
            {currency, startDate, rate});
    }
    void AddAccount(int id, const char* name)
    {
        Run("INSERT INTO Account (nID, sName) VALUES (?1, ?2)", {id, name});
    }
    // Returns the grade's group identifier.
    int AddGroup(const char* name, const char* grade)
    {
        Run("INSERT INTO InvGroup (sName, sGrade) VALUES (?1, ?2)", {name, grade});
        // Must follow the insert directly, since another insert on this connection would replace
        // the identifier.
        return static_cast<int>(m_db.GetLastInsertId());
    }
    // Amounts are hundredths in an int, which ends at 21,474,836.47; a test of larger amounts has
    // to use Run.
    void AddMovement(int id, int type, int date, int amount, int surplus, int serial, int account,
                     int currency, const char* remark = "")
    {
        Run("INSERT INTO InOut (nID, nType, nDate, nInOut, nSurplus, nSerial, nAccountID, nCurrID, sRemark) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
            {id, type, date, amount, surplus, serial, account, currency, remark});
    }
    // A movement can open only one investment; the schema refuses a second one on the same
    // firstMovement.
    void AddInvest(int id, int firstMovement)
    {
        Run("INSERT INTO Invest (nID, nInID) VALUES (?1, ?2)", {id, firstMovement});
    }
    void AddMember(int invest, int group)
    {
        Run("INSERT INTO InvAtGroup (nInvID, nGroupID) VALUES (?1, ?2)", {invest, group});
    }
    void Link(const char* table, int id, int invest, int movement)
    {
        // InvInc names its movement column differently from the other tables linked here. Table
        // and column names cannot be bound as parameters, so they are formatted into the statement
        // while the values stay bound.
        const char* column = CString(table) == "InvInc" ? "nInID" : "nInOutID";
        Run(CString::Formatted("INSERT INTO %s (nID, nInvID, %s) VALUES (?1, ?2, ?3)", table, column),
            {id, invest, movement});
    }
    // A withdrawal ties two movements to the investment, the money leaving and the money arriving,
    // so Link with its single movement does not fit.
    void LinkWithdrawal(int id, int invest, int outMovement, int inMovement)
    {
        Run("INSERT INTO InvDec (nID, nInvID, nOutID, nInID) VALUES (?1, ?2, ?3, ?4)",
            {id, invest, outMovement, inMovement});
    }

    // Every row of the query, the named columns as text (null as "NULL"), through the shared
    // recordset's own steps: count to the end, back to the first, read, close.
    std::vector<Row> Read(const CString& sql, const std::vector<const char*>& columns,
                          const CDbParams& params = {})
    {
        CRecordset rs;
        rs.Open(sql, m_db, params);
        int count = 0;
        while (!rs.IsEOF())
        {
            ++count;
            rs.MoveNext();
        }
        // An empty result has no first row to go back to, so the move is skipped and the second
        // loop ends at once.
        if (count > 0)
            rs.MoveFirst();
        std::vector<Row> rows;
        while (!rs.IsEOF())
        {
            Row row;
            for (const char* c : columns)
            {
                CDbVariant v = rs.GetCollect(c);
                row[c] = v.IsNull() ? "NULL" : v.AsString().str();
            }
            rows.push_back(row);
            rs.MoveNext();
        }
        rs.Close();
        // Both passes must see the same number of rows, which also checks the return to the first
        // row.
        EXPECT_EQ(static_cast<int>(rows.size()), count);
        return rows;
    }

    // One column of every row, joined with ",".
    std::string Column(const CString& sql, const char* column, const CDbParams& params = {})
    {
        std::string out;
        for (const Row& row : Read(sql, {column}, params))
            out += (out.empty() ? "" : ",") + row.at(column);
        return out;
    }

    // Declared before the connection, and so destroyed after it: the database is let go before the
    // directory that holds its file.
    CTempDir m_dir;
    CConnection m_db;
};
