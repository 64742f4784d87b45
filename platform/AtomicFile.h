#pragma once
// CAtomicFile: a file written whole or not at all. The content goes to a hidden temporary file
// beside the target (same folder, so the last step never crosses file systems); Commit flushes it
// to disk, puts it in the target's place in one step and flushes the folder. Until Commit the
// target is untouched; without it the temporary file is removed. Temporaries that a killed process
// left for the same target are removed when the next writer of that target starts.
//
//     CAtomicFile file(sPath, CAtomicFile::Output);
//     if (!file.Write(sBytes) || !file.Commit())
//         Report(file.GetError()); // a reason in Chinese; the target is as it was
//
// A library that writes by file name (a PDF, a workbook, a database copy) writes to GetTempPath().

#include "platform/String.h"

#include <string_view>

class CAtomicFile
{
public:
    enum EMode
    {
        // A file a person asked for: replaces an ordinary file, refuses a folder, a device or a
        // store (CheckOutput), so that a mistyped name never writes over the books.
        Output,
        // Replaces an ordinary file whatever it holds (the settings, a store put back from a copy).
        Replace,
        // The target must not exist, and a file that appears meanwhile is never replaced.
        Create,
    };

    CAtomicFile(const CString& sTarget, EMode eMode);
    ~CAtomicFile();
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // False when the temporary file could not be made (or the target is refused); GetError says why.
    bool IsOpen() const { return m_fd >= 0; }
    const CString& GetTempPath() const { return m_sTemp; }
    // The file that Commit puts in place: the target, through any symbolic links (a link stays a link).
    const CString& GetTarget() const { return m_sTarget; }
    const CString& GetError() const { return m_sError; }

    // Appends to the temporary file; false (GetError says why) when the disk refuses.
    bool Write(std::string_view bytes);
    // Flushes and puts the temporary file in place. False (GetError says why) when that fails; the
    // temporary file is then removed and the target left as it was.
    bool Commit();

    // The whole file in one call.
    static bool WriteWhole(const CString& sTarget, std::string_view bytes, EMode eMode, CString& sError);

    // Empty when sTarget may be written as an Output; otherwise why not, in Chinese. Reads nothing
    // but the first bytes of an existing file, writes nothing.
    static CString CheckOutput(const CString& sTarget);
    // The reason a system error gives, in Chinese where a person can act on it.
    static CString Reason(int nErrno);
    // Temporaries of processes that are gone, for the target; called by every writer at its start.
    static void RemoveStale(const CString& sTarget);
    // The same in sFolder for every target whose name starts with sNameStart (bAnyEnding) or is it:
    // for files of changing names, such as dated copies.
    static void RemoveStaleIn(const CString& sFolder, const CString& sNameStart, bool bAnyEnding);

private:
    void Abandon();

    CString m_sTarget;
    CString m_sTemp;
    CString m_sError;
    EMode m_eMode;
    int m_fd = -1;
};
