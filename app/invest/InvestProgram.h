#pragma once
// invest, the desktop program:
//   invest [--settings FILE] [STORE]                     the window on STORE (or the last store)
//   invest [--settings FILE] --screenshot FILE.png [STORE]   the window offscreen at 1280 × 800,
//                                                        written as a picture; no person needed
// Exit status: 0 when done, 1 when the store for a picture cannot be opened or the picture cannot be
// written, 2 on a wrong command line or when there is no display to show the window on.

#include <ostream>

int RunInvest(int argc, char** argv, std::ostream& out, std::ostream& err);
