#pragma once
// Identifiers of the module's dialog templates and of the controls inside them.

#include "platform/Types.h"

enum : UINT
{
    // Templates.
    IDD_INVEST_MAIN = 28000,      // main window: group tree, button row, investment list
    IDD_INVEST_CASE = 28001,      // case container: tabs over the pages of one investment
    IDD_CASE_DETAIL = 28002,      // movements of one investment
    IDD_CASE_YEAR_YIELD = 28003,  // yearly yield of one investment
    IDD_INVEST_GROUP = 28004,     // group container: tabs over the pages of one group
    IDD_GROUP_YEAR_YIELD = 28005, // yearly yield of a group
    IDD_CASE_SUMMARY = 28006,     // monthly and yearly overview of one investment
    IDD_GROUP_SUMMARY = 28007,    // monthly and yearly overview of a group
    IDD_CASE_CHART = 28008,       // charts of one investment
    IDD_GROUP_CHART = 28009,      // charts of a group

    // Controls. The same ids are reused by every template that has such a control.
    IDC_INVEST_TREE = 28000,
    IDC_INVEST_GRID = 28001,
    IDC_INVEST_BTNROW = 28002,
    IDC_INVEST_TAB = 28007,
    IDC_INVEST_CHART_VALUE = 28010,
    IDC_INVEST_CHART_YEARS = 28011,
    IDC_INVEST_CHART_SHARES = 28012,
    IDC_INVEST_SINCE = 28013,
};
