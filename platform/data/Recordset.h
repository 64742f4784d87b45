#pragma once
// CRecordset: the shared recordset through which a query is run, one at a time: open a command text
// with a static (scrollable) cursor, read the rows, close. Open reads the whole result, so the cursor
// can count its rows and move back to the first, and holds no lock on the store while it is open.

#include "platform/String.h"
#include "platform/data/Connection.h"
#include "platform/data/DbVariant.h"

#include <cstdint>
#include <vector>

// The framework's cursor, lock and option values; our recordset is always static.
enum
{
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adCmdText = 1,
};

class CRecordset
{
public:
    CRecordset() = default;
    CRecordset(const CRecordset&) = delete;
    CRecordset& operator=(const CRecordset&) = delete;
    ~CRecordset() = default;

    // Raises CStoreError when the text cannot be prepared or run, or when the recordset is already open.
    void Open(const CString& sql, CConnection& connection, int cursorType = adOpenStatic,
              int lockType = adLockOptimistic, int options = adCmdText);
    void Open(const CString& sql, CConnection& connection, const CDbParams& params);
    // Safe to call when closed.
    void Close();
    bool IsOpen() const { return m_bOpen; }

    bool IsEOF() const;
    bool IsBOF() const;
    void MoveFirst();
    void MoveNext();     // raises at EOF
    void MovePrevious(); // raises at BOF
    void MoveLast();
    int GetRecordCount() const;

    // Field of the current row by column name (as the query names it, case-insensitive, as the store
    // compares names). Raises when there is no current row or no such column.
    CDbVariant GetCollect(const char* pszName) const;
    std::int16_t GetShort(const char* pszName) const { return GetCollect(pszName).AsShort(); }
    std::int32_t GetLong(const char* pszName) const { return GetCollect(pszName).AsLong(); }
    double GetDouble(const char* pszName) const { return GetCollect(pszName).AsDouble(); }
    CString GetString(const char* pszName) const { return GetCollect(pszName).AsString(); }

    // The same by the column's index, which GetFieldIndex finds once for a query: a loop over many
    // rows then compares no names.
    int GetFieldIndex(const char* pszName) const;
    const CDbVariant& GetFieldValue(int nIndex) const;

    int GetFieldCount() const { return static_cast<int>(m_columns.size()); }
    const CString& GetFieldName(int index) const { return m_columns.at(static_cast<size_t>(index)); }

private:
    bool m_bOpen = false;
    std::vector<CString> m_columns;
    std::vector<std::vector<CDbVariant>> m_rows;
    int m_nCurrent = 0; // -1 is BOF, m_rows.size() is EOF
};

// Closes a recordset when the reading of a query ends, however it ends (a store error included), so
// that the shared recordset is free for the next query.
class CRecordsetScope
{
public:
    explicit CRecordsetScope(CRecordset& rs) : m_rs(rs) {}
    ~CRecordsetScope() { m_rs.Close(); }
    CRecordsetScope(const CRecordsetScope&) = delete;
    CRecordsetScope& operator=(const CRecordsetScope&) = delete;

private:
    CRecordset& m_rs;
};
