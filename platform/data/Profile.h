#pragma once
// The private-profile settings file: an INI file of sections and keys, with the operating system's
// semantics (a missing file, section or key gives the default; an integer value is read from its
// leading digits). Writes replace the whole file atomically, so a crash never leaves half a file.

#include "platform/Types.h"

UINT GetPrivateProfileIntA(const char* lpAppName, const char* lpKeyName, int nDefault,
                           const char* lpFileName);
// Copies the value (or the default) into the buffer, truncated to nSize - 1 bytes; returns its length.
DWORD GetPrivateProfileStringA(const char* lpAppName, const char* lpKeyName, const char* lpDefault,
                               char* lpReturnedString, DWORD nSize, const char* lpFileName);
// A null key deletes the section; a null value deletes the key. FALSE when the file cannot be written.
BOOL WritePrivateProfileStringA(const char* lpAppName, const char* lpKeyName, const char* lpString,
                                const char* lpFileName);
