// The session extension's declarations are behind these two switches; Debian's library has it built in.
#define SQLITE_ENABLE_SESSION
#define SQLITE_ENABLE_PREUPDATE_HOOK
#include <sqlite3.h>

#include "platform/data/ChangeHistory.h"

#include "platform/data/Connection.h"
#include "platform/data/StoreError.h"

namespace
{
// Any row that is not as the step left it stops the whole undo.
int OnConflict(void* pContext, int /*eConflict*/, sqlite3_changeset_iter* /*pIter*/)
{
    // Apply uses SQLITE_CHANGESETAPPLY_NOSAVEPOINT, so rows written before this abort stay written
    // until Apply rolls its transaction back. The count tells it that a conflict occurred.
    ++*static_cast<int*>(pContext);
    return SQLITE_CHANGESET_ABORT;
}
} // namespace

CChangeHistory::~CChangeHistory()
{
    Detach();
}

void CChangeHistory::Attach(CConnection& connection)
{
    Detach();
    m_pConnection = &connection;
    StartSession();
    sqlite3_commit_hook(connection.GetHandle(), &CChangeHistory::OnCommit, this);
    // A session must go before its store closes, whoever closes it.
    connection.SetCloseListener([this]() { Detach(); });
    m_nDataVersion = DataVersion();
    m_bOutsideChanges = false;
}

void CChangeHistory::Detach()
{
    // Detach is reached from the destructor, from Attach and from the close listener, so a second
    // call must do nothing.
    if (m_pConnection == nullptr)
        return;
    EndSession();
    // The hook holds a bare pointer to this object and must not outlive it.
    if (m_pConnection->IsOpen())
        sqlite3_commit_hook(m_pConnection->GetHandle(), nullptr, nullptr);
    // When CConnection::Close started this call, it has already moved the listener into a local,
    // so clearing it here does not destroy the function that is running.
    m_pConnection->SetCloseListener(nullptr);
    m_pConnection = nullptr;
    m_undo.clear();
    m_redo.clear();
}

void CChangeHistory::Clear()
{
    m_undo.clear();
    m_redo.clear();
    if (m_pConnection == nullptr)
        return;
    // The old session still holds the rows recorded before the clear; a new one starts from the
    // present state.
    EndSession();
    StartSession();
    m_nDataVersion = DataVersion();
    m_bOutsideChanges = false;
}

void CChangeHistory::StartSession()
{
    sqlite3* db = m_pConnection->GetHandle();
    // Only the main database is recorded, and SQLite's sessions skip tables without a declared
    // primary key.
    int rc = sqlite3session_create(db, "main", &m_pSession);
    if (rc == SQLITE_OK)
        rc = sqlite3session_attach(m_pSession, nullptr); // every table, also ones made later
    if (rc != SQLITE_OK)
    {
        // Frees a session that was created but could not be attached, so that IsAttached stays
        // false.
        EndSession();
        throw CStoreError(rc, CString::Formatted("无法记录修改以便撤销：%s", sqlite3_errstr(rc)));
    }
}

void CChangeHistory::EndSession()
{
    if (m_pSession != nullptr)
        sqlite3session_delete(m_pSession);
    m_pSession = nullptr;
}

int CChangeHistory::OnCommit(void* pContext)
{
    auto* pThis = static_cast<CChangeHistory*>(pContext);
    // Undo and redo commit too; without this test they would report themselves as new work.
    if (!pThis->m_bApplying && pThis->m_commitListener)
        pThis->m_commitListener();
    return 0; // let the commit go ahead
}

