/*
 * Hands the command line and standard streams to the store tool.
 */
#include "app/store/StoreCli.h"

#include <iostream>

int main(int argc, char** argv)
{
    return RunInvestStore(argc, argv, std::cout, std::cerr);
}
