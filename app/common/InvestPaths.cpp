/*
 * Builds the paths from the environment on each call, with nothing cached and no folder created
 * here. ConfigDir and DataDir take a base folder from XdgBase, which falls back to HomeDir, and
 * the other paths hang below those two unless the environment names a demo store.
 */
#include "app/common/InvestPaths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace
{
std::filesystem::path HomeDir()
{
    const char* pszHome = std::getenv("HOME");
    if (pszHome != nullptr && pszHome[0] == '/')
        return pszHome;
    // Reached when HOME is unset, empty or relative; the account's own entry then decides.
    if (const passwd* pPasswd = ::getpwuid(::getuid()); pPasswd != nullptr && pPasswd->pw_dir != nullptr)
        return pPasswd->pw_dir;
    return "/tmp";
}

// The base folder the variable names; a relative value is to be ignored, as the conventions say.
std::filesystem::path XdgBase(const char* pszVariable, const char* pszFallback)
{
    const char* pszValue = std::getenv(pszVariable);
    if (pszValue != nullptr && pszValue[0] == '/')
        return pszValue;
    return HomeDir() / pszFallback;
}
} // namespace

std::filesystem::path CInvestPaths::ConfigDir()
{
    return XdgBase("XDG_CONFIG_HOME", ".config") / "invest";
}

std::filesystem::path CInvestPaths::DataDir()
{
    return XdgBase("XDG_DATA_HOME", ".local/share") / "invest";
}

std::filesystem::path CInvestPaths::SettingsFile()
{
    return ConfigDir() / "invest.ini";
}

std::filesystem::path CInvestPaths::DemoStore()
{
    const char* pszDemo = std::getenv("INVEST_DEMO_STORE");
    // A relative name is resolved against the current folder at the time of the call.
    if (pszDemo != nullptr && pszDemo[0] != '\0')
        return std::filesystem::absolute(pszDemo);
    return DataDir() / "demo.invest";
}

std::filesystem::path CInvestPaths::BackupDir()
{
    return DataDir() / "backups";
}
