#pragma once
// invest-store, the store's command-line tool:
//   invest-store create FILE                       an empty store
//   invest-store demo FILE                         a realistic demo store
//   invest-store large FILE --investments N --years Y   a large store for benchmarks
//   invest-store check FILE                        verifies balances, serials and links
// create, demo and large refuse a FILE that exists. Exit status: 0 on success (check: no
// inconsistency), 1 when the store cannot be made or check finds inconsistencies, 2 on a wrong
// command line.

#include <ostream>

int RunInvestStore(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
