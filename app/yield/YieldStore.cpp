#include "app/yield/YieldStore.h"

#include "engine/YearUnitInvestSerial.h"
#include "engine/YearUnitMultiInvestSerial.h"
#include "host/Database/InvGroupTable.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/data/StoreError.h"
#include "store/Queries.h"
#include "store/Schema.h"
#include "store/YieldLoading.h"

namespace
{

CYieldTable ReadInvestment(CConnection& conn, CRecordset& rs, long nInvID)
{
    CYieldTable table;
    table.sName = LoadInvestYieldName(conn, rs, nInvID).str();
    CYearUnitInvestSerial serial;
    CYieldCurrency currency;
    if (!LoadCaseYieldSerial(conn, rs, nInvID, serial, currency))
        return table; // the page shows its header only
    serial.ComputeYieldList();
    table.rows = YieldRowsOf(serial);
    table.currency = currency;
    return table;
}

CYieldTable ReadGroup(CConnection& conn, CRecordset& rs, long nGroupID)
{
    CYieldTable table;
    table.sName = LoadGroupYieldName(conn, rs, nGroupID).str();
    CYearUnitMultiInvestSerial portfolio;
    CYieldCurrency currency;
    if (!LoadGroupYieldSerial(conn, rs, nGroupID, portfolio, currency))
        return table;
    portfolio.ComputeYieldList();
    table.rows = YieldRowsOf(portfolio);
    table.currency = currency;
    return table;
}

bool GroupExists(CConnection& conn, CRecordset& rs, long nGroupID)
{
    rs.Open(QueryGroupRow(nGroupID), conn);
    const bool bExists = !rs.IsEOF();
    rs.Close();
    return bExists;
}
} // namespace

bool ReadStoreYieldTables(const std::string& sPath, long nGroupID, std::vector<CYieldTable>& tables,
                          std::string& sError)
{
    try
    {
        CConnection conn;
        conn.Open(sPath.c_str(), RequiredStoreTables());
        CRecordset rs;
        if (nGroupID >= 0)
        {
            if (!GroupExists(conn, rs, nGroupID))
            {
                sError = "没有编号为 " + std::to_string(nGroupID) + " 的投资分组";
                return false;
            }
            tables.push_back(ReadGroup(conn, rs, nGroupID));
            return true;
        }
        std::vector<long> invests;
        rs.Open("SELECT nID FROM Invest ORDER BY nID", conn);
        for (; !rs.IsEOF(); rs.MoveNext())
            invests.push_back(rs.GetLong(COL_ID));
        rs.Close();
        for (long nInvID : invests)
            tables.push_back(ReadInvestment(conn, rs, nInvID));
        tables.push_back(ReadGroup(conn, rs, CInvGroupTable(conn).GetRootID()));
        return true;
    }
    catch (const CStoreError& e)
    {
        sError = e.ErrorMessage().str();
        if (!e.Description().IsEmpty())
            sError += "（" + e.Description().str() + "）";
        return false;
    }
}
