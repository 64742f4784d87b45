#pragma once
// CDbStatement: owns one prepared SQLite statement and finalizes it when it goes, whichever way the
// code that uses it is left (an error raised half-way included).

#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

class CDbStatement
{
public:
    CDbStatement() = default;
    // Prepares the first statement of sql (nBytes of it, -1: up to its end). *ppTail, if given,
    // receives where the rest of sql begins. A failure raises a CStoreError that starts with pszWhat.
    // Text that is only blanks or comments prepares to no statement: Get() is then null.
    CDbStatement(sqlite3* db, const char* sql, int nBytes = -1, const char** ppTail = nullptr,
                 const char* pszWhat = "无法执行数据库语句");
    CDbStatement(const CDbStatement&) = delete;
    CDbStatement& operator=(const CDbStatement&) = delete;
    CDbStatement(CDbStatement&& other) noexcept;
    CDbStatement& operator=(CDbStatement&& other) noexcept;
    ~CDbStatement();

    sqlite3_stmt* Get() const { return m_pStmt; }
    explicit operator bool() const { return m_pStmt != nullptr; }

    // Hands the statement over to the caller, who finalizes it.
    sqlite3_stmt* Release();

    // Binds ?i; a failure raises a CStoreError.
    CDbStatement& Bind(int i, std::int64_t nValue);
    CDbStatement& Bind(int i, const char* pszText);
    // Steps a statement that returns no rows to its end and resets it for the next bindings; a
    // failure raises a CStoreError.
    void Run();

private:
    void Finalize();

    sqlite3* m_pDb = nullptr;
    sqlite3_stmt* m_pStmt = nullptr;
};
