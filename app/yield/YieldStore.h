#pragma once
// invest-yield --store: the year tables of a store, read as the yield pages read it. One table per
// investment (the case yield page's queries, each investment in its own currency) and one for the
// root group as a portfolio (the group yield page's queries, every currency converted into the main
// currency at its latest rate).

#include "app/yield/YieldMovement.h"

#include <string>
#include <vector>

// False, with the reason in sError, when the file is not a store or cannot be read.
bool ReadStoreYieldTables(const std::string& sPath, std::vector<CYieldTable>& tables, std::string& sError);
