#pragma once
// A PDF file written whole or not at all (CAtomicFile as an output: a folder, a device or a store under
// the name is refused and left as it is). The printer says nothing when the disk refuses a write, so
// the file is taken only when it ends with the PDF's end-of-file mark.

#include "platform/String.h"

#include <functional>

class QPrinter;

// setup: the page of the printer before it opens the file; paint: draws every page, false when it
// cannot. False with the reason in Chinese in sError.
bool WritePdfFile(const CString& path, const std::function<void(QPrinter&)>& setup,
                  const std::function<bool(QPrinter&)>& paint, CString& sError);
