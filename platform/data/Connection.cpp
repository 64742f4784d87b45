/*
 * Opens or creates one SQLite file and runs statements and nested transactions on it. Lease finds
 * a statement in a cache by its SQL text or compiles it, Bind fills in the values, and
 * CCachedStatement hands it back when destroyed. m_nTransLevel counts open transactions: level 1
 * is a real one, deeper levels are savepoints. SQLite's own locking is switched off for the
 * handle, so two threads must not use one connection at the same time. Store failures are raised
 * as CStoreError.
 */
#include "platform/data/Connection.h"

#include "platform/data/SqliteDetail.h"
#include "platform/data/StoreError.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char g_sqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

// Once, before the first connection: no count of the memory SQLite holds. Keeping that count takes one
// mutex of the whole process on every allocation, and readers on several threads then wait for each
// other on it. A library that used SQLite first leaves the setting as it was (the call is refused).
void ConfigureSqliteOnce()
{
    // A function-level static is initialised once even when several threads arrive together. The
    // setting must come before sqlite3_initialize, after which SQLite refuses it.
    static const bool s_bDone = []
    {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return sqlite3_initialize() == SQLITE_OK;
    }();
    (void)s_bDone;
}
} // namespace

void RaiseFromDb(sqlite3* db, int rc, const char* what)
{
    // The handle's code describes the latest call on it, so this must run before another call
    // there. If the handle reports no error, rc is used.
    int code = db ? sqlite3_extended_errcode(db) : rc;
    if (code == SQLITE_OK)
        code = rc;
    CString detail = db ? CString(sqlite3_errmsg(db)) : CString(sqlite3_errstr(rc));
    throw CStoreError(code, CString::Formatted("%s：%s", what, detail.GetString()));
}

