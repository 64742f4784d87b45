#include "host/Database/StoreCheck.h"

#include "host/Database/MovementLedger.h"
#include "platform/data/Recordset.h"
#include "platform/data/StoreError.h"
#include "store/Schema.h"
#include "store/DateNumber.h"
#include "store/StoreSql.h"
#include "store/Money.h"

#include <cstdint>
#include <optional>
#include <string>

namespace
{
// Amounts and balances take 64 bits; identifiers, dates and codes are read as wide as them.
long Long(const CRecordset& rs, const char* pszName)
{
    return rs.GetCollect(pszName).AsInt64();
}

// A field of a row the check does not trust: empty for NULL or for a value that is no whole number in
// the range of the field's type, so that one damaged field is one problem and the check goes on.
std::optional<long> Field(const CRecordset& rs, const char* pszName)
{
    if (rs.GetCollect(pszName).IsNull())
        return std::nullopt;
    try
    {
        return Long(rs, pszName);
    }
    catch (const CStoreError&)
    {
        return std::nullopt;
    }
}

// The condition that column COL holds no calendar date number (through julianday() a day past the
// month's end comes back as a day of the next month, so a date that comes back changed is none).
std::string NoDateCondition(const char* pszColumn)
{
    // clang-format off
    std::string sql = R"sql((typeof(COL) <> 'integer' OR COL < 1000101 OR COL > 99991231
        OR date(julianday(printf('%04d-%02d-%02d', COL / 10000, COL / 100 % 100, COL % 100)))
           IS NOT printf('%04d-%02d-%02d', COL / 10000, COL / 100 % 100, COL % 100)))sql";
    // clang-format on
    for (size_t at = sql.find("COL"); at != std::string::npos; at = sql.find("COL", at))
        sql.replace(at, 3, pszColumn);
    return sql;
}

// Fields that no reading can use: a kind that is missing or out of range, a date that is no date,
// and dates outside the ones a person can enter.
void CheckFields(CConnection& conn, std::vector<CString>& problems)
{
    const std::string sEntryRange = CString::Formatted(" AND (nDate < %ld OR nDate > %ld)",
                                                       FIRST_ENTRY_DATE_NUMBER, LAST_ENTRY_DATE_NUMBER)
                                        .str();
    struct Query
    {
        std::string sSql;
        const char* pszFormat; // %ld: the row's id
    };
    const Query queries[] = {
        {"SELECT nID FROM InOut WHERE nType IS NULL OR typeof(nType) <> 'integer' "
         "OR nType NOT BETWEEN -32768 AND 32767 ORDER BY nID",
         "收支记录 %ld 的类型缺失或无效。"},
        {"SELECT nID FROM InOut WHERE nDate IS NOT NULL AND " + NoDateCondition("nDate") + " ORDER BY nID",
         "收支记录 %ld 的日期不是有效的日期。"},
        {"SELECT nID FROM CurrencyRate WHERE nStartDate IS NULL OR " + NoDateCondition("nStartDate") +
             " ORDER BY nID",
         "汇率记录 %ld 的起始日期不是有效的日期。"},
        {"SELECT nID FROM InOut WHERE nDate IS NOT NULL AND NOT " + NoDateCondition("nDate") + sEntryRange +
             " ORDER BY nID",
         "警告：收支记录 %ld 的日期早于 1900-01-01 或晚于 2199-12-31，收益率无法按年计算。"},
    };
    for (const Query& q : queries)
    {
        CRecordset rs;
        rs.Open(q.sSql.c_str(), conn, CDbParams{});
        for (; !rs.IsEOF(); rs.MoveNext())
            problems.push_back(CString::Formatted(q.pszFormat, Long(rs, "nID")));
    }
}

