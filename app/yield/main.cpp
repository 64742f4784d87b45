#include "app/yield/EarlyAnswer.h"
#include "app/yield/YieldCli.h"
#include "app/yield/YieldMovement.h"

#include <filesystem>
#include <iostream>
#include <malloc.h>
#include <optional>
#include <string>
#include <system_error>

namespace
{
// The input from which the run leaves enough memory to its end (some six times the file's size) for
// the end to take longer than splitting the process costs (about half a millisecond).
constexpr std::uintmax_t kSplitFromBytes = std::uintmax_t{4} << 20;

bool WorthSplitting(int argc, const char* const* argv)
{
    std::string sError;
    const std::optional<CYieldArgs> args = ParseYieldArgs(argc, argv, sError);
    if (!args || args->bHelp)
        return false;
    std::error_code ec;
    const std::uintmax_t nBytes =
        std::filesystem::file_size(args->sStore.empty() ? args->sFile : args->sStore, ec);
    return !ec && nBytes >= kSplitFromBytes;
}
} // namespace

int main(int argc, char** argv)
{
#if defined(M_TOP_PAD) && defined(M_TRIM_THRESHOLD)
    // A run makes and drops some hundred thousand small objects on every core, then ends. The allocator's
    // heaps are grown in large steps and not given back midway, so that the workers do not stop one
    // another to change the process's map of memory at every few pages.
    mallopt(M_TOP_PAD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
#if defined(M_MMAP_THRESHOLD)
    // Setting the two above fixes the size from which a block is mapped on its own at 128 KiB, and the
    // readers' and groupings' vectors grow past it: each of their growths would map and unmap memory,
    // and every unmapping stops all the workers to flush what their processors cached of the old map.
    // Blocks up to the largest the allocator's heaps hold come from the heaps.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
    // The run ends when the tables are printed: its memory is given back by the end of the process, which
    // the caller is not kept waiting for.
    LeaveYieldMemoryToExit();
    if (WorthSplitting(argc, argv))
        SplitRunFromTeardown();
    const int nExit = RunInvestYield(argc, argv, std::cout, std::cerr);
    AnswerCaller(nExit);
    return nExit;
}
