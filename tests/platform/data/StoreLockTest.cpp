#include "platform/data/StoreLock.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// A child process that takes the lock of store, says so through a pipe and then waits to be killed.
pid_t LockInChild(const std::string& store)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close(fds[0]);
        CStoreLock lock;
        const char answer = lock.Acquire(store.c_str()) == CStoreLock::Taken ? 'y' : 'n';
        (void)!::write(fds[1], &answer, 1);
        for (;;)
            ::pause();
    }
    ::close(fds[1]);
    char answer = 0;
    (void)!::read(fds[0], &answer, 1);
    ::close(fds[0]);
    if (answer != 'y')
    {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}
} // namespace

TEST(StoreLockTest, SecondHolderIsRefusedWithTheFirstsProcessAndFreedWhenItIsKilled)
{
    CTempDir dir;
    const std::string store = dir.File("我的投资.invest");
    const pid_t child = LockInChild(store);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.File(".我的投资.invest.lock")));

    CStoreLock lock;
    ASSERT_EQ(CStoreLock::HeldElsewhere, lock.Acquire(store.c_str()));
    EXPECT_EQ(child, lock.GetOwnerPid());
    EXPECT_FALSE(lock.GetOwnerHost().IsEmpty());
    EXPECT_EQ(CString::Formatted("数据文件“我的投资.invest”已在另一个窗口中打开（进程 %d）。", child),
              lock.RefusalMessage(store.c_str()));

    // Killed without a chance to clean up: the kernel drops the lock, the stale file is taken over.
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.File(".我的投资.invest.lock")));
    ASSERT_EQ(CStoreLock::Taken, lock.Acquire(store.c_str()));
    EXPECT_EQ(std::to_string(::getpid()) + "\n", CTempDir::ReadAll(dir.File(".我的投资.invest.lock"))
                                                     .substr(0, std::to_string(::getpid()).size() + 1));
    lock.Release();
    EXPECT_FALSE(std::filesystem::exists(dir.File(".我的投资.invest.lock")));
}

TEST(StoreLockTest, TwoLocksOfOneProcessExcludeEachOtherAndAReleasedLockCanBeTakenAgain)
{
    CTempDir dir;
    const std::string store = dir.File("a.invest");
    CStoreLock first, second;
    ASSERT_EQ(CStoreLock::Taken, first.Acquire(store.c_str()));
    ASSERT_EQ(CStoreLock::HeldElsewhere, second.Acquire(store.c_str()));
    EXPECT_EQ(::getpid(), second.GetOwnerPid());
    EXPECT_FALSE(second.IsHeld());
    first.Release();
    EXPECT_EQ(CStoreLock::Taken, second.Acquire(store.c_str()));
    // Another store beside it has a lock of its own.
    EXPECT_EQ(CStoreLock::Taken, first.Acquire(dir.File("b.invest").c_str()));
}

TEST(StoreLockTest, AFolderWithoutWriteAccessFailsWithAMessage)
{
    // Not even root can make a file there.
    CStoreLock lock;
    ASSERT_EQ(CStoreLock::Failed, lock.Acquire("/proc/x.invest"));
    EXPECT_NE(std::string::npos, lock.GetError().str().find("锁文件"));
    EXPECT_EQ(lock.GetError(), lock.RefusalMessage("/proc/x.invest"));
}
