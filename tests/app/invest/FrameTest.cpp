// The program's frame on a user's own folders: which store it opens, what it says about files it
// cannot open (and that it leaves them alone), the start dialog, the menus and what it remembers.

#include "app/invest/HostSettings.h"
#include "app/invest/InvestFrame.h"
#include "app/invest/InvestProgram.h"
#include "app/invest/StartDlg.h"
#include "app/invest/StoreBackup.h"
#include "tests/app/invest/ProgramFixture.h"
#include "tests/support/ScriptedSeam.h"

#include <QAction>
#include <QPixmap>
#include <QWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QLabel>

#include <sqlite3.h>

#include <sstream>
#include <sys/stat.h>

namespace
{
// Qt hands back captions and titles as QString, so the narrow UTF-8 literals in these tests are
// decoded here before they are compared or used as map keys.
QString Q(const char* psz)
{
    return QString::fromUtf8(psz);
}

// The seam stands in for the person: answers queued on it are used up by dialogs and file
// choosers, and messages and dialog runs are recorded. Records add up over a whole test until
// ClearRecords, so an expected count covers everything since the last clear.
class FrameTest : public ProgramTest
{
protected:
    CScriptedSeam m_seam;
    // One settings object serves each frame a test makes, which is how a later frame learns what
    // an earlier one stored.
    CHostSettings m_settings{SettingsFile().c_str()};
};

// Another program holding a lock on a store for as long as the object lives.
class CLockHolder
{
public:
    // pszBegin chooses the strength of the lock. The file is opened without SQLITE_OPEN_CREATE, so
    // a wrong path fails the expectation below instead of making a new file.
    CLockHolder(const std::string& path, const char* pszBegin)
    {
        sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        EXPECT_EQ(sqlite3_exec(m_db, pszBegin, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
        // A writer that has changed something but not committed yet.
        sqlite3_exec(m_db, "UPDATE Currency SET sName='锁' WHERE 0", nullptr, nullptr, nullptr);
    }
    // The rollback ends the transaction and with it the lock, so nothing of this holder is left in
    // the store when the test compares its bytes.
    ~CLockHolder()
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }

private:
    sqlite3* m_db = nullptr;
};

// One frame first opens a good store, then tries seven bad ones in turn. After each refusal the
// file, the message and the frame's own state are checked, so a failure that disturbs the open
// store shows at the case that caused it.
TEST_F(FrameTest, FilesThatCannotBeOpenedAreLeftAloneAndTheOpenStoreStays)
{
    const std::string good = MakeStore("good.invest", {"股票"});
    CInvestFrame frame(m_settings);
    ASSERT_TRUE(frame.OpenStore(good.c_str()));
    const QString title = frame.windowTitle();

    const std::string text = File("notes.txt");
    CTempDir::WriteAll(text, "这不是数据库\n");
    const std::string empty = File("empty.invest");
    CTempDir::WriteAll(empty, "");
    const std::string foreign = File("foreign.db");
    {
        // A sound SQLite database with only a table of its own: the refusal has to come from
        // looking at the content, not from SQLite failing to read the file. The block ends this
        // connection before the frame tries the file.
        CConnection connection;
        connection.Create(foreign.c_str());
        connection.Execute("CREATE TABLE t (a INTEGER)");
    }
    // A real store whose schema reads well but whose later pages are rubbish.
    const std::string damaged = File("damaged.invest");
    {
        std::string bytes = CTempDir::ReadAll(MakeDemoStore("source.invest"));
        // Only the second half is overwritten: of 8192 bytes, 4096 to 8191. The pattern is
        // computed, not random, so the damage is repeatable: index 4096 gives 0, 4097 gives 239,
        // 4098 gives 222.
        for (size_t i = bytes.size() / 2; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 7919) & 0xff);
        CTempDir::WriteAll(damaged, bytes);
    }
    // These two are sound stores that are only locked. In rollback journal mode BEGIN EXCLUSIVE
    // keeps readers out too, while BEGIN IMMEDIATE still lets others read, and the open must be
    // refused in both cases.
    const std::string locked = MakeStore("locked.invest");
    const std::string writing = MakeStore("writing.invest");

