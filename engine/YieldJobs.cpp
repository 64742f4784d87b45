#include "engine/YieldJobs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// The loop shared by the threads of one run: each takes the next index not yet taken.
void TakeIndexes(std::atomic<int>& nNext, int nCount, const std::function<void(int)>& body)
{
    for (int i = nNext.fetch_add(1, std::memory_order_relaxed); i < nCount;
         i = nNext.fetch_add(1, std::memory_order_relaxed))
        body(i);
}

// One run on threads of its own, started for it and joined at its end.
void RunOnFreshThreads(int nThreads, int nCount, const std::function<void(int)>& body)
{
    std::atomic<int> nNext{0};
    std::vector<std::jthread> helpers;
    helpers.reserve(static_cast<size_t>(nThreads - 1));
    for (int t = 1; t < nThreads; ++t)
        helpers.emplace_back([&] { TakeIndexes(nNext, nCount, body); });
    TakeIndexes(nNext, nCount, body);
} // the helpers join here

// Threads kept from one run to the next: a run costs a wake-up, not a thread's start and end, and each
// thread keeps the memory it has warmed (its stack, its arena of the allocator). One run at a time; a
// run asked for while one is going (from another thread, or from inside a body) gets threads of its own.
class CWorkers
{
public:
    ~CWorkers()
    {
        {
            std::lock_guard lock(m_mutex);
            m_bStop = true;
        }
        m_wake.notify_all();
        m_threads.clear(); // joined
    }

    // False when a run is going; the caller then runs on its own threads.
    bool TryRun(int nThreads, int nCount, const std::function<void(int)>& body)
    {
        // A flag, not a lock: a body on the calling thread may ask for a run of its own.
        if (m_bRunning.exchange(true, std::memory_order_acquire))
            return false;
        std::atomic<int> nNext{0};
        {
            std::lock_guard lock(m_mutex);
            while (static_cast<int>(m_threads.size()) < nThreads - 1)
            {
                const int nIndex = static_cast<int>(m_threads.size());
                m_threads.emplace_back([this, nIndex] { Serve(nIndex); });
            }
            m_pBody = &body;
            m_pNext = &nNext;
            m_nCount = nCount;
            m_nHelpers = nThreads - 1;
            m_nBusy = nThreads - 1;
            ++m_nRun;
        }
        m_wake.notify_all();
        // The helpers are waited for even when the body throws here: they use what this frame holds.
        struct CWait
        {
            CWorkers& workers;
            ~CWait()
            {
                std::unique_lock lock(workers.m_mutex);
                workers.m_done.wait(lock, [&] { return workers.m_nBusy == 0; });
                workers.m_pBody = nullptr;
                workers.m_pNext = nullptr;
                lock.unlock();
                workers.m_bRunning.store(false, std::memory_order_release);
            }
        } wait{*this};
        TakeIndexes(nNext, nCount, body);
        return true;
    }

private:
    void Serve(int nIndex)
    {
        unsigned long long nSeen = 0;
        for (;;)
        {
            const std::function<void(int)>* pBody = nullptr;
            std::atomic<int>* pNext = nullptr;
            int nCount = 0;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return m_bStop || (m_nRun != nSeen && nIndex < m_nHelpers); });
                if (m_bStop)
                    return;
                nSeen = m_nRun;
                pBody = m_pBody;
                pNext = m_pNext;
                nCount = m_nCount;
            }
            // A body that throws on a helper ends the program, as on a thread of its own.
            TakeIndexes(*pNext, nCount, *pBody);
            bool bLast = false;
            {
                std::lock_guard lock(m_mutex);
                bLast = --m_nBusy == 0;
            }
            if (bLast)
                m_done.notify_one();
        }
    }

    std::atomic<bool> m_bRunning{false}; // set through a run
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::jthread> m_threads;
    // The current run, under m_mutex.
    const std::function<void(int)>* m_pBody = nullptr;
    std::atomic<int>* m_pNext = nullptr;
    int m_nCount = 0;
    int m_nHelpers = 0; // the threads with an index below it take part
    int m_nBusy = 0;    // of those, the ones not yet finished
    unsigned long long m_nRun = 0;
    bool m_bStop = false;
};

CWorkers& Workers()
{
    static CWorkers workers;
    return workers;
}
} // namespace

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
    if (!Workers().TryRun(nThreads, nCount, body))
        RunOnFreshThreads(nThreads, nCount, body);
}

std::function<void(int, const std::function<void(int)>&)> YieldJobsOf(int nJobs)
{
    return [nJobs](int nCount, const std::function<void(int)>& body) { RunYieldJobs(nJobs, nCount, body); };
}
