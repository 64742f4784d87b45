#pragma once
// Where the program keeps its files, after the freedesktop conventions: the settings file in the
// user's configuration folder, the demo store and the backups in the user's data folder.

#include <filesystem>

class CInvestPaths
{
public:
    // $XDG_CONFIG_HOME/invest, or ~/.config/invest when the variable is unset, empty or relative.
    static std::filesystem::path ConfigDir();
    // $XDG_DATA_HOME/invest, or ~/.local/share/invest likewise.
    static std::filesystem::path DataDir();
    // The settings file: the module's remembered layout values and the program's own.
    static std::filesystem::path SettingsFile();
    // The demo store: $INVEST_DEMO_STORE when set, else demo.invest in the data folder.
    static std::filesystem::path DemoStore();
    // The folder that receives the copies made each time a store is opened.
    static std::filesystem::path BackupDir();
};