void CheckBalances(CConnection& conn, std::vector<CString>& problems)
{
    CRecordset rs;
    rs.Open("SELECT nID FROM InOut WHERE nAccountID IS NULL OR nCurrID IS NULL OR nDate IS NULL OR nInOut IS "
            "NULL "
            "ORDER BY nID",
            conn, CDbParams{});
    for (; !rs.IsEOF(); rs.MoveNext())
        problems.push_back(CString::Formatted("收支记录 %ld 缺少账户、币种、日期或金额。", Long(rs, "nID")));
    rs.Close();
    // One series at a time, so that a store of millions of movements is never held in memory whole.
    std::vector<std::pair<long, long>> series;
    rs.Open(
        "SELECT DISTINCT nAccountID, nCurrID FROM InOut WHERE nAccountID IS NOT NULL AND nCurrID IS NOT NULL "
        "ORDER BY nAccountID, nCurrID",
        conn, CDbParams{});
    for (; !rs.IsEOF(); rs.MoveNext())
        series.emplace_back(Long(rs, "nAccountID"), Long(rs, "nCurrID"));
    rs.Close();
    for (const auto& [nAccount, nCurr] : series)
    {
        rs.Open("SELECT nID, nDate, nInOut, nSurplus FROM InOut WHERE nAccountID=?1 AND nCurrID=?2 "
                "AND nDate IS NOT NULL AND nInOut IS NOT NULL ORDER BY nDate, nSerial",
                conn, {CDbVariant(nAccount), CDbVariant(nCurr)});
        // Later rows are compared with the true running balance, so one bad row is reported once
        // even when the rows after it were computed from it.
        std::int64_t nBalance = 0;
        for (; !rs.IsEOF(); rs.MoveNext())
        {
            nBalance += Long(rs, "nInOut");
            const CDbVariant surplus = rs.GetCollect("nSurplus");
            const long nID = Long(rs, "nID");
            if (surplus.IsNull())
                problems.push_back(CString::Formatted("收支记录 %ld（账户 %ld，币种 %ld）没有余额，应为 %s。",
                                                      nID, nAccount, nCurr,
                                                      CMoney(nBalance).PlainText().GetString()));
            else if (ledger::ToInt64(surplus) != nBalance)
                problems.push_back(
                    CString::Formatted("收支记录 %ld（账户 %ld，币种 %ld，%s）的余额为 %s，应为 %s。", nID,
                                       nAccount, nCurr, DateNumberText(Long(rs, "nDate")).GetString(),
                                       CMoney(ledger::ToInt64(surplus)).PlainText().GetString(),
                                       CMoney(nBalance).PlainText().GetString()));
        }
        rs.Close();
    }
}

void CheckSerials(CConnection& conn, std::vector<CString>& problems)
{
    CRecordset rs;
    rs.Open("SELECT nID FROM InOut WHERE nSerial IS NULL ORDER BY nID", conn, CDbParams{});
    for (; !rs.IsEOF(); rs.MoveNext())
        problems.push_back(CString::Formatted("收支记录 %ld 没有序号。", Long(rs, "nID")));
    rs.Close();
    rs.Open(
        "SELECT nDate, nSerial, COUNT(*) AS nCount FROM InOut WHERE nSerial IS NOT NULL AND nDate IS NOT NULL "
        "GROUP BY nDate, nSerial HAVING COUNT(*) > 1 ORDER BY nDate, nSerial",
        conn, CDbParams{});
    for (; !rs.IsEOF(); rs.MoveNext())
        problems.push_back(CString::Formatted("%s 有 %ld 笔收支记录的序号同为 %ld。",
                                              DateNumberText(Long(rs, "nDate")).GetString(),
                                              Long(rs, "nCount"), Long(rs, "nSerial")));
}

