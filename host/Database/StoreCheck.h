#pragma once
// CStoreCheck: verifies a store from scratch. Balances are recomputed for every account and
// currency in date and serial order and compared with the stored ones; serials must be present
// and unique within a day; every link row and investment must name existing movements of the right
// kind on the investment's own account and currency; every movement must name an existing account
// and currency, and every movement of an investment's kind must belong to an investment.

#include "platform/String.h"
#include "platform/data/Connection.h"

#include <vector>

class CStoreCheck
{
public:
    // Appends one Chinese line per inconsistency; answers the number found.
    static int Run(CConnection& connection, std::vector<CString>& problems);
    // Run's first line, or a line that says the check failed; empty when the store passes.
    static CString FirstProblem(CConnection& connection);
    // Appends one line per investment whose books fall below 0 at the end of some day (the first such day):
    // no inconsistency, but no yield can be measured there. Answers the number.
    static int Warn(CConnection& connection, std::vector<CString>& warnings);
};
