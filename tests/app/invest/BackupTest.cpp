// Where the program keeps its files, and the copies it makes of a store each time it opens one.

#include "app/invest/HostStore.h"
#include "app/common/InvestPaths.h"
#include "app/invest/StoreBackup.h"
#include "host/Database/StoreCheck.h"
#include "platform/data/StoreError.h"
#include "store/Schema.h"
#include "tests/app/invest/ProgramFixture.h"
#include "tests/support/PlantedStores.h"
#include "app/common/StoreOpening.h"

#include <sqlite3.h>

#include <csignal>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <map>
#include <vector>

namespace
{
TEST(InvestPaths, FollowTheFreedesktopConventions)
{
    CScopedEnv home("HOME", "/home/li");
    CScopedEnv demo("INVEST_DEMO_STORE", nullptr);
    struct Case
    {
        const char* pszConfig;
        const char* pszData;
        const char* pszSettings;
        const char* pszBackups;
    } const cases[] = {
        {"/etc/x/cfg", "/srv/d", "/etc/x/cfg/invest/invest.ini", "/srv/d/invest/backups"},
        {nullptr, nullptr, "/home/li/.config/invest/invest.ini", "/home/li/.local/share/invest/backups"},
        // An empty or relative value is to be ignored.
        {"", "", "/home/li/.config/invest/invest.ini", "/home/li/.local/share/invest/backups"},
        {"rel/cfg", "data", "/home/li/.config/invest/invest.ini", "/home/li/.local/share/invest/backups"},
    };
    for (const Case& c : cases)
    {
        CScopedEnv config("XDG_CONFIG_HOME", c.pszConfig);
        CScopedEnv data("XDG_DATA_HOME", c.pszData);
        EXPECT_EQ(CInvestPaths::SettingsFile().string(), c.pszSettings)
            << (c.pszConfig ? c.pszConfig : "unset");
        EXPECT_EQ(CInvestPaths::BackupDir().string(), c.pszBackups) << (c.pszData ? c.pszData : "unset");
    }
    {
        CScopedEnv data("XDG_DATA_HOME", "/srv/d");
        EXPECT_EQ(CInvestPaths::DemoStore().string(), "/srv/d/invest/demo.invest");
        CScopedEnv named("INVEST_DEMO_STORE", "/tmp/other.invest");
        EXPECT_EQ(CInvestPaths::DemoStore().string(), "/tmp/other.invest");
    }
}

// Every row of every table, in row order, as text.
std::map<std::string, std::vector<std::string>> AllRows(const std::string& path)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::map<std::string, std::vector<std::string>> rows;
    std::vector<std::string> tables;
    sqlite3_exec(
        db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name",
        [](void* p, int, char** values, char**)
        {
            static_cast<std::vector<std::string>*>(p)->push_back(values[0]);
            return 0;
        },
        &tables, nullptr);
    for (const std::string& table : tables)
    {
        auto& list = rows[table];
        sqlite3_exec(
            db, ("SELECT * FROM \"" + table + "\" ORDER BY rowid").c_str(),
            [](void* p, int n, char** values, char**)
            {
                std::string line;
                for (int i = 0; i < n; ++i)
                    line += std::string(values[i] ? values[i] : "NULL") + "|";
                static_cast<std::vector<std::string>*>(p)->push_back(line);
                return 0;
            },
            &list, nullptr);
    }
    sqlite3_close(db);
    return rows;
}

class BackupTest : public ProgramTest
{
};

TEST_F(BackupTest, CopyIsACheckedStoreEqualToTheOriginalWhileAnotherProgramReadsIt)
{
    const std::string path = MakeDemoStore("books.invest");
    CConnection store;
    store.Open(path.c_str(), {});
    // Another program in the middle of reading the store: a backup must still be possible and whole.
    CConnection reader;
    reader.Open(path.c_str(), {});
    reader.Execute("BEGIN; SELECT count(*) FROM InOut;");

    const std::filesystem::path copy = CStoreBackup::Make(store, BackupDir());
    reader.Execute("COMMIT");
    ASSERT_TRUE(std::filesystem::is_regular_file(copy));
    EXPECT_EQ(copy.parent_path().string(), BackupDir());

    const auto original = AllRows(path);
    const auto copied = AllRows(copy.string());
    EXPECT_GT(original.at("InOut").size(), 100u);
    EXPECT_EQ(copied, original);
    CConnection opened;
    opened.Open(copy.string().c_str(), RequiredStoreTables());
    std::vector<CString> problems;
    EXPECT_EQ(CStoreCheck::Run(opened, problems), 0);
    // Nothing but the copy is left in the folder (no half-written file).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(BackupDir()), {}), 1);
}

