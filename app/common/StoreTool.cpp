/*
 * Creates stores, checks them and fills one with a demo household. MakeStore builds the new store
 * under a temporary name, lets a callback fill it over the open connection and commits the file at
 * the end. FillDemo writes through the host's table classes inside one transaction, with Must
 * turning a refused write into an exception that undoes everything. Its data depend on the month
 * of nToday and on fixed tables and seeds. Check appends what it finds to the caller's list.
 */
#include "app/common/StoreTool.h"

#include "host/Database/AccountTable.h"
#include "host/Database/CurrencyTable.h"
#include "host/Database/InOutTable.h"
#include "host/Database/InvGroupTable.h"
#include "host/Database/InvMoveTable.h"
#include "host/Database/InvestTable.h"
#include "host/Database/StoreCheck.h"
#include "host/Database/StoreSetup.h"
#include "platform/AtomicFile.h"
#include "platform/OleDateTime.h"
#include "platform/data/Recordset.h"
#include "store/DateNumber.h"
#include "store/StoreErrorReport.h"
#include "store/Schema.h"
#include "store/StoreSql.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

// Works directly at sPath and leaves the connection open for the caller. Errors are raised, where
// MakeStore reports them as text.
void CStoreTool::CreateEmpty(const CString& sPath, CConnection& connection)
{
    connection.Create(sPath);
    CStoreSetup::InitNewStore(connection);
}

bool CStoreTool::MakeStore(const CString& sPath, const std::function<void(CConnection&)>& fill,
                           CString& sError)
{
    CAtomicFile file(sPath, CAtomicFile::Create);
    if (!file.IsOpen())
    {
        sError =
            CString::Formatted("无法创建数据文件“%s”：%s", sPath.GetString(), file.GetError().GetString());
        return false;
    }
    try
    {
        // The connection lives inside this block, so it is destroyed before the file is committed,
        // and also before either handler words its message.
        CConnection connection;
        connection.Create(file.GetTempPath(), true);
        CStoreSetup::InitNewStore(connection);
        // Calling an empty std::function would throw; without a callback the store keeps just what
        // InitNewStore put in.
        if (fill)
            fill(connection);
    }
    catch (const CStoreError& error)
    {
        sError = CString::Formatted("无法创建数据文件“%s”：%s", sPath.GetString(),
                                    StoreErrorLine(error).GetString());
        return false;
    }
    catch (const std::exception& error)
    {
        sError = CString::Formatted("无法创建数据文件“%s”：%s", sPath.GetString(), error.what());
        return false;
    }
    // Reached after a complete fill; every failure above has returned without a commit.
    if (!file.Commit())
    {
        sError =
            CString::Formatted("无法创建数据文件“%s”：%s", sPath.GetString(), file.GetError().GetString());
        return false;
    }
    return true;
}

namespace
{
// Every row of a pragma as text; an error is one problem of its own.
std::vector<std::string> PragmaRows(CConnection& connection, const char* pszSql,
                                    std::vector<CString>& problems)
{
    std::vector<std::string> rows;
    sqlite3* pDb = connection.GetHandle();
    sqlite3_stmt* pStmt = nullptr;
    int nResult = sqlite3_prepare_v2(pDb, pszSql, -1, &pStmt, nullptr);
    // A failed prepare skips the loop. After each row nResult goes back to SQLITE_OK to let the
    // next step run, so the loop ends with SQLITE_DONE or with an error code.
    while (nResult == SQLITE_OK && (nResult = sqlite3_step(pStmt)) == SQLITE_ROW)
    {
        const unsigned char* pText = sqlite3_column_text(pStmt, 0);
        rows.emplace_back(pText ? reinterpret_cast<const char*>(pText) : "");
        nResult = SQLITE_OK;
    }
    // The message is fetched before sqlite3_finalize, while it still belongs to this statement.
    // Rows read before the error are returned all the same.
    if (nResult != SQLITE_DONE)
        problems.push_back(CString::Formatted("无法读取数据文件：%s", sqlite3_errmsg(pDb)));
    sqlite3_finalize(pStmt);
    return rows;
}
} // namespace

