#pragma once
// invest-store, the store's command-line tool:
//   invest-store create FILE                       an empty store
//   invest-store demo FILE [--today YYYY-MM-DD]    a realistic demo store, its history up to the
//                                                  last month end before today
//   invest-store large FILE --investments N --years Y   a large store for benchmarks
//   invest-store check FILE                        verifies balances, serials and links
//   invest-store import FILE MOVEMENTS.csv         adds the movements file to the store, all or nothing
//   invest-store export FILE MOVEMENTS.csv         writes the store's movements as such a file
// create, demo and large refuse a FILE that exists, export a MOVEMENTS.csv that exists. Exit status: 0 on
// success (check: no inconsistency), 1 when the store cannot be made or check finds inconsistencies, 2 on a
// wrong command line. A bad line of an import is reported as "MOVEMENTS.csv:line: reason" (exit status 1).

#include <ostream>

int RunInvestStore(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
