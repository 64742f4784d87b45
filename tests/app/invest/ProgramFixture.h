#pragma once
// A user's home of its own per test: configuration and data folders in a fresh temporary folder, the
// context's settings file there, and helpers to make stores and read files.

#include "app/common/StoreTool.h"
#include "host/Database/InvGroupTable.h"
#include "host/PubModule/VXVariant.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "tests/platform/data/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// Sets an environment variable for the life of the object and puts the old value back.
class CScopedEnv
{
public:
    CScopedEnv(const char* pszName, const char* pszValue) : m_name(pszName)
    {
        if (const char* pszOld = std::getenv(pszName))
            m_old = pszOld;
        if (pszValue)
            setenv(pszName, pszValue, 1);
        else
            unsetenv(pszName);
    }
    ~CScopedEnv()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

class ProgramTest : public ::testing::Test
{
protected:
    ProgramTest()
        : m_config("XDG_CONFIG_HOME", (m_dir.Path() + "/config").c_str()),
          m_data("XDG_DATA_HOME", (m_dir.Path() + "/data").c_str()), m_demo("INVEST_DEMO_STORE", nullptr)
    {
        VXGetVariant().m_strIniFile = SettingsFile().c_str();
    }
    ~ProgramTest() override
    {
        VXGetVariant().m_connection.Close();
        VXGetVariant().m_strIniFile.Empty();
    }

    std::string SettingsFile() const { return m_dir.Path() + "/config/invest/invest.ini"; }
    std::string BackupDir() const { return m_dir.Path() + "/data/invest/backups"; }
    std::string File(const char* pszName) const { return m_dir.File(pszName); }

    // A store as the program makes one (schema, main currency and root group), then the given groups
    // under the root, added as the host adds them.
    std::string MakeStore(const char* pszName, std::initializer_list<const char*> groups = {})
    {
        const std::string path = File(pszName);
        CConnection connection;
        CStoreTool::CreateEmpty(path.c_str(), connection);
        CInvGroupTable table(connection);
        const long nRoot = table.GetRootID();
        for (const char* pszGroup : groups)
        {
            long nNewID = 0;
            EXPECT_TRUE(table.Add(nRoot, pszGroup, nNewID)) << table.GetError().GetString();
        }
        return path;
    }
    std::string MakeDemoStore(const char* pszName)
    {
        const std::string path = File(pszName);
        CConnection connection;
        CStoreTool::CreateEmpty(path.c_str(), connection);
        CStoreTool::FillDemo(connection);
        return path;
    }

    static long long Count(CConnection& connection, const char* pszSql)
    {
        CRecordset rs;
        rs.Open(pszSql, connection, CDbParams{});
        const long long n = rs.GetCollect(rs.GetFieldName(0)).AsInt64();
        rs.Close();
        return n;
    }

    CTempDir m_dir;
    CScopedEnv m_config;
    CScopedEnv m_data;
    CScopedEnv m_demo;
};
