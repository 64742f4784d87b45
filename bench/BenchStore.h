#pragma once
// The large household store the benchmarks run on: by default 500 investments over 20 years plus the
// movements of 60 household accounts, about a million movements. INVEST_BENCH_INVESTMENTS and
// INVEST_BENCH_YEARS make it smaller for a quick run. The store is generated once per size and kept in
// the temporary folder for later runs.

#include "app/common/StoreTool.h"
#include "host/Database/InvGroupTable.h"
#include "host/Database/InvestTable.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "store/Schema.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace bench
{
inline int EnvCount(const char* name, int nDefault)
{
    const char* text = std::getenv(name);
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : nDefault;
}

struct CBenchStore
{
    std::filesystem::path path;
    CConnection conn;
    long nRoot = -1;
    long nSubGroup = -1; // a top-level group with its sub-groups
    long nInvest = -1;   // the investment with the most profits
    long nBiggest = -1;  // the investment with the most movements of all kinds
    long nMovements = 0;
};

// Generated on first use, under a name of its own and then renamed: a run that stops half way leaves
// no half-made store behind for the next one.
inline CBenchStore& LargeStore()
{
    static CBenchStore* s_pStore = []
    {
        const int nInvestments = EnvCount("INVEST_BENCH_INVESTMENTS", 500);
        const int nYears = EnvCount("INVEST_BENCH_YEARS", 20);
        const std::filesystem::path dir = std::filesystem::temp_directory_path();
        auto* p = new CBenchStore;
        p->path = dir / ("invest-bench-store-" + std::to_string(nInvestments) + "-" + std::to_string(nYears) +
                         "-v2.db");
        if (!std::filesystem::exists(p->path))
        {
            const std::filesystem::path part = p->path.string() + "." + std::to_string(::getpid()) + ".part";
            std::filesystem::remove(part);
            {
                CConnection make;
                CStoreTool::CreateEmpty(part.string().c_str(), make);
                CStoreTool::FillLarge(make, nInvestments, nYears);
            }
            std::filesystem::rename(part, p->path);
        }
        p->conn.Open(p->path.string().c_str(), RequiredStoreTables());
        CRecordset rs;
        rs.Open("SELECT COUNT(*) AS n FROM InOut", p->conn, CDbParams{});
        p->nMovements = rs.GetLong("n");
        rs.Close();
        p->nRoot = CInvGroupTable(p->conn).GetRootID();
        rs.Open("SELECT nID FROM InvGroup WHERE length(sGrade)=2 ORDER BY sGrade LIMIT 1", p->conn,
                CDbParams{});
        p->nSubGroup = rs.GetLong("nID");
        rs.Close();
        rs.Open("SELECT nInvID, COUNT(*) AS n FROM InvProfit GROUP BY nInvID ORDER BY n DESC, nInvID LIMIT 1",
                p->conn, CDbParams{});
        p->nInvest = rs.GetLong("nInvID");
        rs.Close();
        rs.Open("SELECT nInvID, SUM(n) AS n FROM (SELECT nInvID, COUNT(*) AS n FROM InvInc GROUP BY nInvID "
                "UNION ALL "
                "SELECT nInvID, COUNT(*) FROM InvDec GROUP BY nInvID UNION ALL SELECT nInvID, COUNT(*) FROM "
                "InvProfit GROUP BY nInvID UNION ALL SELECT nInvID, COUNT(*) FROM InvLoss GROUP BY nInvID) "
                "GROUP BY nInvID ORDER BY n DESC, nInvID LIMIT 1",
                p->conn, CDbParams{});
        p->nBiggest = rs.GetLong("nInvID");
        return p;
    }();
    return *s_pStore;
}

// The large store with one more group that holds exactly 30 investments (written through the host's
// tables into a copy of its own, so that the shared store stays as the other benchmarks expect it).
inline std::filesystem::path StoreWithGroupOf30(long& nGroup)
{
    const CBenchStore& large = LargeStore();
    const std::filesystem::path path = large.path.string() + "-group30.db";
    if (!std::filesystem::exists(path))
    {
        const std::filesystem::path part = path.string() + "." + std::to_string(::getpid()) + ".part";
        std::filesystem::copy_file(large.path, part, std::filesystem::copy_options::overwrite_existing);
        CConnection conn;
        conn.Open(part.string().c_str(), RequiredStoreTables());
        long nNew = -1;
        CInvGroupTable(conn).Add(CInvGroupTable(conn).GetRootID(), "三十项投资", nNew);
        CInvestTable invest(conn);
        for (long nID = 1; nID <= 30; ++nID)
        {
            CInvestRecord record;
            if (invest.Get(nID, record))
            {
                record.listGroupID.AddTail(nNew);
                invest.Change(nID, record);
            }
        }
        conn.Close();
        std::filesystem::rename(part, path);
    }
    CConnection conn;
    conn.Open(path.string().c_str(), RequiredStoreTables());
    CRecordset rs;
    rs.Open("SELECT nID FROM InvGroup WHERE sName='三十项投资'", conn, CDbParams{});
    nGroup = rs.GetLong("nID");
    return path;
}
} // namespace bench
