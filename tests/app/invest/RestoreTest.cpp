// 文件 → 从备份恢复…: the copies of the open store listed newest first with what they hold and their
// check; each of three copies brought back gives its own books; a copy that fails the check is
// marked and refused; a restore that cannot write says why and leaves the store; the current state is
// kept as a copy first and the undo history is cleared.

#include "app/common/InvestPaths.h"
#include "app/invest/InvestFrame.h"
#include "app/invest/RestoreDlg.h"
#include "app/invest/StoreBackup.h"
#include "app/invest/StoreRestore.h"
#include "host/Database/InvMoveTable.h"
#include "host/Database/MovementImport.h"
#include "tests/app/invest/ProgramFixture.h"
#include "tests/support/ScriptedSeam.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <sqlite3.h>

#include <algorithm>
#include <sstream>

namespace
{
class RestoreTest : public ProgramTest
{
protected:
    static std::string Export(CConnection& connection = VXGetVariant().m_connection)
    {
        std::ostringstream out;
        int nLines = 0;
        CMovementImport exporter(connection);
        EXPECT_TRUE(exporter.Export(out, nLines)) << exporter.GetError().GetString();
        return out.str();
    }
    static void AddProfit(long nMoney)
    {
        CInvProfitTable table(VXGetVariant().m_connection);
        long nID = 0;
        EXPECT_TRUE(table.Add(1, 20240102, nMoney, "", nID)) << table.GetError().GetString();
    }
    // Chooses the copy in the restore dialog, as a click on its row and 恢复 do.
    void QueueChoice(const std::filesystem::path& file, std::vector<CBackupInfo>* pShown = nullptr)
    {
        m_seam.QueueModal(
            [file, pShown](CDialog& dlg)
            {
                auto& restore = dynamic_cast<CRestoreDlg&>(dlg);
                if (pShown)
                    *pShown = restore.GetCopies();
                for (size_t i = 0; i < restore.GetCopies().size(); ++i)
                    if (restore.GetCopies()[i].file == file)
                        restore.m_grid.SetFocusRow(static_cast<int>(i) + 1);
                restore.OnOK();
                return restore.GetModalResult();
            });
    }

    CScriptedSeam m_seam;
    CHostSettings m_settings{SettingsFile().c_str()};
};
} // namespace

TEST_F(RestoreTest, EachOfThreeCopiesGivesItsOwnBooksAndTheStateBeforeIsKept)
{
    const std::string store = MakeDemoStore("我的投资.invest");
    CInvestFrame frame(m_settings);
    ASSERT_TRUE(frame.OpenStore(store.c_str()));
    ASSERT_TRUE(frame.WaitForStoreCheck());
    CConnection& conn = VXGetVariant().m_connection;

    std::vector<std::pair<std::filesystem::path, std::string>> states;
    for (long nMoney : {100, 200, 300})
    {
        AddProfit(nMoney);
        states.emplace_back(CStoreBackup::Make(conn, CInvestPaths::BackupDir()), Export());
    }
    AddProfit(400);
    QApplication::processEvents();
    ASSERT_TRUE(frame.GetHistory().CanUndo());
    const std::string latest = Export();

    std::vector<std::filesystem::path> listed =
        CStoreBackup::List(CInvestPaths::BackupDir(), std::filesystem::path(store));
    std::reverse(listed.begin(), listed.end());
    std::vector<CBackupInfo> shown;
    QueueChoice(states[0].first, &shown);
    ASSERT_TRUE(frame.RestoreBackup());
    EXPECT_EQ(Export(), states[0].second);
    // Newest first, each with what it holds and its check.
    ASSERT_GE(shown.size(), 4u);
    std::vector<std::filesystem::path> shownFiles;
    for (const CBackupInfo& info : shown)
        shownFiles.push_back(info.file);
    EXPECT_EQ(shownFiles, listed);
    EXPECT_EQ(shown[0].file, states[2].first);
    EXPECT_TRUE(shown[0].bGood);
    EXPECT_GT(shown[0].nInvestments, 0);
    EXPECT_GT(shown[0].nMovements, 0);
    EXPECT_GT(shown[0].nBytes, 0u);
    // The books as they were a moment ago went to a copy of their own first; the history is gone.
    EXPECT_FALSE(frame.GetHistory().CanUndo());
    EXPECT_FALSE(frame.GetUndoAction()->isEnabled());
    const std::vector<std::filesystem::path> copies =
        CStoreBackup::List(CInvestPaths::BackupDir(), std::filesystem::path(store));
    {
        CConnection kept;
        kept.Open(copies.back().string().c_str(), {}, true);
        EXPECT_EQ(Export(kept), latest);
    }

    for (int i : {2, 1})
    {
        QueueChoice(states[static_cast<size_t>(i)].first);
        ASSERT_TRUE(frame.RestoreBackup()) << i;
        EXPECT_EQ(Export(), states[static_cast<size_t>(i)].second) << i;
    }
    // After a restore the store is written and undone as before.
    AddProfit(500);
    QApplication::processEvents();
    EXPECT_TRUE(frame.GetHistory().CanUndo());
}

