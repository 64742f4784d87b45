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
CString StoreFileProblem(const CString& path);
// After CConnection::Open raised error for path.
CString StoreOpenProblem(const CString& path, const CStoreError& error);
// The messages of a store another program holds, and of a damaged one.
CString StoreLockedMessage(const CString& path);
CString StoreDamagedMessage(const CString& path);
bool IsStoreLockCode(int code);
bool IsStoreDamageCode(int code);

// Opens path for a tool (read-only or not) with the store's tables required. False, with the message
// on one line in sMessage, when it is missing, is not a store or cannot be opened.
bool OpenToolStore(const CString& path, CConnection& connection, bool bReadOnly, CString& sMessage);

// A message of several lines on one, for a terminal (its lines joined by a blank, as the desktop
// program does when nobody sits at it).
CString StoreMessageLine(const CString& message);
