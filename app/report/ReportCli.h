#pragma once
// invest-report: shows one view of the module by driving its main window offscreen, and writes what
// the view's grid holds as text, or saves it through the view's own 导出 and 打印 buttons, or as a
// picture of the window. Exit codes: 0 done; 1 the file is not a store or the store failed while
// read; 2 the words named something that is not there or is malformed.

#include <ostream>

int RunInvestReport(int argc, char** argv, std::ostream& out, std::ostream& err);
