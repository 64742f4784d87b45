// invest-yield as a user runs it: the whole process (start, reading, computing, printing) on generated
// histories of 10, 100 and 300 investments over 20 years, on one worker and on every core, and of 1,000
// investments on 1, 2, 4, 8 workers and every core; and the
// portfolio's years alone, on one worker and on every core, from members computed beforehand.

#include "engine/YieldJobs.h"
#include "app/yield/YieldMovement.h"
#include "engine/YearUnitMultiInvestSerial.h"
#include "store/YieldCsv.h"
#include "tests/support/YieldHistoryCsv.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

extern char** environ;

namespace
{
constexpr int kYears = 20;

// The generated file of n investments, written once per run of the benchmark program.
const std::string& HistoryFile(int nInvestments)
{
    static std::map<int, std::string> files;
    auto& sPath = files[nInvestments];
    if (sPath.empty())
    {
        sPath =
            (std::filesystem::temp_directory_path() / ("invest-yield-bench-" + std::to_string(::getpid()) +
                                                       "-" + std::to_string(nInvestments) + ".csv"))
                .string();
        std::ofstream(sPath, std::ios::binary) << YieldHistory::Generate(nInvestments, kYears);
        static struct CCleanup
        {
            ~CCleanup()
            {
                for (const auto& [n, s] : files)
                    std::filesystem::remove(s);
            }
        } cleanup;
    }
    return sPath;
}

int RunProcess(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int nSpawn = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (nSpawn != 0)
        return -1;
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

// Arguments: investments, workers (0: every core).
void BM_InvestYieldProcess(benchmark::State& state)
{
    const int nInvestments = static_cast<int>(state.range(0));
    const int nJobs = state.range(1) == 0 ? DefaultYieldJobs() : static_cast<int>(state.range(1));
    const std::string& sFile = HistoryFile(nInvestments);
    for (auto _ : state)
        if (RunProcess({INVEST_YIELD_EXE, "--jobs", std::to_string(nJobs), sFile}) != 0)
        {
            state.SkipWithError("invest-yield failed");
            break;
        }
    state.counters["jobs"] = nJobs;
}
BENCHMARK(BM_InvestYieldProcess)
    ->ArgsProduct({{10, 100, 300}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The scaling from one worker to every core at 1,000 investments over 20 years: the whole process, the
// file's reading included. Arguments: workers (0: every core). BM_ArithmeticScaling gives the machine's
// own scaling beside it.
void BM_InvestYieldScaling(benchmark::State& state)
{
    BM_InvestYieldProcess(state);
}
BENCHMARK(BM_InvestYieldScaling)
    ->ArgsProduct({{1000}, {1, 2, 4, 8, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinWarmUpTime(0.2);

// The bound of the scaling above, measured beside it: what the machine itself gives from one core to
// all, for arithmetic alone (the powers that are most of the yields' solving), with no memory to share
// and nothing to wait for: the same powers in small stretches, each worker taking the next (so that a
// core the host gives less of does less). The host's other guests weigh on it as on the process above.
void RunPowers(int nJobs)
{
    constexpr int kStretches = 2000;
    constexpr long kPowersEach = 15'000;
    std::vector<double> sums(static_cast<size_t>(kStretches));
    RunYieldJobs(nJobs, kStretches,
                 [&](int i)
                 {
                     double dSum = 0.0;
                     for (long k = 0; k < kPowersEach; ++k)
                         dSum += std::pow(1.0 + 1e-9 * static_cast<double>(i * kPowersEach + k), 0.37);
                     sums[static_cast<size_t>(i)] = dSum;
                 });
    benchmark::DoNotOptimize(sums.data());
}

// Arguments: workers (0: every core).
void BM_ArithmeticScaling(benchmark::State& state)
{
    const int nJobs = state.range(0) == 0 ? DefaultYieldJobs() : static_cast<int>(state.range(0));
    for (auto _ : state)
        RunPowers(nJobs);
    state.counters["jobs"] = nJobs;
}
BENCHMARK(BM_ArithmeticScaling)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both scalings measured in pairs: each round runs the work on one worker, then at once on every core,
// so that the host's load, which changes from minute to minute, is nearly the same for the two. The run
// on every core starts on processors that were idle during the other, which a run after runs like it
// does not: pairs are the harder measure. run(nJobs) answers the milliseconds it took, or a negative
// number when it failed. Counters: the two times and the multiple of perfect scaling (1: each of the
// jobs workers does 1/jobs of the one worker's time), averaged over the rounds; with
// --benchmark_repetitions their medians are the figures.
void PairedScaling(benchmark::State& state, const std::function<double(int)>& run)
{
    const int nJobs = DefaultYieldJobs();
    double dOne = 0.0;
    double dAll = 0.0;
    double dMultiple = 0.0;
    for (auto _ : state)
    {
        const double dOneRun = run(1);
        const double dAllRun = run(nJobs);
        if (dOneRun <= 0.0 || dAllRun <= 0.0)
        {
            state.SkipWithError("the run failed");
            break;
        }
        state.SetIterationTime((dOneRun + dAllRun) / 1000.0);
        dOne += dOneRun;
        dAll += dAllRun;
        dMultiple += dAllRun / (dOneRun / nJobs);
    }
    const double dRounds = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["one_ms"] = dOne / dRounds;
    state.counters["all_ms"] = dAll / dRounds;
    state.counters["x_perfect"] = dMultiple / dRounds;
    state.counters["jobs"] = nJobs;
}

template <class F> double Milliseconds(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    const bool bDone = work();
    const double dMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return bDone ? dMs : -1.0;
}

// invest-yield on 1,000 investments over 20 years, whole processes.
void BM_InvestYieldScalingPaired(benchmark::State& state)
{
    const std::string& sFile = HistoryFile(1000);
    PairedScaling(
        state,
        [&](int nJobs)
        {
            return Milliseconds(
                [&] {
                    return RunProcess({INVEST_YIELD_EXE, "--jobs", std::to_string(nJobs), sFile}) == 0;
                });
        });
}
BENCHMARK(BM_InvestYieldScalingPaired)->Unit(benchmark::kMillisecond)->UseManualTime();

// The loop of powers of BM_ArithmeticScaling.
void BM_ArithmeticScalingPaired(benchmark::State& state)
{
    PairedScaling(state,
                  [](int nJobs)
                  {
                      return Milliseconds(
                          [&]
                          {
                              RunPowers(nJobs);
                              return true;
                          });
                  });
}
BENCHMARK(BM_ArithmeticScalingPaired)->Unit(benchmark::kMillisecond)->UseManualTime();

// The portfolio of the generated history with every member computed, as invest-yield feeds it.
std::unique_ptr<CYearUnitMultiInvestSerial> ComputedMembers(int nInvestments)
{
    std::istringstream in(YieldHistory::Generate(nInvestments, kYears));
    std::vector<CYieldMovement> movements;
    CYieldCsvError error;
    ReadYieldCsv(in, movements, error);
    std::stable_sort(movements.begin(), movements.end(),
                     [](const CYieldMovement& a, const CYieldMovement& b) { return a.nDate < b.nDate; });
    auto pPortfolio = std::make_unique<CYearUnitMultiInvestSerial>();
    std::unordered_map<std::string, int> index;
    for (const CYieldMovement& m : movements)
    {
        auto at = index.find(m.sInvestment);
        if (at == index.end())
            at = index.emplace(m.sInvestment, pPortfolio->AddInvestSerial()).first;
        pPortfolio->AddItem(at->second, m.nType,
                            COleDateTime(m.nDate / 10000, m.nDate / 100 % 100, m.nDate % 100, 0, 0, 0),
                            static_cast<double>(m.nAmount) * 0.01);
    }
    for (CInvestSerial* pSerial : pPortfolio->m_vecSerial)
        pSerial->ComputeYieldList();
    return pPortfolio;
}

// Arguments: investments, workers (0: every core).
void BM_PortfolioYearsAlone(benchmark::State& state)
{
    const std::unique_ptr<CYearUnitMultiInvestSerial> pPortfolio =
        ComputedMembers(static_cast<int>(state.range(0)));
    const int nJobs = state.range(1) == 0 ? DefaultYieldJobs() : static_cast<int>(state.range(1));
    for (auto _ : state)
    {
        pPortfolio->ComputePortfolioYieldList([nJobs](int nCount, const std::function<void(int)>& body)
                                              { RunYieldJobs(nJobs, nCount, body); });
        benchmark::DoNotOptimize(pPortfolio->m_vecYield.GetSize());
    }
    state.counters["jobs"] = nJobs;
}
BENCHMARK(BM_PortfolioYearsAlone)
    ->ArgsProduct({{10, 100, 300}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
