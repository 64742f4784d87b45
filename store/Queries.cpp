#include "store/Queries.h"

#include "store/Schema.h"

CString QueryListSubGroups(long groupId)
{
    return CString::Formatted("SELECT * FROM InvGroup WHERE sGrade LIKE (SELECT sGrade FROM InvGroup WHERE "
                              "nID=%ld)||'__' ORDER BY sName",
                              groupId);
}

CString QueryGroupMembership(long groupId)
{
    return CString::Formatted("SELECT nInvID FROM InvAtGroup WHERE nGroupID=%ld", groupId);
}

CString QueryListInvestments(long groupId)
{
    return CString::Formatted("SELECT Invest.*, InOut.nDate, InOut.nInOut AS nMoney, InOut.nAccountID, "
                              "[Account].sName AS sAccount, "
                              "[Currency].nShowFormat, [Currency].sSign FROM ((Invest LEFT JOIN InOut ON "
                              "Invest.nInID=InOut.nID) LEFT "
                              "JOIN [Account] ON InOut.nAccountID=[Account].nID)LEFT JOIN [Currency] ON "
                              "InOut.nCurrID=Currency.nID WHERE "
                              "Invest.nID IN (%s)",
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
        "SELECT cc.*, [Currency].nShowFormat, [Currency].sSign FROM (SELECT InOut.* FROM InOut,(SELECT "
        "Max(InOut.nSerial) AS nMaxSerial, InOut.nAccountID, InOut.nCurrID, aaa.nMaxDate FROM InOut, (SELECT "
        "max(nDate) as nMaxDate, nAccountID, nCurrID FROM InOut WHERE nAccountID IN (SELECT nAccountID FROM "
        "Invest LEFT JOIN InOut ON Invest.nInID=InOut.nID WHERE Invest.nID IN(%s)) GROUP BY nAccountID, "
        "nCurrID) "
        "AS aaa WHERE "
        "(InOut.nAccountID=[aaa].nAccountID AND InOut.nCurrID=aaa.nCurrID AND InOut.nDate=[aaa].[nMaxDate]) "
        "GROUP "
        "BY InOut.nAccountID, InOut.nCurrID, aaa.nMaxDate) AS bbb WHERE InOut.nDate=bbb.nMaxDate and "
        "InOut.nSerial=bbb.nMaxSerial AND InOut.nAccountID=bbb.nAccountID AND InOut.nCurrID=bbb.nCurrID AND "
        "InOut.nAccountID IN (SELECT nAccountID FROM Invest LEFT JOIN InOut ON Invest.nInID=InOut.nID WHERE "
        "Invest.nID IN(%s))) AS cc LEFT JOIN [Currency] ON cc.nCurrID=Currency.nID",
        members.GetString(), members.GetString());
}

CString QueryInvestDeleteAccount(long investId)
{
    return CString::Formatted(
        "SELECT * FROM Invest LEFT JOIN InOut ON Invest.nInID=InOut.nID WHERE Invest.nID=%ld", investId);
}

CString QueryCaseDetailCurrency(long investId)
{
    return CString::Formatted(
        "SELECT [Currency].nShowFormat, [Currency].sSign FROM (Invest LEFT JOIN InOut ON "
        "Invest.nInID=InOut.nID)LEFT JOIN [Currency] ON InOut.nCurrID=Currency.nID WHERE "
        "Invest.nID=%ld",
        investId);
}

