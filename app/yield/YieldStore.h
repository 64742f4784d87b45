#pragma once
// invest-yield --store: the year tables of a store, read by the store's yield loading, which the
// yield pages call too. One table per investment, each in its own currency, then one for a group as a
// portfolio (every currency converted into the main currency at its latest rate): the root group
// unless another is asked for.

#include "app/yield/YieldMovement.h"

#include <string>
#include <vector>

// What made ReadStoreYieldTables fail: the store could not be used, or it holds no such group.
enum class EStoreYieldFailure
{
    None,
    Store,
    Group,
};

// sGroup empty: every investment, then the root group. Otherwise the group it names (an id or a path
// of names, "股票/A股", as every tool takes them): that group's table alone. False, with the reason in
// sError (and what failed in *pFailure), when the file is not a store, cannot be read, or names no
// such group.
bool ReadStoreYieldTables(const std::string& sPath, const std::string& sGroup,
                          std::vector<CYieldTable>& tables, std::string& sError, int nJobs = 1,
                          EStoreYieldFailure* pFailure = nullptr);
