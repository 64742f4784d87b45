#pragma once
// CStoreCheckJob: the open-time work on a store that reads all of it, done on a thread of its own
// while the window is already shown: the full integrity check, then (when asked) the backup copy,
// skipped when the newest copy is of the store as it is. The thread has its own read-only
// connection; the window's connection holds writing back until the check has passed.

#include "platform/String.h"

#include <filesystem>
#include <mutex>
#include <thread>

struct sqlite3;

class CStoreCheckJob
{
public:
    // backupDir empty: no backup (a picture run, a store opened read-only).
    CStoreCheckJob(const CString& sPath, const std::filesystem::path& backupDir);
    // Stops the check where it is (it is read-only work) and waits for the thread.
    ~CStoreCheckJob();
    CStoreCheckJob(const CStoreCheckJob&) = delete;
    CStoreCheckJob& operator=(const CStoreCheckJob&) = delete;

    bool IsDone() const;
    // Waits until done; then the results below hold.
    void Wait();

    // The store passed the check; when not, GetMessage says why (with the backups' folder).
    bool HasPassed() const { return m_bPassed; }
    const CString& GetMessage() const { return m_sMessage; }
    // Why no backup was made, empty when one was made or none was needed.
    const CString& GetBackupWarning() const { return m_sBackupWarning; }

private:
    void Run(CString sPath, std::filesystem::path backupDir);

    mutable std::mutex m_mutex;
    sqlite3* m_pDb = nullptr; // while the check runs, so that it can be stopped
    bool m_bStop = false;
    bool m_bDone = false;
    bool m_bPassed = false;
    CString m_sMessage;
    CString m_sBackupWarning;
    std::thread m_thread;
};
