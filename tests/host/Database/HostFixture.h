/*
 * Gives each test its own store on disk and the means to look inside it. SetUp makes the folder,
 * opens m_conn and initialises the store before a test body runs, so a derived SetUp must call
 * this one first; TearDown closes the store and deletes the folder. Tests change the store through
 * the table classes or the inherited builder and can read it back here with plain SQL, so that a
 * table class is not judged by its own reads alone.
 */
#pragma once
// A fresh store in a temporary folder per test, with the main currency and the root group, and
// short ways to add what a test needs.

#include "store/Money.h"
#include "host/Database/AccountTable.h"
#include "host/Database/CurrencyTable.h"
#include "host/Database/InOutTable.h"
#include "host/Database/InvGroupTable.h"
#include "host/Database/InvMoveTable.h"
#include "host/Database/InvestTable.h"
#include "host/Database/MovementLedger.h"
#include "host/Database/StoreCheck.h"
#include "host/Database/StoreSetup.h"
#include "platform/data/Recordset.h"
#include "tests/support/StoreBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class HostFixture : public ::testing::Test, protected CStoreBuilder
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so the pattern has to be a writable string and
        // holds the real path afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "invest-host-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_conn.Create((m_dir / "store.db").string().c_str());
        InitStore(m_conn);
    }
    void TearDown() override
    {
        // The connection goes first, so that the database file is no longer open when its folder
        // is removed.
        m_conn.Close();
        std::filesystem::remove_all(m_dir);
    }

    // One number from the store.
    long long Scalar(const char* sql)
    {
        // Takes the first column of the first row, whatever its name; the query has to return a
        // row.
        CRecordset rs;
        rs.Open(sql, m_conn, CDbParams{});
        return ledger::ToInt64(rs.GetCollect(rs.GetFieldName(0)));
    }
    // Everything the store holds, as text, to show that a refused operation wrote nothing.
    std::string Snapshot()
    {
        std::string s;
        for (const char* table : {"InOut", "Invest", "InvInc", "InvDec", "InvProfit", "InvLoss", "InvAtGroup",
                                  "Account", "InvGroup", "Currency", "CurrencyRate"})
        {
            // Ordered by the first column, so that snapshots taken before and after a call can be
            // compared as text.
            CRecordset rs;
            rs.Open(CString::Formatted("SELECT * FROM %s ORDER BY 1", table), m_conn, CDbParams{});
            s += table;
            s += ":";
            for (; !rs.IsEOF(); rs.MoveNext())
            {
                for (int i = 0; i < rs.GetFieldCount(); ++i)
                    s += std::string(rs.GetCollect(rs.GetFieldName(i)).AsString()) + ",";
                s += ";";
            }
            s += "\n";
        }
        return s;
    }
    // A cheap digest of the movements and links, for checks after every step of a long run.
    std::string Fingerprint()
    {
        // TOTAL gives 0.0 for an empty table where SUM would give NULL, which || would spread over
        // the whole text. The weights differ so that a value moved between columns changes the
        // sum: 5 moved from nInID to nInvID in InvInc adds 20.
        CRecordset rs;
        rs.Open("SELECT (SELECT COUNT(*) || ':' || TOTAL(nID * 31 + nDate * 7 + nInOut * 3 + nSurplus + "
                "nSerial * 13 "
                "+ nAccountID * 5 + nCurrID + length(sRemark)) FROM InOut) || '/' || "
                "(SELECT COUNT(*) || ':' || TOTAL(nID + nInID) FROM Invest) || '/' || "
                "(SELECT COUNT(*) || ':' || TOTAL(nID * 3 + nInvID * 5 + nInID) FROM InvInc) || '/' || "
                "(SELECT COUNT(*) || ':' || TOTAL(nID * 3 + nInvID * 5 + nInID + nOutID * 7) FROM InvDec) || "
                "'/' || "
                "(SELECT COUNT(*) || ':' || TOTAL(nID * 3 + nInvID * 5 + nInOutID) FROM InvProfit) || '/' || "
                "(SELECT COUNT(*) || ':' || TOTAL(nID * 3 + nInvID * 5 + nInOutID) FROM InvLoss) || '/' || "
                "(SELECT COUNT(*) || ':' || TOTAL(nInvID * 3 + nGroupID) FROM InvAtGroup) || '/' || "
                "(SELECT COUNT(*) || ':' || TOTAL(length(sName)) FROM Account) AS f",
                m_conn, CDbParams{});
        return rs.GetString("f").str();
    }
    std::vector<CString> Problems()
    {
        std::vector<CString> problems;
        CStoreCheck::Run(m_conn, problems);
        return problems;
    }
    // (date, serial, amount, balance) of an account's movements in order.
    std::vector<std::vector<long>> Series(long account, long curr)
    {
        // Money is in hundredths: {20100105, 1, 800000, 600000} is 8000.00 received, leaving a
        // balance of 6000.00. Tests pick the balance as index 3.
        std::vector<std::vector<long>> rows;
        CRecordset rs;
        rs.Open("SELECT nDate, nSerial, nInOut, nSurplus FROM InOut WHERE nAccountID=?1 AND nCurrID=?2 "
                "ORDER BY nDate, nSerial",
                m_conn, {CDbVariant(account), CDbVariant(curr)});
        for (; !rs.IsEOF(); rs.MoveNext())
            rows.push_back({rs.GetLong("nDate"), rs.GetLong("nSerial"), MoneyField(rs, "nInOut").Hundredths(),
                            MoneyField(rs, "nSurplus").Hundredths()});
        return rows;
    }

    std::filesystem::path m_dir;
    CConnection m_conn;
};
