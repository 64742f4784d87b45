#pragma once
// Opening the store the program works on. Whatever is wrong with a file (missing, not a store,
// damaged, read-only, locked by another program), it is refused with a clear message before anything
// is written to it, and the connection stays closed.

#include "platform/String.h"
#include "platform/data/Connection.h"

class CHostStore
{
public:
    // Opens the store at path in connection, which must be closed. On failure answers false with the
    // message to show. The full integrity check is the caller's (CheckStoreIntegrity), so that it can
    // run while the window is shown.
    static bool Open(const CString& sPath, CConnection& connection, CString& sMessage,
                     bool bReadOnly = false);
    // Creates an empty store at path (main currency and root group); false with the message when the
    // file exists or cannot be written.
    static bool CreateEmpty(const CString& sPath, CString& sMessage);
    // The demo store at path, made on first use, whole or not at all. True when it exists afterwards.
    static bool EnsureDemo(const CString& sPath, CString& sMessage);
};
