#include "app/yield/YieldStore.h"

#include "engine/YearUnitInvestSerial.h"
#include "engine/YearUnitMultiInvestSerial.h"
#include "host/Database/InvGroupTable.h"
#include "host/PubModule/VX.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/data/StoreError.h"
#include "store/Queries.h"
#include "store/Schema.h"

#include <map>
#include <unordered_map>

namespace
{
std::vector<CYieldRow> RowsOf(const CArray<CInvestSerial::YieldInfo*, CInvestSerial::YieldInfo*>& records)
{
    std::vector<CYieldRow> rows;
    for (const CInvestSerial::YieldInfo* p : records)
        rows.push_back({p->nYear, p->dBeginMoney, p->dEndMoney, p->dYield});
    return rows;
}

CString FirstString(CConnection& conn, const CString& sql, const char* pszColumn)
{
    CRecordset rs;
    rs.Open(sql, conn);
    return rs.IsEOF() ? CString() : rs.GetString(pszColumn);
}

// One investment as the case yield page reads it.
CYieldTable ReadInvestment(CConnection& conn, long nInvID)
{
    CYieldTable table;
    table.sName = FirstString(conn, QueryInvestName(nInvID), "sName").str();
    CRecordset rs;
    rs.Open(QueryCaseYieldCurrency(nInvID), conn);
    const bool bHasCurrency = !rs.IsEOF() && !rs.GetCollect("nID").IsNull();
    rs.Close();
    if (!bHasCurrency)
        return table; // the page shows its header only
    CYearUnitInvestSerial serial;
    rs.Open(QueryCaseYieldMovements(nInvID), conn);
    for (; !rs.IsEOF(); rs.MoveNext())
        serial.AddItem(static_cast<CInvestSerial::ItemType>(rs.GetLong("nType")),
                       VX::NumToDate(rs.GetLong("nDate")), rs.GetLong("nInOut") * 0.01);
    rs.Close();
    serial.ComputeYieldList();
    table.rows = RowsOf(serial.m_vecYield);
    return table;
}

// The root group as the group yield page reads it.
CYieldTable ReadRootGroup(CConnection& conn)
{
    CYieldTable table;
    table.sName = "所有投资";
    const long nRoot = CInvGroupTable(conn).GetRootID();
    std::unordered_map<int, int> rates;
    CRecordset rs;
    rs.Open(QueryLatestRates(), conn);
    for (; !rs.IsEOF(); rs.MoveNext())
        rates[rs.GetLong("nCurrID")] = rs.GetLong("nRate");
    rs.Close();
    CYearUnitMultiInvestSerial portfolio;
    std::map<long, int> indexOf;
    rs.Open(QueryGroupYieldMovements(nRoot), conn);
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        double dMoney = rs.GetLong("nInOut") * 0.01;
        const auto rate = rates.find(rs.GetLong("nCurrID"));
        if (rate != rates.end())
            dMoney = (rate->second * 0.000001) * dMoney;
        const long nInvID = rs.GetLong("nInvID");
        auto at = indexOf.find(nInvID);
        if (at == indexOf.end())
            at = indexOf.emplace(nInvID, portfolio.AddInvestSerial()).first;
        portfolio.AddItem(at->second, static_cast<CInvestSerial::ItemType>(rs.GetLong("nType")),
                          VX::NumToDate(rs.GetLong("nDate")), dMoney);
    }
    rs.Close();
    portfolio.ComputeYieldList();
    table.rows = RowsOf(portfolio.m_vecYield);
    return table;
}
} // namespace

bool ReadStoreYieldTables(const std::string& sPath, std::vector<CYieldTable>& tables, std::string& sError)
{
    try
    {
        CConnection conn;
        conn.Open(sPath.c_str(), RequiredStoreTables());
        std::vector<long> invests;
        CRecordset rs;
        rs.Open("SELECT nID FROM Invest ORDER BY nID", conn);
        for (; !rs.IsEOF(); rs.MoveNext())
            invests.push_back(rs.GetLong("nID"));
        rs.Close();
        for (long nInvID : invests)
            tables.push_back(ReadInvestment(conn, nInvID));
        tables.push_back(ReadRootGroup(conn));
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
