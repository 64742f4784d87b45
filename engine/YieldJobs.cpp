#include "engine/YieldJobs.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

int DefaultYieldJobs()
{
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void RunYieldJobs(int nJobs, int nCount, const std::function<void(int)>& body)
{
    const int nThreads = std::min(nJobs, nCount);
    if (nThreads <= 1)
    {
        for (int i = 0; i < nCount; ++i)
            body(i);
        return;
    }
    std::atomic<int> nNext{0};
    auto work = [&]
    {
        for (int i = nNext.fetch_add(1, std::memory_order_relaxed); i < nCount;
             i = nNext.fetch_add(1, std::memory_order_relaxed))
            body(i);
    };
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(static_cast<size_t>(nThreads - 1));
        for (int t = 1; t < nThreads; ++t)
            helpers.emplace_back(work);
        work();
    } // the helpers join here
}

std::function<void(int, const std::function<void(int)>&)> YieldJobsOf(int nJobs)
{
    return [nJobs](int nCount, const std::function<void(int)>& body) { RunYieldJobs(nJobs, nCount, body); };
}
