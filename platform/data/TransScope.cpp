#include "platform/data/TransScope.h"

#include "platform/data/StoreError.h"

CTransScope::CTransScope(CConnection& conn) : m_conn(conn)
{
    m_nLevel = m_conn.BeginTrans();
}

CTransScope::~CTransScope()
{
    try
    {
        Rollback();
    }
    catch (const CStoreError&)
    {
        // Nothing to tell from here: SQLite undoes an unfinished transaction when the store closes.
    }
}

void CTransScope::Commit()
{
    if (m_nLevel == 0)
        return;
    m_conn.CommitTrans();
    m_nLevel = 0;
}

void CTransScope::Rollback()
{
    if (m_nLevel == 0)
        return;
    const int nLevel = m_nLevel;
    m_nLevel = 0;
    // Inner levels left open by a failed step go too.
    while (m_conn.IsOpen() && m_conn.GetTransLevel() >= nLevel)
        m_conn.RollbackTrans();
}
