// The workers of the yield computations: every index run once and the run over when RunYieldJobs
// returns, whether the workers are kept from run to run, asked for from inside a body, or asked for by two
// threads at once.

#include "engine/YieldJobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
// Runs nCount indexes on nJobs workers and says whether each ran exactly once.
bool EachRanOnce(int nJobs, int nCount)
{
    std::vector<std::atomic<int>> runs(static_cast<size_t>(nCount));
    RunYieldJobs(nJobs, nCount, [&](int i) { runs[static_cast<size_t>(i)].fetch_add(1); });
    for (const std::atomic<int>& n : runs)
        if (n.load() != 1)
            return false;
    return true;
}
} // namespace

TEST(YieldJobs, EveryIndexRunsOnceForAnyNumberOfWorkers)
{
    // One run after another, more and fewer workers than indexes, the kept workers growing in number.
    const int cases[][2] = {{1, 5}, {2, 1}, {4, 0}, {3, 100}, {16, 7}, {8, 1000}, {2, 50}, {32, 33}};
    for (int nRound = 0; nRound < 20; ++nRound)
        for (const auto& c : cases)
            ASSERT_TRUE(EachRanOnce(c[0], c[1])) << c[0] << " workers, " << c[1] << " indexes";
}

TEST(YieldJobs, ABodyMayAskForARunOfItsOwn)
{
    std::atomic<int> nInner{0};
    RunYieldJobs(
        4, 8, [&](int) { RunYieldJobs(3, 5, [&](int) { nInner.fetch_add(1, std::memory_order_relaxed); }); });
    EXPECT_EQ(nInner.load(), 40);
}

TEST(YieldJobs, TwoThreadsMayRunAtOnce)
{
    std::atomic<bool> bBothRan{true};
    auto runs = [&]
    {
        for (int k = 0; k < 50; ++k)
            if (!EachRanOnce(4, 64))
                bBothRan = false;
    };
    std::thread other(runs);
    runs();
    other.join();
    EXPECT_TRUE(bBothRan.load());
}

TEST(YieldJobs, AThrowOnTheCallingThreadComesBackAfterTheOthersAreDone)
{
    // The others wait until the calling thread has taken an index, so that one is left for it.
    std::atomic<bool> bCallerIn{false};
    std::atomic<int> nDone{0};
    const std::thread::id caller = std::this_thread::get_id();
    EXPECT_THROW(RunYieldJobs(4, 200,
                              [&](int)
                              {
                                  if (std::this_thread::get_id() == caller)
                                  {
                                      bCallerIn = true;
                                      throw std::runtime_error("stop");
                                  }
                                  while (!bCallerIn.load())
                                      std::this_thread::yield();
                                  nDone.fetch_add(1);
                              }),
                 std::runtime_error);
    // Nothing of that run is still going, and the workers take the next run.
    const int nAfterReturn = nDone.load();
    EXPECT_EQ(nAfterReturn, 199);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(nDone.load(), nAfterReturn);
    EXPECT_TRUE(EachRanOnce(4, 100));
}
