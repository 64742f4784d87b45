#pragma once
// CTransScope: one transaction of a connection (a savepoint when one is already open) that is
// undone unless Commit is called. Leaving the scope by a return or an exception rolls back this
// level and what was opened inside it, never the caller's.
//
//     CTransScope trans(conn);      // raises CStoreError when the store cannot begin
//     if (!table.Delete(nID))
//         return Refuse(table.GetError());   // rolled back here
//     trans.Commit();

#include "platform/data/Connection.h"

class CTransScope
{
public:
    explicit CTransScope(CConnection& conn);
    ~CTransScope();
    CTransScope(const CTransScope&) = delete;
    CTransScope& operator=(const CTransScope&) = delete;

    // Raises CStoreError when the store refuses; the scope then still rolls back at its end.
    void Commit();
    // Undoes this level now (nothing when already committed or undone).
    void Rollback();

private:
    CConnection& m_conn;
    int m_nLevel = 0; // the nesting level this scope opened; 0 once committed or undone
};
