#pragma once
// CVXBaseTable: the common base of the host's table classes. A table object is built on the open
// store connection for one operation and keeps the reason of its last failed operation.
//
// Writing operations answer TRUE on success and FALSE on refusal or failure, GetError() then
// holding a Chinese text for the user; a refused or failed operation leaves nothing written.
// Reading operations raise CStoreError when the store cannot answer.

#include "platform/String.h"
#include "platform/Types.h"
#include "platform/data/Connection.h"

#include <cstdint>
#include <functional>

class CStoreError;

// What every writing operation answers on a store that was opened read-only.
inline constexpr const char* kReadOnlyRefusal = "数据文件是以只读方式打开的，不能修改。";
// What it answers while the store's full check runs beside the window, which holds writing back.
inline constexpr const char* kCheckingRefusal = "正在检查数据文件，检查完成之前不能修改，请稍候再试。";

class CVXBaseTable
{
public:
    explicit CVXBaseTable(CConnection& connection);
    virtual ~CVXBaseTable() = default;
    CVXBaseTable(const CVXBaseTable&) = delete;
    CVXBaseTable& operator=(const CVXBaseTable&) = delete;

    // Nonzero (the default): every writing operation is a transaction of its own, committed when it
    // succeeds. 0: the operation joins the transaction that the caller has begun on the connection
    // and leaves commit and rollback to the caller; it still undoes its own partial work when it is
    // refused, so the caller's earlier work survives a refusal until the caller decides.
    void EnableCtnTrans(int bEnable) { m_bCtnTrans = bEnable; }
    int IsCtnTransEnabled() const { return m_bCtnTrans; }

    // True while the connection holds writing back (PRAGMA query_only, as the check of big books
    // beside the window sets it): every write is refused with kCheckingRefusal.
    static bool IsWritingHeldBack(CConnection& connection);

    // The reason of the last failed operation, empty after a successful one.
    CString GetError() const { return m_strError; }
    // The store's error code when the last operation failed on the store itself (a full disk, a
    // read-only file), 0 when it was refused for what it asked or succeeded.
    std::int32_t GetStoreErrorCode() const { return m_nStoreError; }

    CConnection& GetConnection() const { return m_conn; }

protected:
    // Runs a writing operation as one unit: body answers FALSE (after Fail) to refuse, and then
    // everything it wrote is undone. A store error inside becomes a failure with its text.
    BOOL RunWrite(const std::function<BOOL()>& body);
    // Records the reason of a refusal; answers FALSE for "return Fail(...)".
    BOOL Fail(const CString& strError);
    // A store error as the user reads it in GetError().
    static CString DescribeStoreError(const CStoreError& e);
    // A store error of a write as the user reads it: kCheckingRefusal while writing is held back.
    CString RefusalText(const CStoreError& e);

    CConnection& m_conn;
    int m_bCtnTrans = 1;
    CString m_strError;
    std::int32_t m_nStoreError = 0;
};
