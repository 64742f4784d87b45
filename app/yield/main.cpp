#include "app/yield/YieldCli.h"

#include <iostream>

int main(int argc, char** argv)
{
    return RunInvestYield(argc, argv, std::cout, std::cerr);
}
