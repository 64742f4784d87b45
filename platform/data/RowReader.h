#pragma once
// CRowReader: the rows of one query read one at a time, forward only, fields by index. For loading many
// rows into other structures: nothing of the result is copied beforehand, and no field is looked up by
// its name per row. The statement comes from the connection's cache and is given back when the reader
// goes; the reader must go before the connection closes.

#include "platform/String.h"
#include "platform/data/Connection.h"

#include <cstdint>

class CRowReader
{
public:
    // Raises CStoreError when the text cannot be prepared or bound.
    CRowReader(CConnection& connection, const CString& sql, const CDbParams& params = {});

    // Steps to the next row; false after the last. A failure raises CStoreError.
    bool Next();

    // The index of a column by name (case-insensitive); raises when there is none.
    int GetFieldIndex(const char* pszName) const;
    bool IsNull(int nIndex) const;
    // An integer field; a null raises CStoreError, as the recordset's conversions do.
    std::int64_t GetInt64(int nIndex) const;

private:
    CConnection& m_conn;
    CCachedStatement m_stmt;
};