TEST_F(BackupTest, KeepsTheNewestTenOfEachStore)
{
    const std::string path = MakeStore("books.invest");
    std::filesystem::create_directories(m_dir.Path() + "/other");
    const std::string namesake = m_dir.Path() + "/other/books.invest";
    {
        CConnection connection;
        CStoreTool::CreateEmpty(namesake.c_str(), connection);
        CStoreBackup::Make(connection, BackupDir());
    }

    CConnection store;
    store.Open(path.c_str(), {});
    std::vector<std::filesystem::path> made;
    for (int i = 0; i < 12; ++i)
    {
        // Each copy is of the store as it was then.
        store.Execute("UPDATE Currency SET sName=?1 WHERE bMain=1",
                      {CDbVariant(CString::Formatted("币%d", i))});
        made.push_back(CStoreBackup::Make(store, BackupDir()));
    }
    const std::vector<std::filesystem::path> kept = CStoreBackup::List(BackupDir(), path);
    ASSERT_EQ(kept.size(), 10u);
    EXPECT_EQ(kept.front(), made[2]);
    EXPECT_EQ(kept.back(), made[11]);
    EXPECT_FALSE(std::filesystem::exists(made[0]));
    EXPECT_FALSE(std::filesystem::exists(made[1]));
    CConnection newest;
    newest.Open(kept.back().string().c_str(), {});
    EXPECT_EQ(Count(newest, "SELECT count(*) FROM Currency WHERE sName='币11'"), 1);
    // The store of the same name in another folder keeps its own copy.
    EXPECT_EQ(CStoreBackup::List(BackupDir(), namesake).size(), 1u);
}

TEST_F(BackupTest, AFailedCopyLeavesNothingAndRemovesNoOlderCopy)
{
    const std::string path = MakeStore("books.invest");
    CConnection store;
    store.Open(path.c_str(), {});
    const std::filesystem::path first = CStoreBackup::Make(store, BackupDir());
    // A folder that cannot take files: a plain file stands where the folder should be.
    const std::string blocked = File("blocked");
    CTempDir::WriteAll(blocked, "x");
    EXPECT_THROW(CStoreBackup::Make(store, blocked), CStoreError);
    EXPECT_EQ(CTempDir::ReadAll(blocked), "x");
    ASSERT_TRUE(std::filesystem::exists(first));
    EXPECT_EQ(CStoreBackup::List(BackupDir(), path).size(), 1u);
}

// Backups keep a good copy: a copy made after the clock or the time zone went back is still the
// newest and is never pruned at once; a damaged store is never copied, so ten opens of it push out
// no good copy; a symbolic link and the file it names share one set of copies; a store unchanged
// since its newest copy needs none.
TEST_F(BackupTest, CopiesStayInTheOrderMadeAndAreOnlyOfGoodStores)
{
    const std::string path = MakeDemoStore("books.invest");
    std::vector<std::filesystem::path> made;
    {
        CConnection store;
        store.Open(path.c_str(), {});
        CScopedEnv east("TZ", "Asia/Shanghai");
        ::tzset();
        for (int i = 0; i < 3; ++i)
            made.push_back(CStoreBackup::Make(store, BackupDir(), 3));
        CScopedEnv utc("TZ", "UTC");
        ::tzset();
        made.push_back(CStoreBackup::Make(store, BackupDir(), 3));
    }
    ::tzset();
    std::vector<std::filesystem::path> kept = CStoreBackup::List(BackupDir(), path);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept.back(), made.back());
    EXPECT_EQ(kept.front(), made[1]);
    EXPECT_NE(made.back().string().find("Z.invest"), std::string::npos) << made.back(); // UTC

    // A future copy (a clock that was ahead) does not make the next copy the oldest.
    const std::string future = kept.front().filename().string();
    const std::filesystem::path ahead =
        std::filesystem::path(BackupDir()) /
        (future.substr(0, future.size() - 30) + "20991231-235959-000000Z.invest");
    std::filesystem::copy_file(kept.back(), ahead);
    {
        CConnection store;
        store.Open(path.c_str(), {});
        const std::filesystem::path next = CStoreBackup::Make(store, BackupDir(), 3);
        kept = CStoreBackup::List(BackupDir(), path);
        ASSERT_EQ(kept.size(), 3u);
        EXPECT_EQ(kept.back(), next);
        EXPECT_EQ(kept[1], ahead);
    }

    const std::string broken = planted::BrokenIndex(path, File("broken.invest"));
    std::filesystem::create_symlink("broken.invest", File("link.invest"));
    const auto before = planted::Folder(BackupDir());
    {
        CConnection store;
        store.Open(File("link.invest").c_str(), {});
        for (int i = 0; i < 10; ++i)
        {
            try
            {
                CStoreBackup::Make(store, BackupDir(), 3);
                ADD_FAILURE() << "a damaged store was copied";
            }
            catch (const CStoreError& error)
            {
                EXPECT_EQ(error.Error(), STORE_E_DAMAGED);
                EXPECT_GE(error.Description().Find("已损坏"), 0) << error.Description().GetString();
            }
        }
    }
    EXPECT_EQ(planted::Folder(BackupDir()), before);

    // The link and its file are one store.
    std::filesystem::create_symlink("books.invest", File("books-link.invest"));
    EXPECT_EQ(CStoreBackup::List(BackupDir(), File("books-link.invest")), kept);
    EXPECT_TRUE(CStoreBackup::IsCurrent(BackupDir(), File("books-link.invest")));
    {
        CConnection store;
        store.Open(path.c_str(), {});
        store.Execute("UPDATE Currency SET sName='美元' WHERE bMain=1");
    }
    EXPECT_FALSE(CStoreBackup::IsCurrent(BackupDir(), path));
}

