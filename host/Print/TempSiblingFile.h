#pragma once
// CTempSiblingFile: a fresh, empty file beside the file that is to be written. The writer fills
// the temporary file and Commit renames it over the target in one step, so the target is either
// the old file or the whole new one, never a half-written one. Without Commit the temporary file
// is removed.

#include "platform/String.h"

class CTempSiblingFile
{
public:
    explicit CTempSiblingFile(const CString& sTarget);
    ~CTempSiblingFile();
    CTempSiblingFile(const CTempSiblingFile&) = delete;
    CTempSiblingFile& operator=(const CTempSiblingFile&) = delete;

    // False when the folder cannot take a new file (missing, not writable); GetError says why.
    bool IsCreated() const { return !m_sTemp.IsEmpty(); }
    const CString& GetPath() const { return m_sTemp; }
    const CString& GetError() const { return m_sError; }

    // Flushes the written file to disk and puts it in the target's place. False (GetError says
    // why) when that fails; the temporary file is then removed and the target left as it was.
    bool Commit();

private:
    CString m_sTarget;
    CString m_sTemp;
    CString m_sError;
};
