/*
 * Steps a prepared statement and reads the current row's fields straight from SQLite, so Next must
 * have returned true before a field is read.
 */
#include "platform/data/RowReader.h"

#include "platform/data/SqliteDetail.h"
#include "platform/data/StoreError.h"

#include <sqlite3.h>

#include <strings.h>

CRowReader::CRowReader(CConnection& connection, const CString& sql, const CDbParams& params)
    : m_conn(connection), m_stmt(connection.Prepare(sql, params))
{
}

// Stop at false: by default SQLite resets a finished statement on the next step and runs the query
// again.
bool CRowReader::Next()
{
    const int rc = sqlite3_step(m_stmt.Get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        RaiseFromDb(m_conn.GetHandle(), rc, "无法读取查询结果");
    return false;
}

int CRowReader::GetFieldIndex(const char* pszName) const
{
    const int nCount = sqlite3_column_count(m_stmt.Get());
    for (int i = 0; i < nCount; ++i)
        if (strcasecmp(sqlite3_column_name(m_stmt.Get(), i), pszName) == 0)
            return i;
    throw CStoreError(STORE_E_NOFIELD, CString::Formatted("查询结果中没有字段“%s”。", pszName));
}

bool CRowReader::IsNull(int nIndex) const
{
    return sqlite3_column_type(m_stmt.Get(), nIndex) == SQLITE_NULL;
}

std::int64_t CRowReader::GetInt64(int nIndex) const
{
    // SQLite would return 0 for a null, which the caller could not tell from a stored 0.
    if (IsNull(nIndex))
        throw CStoreError(STORE_E_TYPEMISMATCH,
                          CString::Formatted("字段“%s”为空。", sqlite3_column_name(m_stmt.Get(), nIndex)));
    return sqlite3_column_int64(m_stmt.Get(), nIndex);
}
