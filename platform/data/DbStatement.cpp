/*
 * Prepares, binds and runs one SQLite statement, turning SQLite error codes into raised errors.
 * The statement belongs to one object at a time: moving or releasing it leaves the source null, so
 * it is finalized once. Bind and Run work on that statement, and Run resets it for another round.
 */
#include "platform/data/DbStatement.h"

#include "platform/data/SqliteDetail.h"

#include <sqlite3.h>

#include <utility>

CDbStatement::CDbStatement(sqlite3* db, const char* sql, int nBytes, const char** ppTail, const char* pszWhat)
    : m_pDb(db)
{
    int rc = sqlite3_prepare_v2(db, sql, nBytes, &m_pStmt, ppTail);
    if (rc != SQLITE_OK)
    {
        // A constructor that throws gets no destructor call, so whatever is held goes here.
        Finalize();
        RaiseFromDb(db, rc, pszWhat);
    }
}

CDbStatement::CDbStatement(CDbStatement&& other) noexcept
    : m_pDb(std::exchange(other.m_pDb, nullptr)), m_pStmt(std::exchange(other.m_pStmt, nullptr))
{
}

CDbStatement& CDbStatement::operator=(CDbStatement&& other) noexcept
{
    if (this != &other)
    {
        Finalize();
        m_pDb = std::exchange(other.m_pDb, nullptr);
        m_pStmt = std::exchange(other.m_pStmt, nullptr);
    }
    return *this;
}

CDbStatement::~CDbStatement()
{
    Finalize();
}

void CDbStatement::Finalize()
{
    sqlite3_finalize(m_pStmt); // a no-op on null
    m_pStmt = nullptr;
}

sqlite3_stmt* CDbStatement::Release()
{
    m_pDb = nullptr;
    return std::exchange(m_pStmt, nullptr);
}

CDbStatement& CDbStatement::Bind(int i, std::int64_t nValue)
{
    int rc = sqlite3_bind_int64(m_pStmt, i, nValue);
    if (rc != SQLITE_OK)
        RaiseFromDb(m_pDb, rc, "无法绑定参数");
    return *this;
}

CDbStatement& CDbStatement::Bind(int i, const char* pszText)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go before Run; -1
    // reads up to the terminating zero.
    int rc = sqlite3_bind_text(m_pStmt, i, pszText, -1, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        RaiseFromDb(m_pDb, rc, "无法绑定参数");
    return *this;
}

void CDbStatement::Run()
{
    int rc = sqlite3_step(m_pStmt);
    // A returned row (SQLITE_ROW) counts as a failure too.
    if (rc != SQLITE_DONE)
    {
        // The handle's message is read before the reset, then the statement is ready again.
        try
        {
            RaiseFromDb(m_pDb, rc, "无法执行数据库语句");
        }
        catch (...)
        {
            sqlite3_reset(m_pStmt);
            throw;
        }
    }
    sqlite3_reset(m_pStmt);
}