TEST_F(RestoreTest, ARestoreThatCannotWriteSaysWhyAndLeavesTheStoreAsItWas)
{
    const std::string store = MakeDemoStore("我的投资.invest");
    CInvestFrame frame(m_settings);
    ASSERT_TRUE(frame.OpenStore(store.c_str()));
    ASSERT_TRUE(frame.WaitForStoreCheck());
    CConnection& connection = VXGetVariant().m_connection;
    const std::filesystem::path made = CStoreBackup::Make(connection, CInvestPaths::BackupDir());
    AddProfit(100);
    const std::string before = Export();
    const std::vector<CBackupInfo> copies = CStoreRestore::List(CInvestPaths::BackupDir(), store);
    const auto copy = std::find_if(copies.begin(), copies.end(),
                                   [&](const CBackupInfo& info) { return info.file == made; });
    ASSERT_NE(copy, copies.end());
    ASSERT_TRUE(copy->bGood) << copy->sProblem.str();

    // Another program holds the store's write lock throughout.
    sqlite3* pOther = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &pOther), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(pOther, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    connection.SetBusyTimeout(50);
    CString sMessage;
    EXPECT_FALSE(CStoreRestore::Restore(connection, *copy, CInvestPaths::BackupDir(), sMessage));
    EXPECT_EQ(sMessage.Find("无法恢复备份，数据文件保持原样"), 0) << sMessage.str();
    EXPECT_NE(sMessage.Find("数据文件正被另一个程序使用"), -1) << sMessage.str();
    sqlite3_exec(pOther, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(pOther);
    EXPECT_EQ(Export(), before);
}

TEST_F(RestoreTest, ACopyThatFailsTheCheckIsMarkedAndRefused)
{
    const std::string store = MakeDemoStore("我的投资.invest");
    CInvestFrame frame(m_settings);
    ASSERT_TRUE(frame.OpenStore(store.c_str()));
    ASSERT_TRUE(frame.WaitForStoreCheck());
    AddProfit(100);
    const std::filesystem::path bad =
        CStoreBackup::Make(VXGetVariant().m_connection, CInvestPaths::BackupDir());
    {
        // A balance that no longer adds up, as a copy spoilt by hand would have it.
        sqlite3* db = nullptr;
        sqlite3_open(bad.c_str(), &db);
        sqlite3_exec(db, "UPDATE InOut SET nSurplus=nSurplus+1 WHERE nID=(SELECT max(nID) FROM InOut)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const std::string before = Export();
    std::vector<CBackupInfo> shown;
    m_seam.ClearRecords();
    m_seam.QueueModal(
        [&](CDialog& dlg)
        {
            auto& restore = dynamic_cast<CRestoreDlg&>(dlg);
            shown = restore.GetCopies();
            restore.m_grid.SetFocusRow(1);
            EXPECT_NE(restore.m_grid.GetCellValue(1, 5).Find("未通过"), -1)
                << restore.m_grid.GetCellValue(1, 5).str();
            restore.OnOK(); // refused: the dialog stays
            EXPECT_EQ(restore.GetModalResult(), IDCANCEL);
            return IDCANCEL;
        });
    EXPECT_FALSE(frame.RestoreBackup());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].file, bad);
    EXPECT_FALSE(shown[0].bGood);
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_NE(m_seam.GetMessages()[0].sText.Find("没有通过检查"), -1);
    EXPECT_EQ(Export(), before);
    // And the command is in the 文件 menu.
    bool bFound = false;
    for (QAction* pAction : frame.GetFileMenu()->actions())
        bFound = bFound || pAction->text() == QString::fromUtf8("从备份恢复(&B)…");
    EXPECT_TRUE(bFound);
}
