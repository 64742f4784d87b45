#include "app/yield/EarlyAnswer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The copy's end of the pipe to the original; -1 when the process was not split or has answered.
int g_fdAnswer = -1;

#if !defined(__SANITIZE_ADDRESS__)
// True when a debugger, a tracer or valgrind follows the process: it follows the one it started, which is
// then the one that must do the run (and valgrind reports at the end of the one it started).
bool Followed()
{
    if (const char* pszPreload = std::getenv("LD_PRELOAD");
        pszPreload && std::strstr(pszPreload, "vgpreload"))
        return true;
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    buf[n] = '\0';
    const char* pszTracer = std::strstr(buf, "TracerPid:");
    return pszTracer != nullptr && std::atoi(pszTracer + std::strlen("TracerPid:")) != 0;
}

// The original's side: the run's exit code when it comes, else the copy's own end, as the original's.
[[noreturn]] void AwaitAnswer(pid_t copy, int fdAnswer)
{
    unsigned char nExit = 0;
    ssize_t n = 0;
    do
        n = ::read(fdAnswer, &nExit, 1);
    while (n < 0 && errno == EINTR);
    if (n == 1)
        ::_exit(nExit);
    int nStatus = 0;
    pid_t ended = -1;
    do
        ended = ::waitpid(copy, &nStatus, 0);
    while (ended < 0 && errno == EINTR);
    if (ended != copy)
        ::_exit(1); // how the copy ended is unknown: not a success
    if (WIFEXITED(nStatus))
        ::_exit(WEXITSTATUS(nStatus));
    if (WIFSIGNALED(nStatus))
    {
        // Ended by the same signal, with its default action, so that the caller sees what happened; the
        // copy has left its core, if any, and this one would be of a process that only waited.
        const int nSignal = WTERMSIG(nStatus);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        std::signal(nSignal, SIG_DFL);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, nSignal);
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        ::raise(nSignal);
    }
    ::_exit(1);
}
#endif
} // namespace

bool SplitRunFromTeardown()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    if (Followed())
        return false;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    // The original collects the copy's end when it gets no answer, which a SIGCHLD set to be ignored (by
    // whoever started the process) would forbid: the copy gets the caller's setting back.
    struct sigaction callersChild = {};
    struct sigaction defaultChild = {};
    defaultChild.sa_handler = SIG_DFL;
    sigemptyset(&defaultChild.sa_mask);
    ::sigaction(SIGCHLD, &defaultChild, &callersChild);
    const pid_t original = ::getpid();
    const pid_t copy = ::fork();
    if (copy < 0)
    {
        ::sigaction(SIGCHLD, &callersChild, nullptr);
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (copy > 0)
    {
        ::close(fds[1]);
        AwaitAnswer(copy, fds[0]);
    }
    ::sigaction(SIGCHLD, &callersChild, nullptr);
    ::close(fds[0]);
    // Killed when the original ends; an original that ended before this line is seen as a new parent.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != original)
        ::_exit(1);
    g_fdAnswer = fds[1];
    return true;
#endif
}

void AnswerCaller(int nExit)
{
    if (g_fdAnswer < 0)
        return;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    if (const int fdNull = ::open("/dev/null", O_RDWR | O_CLOEXEC); fdNull >= 0)
    {
        for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            ::dup2(fdNull, fd);
        ::close(fdNull);
    }
    const auto nCode = static_cast<unsigned char>(nExit);
    while (::write(g_fdAnswer, &nCode, 1) < 0 && errno == EINTR)
    {
    }
    ::close(g_fdAnswer);
    g_fdAnswer = -1;
}
