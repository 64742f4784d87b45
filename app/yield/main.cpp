#include "app/yield/YieldCli.h"

#include <iostream>
#include <malloc.h>

int main(int argc, char** argv)
{
#if defined(M_TOP_PAD) && defined(M_TRIM_THRESHOLD)
    // A run makes and drops some hundred thousand small objects on every core, then ends. The allocator's
    // heaps are grown in large steps and not given back midway, so that the workers do not stop one
    // another to change the process's map of memory at every few pages.
    mallopt(M_TOP_PAD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
    return RunInvestYield(argc, argv, std::cout, std::cerr);
}
