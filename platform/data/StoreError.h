#pragma once
// A store error: what the data access raises when a query cannot be opened or read, or a field cannot
// be converted. It carries a code and, where the store gives one, a description.

#include "platform/String.h"

#include <cstdint>
#include <exception>

// Codes of errors that our data access raises itself (not SQLite result codes). They lie outside the
// range for which a system text exists, so their message text is "Unknown error 0x...".
enum : std::int32_t
{
    STORE_E_TYPEMISMATCH = static_cast<std::int32_t>(0x80020005u), // a field that cannot be converted
    STORE_E_OVERFLOW = static_cast<std::int32_t>(0x8002000Au),     // a value outside the target type
    STORE_E_NOFIELD = static_cast<std::int32_t>(0x800A0CC1u),      // no column of that name
    STORE_E_NOCURRENT = static_cast<std::int32_t>(0x800A0BCDu),    // BOF or EOF: no current row
    STORE_E_CLOSED = static_cast<std::int32_t>(0x800A0E78u),       // the recordset is not open
    STORE_E_NOTSTORE = static_cast<std::int32_t>(0x80004005u),     // the file is not one of our stores
    STORE_E_OPEN = static_cast<std::int32_t>(0x800A0E79u),         // the recordset is already open
    STORE_E_DAMAGED = static_cast<std::int32_t>(0x80004006u),      // a store that fails its integrity check
    STORE_E_NEWER = static_cast<std::int32_t>(0x80004007u),        // a store of a newer program's schema
};

class CStoreError : public std::exception
{
public:
    // code: an SQLite result code (primary or extended) or one of the codes above.
    CStoreError(std::int32_t code, const CString& description);

    std::int32_t Error() const { return m_code; }
    const CString& Description() const { return m_description; }
    // The text of the code: SQLite's text for its result codes, else "IDispatch error #%d" for codes
    // 0x8004xxxx with a low word above 0x200, else "Unknown error 0x%0lX".
    CString ErrorMessage() const;
    const char* what() const noexcept override { return m_description.GetString(); }

private:
    std::int32_t m_code;
    CString m_description;
};
