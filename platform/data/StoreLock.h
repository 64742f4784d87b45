#pragma once
// CStoreLock: one writer per store. A lock file beside the store (".我的投资.invest.lock") holds the
// writer's process id and host, under an advisory lock (flock) that the kernel drops when the process
// ends in any way, so that a crash never leaves the store locked. Programs that only read the store
// do not take it.

#include "platform/String.h"

#include <filesystem>

class CStoreLock
{
public:
    enum Result
    {
        Taken,         // this object holds the lock now
        HeldElsewhere, // another open file (another process, or another window of this one) holds it
        Failed,        // the lock file cannot be made or locked; GetError says why
    };

    CStoreLock() = default;
    CStoreLock(const CStoreLock&) = delete;
    CStoreLock& operator=(const CStoreLock&) = delete;
    ~CStoreLock(); // releases

    // Takes the lock of the store at storePath without waiting. An object that holds a lock gives it
    // up first.
    Result Acquire(const CString& storePath);
    // Gives the lock up and removes the lock file.
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

    // After HeldElsewhere: the holder as its lock file names it (0 when it could not be read).
    long GetOwnerPid() const { return m_nOwnerPid; }
    const CString& GetOwnerHost() const { return m_ownerHost; }
    // After Failed: what went wrong.
    const CString& GetError() const { return m_error; }

    static std::filesystem::path LockPath(const CString& storePath);
    // "数据文件“我的投资.invest”已在另一个窗口中打开（进程 1234）。" with the store's file name.
    static CString HeldMessage(const CString& storePath, long nOwnerPid);
    // The message for the last Acquire that did not answer Taken.
    CString RefusalMessage(const CString& storePath) const;

private:
    int m_fd = -1;
    std::filesystem::path m_lockPath;
    long m_nOwnerPid = 0;
    CString m_ownerHost;
    CString m_error;
};
