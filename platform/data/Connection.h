#pragma once
// CConnection: an open store, an SQLite file. Opening a file that is not an SQLite store, or a store
// that lacks the module's tables, raises a CStoreError and writes nothing to the file.

#include "platform/String.h"
#include "platform/data/DbVariant.h"

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

using CDbParams = std::vector<CDbVariant>;

class CConnection;

// One statement of the connection's cache, bound and ready to step. When it goes, the statement is
// reset and its bindings cleared, so that it holds no lock and no value of its caller; a statement
// that was not taken from the cache (its cached copy was in use) is finalized instead.
class CCachedStatement
{
public:
    CCachedStatement(const CCachedStatement&) = delete;
    CCachedStatement& operator=(const CCachedStatement&) = delete;
    CCachedStatement(CCachedStatement&& other) noexcept;
    CCachedStatement& operator=(CCachedStatement&&) = delete;
    ~CCachedStatement();

    sqlite3_stmt* Get() const { return m_pStmt; }

private:
    friend class CConnection;
    CCachedStatement(sqlite3_stmt* pStmt, bool* pbBusy) : m_pStmt(pStmt), m_pbBusy(pbBusy) {}

    sqlite3_stmt* m_pStmt = nullptr;
    bool* m_pbBusy = nullptr; // the cache entry's flag; null for a statement of its own
};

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
    // Creates a new, empty SQLite file (refuses, with a store error, a path that exists). bInEmptyFile:
    // path is an empty file this process made for it (a CAtomicFile's temporary), taken instead.
    void Create(const CString& path, bool bInEmptyFile = false);
    void Close();
    bool IsOpen() const { return m_pDb != nullptr; }
    // Opened read-only: the program shows the store and lets nobody change it.
    bool IsReadOnly() const { return m_pDb != nullptr && m_bReadOnly; }
    const CString& GetPath() const { return m_path; }

    // Reading beside: more read-only connections to the same file, each for one other thread, so that a
    // large read can be split among them. Only where they see exactly what this connection sees: it is
    // open and no transaction of it is under way (its changes would not be visible to them yet).
    bool CanReadBeside() const;
    // Opens reader (closed) read-only on this connection's file, with this connection's busy timeout.
    // Raises a CStoreError as Open does; a reader must close before its thread ends.
    void OpenReaderBeside(CConnection& reader) const;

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

    // Exactly one statement, prepared once per text and kept (the least recently used goes when the
    // cache is full), bound with params as ?1, ?2, ... A text that is not one statement, or params
    // that do not match its placeholders, raise a CStoreError. Parsing dominates the cost of the
    // small statements that the tables run per movement, so every statement of ours comes from here.
    CCachedStatement Prepare(const CString& sql, const CDbParams& params);
    // How many statements the cache holds now.
    int GetCachedStatementCount() const { return static_cast<int>(m_statements.size()); }
    static constexpr int kStatementCacheSize = 128;

    // Called once, before the store closes (by Close or the destructor): what is attached to the
    // handle goes first. One listener; an empty function removes it.
    void SetCloseListener(std::function<void()> listener) { m_closeListener = std::move(listener); }

    // How long a statement waits for another program's lock before it fails with SQLITE_BUSY
    // (5 seconds unless set); applies at once and to later opens.
    void SetBusyTimeout(int milliseconds);

private:
    struct CStatementEntry
    {
        std::string sSql;
        sqlite3_stmt* pStmt = nullptr;
        bool bBusy = false;
    };
    // pbScript: a text of several statements (or none) answers an empty statement and true there,
    // instead of being refused.
    CCachedStatement Lease(const CString& sql, bool* pbScript);
    void RunCached(const CString& sql, const char* pszWhat);
    void ClearStatementCache();

    sqlite3* m_pDb = nullptr;
    std::list<CStatementEntry> m_statements; // most recently used first
    std::unordered_map<std::string_view, std::list<CStatementEntry>::iterator> m_mapStatements;
    CString m_path;
    int m_nTransLevel = 0;
    bool m_bReadOnly = false;
    std::function<void()> m_closeListener;
    int m_nBusyTimeoutMs = 5000;
};
