/*
 * Runs a query to its end, copies its rows into memory and serves them through a movable cursor.
 * Open fills the column names and rows; from then until Close, the navigation and field methods
 * work on these copies and not on the statement. The cursor ranges from -1, before the first row,
 * to the row count, after the last, and a field can be read only between these ends. Moving or
 * reading while closed raises CStoreError.
 */
#include "platform/data/Recordset.h"

#include "platform/data/SqliteDetail.h"
#include "platform/data/StoreError.h"

#include <sqlite3.h>

#include <cstring>
#include <strings.h>

namespace
{
// Integers, reals and nulls keep the type SQLite gives them; text and blobs both become a string
// of the stored byte count.
CDbVariant ColumnValue(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i))
    {
    case SQLITE_INTEGER:
        return CDbVariant(static_cast<long long>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return CDbVariant(sqlite3_column_double(stmt, i));
    case SQLITE_NULL:
        return CDbVariant::MakeNull();
    case SQLITE_TEXT:
    case SQLITE_BLOB:
    default:
    {
        // SQLite returns a null pointer for a zero-length blob, which becomes an empty string
        // here, not a null value.
        const char* p = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        int n = sqlite3_column_bytes(stmt, i);
        return CDbVariant(CString(p ? p : "", p ? n : 0));
    }
    }
}
} // namespace

void CRecordset::Open(const CString& sql, CConnection& connection, int, int, int)
{
    Open(sql, connection, CDbParams());
}

void CRecordset::Open(const CString& sql, CConnection& connection, const CDbParams& params)
{
    if (m_bOpen)
        throw CStoreError(STORE_E_OPEN, "记录集已打开，不能再次打开。");
    if (!connection.IsOpen())
        throw CStoreError(STORE_E_CLOSED, "数据库连接未打开。");
    sqlite3* db = connection.GetHandle();
    CCachedStatement query = connection.Prepare(sql, params);
    sqlite3_stmt* stmt = query.Get();

    std::vector<CString> columns;
    std::vector<std::vector<CDbVariant>> rows;
    // The columns are read after the first step: a kept statement whose tables changed meanwhile is
    // prepared again by that step, and only then names the columns the tables have now.
    int rc = sqlite3_step(stmt);
    const int count = sqlite3_column_count(stmt);
    for (int i = 0; i < count; ++i)
        columns.emplace_back(sqlite3_column_name(stmt, i));
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt))
    {
        std::vector<CDbVariant> row;
        row.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            row.push_back(ColumnValue(stmt, i));
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        RaiseFromDb(db, rc, "无法读取查询结果");

    // The members change only once the whole result is in, so an error thrown earlier leaves the
    // recordset closed and ready for another Open.
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    m_nCurrent = 0;
    m_bOpen = true;
}

void CRecordset::Close()
{
    m_bOpen = false;
    m_columns.clear();
    m_rows.clear();
    m_nCurrent = 0;
}

namespace
{
void RequireOpen(bool open)
{
    if (!open)
        throw CStoreError(STORE_E_CLOSED, "记录集未打开。");
}

[[noreturn]] void RaiseNoCurrent()
{
    throw CStoreError(STORE_E_NOCURRENT, "BOF 或 EOF 中有一个为真，或者当前记录已被删除。");
}
} // namespace

bool CRecordset::IsEOF() const
{
    RequireOpen(m_bOpen);
    // The size is cast to int because -1 compared with an unsigned size would become a huge number
    // and read as EOF.
    return m_nCurrent >= static_cast<int>(m_rows.size());
}

bool CRecordset::IsBOF() const
{
    RequireOpen(m_bOpen);
    return m_nCurrent < 0 || m_rows.empty();
}

void CRecordset::MoveFirst()
{
    RequireOpen(m_bOpen);
    // On an empty result the cursor stays at BOF and EOF, which every caller already checks.
    m_nCurrent = 0;
}

void CRecordset::MoveLast()
{
    RequireOpen(m_bOpen);
    m_nCurrent = m_rows.empty() ? 0 : static_cast<int>(m_rows.size()) - 1;
}

void CRecordset::MoveNext()
{
    if (IsEOF())
        RaiseNoCurrent();
    ++m_nCurrent;
}

// With three rows, a step back from EOF goes from 3 to 2, and one from the first row goes to -1,
// which is BOF; a further call raises.
void CRecordset::MovePrevious()
{
    if (IsBOF())
        RaiseNoCurrent();
    --m_nCurrent;
}

int CRecordset::GetRecordCount() const
{
    RequireOpen(m_bOpen);
    return static_cast<int>(m_rows.size());
}

// The full name is tried first, then the part after its last dot. Where columns share a name, the
// leftmost wins.
int CRecordset::GetFieldIndex(const char* pszName) const
{
    RequireOpen(m_bOpen);
    const char* name = pszName ? pszName : "";
    auto find = [this](const char* n) -> int
    {
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (strcasecmp(m_columns[i].GetString(), n) == 0)
                return static_cast<int>(i);
        return -1;
    };
    int index = find(name);
    // SQLite names a column "nID" where the caller may ask for "InOut.nID".
    if (index < 0)
        if (const char* dot = std::strrchr(name, '.'))
            index = find(dot + 1);
    if (index < 0)
        throw CStoreError(STORE_E_NOFIELD, CString::Formatted("查询结果中没有字段“%s”。", name));
    return index;
}

// The reference points into the stored rows, so it must not be used after Close.
const CDbVariant& CRecordset::GetFieldValue(int nIndex) const
{
    RequireOpen(m_bOpen);
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_rows.size()))
        RaiseNoCurrent();
    if (nIndex < 0 || nIndex >= static_cast<int>(m_columns.size()))
        throw CStoreError(STORE_E_NOFIELD, CString::Formatted("查询结果中没有第 %d 个字段。", nIndex));
    return m_rows[static_cast<size_t>(m_nCurrent)][static_cast<size_t>(nIndex)];
}

CDbVariant CRecordset::GetCollect(const char* pszName) const
{
    RequireOpen(m_bOpen);
    // Checked before the name is looked up, so that a missing row is reported as such even when
    // the name is wrong too.
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_rows.size()))
        RaiseNoCurrent();
    return GetFieldValue(GetFieldIndex(pszName));
}
