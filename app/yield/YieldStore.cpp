/*
 * Builds year tables from a store instead of a movements file. A named group gives one table;
 * without a name there is one per investment, then one for the root group. Loading goes through a
 * single connection and recordset on the calling thread, and only the computing is given nJobs.
 * Success returns true; failures found here return false with a reason in sError and its kind in
 * *pFailure.
 */
#include "app/yield/YieldStore.h"

#include "app/common/StoreOpening.h"
#include "engine/YieldJobs.h"

#include "app/common/StoreSubject.h"

#include "engine/YearUnitInvestSerial.h"
#include "engine/YearUnitMultiInvestSerial.h"
#include "host/Database/InvGroupTable.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/data/StoreError.h"
#include "store/Queries.h"
#include "store/Schema.h"
#include "store/YieldLoading.h"
#include "store/StoreErrorReport.h"

namespace
{

// Loads a group as one portfolio, computes it and copies the rows out, so the table outlives the
// local series. When the load answers false, the table has its name and nothing else.
CYieldTable ReadGroup(CConnection& conn, CRecordset& rs, long nGroupID, int nJobs)
{
    CYieldTable table;
    table.sName = LoadGroupYieldName(conn, rs, nGroupID).str();
    CYearUnitMultiInvestSerial portfolio;
    CYieldCurrency currency;
    std::vector<long> damaged;
    if (!LoadGroupYieldSerial(conn, rs, nGroupID, portfolio, currency, &damaged))
        return table;
    // An empty sDamage marks the first name. Damaged 甲 and 乙 give "不含投资“甲”、“乙”", and the ending is
    // added once after the loop.
    for (long nInvID : damaged)
        table.sDamage +=
            (table.sDamage.empty() ? "不含投资“" : "、“") + LoadInvestYieldName(conn, rs, nInvID).str() + "”";
    if (!damaged.empty())
        table.sDamage += "，它们的记录无法读取";
    portfolio.ComputeYieldList(YieldJobsOf(nJobs));
    table.rows = YieldRowsOf(portfolio);
    table.bClosed = portfolio.IsClosed();
    table.currency = currency;
    return table;
}

} // namespace

bool ReadStoreYieldTables(const std::string& sPath, const std::string& sGroup,
                          std::vector<CYieldTable>& tables, std::string& sError, int nJobs,
                          EStoreYieldFailure* pFailure)
{
    // A caller's null is pointed at this local, so the code below writes without testing. Store is
    // set in advance, so a failed opening or a thrown CStoreError needs no assignment; only the
    // missing group and the successes overwrite it.
    EStoreYieldFailure failure = EStoreYieldFailure::None;
    if (pFailure == nullptr)
        pFailure = &failure;
    *pFailure = EStoreYieldFailure::Store;
    try
    {
        CConnection conn;
        CString sMessage;
        if (!OpenToolStore(sPath.c_str(), conn, true, sMessage))
        {
            sError = sMessage.str();
            return false;
        }
        CRecordset rs;
        if (!sGroup.empty())
        {
            const CStoreSubject group = FindStoreGroup(conn, sGroup);
            if (!group.bFound)
            {
                sError = group.sError;
                *pFailure = EStoreYieldFailure::Group;
                return false;
            }
            tables.push_back(ReadGroup(conn, rs, group.nID, nJobs));
            *pFailure = EStoreYieldFailure::None;
            return true;
        }
        // Every investment read at once, then computed side by side.
        std::vector<CCaseYieldSerial> serials;
        LoadEveryCaseYieldSerial(conn, rs, serials);
        // The workers touch only their own serial, never conn or rs. Damaged serials and those
        // without a currency are not computed, and the loop below skips the same ones before
        // asking for rows.
        RunYieldJobs(nJobs, static_cast<int>(serials.size()),
                     [&](int i)
                     {
                         CCaseYieldSerial& s = serials[static_cast<size_t>(i)];
                         if (s.bHasCurrency && s.sDamage.IsEmpty())
                             s.pSerial->ComputeYieldList();
                     });
        for (const CCaseYieldSerial& s : serials)
        {
            CYieldTable& table = tables.emplace_back();
            table.sName = s.sName.str();
            if (!s.sDamage.IsEmpty())
            {
                table.sDamage = CString::Formatted("投资编号 %ld，%s", s.nInvID, s.sDamage.GetString()).str();
                continue;
            }
            if (!s.bHasCurrency)
                continue; // the page shows its header only
            table.rows = YieldRowsOf(*s.pSerial);
            table.bClosed = s.pSerial->IsClosed();
            table.currency = s.currency;
        }
        // Loaded afresh from the store, not assembled from the serials above. If this throws,
        // tables already holds the investments, so only a true answer means that it is complete.
        tables.push_back(ReadGroup(conn, rs, CInvGroupTable(conn).GetRootID(), nJobs));
        *pFailure = EStoreYieldFailure::None;
        return true;
    }
    catch (const CStoreError& e)
    {
        sError = sPath + ": " + StoreErrorLine(e).str();
        return false;
    }
}
