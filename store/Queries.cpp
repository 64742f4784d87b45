#include "store/Queries.h"

#include "store/Schema.h"
#include "store/StoreSql.h"

// The kinds SQL_INVEST_MOVES writes as numbers.
static_assert(YIELD_ITEM_FIRST_INVEST == 0 && YIELD_ITEM_PROFIT_LOSS == 1 && YIELD_ITEM_INCREASE == 2 &&
              YIELD_ITEM_DECREASE == 3);

// The orders below name every column after the ones that matter, so that rows which tie on date and
// serial (movements of different investments) always come in one order.

CString QueryListSubGroups(long groupId)
{
    return CString::Formatted(
        R"(SELECT InvGroup.* FROM InvGroup, (SELECT sGrade AS sParent FROM InvGroup WHERE nID=%ld) AS p WHERE )" SQL_GRADE_CHILD_OF(
            "sGrade", "p.sParent") R"( ORDER BY sName)",
        groupId);
}

CString QueryGroupMembership(long groupId)
{
    return CString::Formatted("SELECT nInvID FROM InvAtGroup WHERE nGroupID=%ld", groupId);
}

CString QueryListInvestments(long groupId)
{
    return CString::Formatted(
        R"(SELECT Invest.*, InOut.nDate, InOut.nInOut AS nMoney, InOut.nAccountID, [Account].sName AS sAccount, )"
        R"([Currency].nShowFormat, [Currency].sSign FROM ()" SQL_INVEST_OPENING
        R"( LEFT JOIN [Account] ON InOut.nAccountID=[Account].nID) LEFT JOIN [Currency] ON InOut.nCurrID=Currency.nID )"
        R"(WHERE Invest.nID IN (%s))",
        QueryGroupMembership(groupId).GetString());
}

CString QueryCurrentMarketValue(long groupId)
{
    // The outer condition matches account and currency as well as date and serial: otherwise the latest
    // (date, serial) of one account also picks up another account's movement with the same date and
    // serial, which gives that account a stale balance or a second row. The latest dates are looked for on
    // the group's accounts only, so the answer costs what the group holds, not what the whole store holds.
    const CString members = QueryGroupMembership(groupId);
    return CString::Formatted(
        R"(SELECT cc.*, [Currency].nShowFormat, [Currency].sSign FROM (SELECT InOut.* FROM InOut,(SELECT )"
        R"(Max(InOut.nSerial) AS nMaxSerial, InOut.nAccountID, InOut.nCurrID, aaa.nMaxDate FROM InOut, (SELECT )"
        R"(max(nDate) as nMaxDate, nAccountID, nCurrID FROM InOut WHERE nAccountID IN (SELECT nAccountID FROM )" SQL_INVEST_OPENING
        R"( WHERE Invest.nID IN(%s)) GROUP BY nAccountID, nCurrID) AS aaa WHERE )"
        R"((InOut.nAccountID=[aaa].nAccountID AND InOut.nCurrID=aaa.nCurrID AND InOut.nDate=[aaa].[nMaxDate]) )"
        R"(GROUP BY InOut.nAccountID, InOut.nCurrID, aaa.nMaxDate) AS bbb WHERE InOut.nDate=bbb.nMaxDate and )"
        R"(InOut.nSerial=bbb.nMaxSerial AND InOut.nAccountID=bbb.nAccountID AND InOut.nCurrID=bbb.nCurrID AND )"
        R"(InOut.nAccountID IN (SELECT nAccountID FROM )" SQL_INVEST_OPENING
        R"( WHERE Invest.nID IN(%s))) AS cc LEFT JOIN [Currency] ON cc.nCurrID=Currency.nID)",
        members.GetString(), members.GetString());
}

CString QueryInvestDeleteAccount(long investId)
{
    return CString::Formatted("SELECT * FROM " SQL_INVEST_OPENING " WHERE Invest.nID=%ld", investId);
}

CString QueryCaseDetailCurrency(long investId)
{
    return CString::Formatted("SELECT [Currency].nShowFormat, [Currency].sSign FROM " SQL_INVEST_OPENING
                              " LEFT JOIN [Currency] ON InOut.nCurrID=Currency.nID WHERE Invest.nID=%ld",
                              investId);
}

