#pragma once
// A window's picture saved as a PNG file, whole or not at all (CAtomicFile as an output: a folder,
// a device or a store under the name is refused and left as it is).

#include "platform/String.h"

class QPixmap;

// False when the file cannot be written; sError says why, in Chinese.
bool SavePictureFile(const QPixmap& picture, const CString& sPath, CString& sError);
