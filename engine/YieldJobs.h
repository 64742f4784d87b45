#pragma once
// The workers of the yield computations: a loop body run for every index on a few threads. The yields of
// independent series (the members of a portfolio, the years of its solve) are the same whichever thread
// computes them, so the tools and the yield pages use every core; a page waits on its own thread until
// all are done.

#include <functional>

// The number of workers when none is asked for: the machine's cores (at least 1).
int DefaultYieldJobs();

// Runs body(i) once for every i in [0, nCount) and returns when all have run. With nJobs <= 1, or a
// single index, they run in order on the calling thread; otherwise on up to nJobs threads (the calling
// one among them), each taking the next index not yet taken. body must be safe to run side by side for
// different indexes.
void RunYieldJobs(int nJobs, int nCount, const std::function<void(int)>& body);

// RunYieldJobs on nJobs workers in the form that CMultiInvestSerial::ComputeYieldList takes.
std::function<void(int, const std::function<void(int)>&)> YieldJobsOf(int nJobs);
