#pragma once
// The module's dialog templates as data, for the module to register in the resource chain while it
// is loaded.

#include "platform/ui/DialogTemplate.h"

#include <vector>

// All eight templates, IDD_INVEST_MAIN .. IDD_GROUP_SUMMARY.
std::vector<CDlgTemplate> InvestDialogTemplates();