CString QueryCaseDetail(long investId)
{
    const long i = investId;
    return CString::Formatted(
        "SELECT InOut.nType, Invest.nID, InOut.nDate, InOut.nInOut AS nInOut, InOut.nSurplus, "
        "[Account].sName AS "
        "sAccount, InOut.sRemark, InOut.nSerial FROM (Invest LEFT JOIN InOut ON Invest.nInID=InOut.nID) LEFT "
        "JOIN "
        "[Account] ON InOut.nAccountID = [Account].nID WHERE Invest.nID=%ld UNION SELECT InOut.nType, "
        "InvInc.nID, "
        "InOut.nDate, InOut.nInOut, InOut.nSurplus, [Account].sName AS sAccount, InOut.sRemark, "
        "InOut.nSerial FROM "
        "((InvInc LEFT JOIN InOut ON InvInc.nInID=InOut.nID) LEFT JOIN [Account] ON InOut.nAccountID = "
        "[Account].nID) WHERE InvInc.nInvID=%ld UNION SELECT InOut.nType, InvDec.nID, InOut.nDate, "
        "InOut.nInOut, "
        "InOut.nSurplus, [Account].sName AS sAccount, InOut.sRemark, InOut.nSerial FROM ((InvDec LEFT JOIN "
        "InOut ON "
        "InvDec.nOutID=InOut.nID) LEFT JOIN [Account] ON InOut.nAccountID = [Account].nID) WHERE "
        "InvDec.nInvID=%ld "
        "UNION SELECT InOut.nType, InvProfit.nID, InOut.nDate, InOut.nInOut, InOut.nSurplus, [Account].sName "
        "AS "
        "sAccount, InOut.sRemark, InOut.nSerial FROM ((InvProfit LEFT JOIN InOut ON "
        "InvProfit.nInOutID=InOut.nID) "
        "LEFT JOIN [Account] ON InOut.nAccountID = [Account].nID) WHERE InvProfit.nInvID=%ld UNION SELECT "
        "InOut.nType, InvLoss.nID, InOut.nDate, InOut.nInOut, InOut.nSurplus, [Account].sName AS sAccount, "
        "InOut.sRemark, InOut.nSerial FROM ((InvLoss LEFT JOIN InOut ON InvLoss.nInOutID=InOut.nID) LEFT "
        "JOIN "
        "[Account] ON InOut.nAccountID = [Account].nID) WHERE InvLoss.nInvID=%ld ORDER BY InOut.nDate DESC, "
        "InOut.nSerial DESC ",
        i, i, i, i, i);
}

CString QueryInvestName(long investId)
{
    return CString::Formatted(
        "SELECT [Account].sName FROM ([Invest] LEFT JOIN InOut ON [Invest].nInID=InOut.nID)LEFT "
        "JOIN [Account] ON InOut.nAccountID=[Account].nID WHERE [Invest].nID=%ld",
        investId);
}

CString QueryCaseYieldCurrency(long investId)
{
    return CString::Formatted(
        "SELECT [Currency].* FROM (Invest LEFT JOIN InOut ON Invest.nInID=InOut.nID) LEFT JOIN "
        "[Currency] ON InOut.nCurrID=[Currency].nID WHERE Invest.nID=%ld",
        investId);
}

CString QueryCaseYieldMovements(long investId)
{
    const long i = investId;
    return CString::Formatted(
        "SELECT InOut.nID, %d AS nType, InOut.nDate, InOut.nInOut, InOut.nSerial FROM Invest LEFT JOIN InOut "
        "ON "
        "Invest.nInID=InOut.nID WHERE Invest.nID=%ld UNION SELECT InOut.nID, %d, InOut.nDate, InOut.nInOut, "
        "InOut.nSerial FROM InvProfit LEFT JOIN InOut ON InvProfit.nInOutID=InOut.nID WHERE nInvID=%ld UNION "
        "SELECT "
        "InOut.nID, %d, InOut.nDate, InOut.nInOut, InOut.nSerial FROM InvLoss LEFT JOIN InOut ON "
        "InvLoss.nInOutID=InOut.nID WHERE nInvID=%ld UNION SELECT InOut.nID, %d, InOut.nDate, InOut.nInOut, "
        "InOut.nSerial FROM InvInc LEFT JOIN InOut ON InvInc.nInID=InOut.nID WHERE nInvID=%ld UNION SELECT "
        "InOut.nID, %d, InOut.nDate, InOut.nInOut, InOut.nSerial FROM InvDec LEFT JOIN InOut ON "
        "InvDec.nInID=InOut.nID WHERE nInvID=%ld ORDER BY InOut.nDate, InOut.nSerial ",
        YIELD_ITEM_FIRST_INVEST, i, YIELD_ITEM_PROFIT_LOSS, i, YIELD_ITEM_PROFIT_LOSS, i, YIELD_ITEM_INCREASE,
        i, YIELD_ITEM_DECREASE, i);
}

CString QueryEveryCaseYieldHead()
{
    return "SELECT Invest.nID AS nInvID, [Account].sName, [Currency].nShowFormat, [Currency].sSign FROM "
           "((Invest "
           "LEFT JOIN InOut ON Invest.nInID=InOut.nID) LEFT JOIN [Account] ON "
           "InOut.nAccountID=[Account].nID) "
           "LEFT JOIN [Currency] ON InOut.nCurrID=[Currency].nID ORDER BY Invest.nID";
}

