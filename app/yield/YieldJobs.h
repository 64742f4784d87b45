#pragma once
// The workers of invest-yield: a loop body run for every index on a few threads. The tool may use every
// core; the module never calls this (it computes on the user-interface thread).

#include <functional>

// The number of workers when none is asked for: the machine's cores (at least 1).
int DefaultYieldJobs();

// Runs body(i) once for every i in [0, nCount) and returns when all have run. With nJobs <= 1, or a
// single index, they run in order on the calling thread; otherwise on up to nJobs threads (the calling
// one among them), each taking the next index not yet taken. body must be safe to run side by side for
// different indexes.
void RunYieldJobs(int nJobs, int nCount, const std::function<void(int)>& body);
