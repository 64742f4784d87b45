#pragma once
// The entry dialogs' templates and control ids. The output library registers them in the resource
// chain while it is loaded, as every module registers its own.

#include "platform/Types.h"

enum : UINT
{
    IDD_INVEST_AE_OPER = 30000,  // investment: name, currency, first investment, remark, groups
    IDD_INVMOVE_AE_OPER = 30001, // increase, profit, loss: date, amount, remark
    IDD_INVDEC_AE_OPER = 30002,  // withdrawal: date, amount, receiving account, remark
};

enum : UINT
{
    // the investment dialog
    IDC_INVEST_NAME = 1002,
    IDC_INVEST_CURRENCY = 1004,
    IDC_INVEST_DATE = 1006,
    IDC_INVEST_MONEY = 1008,
    IDC_INVEST_REMARK = 1010,
    IDC_INVEST_GROUPS = 1012,
    // the movement dialogs
    IDC_MOVE_INFO = 2001, // which investment the movement belongs to
    IDC_MOVE_DATE = 2003,
    IDC_MOVE_MONEY_LABEL = 2004,
    IDC_MOVE_MONEY = 2005,
    IDC_MOVE_ACCOUNT = 2007, // withdrawal only
    IDC_MOVE_REMARK = 2009,
};