    struct Case
    {
        std::string path;
        const char* pszLock; // another program's lock while opening, or null
        const char* pszSays;
    } const cases[] = {
        {File("missing.invest"), nullptr, "找不到数据文件"},
        {text, nullptr, "不是投资数据文件"},
        {empty, nullptr, "不是投资数据文件"},
        {foreign, nullptr, "不是投资数据文件"},
        {damaged, nullptr, "已损坏"},
        {locked, "BEGIN EXCLUSIVE", "正被另一个程序使用"},
        {writing, "BEGIN IMMEDIATE", "正被另一个程序使用"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // The missing file is a case too: it must still be missing afterwards, so its existence is
        // noted, and its bytes are compared only if it was there.
        const bool bExisted = std::filesystem::exists(c.path);
        const std::string before = bExisted ? CTempDir::ReadAll(c.path) : std::string();
        m_seam.ClearRecords();
        {
            // The lock lives just for this block. Where SQLite uses POSIX locks, closing any
            // descriptor of a file drops the locks the process holds on it, so the bytes are read
            // before the lock is taken and after it is released, not in between.
            std::optional<CLockHolder> lock;
            if (c.pszLock)
                lock.emplace(c.path, c.pszLock);
            EXPECT_FALSE(frame.OpenStore(c.path.c_str()));
        }
        ASSERT_EQ(m_seam.GetMessages().size(), 1u);
        const CScriptedSeam::CMessageRecord& message = m_seam.GetMessages().front();
        EXPECT_NE(message.sText.Find(c.pszSays), -1) << message.sText.GetString();
        EXPECT_NE(message.sText.Find(c.path.c_str()), -1) << message.sText.GetString();
        // nType also carries the button flags; the mask leaves the icon alone to compare.
        EXPECT_EQ(message.nType & MB_ICONMASK, MB_ICONSTOP);
        // Untouched: the same bytes, and no journal or other file beside it.
        EXPECT_EQ(std::filesystem::exists(c.path), bExisted);
        if (bExisted)
        {
            EXPECT_EQ(CTempDir::ReadAll(c.path), before);
        }
        EXPECT_FALSE(std::filesystem::exists(c.path + "-journal"));
        // The program goes on with the store it had.
        EXPECT_EQ(frame.GetStorePath().str(), good);
        // The frame's path, the shared connection and the title are checked apart, since a failed
        // open could change one and leave the others.
        EXPECT_TRUE(VXGetVariant().m_connection.IsOpen());
        EXPECT_EQ(VXGetVariant().m_connection.GetPath().str(), good);
        EXPECT_EQ(frame.windowTitle(), title);
    }
    // None of them was backed up or remembered.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(BackupDir()), {}), 1);
    EXPECT_EQ(m_settings.GetRecentStores(), std::vector<CString>{CString(good)});
}

TEST_F(FrameTest, FirstStartOffersTheChoiceUntilAStoreOpens)
{
    const std::string text = File("notes.txt");
    CTempDir::WriteAll(text, "hello");
    const std::string created = File("我的投资.invest");
    // First "打开" with a file that is not a store, then "新建" cancelled, then "新建" for real.
    m_seam.QueueModal(
        [](CDialog& dlg)
        {
            EXPECT_EQ(dlg.GetDlgItemText(IDC_START_NEW).str(), "新建数据文件…");
            EXPECT_EQ(dlg.GetDlgItemText(IDC_START_OPEN).str(), "打开数据文件…");
            EXPECT_EQ(dlg.GetDlgItemText(IDC_START_DEMO).str(), "打开示例数据");
            EXPECT_EQ(dlg.GetDlgItemText(IDCANCEL).str(), "退出");
            // For people to look at.
            std::filesystem::create_directories(INVEST_SCREENSHOT_DIR);
            // grab() renders the dialog into a pixmap, and save() does not create folders, which
            // is why the directory is made first.
            EXPECT_TRUE(
                dlg.GetWidget()->grab().save(QStringLiteral(INVEST_SCREENSHOT_DIR "/invest-start.png")));
            return static_cast<int>(IDC_START_OPEN);
        });
    m_seam.QueueFile(CString(text));
    m_seam.QueueModal([](CDialog&) { return static_cast<int>(IDC_START_NEW); });
    // No file name stands for a cancelled chooser. The start dialog must then come up again, which
    // is why a third answer is queued below.
    m_seam.QueueFile(std::nullopt);
    m_seam.QueueModal([](CDialog&) { return static_cast<int>(IDC_START_NEW); });
    m_seam.QueueFile(CString(created));

    CInvestFrame frame(m_settings);
    ASSERT_TRUE(frame.Start(CString()));
    ASSERT_EQ(m_seam.GetModalRuns().size(), 3u);
    for (const auto& run : m_seam.GetModalRuns())
        EXPECT_EQ(run.nTemplateID, IDD_INVEST_START);
    // Three rounds but one message: the file that is not a store is reported, the cancelled
    // chooser is not.
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_NE(m_seam.GetMessages()[0].sText.Find("不是投资数据文件"), -1);
    EXPECT_EQ(CTempDir::ReadAll(text), "hello");

    EXPECT_EQ(frame.GetStorePath().str(), created);
    // A new store comes with its basic rows already in it: exactly one main currency, with the
    // sign ¥.
    EXPECT_EQ(Count(VXGetVariant().m_connection, "SELECT count(*) FROM Currency WHERE bMain=1 AND sSign='¥'"),
              1);
    EXPECT_EQ(Count(VXGetVariant().m_connection, "SELECT count(*) FROM InvGroup WHERE sGrade=''"), 1);
    EXPECT_EQ(frame.windowTitle(), Q("我的投资.invest - 家庭理财 - 投资"));
    EXPECT_EQ(frame.statusBar()->findChild<QLabel*>()->text(), QString::fromStdString(created));
    EXPECT_EQ(m_settings.GetLastStore().str(), created);
    EXPECT_EQ(CStoreBackup::List(BackupDir(), created).size(), 1u);
}

TEST_F(FrameTest, StartOpensTheNamedOrTheLastStoreAndElseAsks)
{
    const std::string first = MakeStore("first.invest");
    const std::string second = MakeStore("second.invest");
    {
        // This frame is gone before the next one is made, so the next can know the path only from
        // the settings. second is opened last and so becomes the last store.
        CInvestFrame frame(m_settings);
        ASSERT_TRUE(frame.Start(first.c_str()));
        ASSERT_TRUE(frame.OpenStore(second.c_str()));
    }
    {
        // invest alone: the last store, without a question.
        CInvestFrame frame(m_settings);
        ASSERT_TRUE(frame.Start(CString()));
        EXPECT_EQ(frame.GetStorePath().str(), second);
        EXPECT_TRUE(m_seam.GetModalRuns().empty());
        // 最近打开: the newest first; choosing one opens it.
        const QList<QAction*> recent = frame.GetRecentMenu()->actions();
        ASSERT_EQ(recent.size(), 2);
        EXPECT_EQ(recent[0]->data().toString().toStdString(), second);
        EXPECT_EQ(recent[1]->data().toString().toStdString(), first);
        recent[1]->trigger();
        EXPECT_EQ(frame.GetStorePath().str(), first);
        // The menu is asked for its actions again because opening a store reorders it: second,
        // first has become first, second.
        EXPECT_EQ(frame.GetRecentMenu()->actions()[0]->data().toString().toStdString(), first);
    }
    // The last store is gone: the person is told, then asked; the demo store is made on first use.
    std::filesystem::remove(first);
    // The menu choice above made first the last store, so it is the removal of first that Start
    // stumbles over here.
    m_seam.QueueModal([](CDialog&) { return static_cast<int>(IDC_START_DEMO); });
    CInvestFrame frame(m_settings);
    ASSERT_TRUE(frame.Start(CString()));
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_NE(m_seam.GetMessages()[0].sText.Find("找不到数据文件"), -1);
    const std::string demo = m_dir.Path() + "/data/invest/demo.invest";
    EXPECT_EQ(frame.GetStorePath().str(), demo);
    EXPECT_GT(Count(VXGetVariant().m_connection, "SELECT count(*) FROM Invest"), 5);
    // Leaving the start dialog leaves the program.
    frame.CloseAll();
    m_seam.ClearRecords();
    CInvestFrame again(m_settings);
    // No answer is queued for this start dialog, so it ends without a choice. The demo store
    // opened last still exists, but a named file that cannot be opened leads to the question, not
    // back to that store.
    EXPECT_FALSE(again.Start(File("nowhere.invest").c_str()));
    EXPECT_EQ(m_seam.GetModalRuns().size(), 1u);
    EXPECT_FALSE(VXGetVariant().m_connection.IsOpen());
}

TEST_F(FrameTest, MenusCarryTheirCommandsAndShortcuts)
{
    CInvestFrame frame(m_settings);
    // Keys join the menu's and the entry's text, mnemonics included. Entries with equal text in
    // one menu, such as separators, would share a key and the last would win.
    std::map<QString, QAction*> actions;
    for (QAction* pMenu : frame.menuBar()->actions())
        for (QAction* pAction : pMenu->menu()->actions())
            actions[pMenu->text() + "/" + pAction->text()] = pAction;
    struct Case
    {
        const char* pszPath;
        // An empty sequence demands that the entry has no shortcut.
        QKeySequence keys;
    } const cases[] = {
        {"文件(&F)/新建数据文件(&N)…", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"文件(&F)/打开数据文件(&O)…", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"文件(&F)/最近打开(&R)", QKeySequence()},
        {"文件(&F)/另存为(&A)…", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"文件(&F)/关闭(&C)", QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"文件(&F)/打印(&P)…", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"文件(&F)/导出(&E)…", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"文件(&F)/退出(&X)", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"查看(&V)/刷新(&R)", QKeySequence(Qt::Key_F5)},
        {"帮助(&H)/使用说明(&M)", QKeySequence(Qt::Key_F1)},
        {"帮助(&H)/关于(&A)…", QKeySequence()},
    };
    for (const Case& c : cases)
    {
        // This must stop the test: operator[] on an absent key would insert a null pointer, and
        // the next line would call through it.
        ASSERT_TRUE(actions.count(Q(c.pszPath))) << c.pszPath;
        EXPECT_EQ(actions[Q(c.pszPath)]->shortcut(), c.keys) << c.pszPath;
    }

    // 打开 through the file chooser; 关于 names the store.
    const std::string store = MakeStore("books.invest");
    // The answer is queued first because trigger() runs the command, chooser included, before it
    // returns.
    m_seam.QueueFile(CString(store));
    actions[Q("文件(&F)/打开数据文件(&O)…")]->trigger();
    EXPECT_EQ(frame.GetStorePath().str(), store);
    actions[Q("帮助(&H)/关于(&A)…")]->trigger();
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_NE(m_seam.GetMessages()[0].sText.Find(store.c_str()), -1);
    EXPECT_NE(m_seam.GetMessages()[0].sText.Find("版本"), -1);
}

TEST_F(FrameTest, RemembersTheWindowsPlaceAndSize)
{
    {
        CInvestFrame frame(m_settings);
        frame.show();
        frame.resize(900, 640);
        frame.move(30, 40);
        frame.CloseAll();
    }
    // This frame is neither started nor shown, so the place and size must already be set by its
    // constructor.
    CInvestFrame frame(m_settings);
    EXPECT_EQ(frame.size(), QSize(900, 640));
    EXPECT_EQ(frame.pos(), QPoint(30, 40));
}

TEST_F(FrameTest, WithoutADisplayTheProgramSaysHowToGetAPictureAndEnds)
{
    CScopedEnv display("DISPLAY", nullptr);
    CScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    std::string args[] = {"invest"};
    // Laid out like main's arguments: writable strings and a closing null that the count of 1
    // leaves out.
    char* argv[] = {args[0].data(), nullptr};
    std::ostringstream out, err;
    EXPECT_EQ(RunInvest(1, argv, out, err), 2);
    const std::string said = err.str();
    // Exactly one line break: the whole explanation is a single line on the error stream, and the
    // output stream stays empty.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("--screenshot"), std::string::npos) << said;
    EXPECT_NE(said.find("invest-yield"), std::string::npos) << said;
    EXPECT_TRUE(out.str().empty());
}
} // namespace