// One movement that a link row names: it must exist, be of the kind, lie on the investment's
// account and currency (or, for the receiving side, in its currency on another account).
void CheckLinks(CConnection& conn, std::vector<CString>& problems)
{
    struct Link
    {
        const CInvMoveKind* pKind;
        const char* pszCol;
        int nSign; // required sign of the amount
        bool bZeroAllowed;
        bool bOwnAccount;
        const char* pszWhat;
    };
    std::vector<Link> links;
    for (const CInvMoveKind* pKind : INV_MOVE_KINDS)
    {
        // A profit of 0 is a valuation that found the value unchanged.
        links.push_back({pKind, pKind->pszMoveCol, pKind->nSign, pKind->nType == INOUT_TYPE_PROFIT, true,
                         pKind->pszWhat});
        if (pKind->pszPartnerCol)
            links.push_back({pKind, pKind->pszPartnerCol, -pKind->nSign, false, false, "取现的转入"});
    }
    CRecordset rs;
    rs.Open(
        "SELECT Invest.nID, Invest.nInID, InOut.nID AS nMoveID, InOut.nType, InOut.nInOut FROM " SQL_INVEST_OPENING
        " ORDER BY Invest.nID",
        conn, CDbParams{});
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        const long nInvID = Long(rs, "nID");
        if (rs.GetCollect("nMoveID").IsNull())
            problems.push_back(CString::Formatted("投资 %ld 的首次投资记录不存在。", nInvID));
        else if (Field(rs, "nType") != INOUT_TYPE_FIRST_INVEST || Field(rs, "nInOut").value_or(0) <= 0)
            problems.push_back(CString::Formatted("投资 %ld 的首次投资记录类型或金额不正确。", nInvID));
    }
    rs.Close();
    for (const Link& link : links)
    {
        rs.Open(
            CString::Formatted(
                "SELECT l.nID, l.nInvID, m.nID AS nMoveID, m.nType, m.nInOut, m.nAccountID, m.nCurrID, "
                "m.nDate, InOut.nAccountID AS nOwnAccount, InOut.nCurrID AS nOwnCurr, InOut.nDate AS nOpenDate "
                "FROM %s l LEFT JOIN InOut m ON l.%s=m.nID LEFT JOIN " SQL_INVEST_OPENING
                " ON l.nInvID=Invest.nID ORDER BY l.nID",
                link.pKind->pszTable, link.pszCol),
            conn, CDbParams{});
        for (; !rs.IsEOF(); rs.MoveNext())
        {
            const long nID = Long(rs, "nID");
            if (rs.GetCollect("nOwnAccount").IsNull())
            {
                problems.push_back(
                    CString::Formatted("%s 记录 %ld 所属的投资不存在。", link.pKind->pszTable, nID));
                continue;
            }
            if (rs.GetCollect("nMoveID").IsNull())
            {
                problems.push_back(CString::Formatted("%s 记录 %ld 的%s收支记录不存在。",
                                                      link.pKind->pszTable, nID, link.pszWhat));
                continue;
            }
            const std::optional<long> nAmount = Field(rs, "nInOut"), nAccount = Field(rs, "nAccountID"),
                                      nOwnAccount = Field(rs, "nOwnAccount"), nCurr = Field(rs, "nCurrID"),
                                      nDate = Field(rs, "nDate"), nOpenDate = Field(rs, "nOpenDate");
            const bool bComplete = nAmount && nAccount && nOwnAccount && nCurr;
            if (!bComplete || Field(rs, "nType") != link.pKind->nType ||
                (*nAmount * link.nSign < 0 || (*nAmount == 0 && !link.bZeroAllowed)) ||
                (*nAccount == *nOwnAccount) != link.bOwnAccount || nCurr != Field(rs, "nOwnCurr"))
                problems.push_back(
                    CString::Formatted("%s 记录 %ld 的%s收支记录（%ld）的类型、金额、账户或币种不正确。",
                                       link.pKind->pszTable, nID, link.pszWhat, Long(rs, "nMoveID")));
            else if (nDate && nOpenDate && *nDate < *nOpenDate)
                problems.push_back(CString::Formatted("%s 记录 %ld 的日期早于该投资的首次投资日期。",
                                                      link.pKind->pszTable, nID));
        }
        rs.Close();
    }
}
// Rows that name something the store does not hold, and investment movements that no investment
// names any more (they would still count in their account's balance).
void CheckReferences(CConnection& conn, std::vector<CString>& problems)
{
    // The movements the investments own: each first investment and every link table's columns.
    const CString sOwned =
        "SELECT m.nMoveID FROM " SQL_INVEST_MOVES
        " AS m UNION ALL SELECT m.nYieldMoveID FROM " SQL_INVEST_MOVES " AS m WHERE m.nYieldKind=3";
    struct Query
    {
        CString sSql;
        const char* pszFormat; // one %ld: the row's id
    };
    const Query queries[] = {
        {"SELECT nID FROM InOut WHERE nAccountID NOT IN (SELECT nID FROM Account) ORDER BY nID",
         "收支记录 %ld 的账户不存在。"},
        {"SELECT nID FROM InOut WHERE nCurrID NOT IN (SELECT nID FROM Currency) ORDER BY nID",
         "收支记录 %ld 的币种不存在。"},
        {"SELECT nInvID AS nID FROM InvAtGroup WHERE nGroupID NOT IN (SELECT nID FROM InvGroup) "
         "OR nInvID NOT IN (SELECT nID FROM Invest) ORDER BY nInvID",
         "投资 %ld 的分组记录指向不存在的投资或分组。"},
        {CString::Formatted(
             "SELECT nID FROM InOut WHERE nType BETWEEN %d AND %d AND nID NOT IN (%s) ORDER BY nID",
             INOUT_TYPE_FIRST_INVEST, INOUT_TYPE_LOSS, sOwned.GetString()),
         "收支记录 %ld 是投资的收支，却不属于任何投资。"},
    };
    for (const Query& q : queries)
    {
        CRecordset rs;
        rs.Open(q.sSql, conn, CDbParams{});
        for (; !rs.IsEOF(); rs.MoveNext())
            problems.push_back(CString::Formatted(q.pszFormat, Long(rs, "nID")));
    }
}
} // namespace