// A program killed at any point of a backup leaves no copy that is not whole: what it was writing
// goes at the next backup of that store, and every copy listed opens and passes the full check.
TEST_F(BackupTest, AKilledBackupLeavesNoPartAfterTheNextOne)
{
    const std::string path = MakeDemoStore("books.invest");
    std::mt19937 random(20261226);
    for (int nRun = 0; nRun < 5; ++nRun)
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            CConnection store;
            store.Open(path.c_str(), {});
            for (;;)
                CStoreBackup::Make(store, BackupDir(), 3);
        }
        ::usleep(std::uniform_int_distribution<int>(2000, 60000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    CConnection store;
    store.Open(path.c_str(), {});
    // A half copy of an older version of the program, named after a copy of this store.
    const std::filesystem::path first = CStoreBackup::Make(store, BackupDir(), 3);
    CTempDir::WriteAll(BackupDir() + "/." + first.filename().string() + ".part", "half a copy");
    const std::filesystem::path made = CStoreBackup::Make(store, BackupDir(), 3);
    const std::vector<std::filesystem::path> copies = CStoreBackup::List(BackupDir(), path);
    EXPECT_EQ(copies.back(), made);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(BackupDir()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), copies.size()) << ::testing::PrintToString(names);
    for (const std::filesystem::path& copy : copies)
    {
        CConnection opened;
        opened.Open(copy.string().c_str(), RequiredStoreTables(), true);
        EXPECT_NO_THROW(CheckStoreIntegrity(opened)) << copy;
    }
}
} // namespace

// The demo store the program offers is made on first use, and made anew when what is there is no
// usable store (half made by an older build, or damaged); the old file is set aside, not deleted.
TEST_F(BackupTest, AnUnusableDemoStoreIsSetAsideAndMadeAnew)
{
    const std::string demo = File("demo.invest");
    struct Case
    {
        const char* pszName;
        std::string sBytes; // what lies at the demo store's place before the program asks for it
    };
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"not a store", "笔记\n"},
        {"a store without tables", CTempDir::ReadAll(MakeStore("tables.invest")).substr(0, 512)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
            if (entry.path().filename().string().rfind("demo.invest", 0) == 0)
                std::filesystem::remove(entry.path());
        {
            std::ofstream(demo, std::ios::binary) << c.sBytes;
        }
        CString message;
        ASSERT_TRUE(CHostStore::EnsureDemo(demo.c_str(), message)) << message.GetString();
        CConnection connection;
        connection.Open(demo.c_str(), RequiredStoreTables(), true);
        std::vector<CString> problems;
        EXPECT_EQ(CStoreCheck::Run(connection, problems), 0);
        EXPECT_GT(Count(connection, "SELECT COUNT(*) FROM Invest"), 0);
        int nAside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
            if (entry.path().filename().string().rfind("demo.invest.broken-", 0) == 0)
            {
                ++nAside;
                EXPECT_EQ(CTempDir::ReadAll(entry.path().string()), c.sBytes);
            }
        EXPECT_EQ(nAside, 1);
    }

    // A sound demo store is used as it is.
    const std::string before = CTempDir::ReadAll(demo);
    CString message;
    ASSERT_TRUE(CHostStore::EnsureDemo(demo.c_str(), message)) << message.GetString();
    EXPECT_EQ(CTempDir::ReadAll(demo), before);
}

// A demo made in an earlier month stops before the last month end; opened now it is set aside and made
// anew up to that month end, so that this year's yields and overview have figures.
TEST_F(BackupTest, ADemoStoreFromAnEarlierMonthIsMadeCurrent)
{
    const std::string demo = File("demo.invest");
    {
        CConnection connection;
        CStoreTool::CreateEmpty(demo.c_str(), connection);
        CStoreTool::FillDemo(connection, 20251225);
    }
    const std::string before = CTempDir::ReadAll(demo);
    COleDateTime::SetCurrentTimeOverride(COleDateTime(2026, 12, 25, 12, 0, 0));
    CString message;
    const bool bMade = CHostStore::EnsureDemo(demo.c_str(), message);
    COleDateTime realClock;
    realClock.SetStatus(COleDateTime::null);
    COleDateTime::SetCurrentTimeOverride(realClock);
    ASSERT_TRUE(bMade) << message.GetString();

    CConnection connection;
    connection.Open(demo.c_str(), RequiredStoreTables(), true);
    EXPECT_EQ(Count(connection, "SELECT MAX(nDate) FROM InOut"), 20261130);
    EXPECT_GT(Count(connection, "SELECT COUNT(*) FROM InvProfit p JOIN InOut o ON p.nInOutID=o.nID "
                                "WHERE o.nDate BETWEEN 20260101 AND 20261130"),
              0);
    int nAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path()))
        if (entry.path().filename().string().rfind("demo.invest.old-", 0) == 0)
        {
            ++nAside;
            EXPECT_EQ(CTempDir::ReadAll(entry.path().string()), before);
        }
    EXPECT_EQ(nAside, 1);
}
