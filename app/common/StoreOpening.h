#pragma once
// Why a store cannot be opened, in the same words from every program: the desktop program shows the
// message in a box, the tools print it as one line and end with kStoreExitCode. A file that is not a
// store, one that is missing, damaged or in use says so, and says that it was left as it is.

#include "platform/String.h"
#include "platform/data/StoreError.h"

class CConnection;

// The exit code of a tool for a store it cannot open.
constexpr int kStoreExitCode = 1;

// Before opening: a name that is no file or not a regular one; empty when the file may be tried.
CString StoreFileProblem(const CString& sPath);
// After CConnection::Open raised error for sPath.
CString StoreOpenProblem(const CString& sPath, const CStoreError& error);
// The messages of a store another program holds, and of a damaged one.
CString StoreLockedMessage(const CString& sPath);
CString StoreDamagedMessage(const CString& sPath);
bool IsStoreLockCode(int nCode);
bool IsStoreDamageCode(int nCode);

// Opens sPath for a tool (read-only or not) with the store's tables required. False, with the message
// on one line in sMessage, when it is missing, is not a store, cannot be opened, is damaged (fails
// the full integrity check) or was made by a newer program. bChecks false: only that it is a store
// (for the store check, which reports the rest itself).
bool OpenToolStore(const CString& sPath, CConnection& connection, bool bReadOnly, CString& sMessage,
                   bool bChecks = true);

// Opens sPath in connection (closed before) with the schema version checked and, bCheckIntegrity, the
// full integrity check (a flipped bit, an index that no longer matches its table). Raises CStoreError
// (STORE_E_DAMAGED, STORE_E_NEWER, or one whose description says an interrupted write must first be
// recovered by a program that may write) with the message in its description; nothing is written.
void OpenPersonStore(CConnection& connection, const CString& sPath, bool bReadOnly,
                     bool bCheckIntegrity = true);
// Opens sPath with nothing checked but that it is a store; an interrupted write to recover says so.
void OpenStoreFile(CConnection& connection, const CString& sPath, bool bReadOnly);
// The full integrity check of the open store, raising the damaged store's CStoreError. Reads every
// page (about a second for a million movements); sqlite3_interrupt stops it with SQLITE_INTERRUPT.
void CheckStoreIntegrity(CConnection& connection);

// Why a write to an open store failed, in Chinese, from the store's error code (a full disk, a
// read-only file, a folder that takes no journal), SQLite's own text after it.
CString StoreWriteProblem(int nCode);

// A message of several lines on one, for a terminal (its lines joined by a blank, as the desktop
// program does when nobody sits at it).
CString StoreMessageLine(const CString& sMessage);
