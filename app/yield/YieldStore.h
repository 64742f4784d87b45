#pragma once
// invest-yield --store: the year tables of a store, read by the store's yield loading, which the
// yield pages call too. One table per investment, each in its own currency, then one for a group as a
// portfolio (every currency converted into the main currency at its latest rate): the root group
// unless another is asked for.

#include "app/yield/YieldMovement.h"

#include <string>
#include <vector>

// nGroupID -1: every investment, then the root group. Otherwise that group's table alone.
// False, with the reason in sError, when the file is not a store, cannot be read, or names no such group.
bool ReadStoreYieldTables(const std::string& sPath, long nGroupID, std::vector<CYieldTable>& tables,
                          std::string& sError, int nJobs = 1);