long long CChangeHistory::DataVersion() const
{
    sqlite3_stmt* pStmt = nullptr;
    long long nVersion = -1;
    if (sqlite3_prepare_v2(m_pConnection->GetHandle(), "PRAGMA data_version", -1, &pStmt, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(pStmt) == SQLITE_ROW)
        nVersion = sqlite3_column_int64(pStmt, 0);
    sqlite3_finalize(pStmt);
    return nVersion;
}

void CChangeHistory::NoteOutsideChanges()
{
    // The counter moves only for other connections' commits.
    const long long nVersion = DataVersion();
    // The flag stays set until Clear or Attach, because the older steps remain on the stacks after
    // a foreign write.
    if (nVersion != m_nDataVersion)
        m_bOutsideChanges = true;
    m_nDataVersion = nVersion;
}

bool CChangeHistory::HasPending() const
{
    return m_pSession != nullptr && !sqlite3session_isempty(m_pSession);
}

// Walks the changeset in place and counts its rows by table and operation: two inserted rows and
// one updated row in a table give 2, 1, 0. Bytes that SQLite cannot open as a changeset give an
// empty summary.
CChangeSummary CChangeHistory::Summarize(const std::string& changeset)
{
    CChangeSummary summary;
    sqlite3_changeset_iter* pIter = nullptr;
    if (sqlite3changeset_start(&pIter, static_cast<int>(changeset.size()),
                               const_cast<char*>(changeset.data())) != SQLITE_OK)
        return summary;
    while (sqlite3changeset_next(pIter) == SQLITE_ROW)
    {
        const char* pszTable = nullptr;
        int nColumns = 0, nOp = 0, bIndirect = 0;
        if (sqlite3changeset_op(pIter, &pszTable, &nColumns, &nOp, &bIndirect) != SQLITE_OK || !pszTable)
            continue;
        CChangeCount& count = summary[pszTable];
        if (nOp == SQLITE_INSERT)
            ++count.nInserts;
        else if (nOp == SQLITE_UPDATE)
            ++count.nUpdates;
        else if (nOp == SQLITE_DELETE)
            ++count.nDeletes;
    }
    sqlite3changeset_finalize(pIter);
    return summary;
}

bool CChangeHistory::Seal(const CString& name)
{
    // Only what is committed makes a step; a transaction still open is part of the next one.
    if (!HasPending() || !sqlite3_get_autocommit(m_pConnection->GetHandle()))
        return false;
    int nBytes = 0;
    void* pBytes = nullptr;
    // The changeset holds the net effect: a row inserted and deleted again since the last step
    // does not appear in it.
    const int rc = sqlite3session_changeset(m_pSession, &nBytes, &pBytes);
    if (rc != SQLITE_OK)
    {
        sqlite3_free(pBytes);
        throw CStoreError(rc, CString::Formatted("无法记录修改以便撤销：%s", sqlite3_errstr(rc)));
    }
    CStep step;
    step.changeset.assign(static_cast<const char*>(pBytes), static_cast<size_t>(nBytes));
    sqlite3_free(pBytes);
    // A session cannot be emptied: the next step is recorded by a new one.
    EndSession();
    StartSession();
    NoteOutsideChanges();
    if (step.changeset.empty())
        return false; // rolled back, or changed and changed back
    step.summary = Summarize(step.changeset);
    // An explicit name wins, then the namer's answer, then a fixed word.
    step.sName = !name.IsEmpty() ? name : m_namer ? m_namer(step.summary) : CString("修改");
    m_undo.push_back(std::move(step));
    // The undone steps were recorded against a state that this new step has changed.
    m_redo.clear();
    return true;
}

bool CChangeHistory::Apply(const CStep& step, bool bInvert, CString& message)
{
    const char* pszWhat = bInvert ? "撤销" : "重做";
    std::string changeset = step.changeset;
    if (bInvert)
    {
        int nBytes = 0;
        void* pBytes = nullptr;
        // The inverse turns inserts into deletes and deletes into inserts, and swaps the old and
        // new values of updates. The step keeps its recorded direction, so it can move between the
        // two stacks.
        const int rc = sqlite3changeset_invert(static_cast<int>(step.changeset.size()), step.changeset.data(),
                                               &nBytes, &pBytes);
        if (rc != SQLITE_OK)
        {
            sqlite3_free(pBytes);
            message =
                CString::Formatted("无法%s“%s”：%s", pszWhat, step.sName.GetString(), sqlite3_errstr(rc));
            return false;
        }
        changeset.assign(static_cast<const char*>(pBytes), static_cast<size_t>(nBytes));
        sqlite3_free(pBytes);
    }

    // Brings m_bOutsideChanges up to date before the validator test below depends on it.
    NoteOutsideChanges();
    CConnection& connection = *m_pConnection;
    sqlite3* db = connection.GetHandle();
    // The history's own writes are not a new step.
    sqlite3session_enable(m_pSession, 0);
    m_bApplying = true;
    bool bDone = false;
    try
    {
        // At level 0 this takes the write lock, so a locked store fails here, before a row is
        // touched.
        connection.BeginTrans();
        int nConflicts = 0;
        // Inside the history's own transaction: the apply needs no savepoint of its own.
        const int rc = sqlite3changeset_apply_v2(db, static_cast<int>(changeset.size()), changeset.data(),
                                                 nullptr, &OnConflict, &nConflicts, nullptr, nullptr,
                                                 SQLITE_CHANGESETAPPLY_NOSAVEPOINT);
        CString problem;
        if (rc != SQLITE_OK || nConflicts > 0)
        {
            connection.RollbackTrans();
            message = CString::Formatted(
                "无法%s“%s”：数据文件在此之后已被其他程序修改，相关的记录已不是原来的样子。"
                "\r\n数据文件保持原样。",
                pszWhat, step.sName.GetString());
        }
        else if (m_bOutsideChanges && m_validator && !m_validator(problem))
        {
            // The validator has looked at the rows as they are after the apply, so its refusal has
            // to take them back.
            connection.RollbackTrans();
            message = CString::Formatted("无法%s“%s”：数据文件在此之后已被其他程序修改，%s后账目将不一致"
                                         "（%s）。\r\n数据文件保持原样。",
                                         pszWhat, step.sName.GetString(), pszWhat, problem.GetString());
        }
        else
        {
            // A failed commit throws with the transaction still open, and the handler below rolls
            // it back.
            connection.CommitTrans();
            bDone = true;
        }
    }
    catch (const CStoreError& error)
    {
        // With no transaction open, as when BeginTrans fails at level 0, RollbackTrans would
        // itself throw.
        if (connection.GetTransLevel() > 0)
        {
            try
            {
                // A second error is dropped so that the message tells the first.
                connection.RollbackTrans();
            }
            catch (const CStoreError&)
            {
            }
        }
        message = CString::Formatted("无法%s“%s”：%s\r\n数据文件保持原样。", pszWhat, step.sName.GetString(),
                                     error.Description().GetString());
    }
    // Success, refusal and a caught store error all come through here; recording and the commit
    // listener must work again before the next edit.
    m_bApplying = false;
    sqlite3session_enable(m_pSession, 1);
    NoteOutsideChanges();
    return bDone;
}

bool CChangeHistory::Undo(CString& message, CChangeSummary* pApplied)
{
    if (m_pConnection == nullptr)
        return false;
    // Committed work not yet sealed becomes the newest step: with steps A and B and pending edits
    // C, the first Undo takes back C.
    Seal();
    if (m_undo.empty())
    {
        message = "没有可以撤销的操作。";
        return false;
    }
    if (!Apply(m_undo.back(), true, message))
        return false;
    // Copied before the move empties the step. The counts keep the step's own direction: undoing
    // three inserts still reports nInserts = 3.
    if (pApplied)
        *pApplied = m_undo.back().summary;
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    return true;
}

bool CChangeHistory::Redo(CString& message, CChangeSummary* pApplied)
{
    if (m_pConnection == nullptr)
        return false;
    // A change made after the last undo has already dropped the redo steps; sealing it does that now.
    Seal();
    if (m_redo.empty())
    {
        message = "没有可以重做的操作。";
        return false;
    }
    // A failed apply returns before the stacks change, so the step can be tried again.
    if (!Apply(m_redo.back(), false, message))
        return false;
    if (pApplied)
        *pApplied = m_redo.back().summary;
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    return true;
}

size_t CChangeHistory::GetMemoryUsed() const
{
    size_t nBytes = 0;
    // capacity() counts the bytes reserved, which may exceed the changeset's length; names and
    // summaries are left out.
    for (const CStep& step : m_undo)
        nBytes += step.changeset.capacity();
    for (const CStep& step : m_redo)
        nBytes += step.changeset.capacity();
    if (m_pSession != nullptr)
        nBytes += static_cast<size_t>(sqlite3session_memory_used(m_pSession));
    return nBytes;
}
