#pragma once
// Every query text the module runs, one function each, named for what it reads. The texts keep the
// form the pages were written against (brackets, true); the identifier a text asks for (a group's or
// an investment's or a currency's) is its bound parameter ?1, never part of the text.

#include "platform/String.h"

// Direct sub-groups of a group (grade code followed by exactly two characters), by name.
// Columns: InvGroup.*
CString QueryListSubGroups();

// The identifiers of the investments that belong to the group itself (not to its sub-groups); a
// sub-select for the list queries.
CString QueryGroupMembership();

// The investments of the group itself with their first investment, its account and currency.
// Columns: Invest.*, nDate, nMoney, nAccountID, sAccount, nShowFormat, sSign
CString QueryListInvestments();

// For every account that holds one of the group's investments, and every currency on it: the latest
// movement (latest date, then highest serial), whose nSurplus is the current market value.
// Columns: InOut.* (nID, nType, nDate, nInOut, nSurplus, nSerial, nAccountID, nCurrID, sRemark),
// nShowFormat, sSign
CString QueryCurrentMarketValue();

// The investment joined with its opening movement; nAccountID is the investment's own account.
CString QueryInvestDeleteAccount();

// The currency of the investment. Columns: nShowFormat, sSign
CString QueryCaseDetailCurrency();

// Every movement on the investment's own account, newest first (date, then serial, descending): the
// opening movement, the incoming side of increases, the outgoing side of withdrawals, profits, losses.
// Columns: nType, nID (of Invest or the link row), nDate, nInOut, nSurplus, sAccount, sRemark, nSerial
CString QueryCaseDetail();

// The investment's name: the name of its own account. Columns: sName
CString QueryInvestName();

// The investment's currency, every column. Columns: Currency.*
CString QueryCaseYieldCurrency();

// The investment's movements as yield items, oldest first, labelled with the yield engine's kinds;
// a withdrawal is read through its incoming (positive) side.
// Columns: nID, nType (YIELD_ITEM_*), nDate, nInOut, nSerial
CString QueryCaseYieldMovements();

// Every investment's name and currency, as QueryInvestName and QueryCaseYieldCurrency give them one by
// one, ordered by investment. Columns: nInvID, sName, nShowFormat, sSign (the last three null where the
// join finds nothing)
CString QueryEveryCaseYieldHead();

// The movements of every investment as QueryCaseYieldMovements gives each investment's, ordered by
// investment and then as there. Columns: nID, nType, nDate, nInOut, nSerial, nInvID
CString QueryEveryCaseYieldMovements();

// Columns: Currency.*
CString QueryMainCurrency();

// The distinct investments of the group and of every group below it; a sub-select.
CString QueryGroupInvestmentsSubSelect();

// The movements of every investment of the group and the groups below it as yield items, in no order
// (the loading orders them by nDate, nSerial, nType, nInOut, nCurrID, nInvID: a sort of a hundred
// thousand rows costs the query more than the loading).
// Columns: nType (YIELD_ITEM_*), nDate, nInOut, nCurrID, nInvID, nSerial
CString QueryGroupYieldMovements();
// The same rows for one investment (?1), for reading a group's investments side by side.
CString QueryInvestGroupYieldMovements();

// Columns: InvGroup.* (nID, sName, sGrade)
CString QueryGroupRow();

// Columns: Currency.*
CString QueryCurrencyById();

// Every group, for finding one by its path of names. Columns: nID, sName, sGrade
CString QueryAllGroups();

// Every investment with its name (the name of its own account), for finding one by name.
// Columns: nID, sName
CString QueryAllInvestNames();
