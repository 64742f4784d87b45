#pragma once
// Internal to the data access: what the connection and the recordset share on the SQLite handle.

#include "platform/String.h"
#include "platform/data/Connection.h"
#include "platform/data/DbStatement.h"

// Raises the handle's last error as a CStoreError whose description starts with what.
[[noreturn]] void RaiseFromDb(sqlite3* db, int rc, const char* what);