CString QueryEveryCaseYieldMovements()
{
    return CString::Formatted(
        "SELECT InOut.nID, %d AS nType, InOut.nDate, InOut.nInOut, InOut.nSerial, Invest.nID AS nInvID FROM "
        "Invest LEFT JOIN InOut ON Invest.nInID=InOut.nID UNION SELECT InOut.nID, %d, InOut.nDate, "
        "InOut.nInOut, InOut.nSerial, InvProfit.nInvID FROM InvProfit LEFT JOIN InOut ON "
        "InvProfit.nInOutID=InOut.nID UNION SELECT InOut.nID, %d, InOut.nDate, InOut.nInOut, InOut.nSerial, "
        "InvLoss.nInvID FROM InvLoss LEFT JOIN InOut ON InvLoss.nInOutID=InOut.nID UNION SELECT InOut.nID, "
        "%d, "
        "InOut.nDate, InOut.nInOut, InOut.nSerial, InvInc.nInvID FROM InvInc LEFT JOIN InOut ON "
        "InvInc.nInID=InOut.nID UNION SELECT InOut.nID, %d, InOut.nDate, InOut.nInOut, InOut.nSerial, "
        "InvDec.nInvID FROM InvDec LEFT JOIN InOut ON InvDec.nInID=InOut.nID ORDER BY nInvID, InOut.nDate, "
        "InOut.nSerial ",
        YIELD_ITEM_FIRST_INVEST, YIELD_ITEM_PROFIT_LOSS, YIELD_ITEM_PROFIT_LOSS, YIELD_ITEM_INCREASE,
        YIELD_ITEM_DECREASE);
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
    return CString::Formatted(
        "SELECT DISTINCT nInvID FROM InvAtGroup WHERE nGroupID IN (SELECT nID FROM InvGroup "
        "WHERE sGrade LIKE (SELECT sGrade FROM InvGroup WHERE nID=%ld) || '%%')",
        groupId);
}

CString QueryGroupYieldMovements(long groupId)
{
    const CString sub = QueryGroupInvestmentsSubSelect(groupId);
    const char* s = sub.GetString();
    return CString::Formatted(
        "SELECT %d AS nType, InOut.nDate, InOut.nInOut, InOut.nCurrID, Invest.nID AS nInvID, InOut.nSerial "
        "FROM "
        "Invest LEFT JOIN InOut ON Invest.nInID=InOut.nID WHERE Invest.nID IN (%s) UNION SELECT %d, "
        "InOut.nDate, "
        "InOut.nInOut, InOut.nCurrID, InvProfit.nInvID, InOut.nSerial FROM InvProfit LEFT JOIN InOut ON "
        "InvProfit.nInOutID=InOut.nID WHERE InvProfit.nInvID IN (%s) UNION SELECT %d, InOut.nDate, "
        "InOut.nInOut, "
        "InOut.nCurrID, InvLoss.nInvID, InOut.nSerial FROM InvLoss LEFT JOIN InOut ON "
        "InvLoss.nInOutID=InOut.nID "
        "WHERE InvLoss.nInvID IN (%s) UNION SELECT %d, InOut.nDate, InOut.nInOut, InOut.nCurrID, "
        "InvInc.nInvID, "
        "InOut.nSerial FROM InvInc LEFT JOIN InOut ON InvInc.nInID=InOut.nID WHERE InvInc.nInvID IN (%s) "
        "UNION "
        "SELECT %d, InOut.nDate, InOut.nInOut, InOut.nCurrID, InvDec.nInvID, InOut.nSerial FROM InvDec LEFT "
        "JOIN "
        "InOut ON InvDec.nInID=InOut.nID WHERE InvDec.nInvID IN (%s) ORDER BY InOut.nDate, InOut.nSerial ",
        YIELD_ITEM_FIRST_INVEST, s, YIELD_ITEM_PROFIT_LOSS, s, YIELD_ITEM_PROFIT_LOSS, s, YIELD_ITEM_INCREASE,
        s, YIELD_ITEM_DECREASE, s);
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
    return "SELECT [Invest].nID, [Account].sName FROM ([Invest] LEFT JOIN InOut ON [Invest].nInID=InOut.nID) "
           "LEFT JOIN [Account] ON InOut.nAccountID=[Account].nID ORDER BY [Invest].nID";
}
