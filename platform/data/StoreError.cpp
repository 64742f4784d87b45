/*
 * Turns a store error's code into the text shown for it. One error type carries both SQLite result
 * codes and the data access's own codes, so ErrorMessage first checks whether the number is an
 * SQLite code and, if so, takes SQLite's text; other numbers get a text built from the number
 * itself. The description given at construction plays no part in this choice.
 */
#include "platform/data/StoreError.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

namespace
{
// Extended result codes that this SQLite defines; any other value with a valid primary part in its low
// byte is not an SQLite code, so it must not borrow the primary code's text.
const int g_extendedCodes[] = {
    SQLITE_ERROR_MISSING_COLLSEQ,
    SQLITE_ERROR_RETRY,
    SQLITE_ERROR_SNAPSHOT,
    SQLITE_IOERR_READ,
    SQLITE_IOERR_SHORT_READ,
    SQLITE_IOERR_WRITE,
    SQLITE_IOERR_FSYNC,
    SQLITE_IOERR_DIR_FSYNC,
    SQLITE_IOERR_TRUNCATE,
    SQLITE_IOERR_FSTAT,
    SQLITE_IOERR_UNLOCK,
    SQLITE_IOERR_RDLOCK,
    SQLITE_IOERR_DELETE,
    SQLITE_IOERR_BLOCKED,
    SQLITE_IOERR_NOMEM,
    SQLITE_IOERR_ACCESS,
    SQLITE_IOERR_CHECKRESERVEDLOCK,
    SQLITE_IOERR_LOCK,
    SQLITE_IOERR_CLOSE,
    SQLITE_IOERR_DIR_CLOSE,
    SQLITE_IOERR_SHMOPEN,
    SQLITE_IOERR_SHMSIZE,
    SQLITE_IOERR_SHMLOCK,
    SQLITE_IOERR_SHMMAP,
    SQLITE_IOERR_SEEK,
    SQLITE_IOERR_DELETE_NOENT,
    SQLITE_IOERR_MMAP,
    SQLITE_IOERR_GETTEMPPATH,
    SQLITE_IOERR_CONVPATH,
    SQLITE_IOERR_VNODE,
    SQLITE_IOERR_AUTH,
    SQLITE_IOERR_BEGIN_ATOMIC,
    SQLITE_IOERR_COMMIT_ATOMIC,
    SQLITE_IOERR_ROLLBACK_ATOMIC,
    SQLITE_IOERR_DATA,
    SQLITE_IOERR_CORRUPTFS,
    SQLITE_LOCKED_SHAREDCACHE,
    SQLITE_LOCKED_VTAB,
    SQLITE_BUSY_RECOVERY,
    SQLITE_BUSY_SNAPSHOT,
    SQLITE_BUSY_TIMEOUT,
    SQLITE_CANTOPEN_NOTEMPDIR,
    SQLITE_CANTOPEN_ISDIR,
    SQLITE_CANTOPEN_FULLPATH,
    SQLITE_CANTOPEN_CONVPATH,
    SQLITE_CANTOPEN_DIRTYWAL,
    SQLITE_CANTOPEN_SYMLINK,
    SQLITE_CORRUPT_VTAB,
    SQLITE_CORRUPT_SEQUENCE,
    SQLITE_CORRUPT_INDEX,
    SQLITE_READONLY_RECOVERY,
    SQLITE_READONLY_CANTLOCK,
    SQLITE_READONLY_ROLLBACK,
    SQLITE_READONLY_DBMOVED,
    SQLITE_READONLY_CANTINIT,
    SQLITE_READONLY_DIRECTORY,
    SQLITE_ABORT_ROLLBACK,
    SQLITE_CONSTRAINT_CHECK,
    SQLITE_CONSTRAINT_COMMITHOOK,
    SQLITE_CONSTRAINT_FOREIGNKEY,
    SQLITE_CONSTRAINT_FUNCTION,
    SQLITE_CONSTRAINT_NOTNULL,
    SQLITE_CONSTRAINT_PRIMARYKEY,
    SQLITE_CONSTRAINT_TRIGGER,
    SQLITE_CONSTRAINT_UNIQUE,
    SQLITE_CONSTRAINT_VTAB,
    SQLITE_CONSTRAINT_ROWID,
    SQLITE_CONSTRAINT_PINNED,
    SQLITE_CONSTRAINT_DATATYPE,
    SQLITE_NOTICE_RECOVER_WAL,
    SQLITE_NOTICE_RECOVER_ROLLBACK,
    SQLITE_WARNING_AUTOINDEX,
    SQLITE_AUTH_USER,
    SQLITE_OK_LOAD_PERMANENTLY,
    SQLITE_OK_SYMLINK,
};

// The primary codes run without a gap from SQLITE_OK (0) to SQLITE_WARNING (28); SQLITE_ROW (100)
// and SQLITE_DONE (101) stand apart, so 29 to 99 are refused.
bool IsPrimarySqliteCode(int code)
{
    return (code >= SQLITE_OK && code <= SQLITE_WARNING) || code == SQLITE_ROW || code == SQLITE_DONE;
}

// An extended code must match the table exactly: 2067, SQLITE_CONSTRAINT_UNIQUE, is found, while
// 0x6313 is not, though its low byte is 19, SQLITE_CONSTRAINT.
bool IsSqliteCode(std::int32_t code)
{
    if (IsPrimarySqliteCode(code))
        return true;
    return std::find(std::begin(g_extendedCodes), std::end(g_extendedCodes), code) !=
           std::end(g_extendedCodes);
}
} // namespace

CStoreError::CStoreError(std::int32_t code, const CString& description)
    : m_code(code), m_description(description)
{
}

CString CStoreError::ErrorMessage() const
{
    if (IsSqliteCode(m_code))
    {
        CString text(sqlite3_errstr(m_code));
        // The system texts are shown without their line end.
        while (!text.IsEmpty() && (text.Right(1) == "\n" || text.Right(1) == "\r"))
            text = text.Left(text.GetLength() - 1);
        return text;
    }
    // Unsigned, so that the shift below brings in zeros: a code with its top bit set is negative
    // as a signed number and would not equal 0x8004 once shifted.
    const std::uint32_t code = static_cast<std::uint32_t>(m_code);
    const std::uint32_t low = code & 0xFFFFu;
    CString text;
    // 0x80040205 has the low word 0x205 and gives "IDispatch error #5"; 0x80040200 is not above
    // the limit and gives "Unknown error 0x80040200".
    if ((code >> 16) == 0x8004u && low > 0x200u)
        text.Format("IDispatch error #%d", static_cast<int>(low - 0x200u));
    else
        text.Format("Unknown error 0x%0lX", static_cast<unsigned long>(code));
    return text;
}