CString QueryCaseDetail(long investId)
{
    return CString::Formatted(
        R"(SELECT InOut.nType, m.nLinkID AS nID, InOut.nDate, InOut.nInOut AS nInOut, InOut.nSurplus, )"
        R"([Account].sName AS sAccount, InOut.sRemark, InOut.nSerial FROM )" SQL_INVEST_MOVES
        R"( AS m LEFT JOIN InOut ON InOut.nID=m.nMoveID LEFT JOIN [Account] ON InOut.nAccountID=[Account].nID )"
        R"(WHERE m.nInvID=%ld ORDER BY InOut.nDate DESC, InOut.nSerial DESC, InOut.nType, m.nLinkID, )"
        R"(InOut.nInOut, InOut.nSurplus, sAccount, InOut.sRemark)",
        investId);
}

CString QueryInvestName(long investId)
{
    return CString::Formatted("SELECT [Account].sName FROM " SQL_INVEST_OPENING
                              " LEFT JOIN [Account] ON InOut.nAccountID=[Account].nID WHERE [Invest].nID=%ld",
                              investId);
}

CString QueryCaseYieldCurrency(long investId)
{
    return CString::Formatted("SELECT [Currency].* FROM " SQL_INVEST_OPENING
                              " LEFT JOIN [Currency] ON InOut.nCurrID=[Currency].nID WHERE Invest.nID=%ld",
                              investId);
}

CString QueryCaseYieldMovements(long investId)
{
    return CString::Formatted(
        R"(SELECT InOut.nID, m.nYieldKind AS nType, InOut.nDate, InOut.nInOut, InOut.nSerial FROM )" SQL_INVEST_MOVES
        R"( AS m LEFT JOIN InOut ON InOut.nID=m.nYieldMoveID WHERE m.nInvID=%ld )"
        R"(ORDER BY InOut.nDate, InOut.nSerial, InOut.nID, nType, InOut.nInOut)",
        investId);
}

CString QueryEveryCaseYieldHead()
{
    return "SELECT Invest.nID AS nInvID, [Account].sName, [Currency].nShowFormat, [Currency].sSign FROM "
           "(" SQL_INVEST_OPENING " LEFT JOIN [Account] ON InOut.nAccountID=[Account].nID) "
           "LEFT JOIN [Currency] ON InOut.nCurrID=[Currency].nID ORDER BY Invest.nID";
}

CString QueryEveryCaseYieldMovements()
{
    return R"(SELECT InOut.nID, m.nYieldKind AS nType, InOut.nDate, InOut.nInOut, InOut.nSerial, m.nInvID FROM )" SQL_INVEST_MOVES
           R"( AS m LEFT JOIN InOut ON InOut.nID=m.nYieldMoveID )"
           R"(ORDER BY m.nInvID, InOut.nDate, InOut.nSerial, InOut.nID, nType, InOut.nInOut)";
}

CString QueryLatestRates()
{
    return "SELECT [CurrencyRate].* FROM [CurrencyRate] RIGHT JOIN (SELECT max(nStartDate) AS nLastDate, "
           "nCurrID "
           "FROM [CurrencyRate] GROUP BY nCurrID) AS aa ON CurrencyRate.nStartDate=aa.nLastDate AND "
           "CurrencyRate.nCurrID=aa.nCurrID ";
}

CString QueryMainCurrency()
{
    return "SELECT * FROM [Currency] WHERE bMain=true";
}

CString QueryGroupInvestmentsSubSelect(long groupId)
{
    return CString::Formatted(SQL_GROUP_INVESTMENTS("%ld"), groupId);
}

CString QueryGroupYieldMovements(long groupId)
{
    return CString::Formatted(
        R"(SELECT m.nYieldKind AS nType, InOut.nDate, InOut.nInOut, InOut.nCurrID, m.nInvID, InOut.nSerial FROM )" SQL_INVEST_MOVES
        R"( AS m LEFT JOIN InOut ON InOut.nID=m.nYieldMoveID WHERE m.nInvID IN (%s) )"
        R"(ORDER BY InOut.nDate, InOut.nSerial, nType, InOut.nInOut, InOut.nCurrID, m.nInvID)",
        QueryGroupInvestmentsSubSelect(groupId).GetString());
}

CString QueryGroupRow(long groupId)
{
    return CString::Formatted("SELECT * FROM InvGroup WHERE nID=%ld", groupId);
}

CString QueryCurrencyById(long currencyId)
{
    return CString::Formatted("SELECT * FROM [Currency] WHERE nID=%ld", currencyId);
}

CString QueryAllGroups()
{
    return "SELECT nID, sName, sGrade FROM InvGroup ORDER BY sGrade";
}

CString QueryAllInvestNames()
{
    return "SELECT [Invest].nID, [Account].sName FROM " SQL_INVEST_OPENING
           " LEFT JOIN [Account] ON InOut.nAccountID=[Account].nID ORDER BY [Invest].nID";
}
