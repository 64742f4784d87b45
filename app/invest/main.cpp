/*
 * Passes the command line and the standard streams to RunInvest, whose result becomes the exit
 * code.
 */
#include "app/invest/InvestProgram.h"

#include <iostream>

int main(int argc, char** argv)
{
    return RunInvest(argc, argv, std::cout, std::cerr);
}
