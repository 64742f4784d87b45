/*
 * Checks a store on a worker thread and backs it up when asked. The constructor starts Run, which
 * shares its database handle under m_mutex so that the destructor can interrupt it, then stores
 * the results. The result getters take no lock: read them only after IsDone answers true or Wait
 * returns.
 */
#include "app/invest/StoreCheckJob.h"

#include "app/common/StoreOpening.h"
#include "app/invest/StoreBackup.h"
#include "platform/data/StoreError.h"
#include "store/StoreErrorReport.h"

#include <sqlite3.h>

// m_thread is the last member declared, so the mutex and the result fields exist before Run can
// touch them.
CStoreCheckJob::CStoreCheckJob(const CString& sPath, const std::filesystem::path& backupDir)
    : m_thread(&CStoreCheckJob::Run, this, sPath, backupDir)
{
}

CStoreCheckJob::~CStoreCheckJob()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        // Holding the lock keeps the handle open during this call, since Run clears m_pDb before
        // its connection closes. If no handle is shared yet, Run finds m_bStop set and leaves.
        if (m_pDb != nullptr)
            sqlite3_interrupt(m_pDb);
    }
    if (m_thread.joinable())
        m_thread.join();
}

bool CStoreCheckJob::IsDone() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bDone;
}

void CStoreCheckJob::Wait()
{
    // A joined thread is no longer joinable, so a second Wait, or the destructor after it, passes
    // straight on.
    if (m_thread.joinable())
        m_thread.join();
}

void CStoreCheckJob::Run(CString sPath, std::filesystem::path backupDir)
{
    bool bPassed = false;
    CString sMessage, sWarning;
    try
    {
        CConnection connection;
        OpenPersonStore(connection, sPath, true, false);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_bStop)
                return;
            m_pDb = connection.GetHandle();
        }
        try
        {
            const bool bCopy = !backupDir.empty() && !CStoreBackup::IsCurrent(backupDir, sPath.str());
            if (bCopy)
            {
                try
                {
                    CStoreBackup::Make(connection, backupDir); // checks the store first
                }
                catch (const CStoreError& error)
                {
                    // The low byte of an extended SQLite code is its primary code. These two
                    // errors end the job as not passed; others become a warning and the store
                    // still passes.
                    if (error.Error() == STORE_E_DAMAGED || (error.Error() & 0xff) == SQLITE_INTERRUPT)
                        throw;
                    sWarning =
                        CString::Formatted("这次打开没有做备份：\r\n%s", error.Description().GetString());
                }
            }
            else
                CheckStoreIntegrity(connection);
            bPassed = true;
        }
        catch (...)
        {
            // Runs before unwinding destroys the connection, so the destructor cannot interrupt a
            // closed handle.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pDb = nullptr;
            throw;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pDb = nullptr;
    }
    catch (const CStoreError& error)
    {
        sMessage = error.Error() == STORE_E_DAMAGED ? error.Description() : StoreErrorLine(error);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set together with m_bDone under one lock, so whoever sees it true sees complete results.
    m_bPassed = bPassed;
    m_sMessage = sMessage;
    m_sBackupWarning = sWarning;
    m_bDone = true;
}
