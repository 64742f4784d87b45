#include "store/Queries.h"

#include "store/Schema.h"
#include "store/StoreSql.h"

// The kinds SQL_INVEST_MOVES writes as numbers.
static_assert(YIELD_ITEM_FIRST_INVEST == 0 && YIELD_ITEM_PROFIT_LOSS == 1 && YIELD_ITEM_INCREASE == 2 &&
              YIELD_ITEM_DECREASE == 3);

// The investments that belong to group ?1 itself; a sub-select.
#define SQL_GROUP_MEMBERS "SELECT nInvID FROM InvAtGroup WHERE nGroupID=?1"

// The orders below name every column after the ones that matter, so that rows which tie on date and
// serial (movements of different investments) always come in one order.

CString QueryListSubGroups()
{
    return R"(SELECT InvGroup.* FROM InvGroup, (SELECT sGrade AS sParent FROM InvGroup WHERE nID=?1) AS p )"
           R"(WHERE )" SQL_GRADE_CHILD_OF("sGrade", "p.sParent") R"( ORDER BY sName)";
}

CString QueryGroupMembership()
{
    return SQL_GROUP_MEMBERS;
}

CString QueryListInvestments()
{
    return R"(SELECT Invest.*, InOut.nDate, InOut.nInOut AS nMoney, InOut.nAccountID, )"
           R"([Account].sName AS sAccount, [Currency].nShowFormat, [Currency].sSign FROM ()" SQL_INVEST_OPENING
           R"( LEFT JOIN [Account] ON InOut.nAccountID=[Account].nID) )"
           R"(LEFT JOIN [Currency] ON InOut.nCurrID=Currency.nID WHERE Invest.nID IN ()" SQL_GROUP_MEMBERS
           ")";
}

CString QueryCurrentMarketValue()
{
    // The outer condition matches account and currency as well as date and serial: otherwise the latest
    // (date, serial) of one account also picks up another account's movement with the same date and
    // serial, which gives that account a stale balance or a second row. The latest dates are looked for on
    // the group's accounts only, so the answer costs what the group holds, not what the whole store holds.
    return R"(SELECT cc.*, [Currency].nShowFormat, [Currency].sSign FROM (SELECT InOut.* FROM InOut,(SELECT )"
           R"(Max(InOut.nSerial) AS nMaxSerial, InOut.nAccountID, InOut.nCurrID, aaa.nMaxDate FROM InOut, )"
           R"((SELECT max(nDate) as nMaxDate, nAccountID, nCurrID FROM InOut WHERE nAccountID IN )"
           R"((SELECT nAccountID FROM )" SQL_INVEST_OPENING R"( WHERE Invest.nID IN()" SQL_GROUP_MEMBERS
           R"()) GROUP BY nAccountID, nCurrID) AS aaa WHERE )"
           R"((InOut.nAccountID=[aaa].nAccountID AND InOut.nCurrID=aaa.nCurrID AND InOut.nDate=[aaa].[nMaxDate]) )"
           R"(GROUP BY InOut.nAccountID, InOut.nCurrID, aaa.nMaxDate) AS bbb WHERE InOut.nDate=bbb.nMaxDate and )"
           R"(InOut.nSerial=bbb.nMaxSerial AND InOut.nAccountID=bbb.nAccountID AND InOut.nCurrID=bbb.nCurrID AND )"
           R"(InOut.nAccountID IN (SELECT nAccountID FROM )" SQL_INVEST_OPENING
           R"( WHERE Invest.nID IN()" SQL_GROUP_MEMBERS
           R"())) AS cc LEFT JOIN [Currency] ON cc.nCurrID=Currency.nID)";
}

CString QueryInvestDeleteAccount()
{
    return "SELECT * FROM " SQL_INVEST_OPENING " WHERE Invest.nID=?1";
}

CString QueryCaseDetailCurrency()
{
    return "SELECT [Currency].nShowFormat, [Currency].sSign FROM " SQL_INVEST_OPENING
           " LEFT JOIN [Currency] ON InOut.nCurrID=Currency.nID WHERE Invest.nID=?1";
}

CString QueryCaseDetail()
{
    return R"(SELECT InOut.nType, m.nLinkID AS nID, InOut.nDate, InOut.nInOut AS nInOut, InOut.nSurplus, )"
           R"([Account].sName AS sAccount, InOut.sRemark, InOut.nSerial FROM )" SQL_INVEST_MOVES
           R"( AS m LEFT JOIN InOut ON InOut.nID=m.nMoveID LEFT JOIN [Account] ON InOut.nAccountID=[Account].nID )"
           R"(WHERE m.nInvID=?1 ORDER BY InOut.nDate DESC, InOut.nSerial DESC, InOut.nType, m.nLinkID, )"
           R"(InOut.nInOut, InOut.nSurplus, sAccount, InOut.sRemark)";
}

CString QueryInvestName()
{
    return "SELECT [Account].sName FROM " SQL_INVEST_OPENING
           " LEFT JOIN [Account] ON InOut.nAccountID=[Account].nID WHERE [Invest].nID=?1";
}

CString QueryCaseYieldCurrency()
{
    return "SELECT [Currency].* FROM " SQL_INVEST_OPENING
           " LEFT JOIN [Currency] ON InOut.nCurrID=[Currency].nID WHERE Invest.nID=?1";
}

CString QueryCaseYieldMovements()
{
    return R"(SELECT InOut.nID, m.nYieldKind AS nType, InOut.nDate, InOut.nInOut, InOut.nSerial FROM )" SQL_INVEST_MOVES
           R"( AS m LEFT JOIN InOut ON InOut.nID=m.nYieldMoveID WHERE m.nInvID=?1 )"
           R"(ORDER BY InOut.nDate, InOut.nSerial, InOut.nID, nType, InOut.nInOut)";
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

CString QueryMainCurrency()
{
    return "SELECT * FROM [Currency] WHERE bMain=true";
}

CString QueryGroupInvestmentsSubSelect()
{
    return SQL_GROUP_INVESTMENTS("?1");
}

// The yield items of the movements m, a group's or one investment's.
#define SQL_GROUP_YIELD_ITEMS                                                                                \
    "SELECT m.nYieldKind AS nType, InOut.nDate, InOut.nInOut, InOut.nCurrID, m.nInvID, InOut.nSerial "       \
    "FROM " SQL_INVEST_MOVES " AS m LEFT JOIN InOut ON InOut.nID=m.nYieldMoveID "

CString QueryGroupYieldMovements()
{
    return SQL_GROUP_YIELD_ITEMS "WHERE m.nInvID IN (" SQL_GROUP_INVESTMENTS("?1") ")";
}

CString QueryInvestGroupYieldMovements()
{
    return SQL_GROUP_YIELD_ITEMS "WHERE m.nInvID=?1";
}

CString QueryGroupRow()
{
    return "SELECT * FROM InvGroup WHERE nID=?1";
}

CString QueryCurrencyById()
{
    return "SELECT * FROM [Currency] WHERE nID=?1";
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
