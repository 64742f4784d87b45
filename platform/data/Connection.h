#pragma once
// CConnection: an open store, an SQLite file. Opening a file that is not an SQLite store, or a store
// that lacks the module's tables, raises a CStoreError and writes nothing to the file.

#include "platform/String.h"
#include "platform/data/DbVariant.h"

#include <cstdint>
#include <vector>

struct sqlite3;

using CDbParams = std::vector<CDbVariant>;

class CConnection
{
public:
    CConnection() = default;
    CConnection(const CConnection&) = delete;
    CConnection& operator=(const CConnection&) = delete;
    ~CConnection(); // closes; an open transaction is rolled back

    // Opens an existing store. requiredTables: tables that must exist (empty: no check). Read-only:
    // every write through this connection fails, and the file is never changed by it.
    void Open(const CString& path, const std::vector<CString>& requiredTables, bool bReadOnly = false);
    // Creates a new, empty SQLite file (refuses, with a store error, a path that exists).
    void Create(const CString& path);
    void Close();
    bool IsOpen() const { return m_pDb != nullptr; }
    const CString& GetPath() const { return m_path; }

    // Transactions nest: an inner BeginTrans opens a savepoint that its Commit releases and its
    // Rollback undoes. Each returns the nesting level after the call.
    int BeginTrans();
    int CommitTrans();
    int RollbackTrans();
    int GetTransLevel() const { return m_nTransLevel; }

    // Runs one statement (or, without params, several separated by ';'); returns the rows changed.
    // Text that a person typed is always passed in params (bound as ?1, ?2, ...), never in sql.
    int Execute(const CString& sql, const CDbParams& params = {});
    std::int64_t GetLastInsertId() const;

    sqlite3* GetHandle() const { return m_pDb; }

    // How long a statement waits for another program's lock before it fails with SQLITE_BUSY
    // (5 seconds unless set); applies at once and to later opens.
    void SetBusyTimeout(int milliseconds);

private:
    sqlite3* m_pDb = nullptr;
    CString m_path;
    int m_nTransLevel = 0;
    int m_nBusyTimeoutMs = 5000;
};
