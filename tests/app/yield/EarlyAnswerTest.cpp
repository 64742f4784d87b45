#include "app/yield/EarlyAnswer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <string>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSplits = false;
#else
constexpr bool kSplits = true;
#endif

// True once the process has ended (gone, or dead and waiting for its new parent to collect it), looked at
// for up to ten seconds.
bool Ends(pid_t pid)
{
    for (int i = 0; i < 1000; ++i)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string sPid, sName, sState;
        if (!(stat >> sPid >> sName >> sState) || sState == "Z" || sState == "X")
            return true;
        ::usleep(10'000);
    }
    return false;
}

// What the pipe gives until its end, "" with bEnded false when it has not ended within ten seconds.
std::string ReadToEnd(int fd, bool& bEnded)
{
    std::string sText;
    bEnded = false;
    for (;;)
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10'000) <= 0)
            return sText;
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            bEnded = n == 0;
            return sText;
        }
        sText.append(buf, static_cast<size_t>(n));
    }
}

// Starts a process whose standard output is the pipe it returns the reading end of, as a shell starts a
// program (one that ignores SIGCHLD when bIgnoreChildren); in it the process is split, the run writes
// its copy's pid and then does run().
template <class Run> pid_t StartSplit(int& fdRead, Run run, bool bIgnoreChildren = false)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close(fds[0]);
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[1]);
        if (bIgnoreChildren)
            std::signal(SIGCHLD, SIG_IGN);
        // The runs that abort leave no core files behind.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (!SplitRunFromTeardown())
            ::_exit(99);
        const std::string sPid = std::to_string(::getpid()) + "\n";
        if (::write(STDOUT_FILENO, sPid.data(), sPid.size()) < 0)
            ::_exit(98);
        run();
        ::_exit(97);
    }
    ::close(fds[1]);
    fdRead = fds[0];
    return pid;
}
} // namespace

// The caller has the whole output and the run's code when the run answers, although the run's process
// goes on (here it would sleep a minute): it is taken down when the caller's process ends.
TEST(EarlyAnswer, TheCallerHasTheOutputAndTheCodeWhenTheRunAnswers)
{
    if (!kSplits)
        GTEST_SKIP() << "the sanitizer builds do not split";
    int fd = -1;
    const pid_t caller = StartSplit(fd,
                                    []
                                    {
                                        std::cout << "全部投资\n";
                                        AnswerCaller(3);
                                        // Written past any buffer: it must not reach the caller.
                                        if (::write(STDOUT_FILENO, "lost\n", 5) < 0)
                                            ::_exit(96);
                                        ::sleep(60);
                                    });
    ASSERT_GT(caller, 0);
    bool bEnded = false;
    const std::string sOut = ReadToEnd(fd, bEnded);
    ::close(fd);
    int nStatus = 0;
    ASSERT_EQ(::waitpid(caller, &nStatus, 0), caller);
    EXPECT_TRUE(bEnded) << "the output did not end with the answer";
    ASSERT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(WEXITSTATUS(nStatus), 3);
    const size_t nLine = sOut.find('\n');
    ASSERT_NE(nLine, std::string::npos) << sOut;
    const pid_t copy = std::stoi(sOut.substr(0, nLine));
    EXPECT_NE(copy, caller);
    EXPECT_EQ(sOut.substr(nLine + 1), "全部投资\n");
    EXPECT_TRUE(Ends(copy));
}

// A caller stopped before the answer (a timeout's signal) takes the run with it, and a run that ends
// without answering ends its caller the same way.
TEST(EarlyAnswer, TheRunAndItsCallerEndTogetherWithoutAnAnswer)
{
    if (!kSplits)
        GTEST_SKIP() << "the sanitizer builds do not split";
    struct CCase
    {
        const char* pszWhat;
        void (*run)();
        int nStopCaller; // the signal sent to the caller once the run has started, 0 for none
        bool bIgnoreChildren;
        int nCallerSignal;
        int nCallerExit; // when it is not ended by a signal
    };
    const CCase cases[] = {
        {"the caller is stopped", [] { ::sleep(60); }, SIGTERM, false, SIGTERM, 0},
        {"the run aborts", [] { std::abort(); }, 0, false, SIGABRT, 0},
        {"the run aborts, started by one that ignores SIGCHLD", [] { std::abort(); }, 0, true, SIGABRT, 0},
        {"the run exits without answering", [] { ::_exit(5); }, 0, false, 0, 5},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        int fd = -1;
        const pid_t caller = StartSplit(fd, c.run, c.bIgnoreChildren);
        ASSERT_GT(caller, 0);
        std::string sPid;
        for (char ch = 0; ::read(fd, &ch, 1) == 1 && ch != '\n';)
            sPid += ch;
        ASSERT_FALSE(sPid.empty());
        const pid_t copy = std::stoi(sPid);
        if (c.nStopCaller != 0)
            ::kill(caller, c.nStopCaller);
        int nStatus = 0;
        ASSERT_EQ(::waitpid(caller, &nStatus, 0), caller);
        ::close(fd);
        if (c.nCallerSignal != 0)
        {
            ASSERT_TRUE(WIFSIGNALED(nStatus)) << nStatus;
            EXPECT_EQ(WTERMSIG(nStatus), c.nCallerSignal);
        }
        else
        {
            ASSERT_TRUE(WIFEXITED(nStatus)) << nStatus;
            EXPECT_EQ(WEXITSTATUS(nStatus), c.nCallerExit);
        }
        EXPECT_TRUE(Ends(copy));
    }
}

// A process that a debugger or tracer follows is not split: the run stays in the one it follows.
TEST(EarlyAnswer, ATracedProcessIsNotSplit)
{
    if (!kSplits)
        GTEST_SKIP() << "the sanitizer builds do not split";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        // This test's process becomes the tracer. Split, the copy would end the original with 1.
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(2);
        ::_exit(SplitRunFromTeardown() ? 1 : 0);
    }
    int nStatus = 0;
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(nStatus)) << nStatus;
    if (WEXITSTATUS(nStatus) == 2)
        GTEST_SKIP() << "tracing is not allowed here";
    EXPECT_EQ(WEXITSTATUS(nStatus), 0);
}