int CStoreTool::Check(CConnection& connection, std::vector<CString>& problems)
{
    // The list may already hold entries, and the result counts the new ones alone.
    const size_t nBefore = problems.size();
    // What the balances and links cannot show: the schema version, the database's own structure (a
    // flipped bit, an index that no longer matches its table), the main currency every figure needs.
    const std::vector<std::string> version = PragmaRows(connection, "PRAGMA user_version", problems);
    if (!version.empty() && version[0] != std::to_string(STORE_SCHEMA_VERSION))
        problems.push_back(CString::Formatted("数据文件的格式版本是 %s，本程序认识的是 %d。",
                                              version[0].c_str(), STORE_SCHEMA_VERSION));
    // Lists up to 20 problems, one a row; a sound database gives the single row "ok".
    for (const std::string& sRow : PragmaRows(connection, "PRAGMA integrity_check(20)", problems))
        if (sRow != "ok")
            problems.push_back(CString::Formatted("数据库完整性检查：%s", sRow.c_str()));
    const std::vector<std::string> mains =
        PragmaRows(connection, "SELECT COUNT(*) FROM Currency WHERE bMain=1", problems);
    // The count comes back as text, hence the comparison with "1"; none and several are both
    // reported.
    if (!mains.empty() && mains[0] != "1")
        problems.push_back(CString::Formatted("数据文件应有一种主币种，现在有 %s 种。", mains[0].c_str()));
    CStoreCheck::Run(connection, problems);
    return static_cast<int>(problems.size() - nBefore);
}

namespace
{
// A table write that the demo expects to succeed; a refusal is a fault of the generator.
void Must(bool bOk, const CVXBaseTable& table)
{
    // The exception leaves FillDemo through its rollback, and MakeStore catches it as a
    // std::exception.
    if (!bOk)
        throw std::runtime_error(std::string("演示数据写入失败：") + table.GetError().GetString());
}

// Deterministic pseudo-random numbers, the same on every platform.
class CDemoRandom
{
public:
    explicit CDemoRandom(std::uint32_t nSeed) : m_nState(nSeed * 2654435761u + 1u) {}
    // Uniform in [0, 1).
    double Next()
    {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence does not depend on the width of
        // long.
        m_nState = m_nState * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones, and divides the remaining 24 by 2^24; a
        // double holds such a value exactly.
        return (m_nState >> 8) / 16777216.0;
    }

private:
    std::uint32_t m_nState;
};

// One row of the demo's table of investments. Currency and groups are positions in currs and
// nGroupIDs, so a change in the order of those arrays changes what the rows mean.
struct CDemoInvest
{
    const char* pszName;
    int nCurrency;       // index into the demo's currencies
    int nGroup;          // index into the demo's groups
    int nGroup2;         // a second group, or -1
    long nStart;         // date of the first investment
    long nMoney;         // hundredths
    int nStepMonths;     // profits and losses every so many months
    double dDrift, dVol; // return per step: drift plus or minus up to vol
    long nMonthlyInc;    // increase on the 10th of every month, hundredths (0: none)
    int nWithdrawEvery;  // a withdrawal of 5 % every so many months (0: none)
    long nEnd;           // date the investment ended with a full withdrawal (0: still running)
};
} // namespace

long CStoreTool::DemoHistoryEnd(long nToday)
{
    // The end of the month before nToday: 20250315 gives 20250228, and 20250110 goes back over the
    // year to 20241231. A clock at 20150601 gets 20201231.
    int nYear = 0, nMonth = 0, nDay = 0;
    SplitDateNumber(nToday, nYear, nMonth, nDay);
    if (--nMonth < 1)
    {
        nMonth = 12;
        --nYear;
    }
    // The household's investments began from 2013 to 2020 and one of them ended in 2019: a clock set
    // earlier than that still gets the whole household.
    return std::max(LastDayOfMonthNumber(nYear, nMonth), 20201231L);
}

