#pragma once
// The one way the module reports a store error: a stop box with the error's text and description,
// then the end of the process with exit code 1. Nothing is retried.

#include "platform/data/StoreError.h"

// The box text: "%s\r\n\r\n%s" with ErrorMessage() and Description().
CString StoreErrorText(const CStoreError& error);

[[noreturn]] void ReportStoreErrorAndExit(const CStoreError& error);

// The error on one line for a person at a terminal: what happened, in Chinese, first; the technical
// text after it for a support request; never a bare code.
CString StoreErrorLine(const CStoreError& error);
