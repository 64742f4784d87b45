#include "host/Database/VXBaseTable.h"

#include "platform/data/Recordset.h"
#include "platform/data/StoreError.h"

namespace
{
// SQLite's primary result code of a write the connection does not allow.
constexpr std::int32_t kStoreReadOnly = 8;
} // namespace

bool CVXBaseTable::IsWritingHeldBack(CConnection& connection)
{
    if (!connection.IsOpen() || connection.IsReadOnly())
        return false;
    CRecordset rs;
    rs.Open("PRAGMA query_only", connection);
    return !rs.IsEOF() && rs.GetLong("query_only") != 0;
}

CString CVXBaseTable::DescribeStoreError(const CStoreError& e)
{
    CString text;
    text.Format("数据库操作失败：%s", e.ErrorMessage().GetString());
    if (!e.Description().IsEmpty())
        text.AppendFormat("\r\n%s", e.Description().GetString());
    return text;
}

CVXBaseTable::CVXBaseTable(CConnection& connection) : m_conn(connection) {}

CString CVXBaseTable::RefusalText(const CStoreError& e)
{
    // Asked only after a refusal, so that a write costs nothing more.
    if ((e.Error() & 0xff) == kStoreReadOnly && IsWritingHeldBack(m_conn))
        return kCheckingRefusal;
    return DescribeStoreError(e);
}

BOOL CVXBaseTable::Fail(const CString& strError)
{
    m_strError = strError;
    return FALSE;
}

BOOL CVXBaseTable::RunWrite(const std::function<BOOL()>& body)
{
    m_strError.Empty();
    m_nStoreError = 0;
    if (m_conn.IsReadOnly())
        return Fail(kReadOnlyRefusal);
    // Our connection nests: inside a caller's transaction BeginTrans opens a savepoint, so with
    // EnableCtnTrans(0) the work lands in the caller's transaction while a refusal can still take
    // back exactly what this operation wrote. Without a caller's transaction it is one of its own.
    int nLevel = 0;
    try
    {
        // A store that another program holds locked refuses the begin: that is a failed
        // operation like any other, answered with FALSE and the reason.
        nLevel = m_conn.BeginTrans();
    }
    catch (const CStoreError& e)
    {
        m_strError = RefusalText(e);
        m_nStoreError = e.Error();
        return FALSE;
    }
    try
    {
        if (body())
        {
            m_conn.CommitTrans();
            return TRUE;
        }
        if (m_strError.IsEmpty())
            m_strError = "操作未能完成。";
    }
    catch (const CStoreError& e)
    {
        m_strError = RefusalText(e);
        m_nStoreError = e.Error();
    }
    catch (...)
    {
        // Not ours to answer, but the store must not keep half an operation.
        while (m_conn.GetTransLevel() >= nLevel && m_conn.GetTransLevel() > 0)
            m_conn.RollbackTrans();
        throw;
    }
    // Undo only our own level, whatever happened inside.
    while (m_conn.GetTransLevel() >= nLevel && m_conn.GetTransLevel() > 0)
        m_conn.RollbackTrans();
    return FALSE;
}