namespace
{
// Reads the first bytes without any library that might write to the file.
bool HasSqliteHeader(const CString& path, CString& problem)
{
    int fd = ::open(path.GetString(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        problem = errno == ENOENT ? "文件不存在" : "文件无法读取";
        return false;
    }
    struct stat st;
    // Checks the file that is now open, not the path, so the answer belongs to the bytes read
    // below. A folder can be opened for reading and is refused here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        problem = "不是普通文件";
        return false;
    }
    char header[16];
    ssize_t got = 0;
    // read may deliver less than asked, say 10 bytes and then 6. End of file or an error stops the
    // loop with got below 16, so an empty or short file is refused.
    while (got < 16)
    {
        ssize_t n = ::read(fd, header + got, static_cast<size_t>(16 - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got != 16 || std::memcmp(header, g_sqliteHeader, 16) != 0)
    {
        problem = "不是投资数据库文件";
        return false;
    }
    return true;
}
} // namespace

CConnection::~CConnection()
{
    Close();
}

void CConnection::Open(const CString& path, const std::vector<CString>& requiredTables, bool bReadOnly)
{
    if (m_pDb)
        throw CStoreError(STORE_E_OPEN, "数据库连接已打开。");
    CString problem;
    if (!HasSqliteHeader(path, problem))
        throw CStoreError(STORE_E_NOTSTORE, CString::Formatted("无法打开数据库“%s”：%s。", path.GetString(),
                                                               problem.GetString()));

    ConfigureSqliteOnce();
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE, a file that has vanished since the header check gives an error,
    // not a new empty file.
    int rc = sqlite3_open_v2(path.GetString(), &db,
                             (bReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK)
    {
        // The message lives in the handle, so the error is built before the handle is closed.
        CStoreError error(db ? sqlite3_extended_errcode(db) : rc,
                          CString::Formatted("无法打开数据库“%s”：%s", path.GetString(),
                                             db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close_v2(db);
        throw error;
    }
    sqlite3_busy_timeout(db, m_nBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);

    // Reading the schema is the first read of the file: a damaged file fails here, before anything
    // could be written to it.
    CString missing;
    try
    {
        CDbStatement query(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE",
                           -1, nullptr, CString::Formatted("无法读取数据库“%s”", path.GetString()));
        sqlite3_stmt* stmt = query.Get();
        for (const CString& table : requiredTables)
        {
            sqlite3_reset(stmt);
            sqlite3_bind_text(stmt, 1, table.GetString(), table.GetLength(), SQLITE_TRANSIENT);
            rc = sqlite3_step(stmt);
            // No row means no such table. The loop goes on, so that the error names all the
            // missing tables at once.
            if (rc == SQLITE_DONE)
            {
                if (!missing.IsEmpty())
                    missing += "、";
                missing += table;
            }
            else if (rc != SQLITE_ROW)
                RaiseFromDb(db, rc, CString::Formatted("无法读取数据库“%s”", path.GetString()));
        }
        if (requiredTables.empty())
        {
            // Still read the schema once, so that a damaged file is refused now.
            rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                RaiseFromDb(db, rc, CString::Formatted("无法读取数据库“%s”", path.GetString()));
        }
    }
    catch (...)
    {
        sqlite3_close_v2(db);
        throw;
    }
    if (!missing.IsEmpty())
    {
        sqlite3_close_v2(db);
        throw CStoreError(STORE_E_NOTSTORE, CString::Formatted("数据库“%s”不是投资数据库：缺少数据表 %s。",
                                                               path.GetString(), missing.GetString()));
    }
    // The members are set only after the checks have passed, so a failed Open leaves the object
    // closed.
    m_pDb = db;
    m_path = path;
    m_nTransLevel = 0;
    m_bReadOnly = bReadOnly;
}

void CConnection::Create(const CString& path, bool bInEmptyFile)
{
    if (m_pDb)
        throw CStoreError(STORE_E_OPEN, "数据库连接已打开。");
    // O_EXCL: an existing file, even one that appears between a check and the open, is never touched.
    struct stat st;
    // With bInEmptyFile the file must already exist, and O_NOFOLLOW refuses a symbolic link as the
    // last part of the path.
    int fd = bInEmptyFile ? ::open(path.GetString(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW)
                          : ::open(path.GetString(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Only a regular file of zero bytes may be filled; anything else goes to the error branch
    // below as an existing file.
    if (fd >= 0 && bInEmptyFile && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0))
    {
        ::close(fd);
        fd = -1;
        errno = EEXIST;
    }
    if (fd < 0)
    {
        // Saved at once, because the calls that build the message may change errno.
        int err = errno;
        throw CStoreError(STORE_E_NOTSTORE,
                          CString::Formatted("无法新建数据库“%s”：%s。", path.GetString(),
                                             err == EEXIST ? "文件已存在" : std::strerror(err)));
    }
    ::close(fd);

    ConfigureSqliteOnce();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.GetString(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK)
    {
        sqlite3_busy_timeout(db, m_nBusyTimeoutMs);
        sqlite3_extended_result_codes(db, 1);
        // Writing a header field makes the empty file a real SQLite file straight away.
        rc = sqlite3_exec(db, "PRAGMA user_version=1", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK)
    {
        CStoreError error(db ? sqlite3_extended_errcode(db) : rc,
                          CString::Formatted("无法新建数据库“%s”：%s", path.GetString(),
                                             db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close_v2(db);
        ::unlink(path.GetString());
        throw error;
    }
    m_pDb = db;
    m_path = path;
    m_nTransLevel = 0;
    m_bReadOnly = false;
}

bool CConnection::CanReadBeside() const
{
    // A second connection cannot see this one's uncommitted rows. The autocommit test also catches
    // a transaction begun by plain SQL, which m_nTransLevel does not count.
    return m_pDb != nullptr && m_nTransLevel == 0 && sqlite3_get_autocommit(m_pDb) != 0;
}

void CConnection::OpenReaderBeside(CConnection& reader) const
{
    if (!m_pDb)
        throw CStoreError(STORE_E_CLOSED, "数据库连接未打开。");
    // The file as SQLite resolved it when this connection opened it: a relative path still names the
    // same file after the working folder changed.
    const char* pszFile = sqlite3_db_filename(m_pDb, "main");
    reader.SetBusyTimeout(m_nBusyTimeoutMs);
    // An empty name, as SQLite gives for a temporary or in-memory database, falls back to m_path.
    // Even with no required tables, Open reads the schema.
    reader.Open(pszFile && *pszFile ? CString(pszFile) : m_path, {}, true);
}

void CConnection::SetBusyTimeout(int milliseconds)
{
    m_nBusyTimeoutMs = milliseconds < 0 ? 0 : milliseconds;
    if (m_pDb)
        sqlite3_busy_timeout(m_pDb, m_nBusyTimeoutMs);
}

void CConnection::Close()
{
    if (!m_pDb)
        return;
    if (m_closeListener)
    {
        // Moved out first, because the listener may itself call SetCloseListener, as
        // CChangeHistory::Detach does, and would otherwise destroy the function while it runs. The
        // handle is still open here, since a session has to be deleted before its connection.
        const std::function<void()> listener = std::move(m_closeListener);
        m_closeListener = nullptr;
        listener();
    }
    // SQLite keeps a connection alive behind sqlite3_close_v2 until its last statement is
    // finalized, so the cache goes first.
    ClearStatementCache();
    // Run directly, because RunCached would fill the cache again and throw on an error, and the
    // destructor also comes through here.
    if (m_nTransLevel > 0 && !sqlite3_get_autocommit(m_pDb))
        sqlite3_exec(m_pDb, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(m_pDb);
    m_pDb = nullptr;
    m_nTransLevel = 0;
    m_path.Empty();
}

namespace
{
void RequireOpen(sqlite3* db)
{
    if (!db)
        throw CStoreError(STORE_E_CLOSED, "数据库连接未打开。");
}
} // namespace

// Opens a transaction or, inside one, a savepoint named after the current level. From level 0,
// BEGIN IMMEDIATE gives level 1, then SAVEPOINT invest_sp1 gives level 2. A commit or rollback at
// level 2 uses invest_sp1 again, that is, level minus 1. The level rises only after the statement
// has worked.
int CConnection::BeginTrans()
{
    RequireOpen(m_pDb);
    // SQLite may have ended the transaction itself after a failed write (disk full, I/O error).
    if (m_nTransLevel > 0 && sqlite3_get_autocommit(m_pDb))
        m_nTransLevel = 0;
    // IMMEDIATE takes the write lock at once, so a writer waits (within the busy timeout) at its start
    // instead of failing half way.
    RunCached(m_nTransLevel == 0 ? CString("BEGIN IMMEDIATE")
                                 : CString::Formatted("SAVEPOINT invest_sp%d", m_nTransLevel),
              "无法开始事务");
    return ++m_nTransLevel;
}

int CConnection::CommitTrans()
{
    RequireOpen(m_pDb);
    if (m_nTransLevel > 0 && sqlite3_get_autocommit(m_pDb))
    {
        // The changes are already gone, so the caller must hear of it and not take the commit for
        // done.
        m_nTransLevel = 0;
        throw CStoreError(SQLITE_ABORT_ROLLBACK, "事务已被数据库回滚，修改没有保存。");
    }
    if (m_nTransLevel == 0)
        throw CStoreError(SQLITE_ERROR, "没有进行中的事务。");
    // A failure leaves the transaction open: the caller rolls it back.
    RunCached(m_nTransLevel == 1 ? CString("COMMIT")
                                 : CString::Formatted("RELEASE invest_sp%d", m_nTransLevel - 1),
              "无法提交事务");
    return --m_nTransLevel;
}

int CConnection::RollbackTrans()
{
    RequireOpen(m_pDb);
    if (m_nTransLevel > 0 && sqlite3_get_autocommit(m_pDb))
    {
        // Already undone by SQLite; nothing is left to roll back.
        m_nTransLevel = 0;
        return 0;
    }
    if (m_nTransLevel == 0)
        throw CStoreError(SQLITE_ERROR, "没有进行中的事务。");
    if (m_nTransLevel == 1)
        RunCached("ROLLBACK", "无法回滚事务");
    else
    {
        // ROLLBACK TO undoes the work but leaves the savepoint in place; RELEASE removes it, so
        // that SQLite's stack again matches m_nTransLevel.
        RunCached(CString::Formatted("ROLLBACK TO invest_sp%d", m_nTransLevel - 1), "无法回滚事务");
        RunCached(CString::Formatted("RELEASE invest_sp%d", m_nTransLevel - 1), "无法回滚事务");
    }
    return --m_nTransLevel;
}

namespace
{
void Bind(sqlite3* db, sqlite3_stmt* stmt, const CDbParams& params)
{
    int count = sqlite3_bind_parameter_count(stmt);
    // SQLite would run a parameter without a value as null, so the counts must match exactly.
    if (count != static_cast<int>(params.size()))
    {
        throw CStoreError(SQLITE_RANGE, CString::Formatted("语句需要 %d 个参数，实际给出 %d 个。", count,
                                                           static_cast<int>(params.size())));
    }
    for (int i = 0; i < count; ++i)
    {
        const CDbVariant& v = params[static_cast<size_t>(i)];
        int rc = SQLITE_OK;
        switch (v.GetKind())
        {
        case CDbVariant::Integer:
            rc = sqlite3_bind_int64(stmt, i + 1, v.AsInt64());
            break;
        case CDbVariant::Double:
            rc = sqlite3_bind_double(stmt, i + 1, v.AsDouble());
            break;
        case CDbVariant::Text:
        {
            CString s = v.AsString();
            // SQLITE_TRANSIENT makes SQLite copy the text now; s is gone at the end of this block.
            rc = sqlite3_bind_text(stmt, i + 1, s.GetString(), s.GetLength(), SQLITE_TRANSIENT);
            break;
        }
        case CDbVariant::Decimal:
        {
            // For example, nLo64 = 2^63 is one past INT64_MAX and is bound as a double, even with
            // nScale and nHi32 at 0.
            CDecimal d = v.AsDecimal();
            // A whole number is stored exactly as an integer; a fraction as the nearest double.
            if (d.nScale == 0 && d.nHi32 == 0 && d.nLo64 <= static_cast<std::uint64_t>(INT64_MAX))
                rc = sqlite3_bind_int64(stmt, i + 1, v.AsInt64());
            else
                rc = sqlite3_bind_double(stmt, i + 1, d.ToDouble());
            break;
        }
        case CDbVariant::Empty:
        case CDbVariant::Null:
        default:
            rc = sqlite3_bind_null(stmt, i + 1);
            break;
        }
        if (rc != SQLITE_OK)
            RaiseFromDb(db, rc, "无法绑定参数");
    }
}

// Tells whether the rest of an SQL text is blank. Semicolons count as blank and a null pointer as
// empty, but a comment does not: the tail " ; " is blank, " -- x" is not.
bool OnlyBlanks(const char* p)
{
    for (; p && *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != ';')
            return false;
    return true;
}
} // namespace

// The source is left with two nulls, so its destructor has no effect and the statement is handed
// back once.
CCachedStatement::CCachedStatement(CCachedStatement&& other) noexcept
    : m_pStmt(std::exchange(other.m_pStmt, nullptr)), m_pbBusy(std::exchange(other.m_pbBusy, nullptr))
{
}

CCachedStatement::~CCachedStatement()
{
    // A busy flag marks a statement that the cache owns: it is reset, loses its old values and
    // becomes free again. Without a flag this object is the owner and finalizes it.
    if (m_pbBusy)
    {
        sqlite3_reset(m_pStmt);
        sqlite3_clear_bindings(m_pStmt);
        *m_pbBusy = false;
    }
    else
        sqlite3_finalize(m_pStmt); // a no-op on null
}

// Returns the statement for sql. A free cached one is marked busy and reused; if the cached one is
// busy, the caller gets a private one outside the cache, so nested use cannot disturb its
// stepping. Otherwise a new one is compiled and cached. Text with several statements, or none,
// sets *pbScript if the caller passed it and throws if not.
CCachedStatement CConnection::Lease(const CString& sql, bool* pbScript)
{
    RequireOpen(m_pDb);
    const std::string_view key(sql.GetString(), static_cast<size_t>(sql.GetLength()));
    const auto found = m_mapStatements.find(key);
    if (found != m_mapStatements.end() && !found->second->bBusy)
    {
        // Moves the entry to the front as the most recently used. splice relinks the node, so the
        // iterator in the map and the address of bBusy stay valid.
        m_statements.splice(m_statements.begin(), m_statements, found->second);
        CStatementEntry& entry = *found->second;
        entry.bBusy = true;
        return CCachedStatement(entry.pStmt, &entry.bBusy);
    }
    const char* tail = nullptr;
    CDbStatement stmt(m_pDb, sql.GetString(), sql.GetLength(), &tail);
    if (!stmt || !OnlyBlanks(tail))
    {
        if (pbScript)
        {
            *pbScript = true;
            return CCachedStatement(nullptr, nullptr);
        }
        throw CStoreError(SQLITE_MISUSE, stmt ? "带参数的数据库语句只能有一条。" : "数据库语句为空。");
    }
    if (found != m_mapStatements.end())
        return CCachedStatement(stmt.Release(), nullptr); // the cached one is being stepped

    // The least recently used statement that nobody is stepping makes room.
    if (static_cast<int>(m_statements.size()) >= kStatementCacheSize)
        for (auto it = m_statements.end(); it != m_statements.begin();)
        {
            --it;
            // A busy statement must not be finalized. If all of them are busy, nothing is removed
            // and the list grows past kStatementCacheSize.
            if (it->bBusy)
                continue;
            m_mapStatements.erase(it->sSql);
            sqlite3_finalize(it->pStmt);
            m_statements.erase(it);
            break;
        }
    m_statements.push_front({std::string(key), stmt.Release(), true});
    // Made from the node's own sSql, not from the caller's text, which may not live as long.
    m_mapStatements.emplace(m_statements.front().sSql, m_statements.begin());
    return CCachedStatement(m_statements.front().pStmt, &m_statements.front().bBusy);
}

CCachedStatement CConnection::Prepare(const CString& sql, const CDbParams& params)
{
    // With no script flag, several statements in one text are refused. If Bind throws, the lease
    // ends and the statement is handed back.
    CCachedStatement stmt = Lease(sql, nullptr);
    Bind(m_pDb, stmt.Get(), params);
    return stmt;
}

void CConnection::ClearStatementCache()
{
    m_mapStatements.clear();
    // Finalizes busy entries too, so a CCachedStatement leased from the cache must not outlive
    // this call: its destructor still uses the statement and the flag.
    for (CStatementEntry& entry : m_statements)
        sqlite3_finalize(entry.pStmt);
    m_statements.clear();
}

void CConnection::RunCached(const CString& sql, const char* pszWhat)
{
    CCachedStatement stmt = Lease(sql, nullptr);
    int rc;
    while ((rc = sqlite3_step(stmt.Get())) == SQLITE_ROW)
    {
    }
    if (rc != SQLITE_DONE)
        RaiseFromDb(m_pDb, rc, pszWhat); // the message is read before the statement is reset
}

int CConnection::Execute(const CString& sql, const CDbParams& params)
{
    RequireOpen(m_pDb);
    // The running total is compared before and after, so rows changed by triggers count too: 120
    // before and 125 after gives 5.
    sqlite3_int64 before = sqlite3_total_changes64(m_pDb);
    bool bScript = false;
    CCachedStatement stmt = Lease(sql, params.empty() ? &bScript : nullptr);
    if (bScript)
    {
        // Several statements, run one by one and not kept, so that a placeholder left without a value
        // is refused, not run as null.
        const char* next = sql.GetString();
        while (!OnlyBlanks(next))
        {
            // Compiles one statement and moves next past it. Earlier statements of the script stay
            // in effect when a later one fails, unless a transaction is open.
            CDbStatement part(m_pDb, next, -1, &next);
            if (!part)
                continue;
            if (sqlite3_bind_parameter_count(part.Get()) > 0)
                throw CStoreError(SQLITE_RANGE, "数据库语句的参数没有给出值。");
            int rc;
            while ((rc = sqlite3_step(part.Get())) == SQLITE_ROW)
            {
            }
            if (rc != SQLITE_DONE)
                RaiseFromDb(m_pDb, rc, "无法执行数据库语句");
        }
        return static_cast<int>(sqlite3_total_changes64(m_pDb) - before);
    }
    if (params.empty() && sqlite3_bind_parameter_count(stmt.Get()) > 0)
        throw CStoreError(SQLITE_RANGE, "数据库语句的参数没有给出值。");
    Bind(m_pDb, stmt.Get(), params);
    int rc;
    while ((rc = sqlite3_step(stmt.Get())) == SQLITE_ROW)
    {
    }
    if (rc != SQLITE_DONE)
        RaiseFromDb(m_pDb, rc, "无法执行数据库语句");
    return static_cast<int>(sqlite3_total_changes64(m_pDb) - before);
}

std::int64_t CConnection::GetLastInsertId() const
{
    RequireOpen(m_pDb);
    // The value belongs to this connection alone and is 0 before its first insert.
    return sqlite3_last_insert_rowid(m_pDb);
}
