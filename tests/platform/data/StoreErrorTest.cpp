#include "platform/data/StoreError.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

TEST(StoreErrorMessage, FollowsTheCodeRule)
{
    struct Case
    {
        std::int32_t code;
        const char* text;
    };
    const Case cases[] = {
        {SQLITE_CONSTRAINT, "constraint failed"},
        {SQLITE_CONSTRAINT_UNIQUE, "constraint failed"}, // extended codes share their primary text
        {SQLITE_NOTADB, "file is not a database"},
        {SQLITE_BUSY, "database is locked"},
        {static_cast<std::int32_t>(0x80040205u), "IDispatch error #5"},
        {static_cast<std::int32_t>(0x80040E10u), "IDispatch error #3088"},
        {static_cast<std::int32_t>(0x80040201u), "IDispatch error #1"},
        {static_cast<std::int32_t>(0x80040200u), "Unknown error 0x80040200"}, // low word not above 0x200
        {static_cast<std::int32_t>(0x80040100u), "Unknown error 0x80040100"},
        {STORE_E_TYPEMISMATCH, "Unknown error 0x80020005"},
        {STORE_E_OVERFLOW, "Unknown error 0x8002000A"},
        {STORE_E_NOCURRENT, "Unknown error 0x800A0BCD"},
        // Looks like an extended code (primary 19 in the low byte) but SQLite defines none such.
        {(99 << 8) | SQLITE_CONSTRAINT, "Unknown error 0x6313"},
    };
    for (const Case& c : cases)
    {
        CStoreError error(c.code, "描述");
        EXPECT_EQ(error.ErrorMessage(), c.text) << std::hex << c.code;
        EXPECT_EQ(error.Error(), c.code);
        EXPECT_EQ(error.Description(), "描述");
    }
}
