#pragma once
// CChangeHistory: undo and redo of the changes made through one connection, on SQLite's session
// extension. A session records every row that the connection's statements change; sealing a step
// turns what was recorded since the last step into one changeset (only the changed rows, with their
// values before and after). Undo applies the changeset's inverse in one transaction, redo the changeset
// itself. When a row is no longer as the step left it (another program changed it meanwhile), the
// transaction is rolled back and the store stays as it is.

#include "platform/String.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CConnection;
struct sqlite3_session;

// Rows inserted, updated and deleted in one table by a step.
struct CChangeCount
{
    int nInserts = 0;
    int nUpdates = 0;
    int nDeletes = 0;
};
using CChangeSummary = std::map<std::string, CChangeCount>;

class CChangeHistory
{
public:
    // Names a step from what it changed, when the step is sealed without a name.
    using CNamer = std::function<CString(const CChangeSummary&)>;
    // Runs inside an undo's or redo's transaction, before it commits, once another connection has
    // written to the store since the history began: false (with the problem) refuses the undo.
    using CValidator = std::function<bool(CString& problem)>;

    CChangeHistory() = default;
    CChangeHistory(const CChangeHistory&) = delete;
    CChangeHistory& operator=(const CChangeHistory&) = delete;
    ~CChangeHistory();

    // Starts recording every change made through the open connection; any earlier history is dropped.
    // Raises CStoreError when the session cannot be made.
    void Attach(CConnection& connection);
    // Stops recording and drops every step. Must come before the connection closes.
    void Detach();
    bool IsAttached() const { return m_pSession != nullptr; }
    // Drops every step (the store was replaced as a whole) and records anew.
    void Clear();

    // Called whenever a transaction commits through the connection, except the history's own undos
    // and redos. It runs inside SQLite's commit: it may note that a step is due, never touch the store.
    void SetCommitListener(std::function<void()> listener) { m_commitListener = std::move(listener); }
    void SetNamer(CNamer namer) { m_namer = std::move(namer); }
    void SetValidator(CValidator validator) { m_validator = std::move(validator); }

    // Changes were recorded since the last step (they may still come to nothing, if rolled back).
    bool HasPending() const;
    // What changed since the last step becomes one step, named name or by the namer. Redo steps are
    // dropped. False when nothing changed.
    bool Seal(const CString& name = CString());

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    CString GetUndoName() const { return m_undo.empty() ? CString() : m_undo.back().sName; }
    CString GetRedoName() const { return m_redo.empty() ? CString() : m_redo.back().sName; }
    size_t GetUndoCount() const { return m_undo.size(); }
    size_t GetRedoCount() const { return m_redo.size(); }

    // Takes the newest step back (or does the newest undone step again) in one transaction. Anything
    // pending is sealed as a step first. False with the message when there is nothing to do, the store
    // is locked, or a row is not as the step expects it; the store is then unchanged and the step
    // stays where it was. pApplied receives what the step changes.
    bool Undo(CString& message, CChangeSummary* pApplied = nullptr);
    bool Redo(CString& message, CChangeSummary* pApplied = nullptr);

    // Bytes held: the steps' changesets and the session's record of the pending step.
    size_t GetMemoryUsed() const;

    static CChangeSummary Summarize(const std::string& changeset);

private:
    struct CStep
    {
        CString sName;
        std::string changeset;
        CChangeSummary summary;
    };

    void StartSession();
    void EndSession();
    long long DataVersion() const;
    void NoteOutsideChanges();
    bool Apply(const CStep& step, bool bInvert, CString& message);
    static int OnCommit(void* pContext);

    CConnection* m_pConnection = nullptr;
    sqlite3_session* m_pSession = nullptr;
    std::vector<CStep> m_undo;
    std::vector<CStep> m_redo;
    std::function<void()> m_commitListener;
    CNamer m_namer;
    CValidator m_validator;
    bool m_bApplying = false;
    long long m_nDataVersion = -1;
    bool m_bOutsideChanges = false;
};
