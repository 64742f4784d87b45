#pragma once
// The store's tables, columns and codes as the module reads them, and the schema that a new store gets.
//
// Column types (SQLite affinity):
//   n... INTEGER: identifiers, date numbers (year*10000 + month*100 + day), amounts and balances in
//        hundredths (within ±CMoney::MAX_HUNDREDTHS, store/Money.h, enforced), serials, codes, rates in
//        millionths
//   s... TEXT (UTF-8), never null: an empty text is ''
//   b... INTEGER 0 or 1
// Every nID is INTEGER PRIMARY KEY, so a new row gets the next free identifier.

#include "platform/String.h"

#include <vector>

class CConnection;

// Tables.
inline constexpr const char* TABLE_INVEST = "Invest";
inline constexpr const char* TABLE_INOUT = "InOut";
inline constexpr const char* TABLE_INV_INC = "InvInc";
inline constexpr const char* TABLE_INV_DEC = "InvDec";
inline constexpr const char* TABLE_INV_PROFIT = "InvProfit";
inline constexpr const char* TABLE_INV_LOSS = "InvLoss";
inline constexpr const char* TABLE_INV_GROUP = "InvGroup";
inline constexpr const char* TABLE_INV_AT_GROUP = "InvAtGroup";
inline constexpr const char* TABLE_ACCOUNT = "Account";
inline constexpr const char* TABLE_CURRENCY = "Currency";
inline constexpr const char* TABLE_CURRENCY_RATE = "CurrencyRate";

// Columns, by the name every table that has them uses.
inline constexpr const char* COL_ID = "nID";
inline constexpr const char* COL_IN_ID = "nInID";       // Invest, InvInc, InvDec: movement into the account
inline constexpr const char* COL_OUT_ID = "nOutID";     // InvDec: movement out of the investment's account
inline constexpr const char* COL_INOUT_ID = "nInOutID"; // InvProfit, InvLoss
inline constexpr const char* COL_INV_ID = "nInvID";     // link tables, InvAtGroup
inline constexpr const char* COL_GROUP_ID = "nGroupID"; // InvAtGroup
inline constexpr const char* COL_TYPE = "nType";        // InOut: movement code below
inline constexpr const char* COL_DATE = "nDate";
inline constexpr const char* COL_INOUT = "nInOut";     // amount, + into the account, - out of it
inline constexpr const char* COL_SURPLUS = "nSurplus"; // balance after the movement
inline constexpr const char* COL_SERIAL = "nSerial";   // order within a day, unique per day
inline constexpr const char* COL_ACCOUNT_ID = "nAccountID";
inline constexpr const char* COL_CURR_ID = "nCurrID";
inline constexpr const char* COL_REMARK = "sRemark";
inline constexpr const char* COL_NAME = "sName";
inline constexpr const char* COL_GRADE = "sGrade"; // InvGroup: two characters per level
inline constexpr const char* COL_SHOW_FORMAT = "nShowFormat";
inline constexpr const char* COL_SIGN = "sSign";
inline constexpr const char* COL_MAIN = "bMain";
inline constexpr const char* COL_START_DATE = "nStartDate"; // CurrencyRate
inline constexpr const char* COL_RATE = "nRate";            // CurrencyRate, millionths

// InOut.nType of the movements that belong to an investment. Other codes are the household's own
// movements on the same accounts.
enum : short
{
    INOUT_TYPE_FIRST_INVEST = 520, // the movement Invest.nInID names
    INOUT_TYPE_INCREASE = 521,     // InvInc
    INOUT_TYPE_DECREASE = 522,     // InvDec, a withdrawal
    INOUT_TYPE_PROFIT = 523,       // InvProfit
    INOUT_TYPE_LOSS = 524,         // InvLoss
};
inline constexpr bool IsInvestMoveType(long nType)
{
    return nType >= INOUT_TYPE_FIRST_INVEST && nType <= INOUT_TYPE_LOSS;
}

// The four kinds of an investment's later movements and the link table of each.
struct CInvMoveKind
{
    const char* pszTable;      // link table
    const char* pszMoveCol;    // column naming the movement on the investment's account
    const char* pszPartnerCol; // withdrawals: column naming the receiving account's movement, else null
    short nType;               // InOut.nType
    int nSign;                 // sign of the stored amount on the investment's account
    const char* pszWhat;       // the movement's name in messages
};
inline constexpr CInvMoveKind INV_MOVE_INCREASE{TABLE_INV_INC,       "nInID", nullptr,
                                                INOUT_TYPE_INCREASE, +1,      "追加投资"};
inline constexpr CInvMoveKind INV_MOVE_DECREASE{TABLE_INV_DEC,       "nOutID", "nInID",
                                                INOUT_TYPE_DECREASE, -1,       "取现"};
inline constexpr CInvMoveKind INV_MOVE_PROFIT{TABLE_INV_PROFIT,  "nInOutID", nullptr,
                                              INOUT_TYPE_PROFIT, +1,         "盈利"};
inline constexpr CInvMoveKind INV_MOVE_LOSS{TABLE_INV_LOSS, "nInOutID", nullptr, INOUT_TYPE_LOSS, -1, "亏损"};
inline constexpr const CInvMoveKind* INV_MOVE_KINDS[] = {&INV_MOVE_INCREASE, &INV_MOVE_DECREASE,
                                                         &INV_MOVE_PROFIT, &INV_MOVE_LOSS};

// The item kinds of the yield engine (CInvestSerial::ItemType) as the yield queries label each part of
// their union. Profits and losses share one kind: the sign of the amount tells them apart.
enum : int
{
    YIELD_ITEM_FIRST_INVEST = 0,
    YIELD_ITEM_PROFIT_LOSS = 1,
    YIELD_ITEM_INCREASE = 2,
    YIELD_ITEM_DECREASE = 3,
};

// CurrencyRate.nRate is in millionths: an amount in the currency times nRate / RATE_UNIT is the
// amount in the main currency; RATE_UNIT itself leaves an amount unchanged.
inline constexpr long RATE_UNIT = 1000000;

// The root group: the one row with the empty grade code, shown as the root of the group tree.
inline constexpr const char* ROOT_GROUP_NAME = "我的投资";
inline constexpr const char* ROOT_GROUP_GRADE = "";

// Kept in the file's user_version, so that a later program can tell which schema a store has.
inline constexpr int STORE_SCHEMA_VERSION = 1;

// Creates every table, index and the root group row in one transaction, on a new, empty store.
// Raises CStoreError (nothing created) when any of it fails, e.g. because the tables exist already.
void CreateStoreSchema(CConnection& connection);

// Stores made while amounts were 32-bit hundredths check their movements against that range: rebuilds
// their movements table with today's range, every row and identifier kept, in one transaction. True
// when it rebuilt; false for a store that has today's range already. Raises CStoreError (nothing
// changed) when the store cannot be written.
bool WidenStoreAmountRange(CConnection& connection);

// The tables that a file must have to be opened as a store (for CConnection::Open).
const std::vector<CString>& RequiredStoreTables();
