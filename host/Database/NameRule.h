#pragma once
// The rule for the names of the books: accounts, and investments, whose name is their own account's.
// A name is shown in one line of a list, printed, exported to a workbook and written to the movements
// file, so it must be one line of readable text of a length the entry dialogs take.

#include "platform/String.h"

#include <string>

// As the entry dialogs limit their name fields.
inline constexpr int kMaxNameChars = 100;

// Empty when sName (already trimmed) is a sound name; otherwise why not, as a sentence for the user
// that starts with pszWhat ("投资名称", "账户名称").
CString NameFault(const std::string& sName, const char* pszWhat);
