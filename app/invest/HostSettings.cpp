/*
 * Keeps its values as keys of one section in the settings file and holds no copy in memory, so a
 * getter reads what was last written. The recent list is spread over numbered keys; a change reads
 * the list, edits it and writes every slot back. Writers still attempt the remaining keys after
 * one fails, and answer false if any failed.
 */
#include "app/invest/HostSettings.h"

#include "platform/data/Profile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{
constexpr char kSection[] = "Program";

CString ReadText(const CString& sFile, const char* pszKey)
{
    char szBuffer[4096];
    GetPrivateProfileStringA(kSection, pszKey, "", szBuffer, sizeof szBuffer, sFile.GetString());
    return CString(szBuffer);
}

// Slots count from 0 and keys from 1: index 0 is "Recent1".
CString RecentKey(int nIndex)
{
    return CString::Formatted("Recent%d", nIndex + 1);
}

bool WriteInt(const CString& sFile, const char* pszKey, int nValue)
{
    return WritePrivateProfileStringA(kSection, pszKey, CString::Formatted("%d", nValue).GetString(),
                                      sFile.GetString()) != FALSE;
}

// A missing key reads as 0, which as a width means that nothing is remembered.
int ReadInt(const CString& sFile, const char* pszKey)
{
    return static_cast<int>(GetPrivateProfileIntA(kSection, pszKey, 0, sFile.GetString()));
}
} // namespace

CString CHostSettings::GetLastStore() const
{
    return ReadText(m_sFile, "LastStore");
}

std::vector<CString> CHostSettings::GetRecentStores() const
{
    std::vector<CString> stores;
    for (int i = 0; i < kRecentCount; ++i)
    {
        CString sPath = ReadText(m_sFile, RecentKey(i));
        // Empty slots are skipped and a repeated path keeps its first, newest place: A, empty, A,
        // B reads as A, B.
        if (!sPath.IsEmpty() && std::find(stores.begin(), stores.end(), sPath) == stores.end())
            stores.push_back(sPath);
    }
    return stores;
}

bool CHostSettings::WriteRecent(const std::vector<CString>& stores)
{
    bool bOk = true;
    for (int i = 0; i < kRecentCount; ++i)
    {
        const CString sKey = RecentKey(i);
        // A null value removes the key, so a list of two stores also clears Recent3 to Recent6 of
        // older entries.
        const char* pszValue =
            i < static_cast<int>(stores.size()) ? stores[static_cast<size_t>(i)].GetString() : nullptr;
        // The write stands left of && so that an earlier failure doesn't skip it.
        bOk = WritePrivateProfileStringA(kSection, sKey.GetString(), pszValue, m_sFile.GetString()) && bOk;
    }
    return bOk;
}

bool CHostSettings::RememberStore(const CString& sPath)
{
    // The folder may not exist yet on a first start.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(m_sFile.str()).parent_path(), ec);
    std::vector<CString> stores = GetRecentStores();
    // Removing the path first moves a known store to the front instead of listing it twice. With A
    // to F stored, remembering D gives D, A, B, C, E, F; remembering G drops F.
    stores.erase(std::remove(stores.begin(), stores.end(), sPath), stores.end());
    stores.insert(stores.begin(), sPath);
    if (stores.size() > static_cast<size_t>(kRecentCount))
        stores.resize(kRecentCount);
    const bool bLast =
        WritePrivateProfileStringA(kSection, "LastStore", sPath.GetString(), m_sFile.GetString());
    return WriteRecent(stores) && bLast;
}

bool CHostSettings::ForgetStore(const CString& sPath)
{
    std::vector<CString> stores = GetRecentStores();
    const auto end = std::remove(stores.begin(), stores.end(), sPath);
    bool bOk = true;
    if (end != stores.end())
    {
        stores.erase(end, stores.end());
        bOk = WriteRecent(stores);
    }
    // Checked apart from the list, since the last store has its own key. Removing that key makes
    // GetLastStore answer empty.
    if (GetLastStore() == sPath)
        bOk = WritePrivateProfileStringA(kSection, "LastStore", nullptr, m_sFile.GetString()) && bOk;
    return bOk;
}

CHostSettings::CGeometry CHostSettings::GetGeometry() const
{
    CGeometry geometry;
    geometry.nX = ReadInt(m_sFile, "WindowX");
    geometry.nY = ReadInt(m_sFile, "WindowY");
    geometry.nWidth = ReadInt(m_sFile, "WindowWidth");
    geometry.nHeight = ReadInt(m_sFile, "WindowHeight");
    geometry.bMaximized = ReadInt(m_sFile, "WindowMaximized") != 0;
    return geometry;
}

bool CHostSettings::SetGeometry(const CGeometry& geometry)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(m_sFile.str()).parent_path(), ec);
    bool bOk = WriteInt(m_sFile, "WindowX", geometry.nX);
    bOk = WriteInt(m_sFile, "WindowY", geometry.nY) && bOk;
    bOk = WriteInt(m_sFile, "WindowWidth", geometry.nWidth) && bOk;
    bOk = WriteInt(m_sFile, "WindowHeight", geometry.nHeight) && bOk;
    return WriteInt(m_sFile, "WindowMaximized", geometry.bMaximized ? 1 : 0) && bOk;
}
