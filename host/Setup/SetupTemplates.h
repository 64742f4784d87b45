#pragma once
// The host's set-up dialogs' templates and control ids: the books' groups, currencies and rates,
// accounts, and the import of a movements file. The output library registers them in the resource
// chain while it is loaded, beside the entry dialogs.

#include "platform/Types.h"

enum : UINT
{
    IDD_GROUP_SETUP_OPER = 30010,    // the group tree with its investments
    IDD_CURRENCY_SETUP_OPER = 30011, // currencies and their rates
    IDD_CURRENCY_AE_OPER = 30012,    // one currency: name, sign, display format, main
    IDD_RATE_AE_OPER = 30013,        // one rate: start date, rate
    IDD_NAME_AE_OPER = 30014,        // one name: a group's or an account's
    IDD_ACCOUNT_SETUP_OPER = 30015,  // the accounts
    IDD_IMPORT_OPER = 30016,         // what a movements file holds, before it is imported
};

enum : UINT
{
    // groups
    IDC_GROUP_TREE = 3001,
    IDC_GROUP_NEW = 3002,
    IDC_GROUP_RENAME = 3003,
    IDC_GROUP_DELETE = 3004,
    IDC_GROUP_INVESTS = 3005,
    IDC_GROUP_SAVE_MEMBERS = 3006,
    IDC_GROUP_MEMBERS_LABEL = 3007,
    // currencies and rates
    IDC_CURRENCY_GRID = 3101,
    IDC_CURRENCY_NEW = 3102,
    IDC_CURRENCY_CHANGE = 3103,
    IDC_RATE_GRID = 3104,
    IDC_RATE_NEW = 3105,
    IDC_RATE_CHANGE = 3106,
    IDC_RATE_DELETE = 3107,
    IDC_RATE_LABEL = 3108,
    // one currency
    IDC_CURRENCY_NAME = 3201,
    IDC_CURRENCY_SIGN = 3202,
    IDC_CURRENCY_FORMAT = 3203,
    IDC_CURRENCY_MAIN = 3204,
    // one rate
    IDC_RATE_INFO = 3301,
    IDC_RATE_DATE = 3302,
    IDC_RATE_VALUE = 3303,
    // one name
    IDC_NAME_LABEL = 3401,
    IDC_NAME_EDIT = 3402,
    // accounts
    IDC_ACCOUNT_GRID = 3501,
    IDC_ACCOUNT_NEW = 3502,
    IDC_ACCOUNT_RENAME = 3503,
    IDC_ACCOUNT_DELETE = 3504,
    // import
    IDC_IMPORT_SUMMARY = 3601,
};