int CStoreCheck::Run(CConnection& connection, std::vector<CString>& problems)
{
    const size_t nBefore = problems.size();
    struct Part
    {
        void (*pfnCheck)(CConnection&, std::vector<CString>&);
        const char* pszWhat;
    };
    static const Part parts[] = {
        {CheckFields, "字段"},    {CheckBalances, "余额"},   {CheckSerials, "序号"},
        {CheckLinks, "投资收支"}, {CheckReferences, "引用"},
    };
    // A part that cannot go on says so; what it and the other parts found is kept.
    for (const Part& part : parts)
    {
        try
        {
            part.pfnCheck(connection, problems);
        }
        catch (const CStoreError& e)
        {
            problems.push_back(CString::Formatted("检查%s时无法继续：%s", part.pszWhat,
                                                  e.Description().IsEmpty() ? e.ErrorMessage().GetString()
                                                                            : e.Description().GetString()));
        }
    }
    return static_cast<int>(problems.size() - nBefore);
}

CString CStoreCheck::FirstProblem(CConnection& connection)
{
    std::vector<CString> problems;
    if (Run(connection, problems) == 0)
        return CString();
    return problems.empty() ? CString("账目检查没有通过") : problems.front();
}

int CStoreCheck::Warn(CConnection& connection, std::vector<CString>& warnings)
{
    // The end of a day is the balance after its last movement (the highest serial of that day).
    CRecordset rs;
    rs.Open(
        "SELECT Invest.nID AS nInvID, Account.sName, o.nDate, o.nSurplus FROM " SQL_INVEST_OPENING
        " JOIN Account ON InOut.nAccountID=Account.nID JOIN InOut o ON o.nAccountID=InOut.nAccountID AND "
        "o.nCurrID=InOut.nCurrID WHERE o.nSurplus<0 AND o.nSerial=(SELECT MAX(p.nSerial) FROM InOut p WHERE "
        "p.nAccountID=o.nAccountID AND p.nCurrID=o.nCurrID AND p.nDate=o.nDate) ORDER BY Invest.nID, o.nDate",
        connection, CDbParams{});
    long nLast = -1;
    int n = 0;
    for (; !rs.IsEOF(); rs.MoveNext())
    {
        if (rs.GetLong("nInvID") == nLast)
            continue;
        nLast = rs.GetLong("nInvID");
        warnings.push_back(CString::Formatted(
            "警告：投资“%s”在 %s 的市值为 %s，低于零（亏损或取现超过了市值）；年化收益率在涉及的年份显示“无法计算”。",
            rs.GetString("sName").GetString(), DateNumberText(rs.GetLong("nDate")).GetString(),
            MoneyField(rs, "nSurplus").GroupedText().GetString()));
        ++n;
    }
    return n;
}
