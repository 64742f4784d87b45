#pragma once
// The program's own remembered values, in their own section of the same settings file that keeps the
// module's layout values: the last store, the recently opened stores and the window's place.

#include "platform/String.h"

#include <vector>

class CHostSettings
{
public:
    static constexpr int kRecentCount = 6;

    struct CGeometry
    {
        int nX = 0;
        int nY = 0;
        int nWidth = 0; // 0: nothing remembered
        int nHeight = 0;
        bool bMaximized = false;
    };

    explicit CHostSettings(const CString& sSettingsFile) : m_sFile(sSettingsFile) {}

    const CString& GetFile() const { return m_sFile; }

    // Empty before any store was opened.
    CString GetLastStore() const;
    // The newest first, without duplicates.
    std::vector<CString> GetRecentStores() const;
    // Makes sPath the last store and the first of the recent ones.
    bool RememberStore(const CString& sPath);
    // Takes a store off the recent list (it could not be opened); the last store too, if it was that.
    bool ForgetStore(const CString& sPath);

    CGeometry GetGeometry() const;
    bool SetGeometry(const CGeometry& geometry);

private:
    bool WriteRecent(const std::vector<CString>& stores);
    CString m_sFile;
};
