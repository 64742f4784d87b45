/*
 * Runs the report on the standard streams and returns its status.
 */
#include "app/report/ReportCli.h"

#include <iostream>

int main(int argc, char** argv)
{
    return RunInvestReport(argc, argv, std::cout, std::cerr);
}
