#include "app/invest/HostSettings.h"

#include "platform/data/Profile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{
constexpr char kSection[] = "Program";

CString ReadText(const CString& file, const char* pszKey)
{
    char buffer[4096];
    GetPrivateProfileStringA(kSection, pszKey, "", buffer, sizeof buffer, file.GetString());
    return CString(buffer);
}

CString RecentKey(int nIndex)
{
    return CString::Formatted("Recent%d", nIndex + 1);
}

bool WriteInt(const CString& file, const char* pszKey, int nValue)
{
    return WritePrivateProfileStringA(kSection, pszKey, CString::Formatted("%d", nValue).GetString(),
                                      file.GetString()) != FALSE;
}

int ReadInt(const CString& file, const char* pszKey)
{
    return static_cast<int>(GetPrivateProfileIntA(kSection, pszKey, 0, file.GetString()));
}
} // namespace

CString CHostSettings::GetLastStore() const
{
    return ReadText(m_file, "LastStore");
}

std::vector<CString> CHostSettings::GetRecentStores() const
{
    std::vector<CString> stores;
    for (int i = 0; i < kRecentCount; ++i)
    {
        CString path = ReadText(m_file, RecentKey(i));
        if (!path.IsEmpty() && std::find(stores.begin(), stores.end(), path) == stores.end())
            stores.push_back(path);
    }
    return stores;
}

bool CHostSettings::WriteRecent(const std::vector<CString>& stores)
{
    bool bOk = true;
    for (int i = 0; i < kRecentCount; ++i)
    {
        const CString key = RecentKey(i);
        const char* pszValue =
            i < static_cast<int>(stores.size()) ? stores[static_cast<size_t>(i)].GetString() : nullptr;
        bOk = WritePrivateProfileStringA(kSection, key.GetString(), pszValue, m_file.GetString()) && bOk;
    }
    return bOk;
}

bool CHostSettings::RememberStore(const CString& path)
{
    // The folder may not exist yet on a first start.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(m_file.str()).parent_path(), ec);
    std::vector<CString> stores = GetRecentStores();
    stores.erase(std::remove(stores.begin(), stores.end(), path), stores.end());
    stores.insert(stores.begin(), path);
    if (stores.size() > static_cast<size_t>(kRecentCount))
        stores.resize(kRecentCount);
    const bool bLast =
        WritePrivateProfileStringA(kSection, "LastStore", path.GetString(), m_file.GetString());
    return WriteRecent(stores) && bLast;
}

bool CHostSettings::ForgetStore(const CString& path)
{
    std::vector<CString> stores = GetRecentStores();
    const auto end = std::remove(stores.begin(), stores.end(), path);
    bool bOk = true;
    if (end != stores.end())
    {
        stores.erase(end, stores.end());
        bOk = WriteRecent(stores);
    }
    if (GetLastStore() == path)
        bOk = WritePrivateProfileStringA(kSection, "LastStore", nullptr, m_file.GetString()) && bOk;
    return bOk;
}

CHostSettings::CGeometry CHostSettings::GetGeometry() const
{
    CGeometry geometry;
    geometry.x = ReadInt(m_file, "WindowX");
    geometry.y = ReadInt(m_file, "WindowY");
    geometry.cx = ReadInt(m_file, "WindowWidth");
    geometry.cy = ReadInt(m_file, "WindowHeight");
    geometry.bMaximized = ReadInt(m_file, "WindowMaximized") != 0;
    return geometry;
}

bool CHostSettings::SetGeometry(const CGeometry& geometry)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(m_file.str()).parent_path(), ec);
    bool bOk = WriteInt(m_file, "WindowX", geometry.x);
    bOk = WriteInt(m_file, "WindowY", geometry.y) && bOk;
    bOk = WriteInt(m_file, "WindowWidth", geometry.cx) && bOk;
    bOk = WriteInt(m_file, "WindowHeight", geometry.cy) && bOk;
    return WriteInt(m_file, "WindowMaximized", geometry.bMaximized ? 1 : 0) && bOk;
}