// Builds in the order the rows need each other: currencies and rates, groups, accounts, the
// household's monthly entries, then the investments with their movements. Currencies, groups and
// accounts that exist by name are used again; the movements and investments are added anew on
// every call.
void CStoreTool::FillDemo(CConnection& conn, long nToday)
{
    const long nThrough = DemoHistoryEnd(nToday);
    int nThroughYear = 0, nThroughMonth = 0, nThroughDay = 0;
    SplitDateNumber(nThrough, nThroughYear, nThroughMonth, nThroughDay);
    conn.BeginTrans();
    try
    {
        CCurrencyTable currencies(conn);
        const long nCny = currencies.GetMainCurrencyID();
        // Books that hold one of the currencies already (names are unique) take the demo's rates on it.
        auto currency = [&](const char* pszName, const char* pszSign, short nShowFormat)
        {
            std::vector<CCurrencyRecord> all;
            currencies.GetAll(all);
            // Matches by name alone; the sign and format of a currency found this way stay as they
            // are.
            for (const CCurrencyRecord& c : all)
                if (c.sName == pszName)
                    return c.nID;
            long nID = -1;
            Must(currencies.Add(pszName, pszSign, nShowFormat, FALSE, nID), currencies);
            return nID;
        };
        const long nUsd = currency("美元", "$", 0);
        const long nHkd = currency("港币", "HK$", 1);
        const long nEur = currency("欧元", "€", 3);
        const struct
        {
            long nCurr;
            long nDate;
            long nRate;
        } rates[] = {
            {nUsd, 20120101, 6300000}, {nUsd, 20150811, 6400000}, {nUsd, 20160601, 6600000},
            {nUsd, 20170101, 6900000}, {nUsd, 20180401, 6300000}, {nUsd, 20190801, 7000000},
            {nUsd, 20210101, 6500000}, {nUsd, 20220501, 6700000}, {nUsd, 20230101, 6950000},
            {nUsd, 20240101, 7100000}, {nUsd, 20250401, 7250000}, {nHkd, 20120101, 812000},
            {nHkd, 20160101, 835000},  {nHkd, 20170101, 890000},  {nHkd, 20190801, 900000},
            {nHkd, 20210101, 838000},  {nHkd, 20230101, 893000},  {nHkd, 20250101, 920000},
            {nEur, 20180101, 7800000}, {nEur, 20200101, 7750000}, {nEur, 20220101, 7200000},
            {nEur, 20230101, 7500000}, {nEur, 20250101, 7900000},
        };
        for (const auto& r : rates)
            Must(currencies.SetRate(r.nCurr, r.nDate, r.nRate), currencies);
        const long currs[] = {nCny, nUsd, nHkd, nEur};

        CInvGroupTable groups(conn);
        const long nRoot = groups.GetRootID();
        // Names are unique among siblings and among accounts: books that hold one already use it.
        auto group = [&](long nParent, const char* pszName)
        {
            // Looks among the direct children of nParent, so the same name elsewhere in the tree
            // does not count. The name is bound as a parameter.
            CRecordset rs;
            rs.Open("SELECT c.nID FROM InvGroup c JOIN InvGroup p ON " SQL_GRADE_CHILD_OF(
                        "c.sGrade", "p.sGrade") " WHERE p.nID=?1 AND c.sName=?2",
                    conn, {CDbVariant(nParent), CDbVariant(pszName)});
            if (!rs.IsEOF())
                return static_cast<long>(rs.GetLong("nID"));
            rs.Close();
            long nID = -1;
            Must(groups.Add(nParent, pszName, nID), groups);
            return nID;
        };
        long nGroupIDs[10];
        // Parents come before their children, since each call needs the id of the group above.
        nGroupIDs[0] = group(nRoot, "股票");
        nGroupIDs[1] = group(nGroupIDs[0], "A股");
        nGroupIDs[2] = group(nGroupIDs[0], "港美股");
        nGroupIDs[3] = group(nRoot, "基金");
        nGroupIDs[4] = group(nGroupIDs[3], "指数基金");
        nGroupIDs[5] = group(nGroupIDs[3], "债券基金");
        nGroupIDs[6] = group(nRoot, "存款与理财");
        nGroupIDs[7] = group(nGroupIDs[6], "银行理财");
        nGroupIDs[8] = group(nGroupIDs[6], "定期存款");
        nGroupIDs[9] = group(nRoot, "贵金属");

        CAccountTable accounts(conn);
        auto account = [&](const char* pszName)
        {
            long nID = accounts.FindPlainAccount(pszName);
            // A negative id says that there is no such account yet.
            if (nID < 0)
                Must(accounts.Add(pszName, nID), accounts);
            return nID;
        };
        const long nBank = account("招商银行储蓄卡");
        const long nWage = account("工资卡");

        // The household's own money: wages in, living costs out, a transfer to the savings card.
        CInOutTable inout(conn);
        long nMoveID = -1;
        // The last year stops at nThroughMonth, the others run to December.
        for (int y = 2013; y <= nThroughYear; ++y)
            for (int m = 1; m <= (y == nThroughYear ? nThroughMonth : 12); ++m)
            {
                // The wage grows by 60000 a year and the living costs below by 25000. In 2013 a
                // month leaves 1200000 - 650000 - 300000 = 250000 on this account, and each later
                // year leaves 35000 more.
                Must(inout.Add(TypeIncome, MakeDateNumber(y, m, 5), nWage, nCny, 1200000 + (y - 2013) * 60000,
                               "工资", nMoveID),
                     inout);
                Must(inout.Add(TypeExpense, MakeDateNumber(y, m, 18), nWage, nCny,
                               -650000 - (y - 2013) * 25000, "生活开支", nMoveID),
                     inout);
                // The transfer is an expense here and an income of the same day and amount on the
                // other account, so the two together neither gain nor lose.
                Must(inout.Add(TypeExpense, MakeDateNumber(y, m, 20), nWage, nCny, -300000, "转入储蓄卡",
                               nMoveID),
                     inout);
                Must(inout.Add(TypeIncome, MakeDateNumber(y, m, 20), nBank, nCny, 300000, "工资卡转入",
                               nMoveID),
                     inout);
            }

        static const CDemoInvest invests[] = {
            {"贵州茅台", 0, 1, -1, 20130315, 5000000, 1, 0.012, 0.06, 0, 0, 0},
            {"招商银行股票", 0, 1, 7, 20140610, 3000000, 3, 0.02, 0.08, 0, 12, 0},
            {"沪深300指数基金", 0, 4, -1, 20130108, 1000000, 1, 0.006, 0.05, 100000, 0, 0},
            {"中证500指数基金", 0, 4, -1, 20150520, 2000000, 1, 0.004, 0.07, 50000, 0, 20191220},
            {"易方达纯债债券", 0, 5, -1, 20140214, 4000000, 3, 0.011, 0.004, 0, 24, 0},
            {"腾讯控股", 2, 2, -1, 20160411, 8000000, 1, 0.008, 0.09, 0, 0, 0},
            {"苹果公司", 1, 2, -1, 20170801, 500000, 3, 0.03, 0.1, 0, 0, 0},
            {"美元定期存款", 1, 8, -1, 20150105, 1000000, 12, 0.025, 0.0, 0, 0, 0},
            {"朝朝宝理财", 0, 7, -1, 20180102, 10000000, 1, 0.0022, 0.0005, 0, 6, 0},
            {"欧洲斯托克50基金", 3, 4, -1, 20190301, 300000, 3, 0.015, 0.06, 0, 0, 0},
            {"储蓄国债", 0, 8, -1, 20131110, 2000000, 12, 0.039, 0.0, 0, 0, 0},
            {"黄金积存", 0, 9, -1, 20200707, 1500000, 1, 0.007, 0.04, 20000, 0, 0},
        };
        CInvestTable investments(conn);
        CInvIncTable incs(conn);
        CInvDecTable decs(conn);
        CInvProfitTable profits(conn);
        CInvLossTable losses(conn);
        std::uint32_t nSeed = 1;
        for (const CDemoInvest& demo : invests)
        {
            // A seed for each investment keeps the sequences apart: a longer history of one does
            // not shift the numbers of the next. The seed follows the position in the table, so
            // inserting a row changes the returns of those below it.
            CDemoRandom rnd(nSeed++);
            CInvestRecord r;
            r.sName = demo.pszName;
            r.nCurrID = currs[demo.nCurrency];
            r.nDate = demo.nStart;
            r.nMoney = demo.nMoney;
            r.sRemark = "首次买入";
            r.listGroupID.AddTail(nGroupIDs[demo.nGroup]);
            if (demo.nGroup2 >= 0)
                r.listGroupID.AddTail(nGroupIDs[demo.nGroup2]);
            long nInvID = -1;
            Must(investments.Add(r, nInvID), investments);

            // A running investment is valued up to the last month end; one that ended is valued up to
            // the day before its final withdrawal.
            const long nLast = demo.nEnd ? demo.nEnd - 1 : nThrough;
            int nYear, nMonth, nStartDay;
            SplitDateNumber(demo.nStart, nYear, nMonth, nStartDay);
            // nStep counts months after the opening, beginning with 1 for the month that follows
            // it. The break below is the one way out.
            for (int nStep = 1;; ++nStep)
            {
                if (++nMonth > 12)
                {
                    nMonth = 1;
                    ++nYear;
                }
                if (MakeDateNumber(nYear, nMonth, 1) > nLast)
                    break;
                // Added before the valuation, so the month's return is earned on the increase too.
                if (demo.nMonthlyInc > 0 && MakeDateNumber(nYear, nMonth, 10) <= nLast)
                    Must(incs.Add(nInvID, MakeDateNumber(nYear, nMonth, 10), demo.nMonthlyInc, "定投",
                                  nMoveID),
                         incs);
                // The month's end, or nLast when that comes earlier: the investment that ended on
                // 20191220 is valued for the last time on 20191219.
                const long nDay = std::min(LastDayOfMonthNumber(nYear, nMonth), nLast);
                if (nStep % demo.nStepMonths == 0 && nDay > demo.nStart)
                {
                    const long nValue = investments.GetSurplus(nInvID, nDay);
                    // Next() is stretched to -1 up to 1. With a drift of 0.012, a vol of 0.06 and
                    // Next() at 0.75 the return is 0.042, and a value of 5000000 gains 210000. A
                    // vol of 0 gives the drift itself every time, as for the deposits.
                    const double dReturn = demo.dDrift + demo.dVol * (2 * rnd.Next() - 1);
                    const long nMove = std::lround(nValue * dReturn);
                    // A move rounded to zero writes nothing. Losses are handed over as positive
                    // amounts, so the sign is turned below.
                    if (nMove > 0)
                        Must(profits.Add(nInvID, nDay, nMove, dReturn > 0.05 ? "大涨" : "", nMoveID),
                             profits);
                    else if (nMove < 0)
                        Must(losses.Add(nInvID, nDay, -nMove, dReturn < -0.05 ? "大跌" : "", nMoveID),
                             losses);
                }
                // Comes after the valuation of the same day, so the 5 % are taken from a value
                // that includes it. A month cut short by nLast has no partial withdrawal.
                if (demo.nWithdrawEvery > 0 && nStep % demo.nWithdrawEvery == 0 &&
                    LastDayOfMonthNumber(nYear, nMonth) <= nLast)
                {
                    const long nValue = investments.GetSurplus(nInvID, LastDayOfMonthNumber(nYear, nMonth));
                    Must(decs.Add(nInvID, LastDayOfMonthNumber(nYear, nMonth), nValue / 20, nBank, "部分赎回",
                                  nMoveID),
                         decs);
                }
            }
            // Runs after all other movements of the investment, so GetSurplus gives the full
            // remainder to pay out to the savings card.
            if (demo.nEnd)
                Must(decs.Add(nInvID, demo.nEnd, investments.GetSurplus(nInvID, demo.nEnd), nBank, "全部赎回",
                              nMoveID),
                     decs);
        }
        conn.CommitTrans();
    }
    catch (...)
    {
        // Takes back all that was written since BeginTrans, then lets the caller see the original
        // error.
        conn.RollbackTrans();
        throw;
    }
}
