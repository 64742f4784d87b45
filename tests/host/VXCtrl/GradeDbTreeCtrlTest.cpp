/*
 * Fills a real database file with groups and checks the tree that CGradeDbTreeCtrl builds from it.
 * A group's place is coded in its grade, two digits for each level, so 010101 hangs under 0101 and
 * that under 01. The fixture inserts the rows, remembers their IDs by grade and gives the tree its
 * connection, recordset and table name; CreateTree then reads the table. Tests look at the result
 * as an indented outline, by row ID or by item count, also after the table or the settings have
 * changed.
 */
#include "host/PubModule/GradeDbTreeCtrl.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "store/Schema.h"
#include "tests/support/ScriptedSeam.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <unistd.h>

namespace
{
// A fresh store with a small tree of groups, and the tree control in a window.
class GradeDbTreeCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process ID and counter together keep test runs side by side, and the tests within one
        // run, from sharing a file.
        m_path = std::filesystem::temp_directory_path() /
                 ("grade_tree_" + std::to_string(getpid()) + "_" + std::to_string(++s_nCounter) + ".db");
        // A file may remain from a run that ended early under the same process ID.
        std::filesystem::remove(m_path);
        m_connection.Create(m_path.c_str());
        CreateStoreSchema(m_connection);
        // Deliberately not in grade order: a tree sorted by insertion or by row ID would fail the
        // outline test. Grade 0301 has no parent row 03.
        const std::pair<const char*, const char*> groups[] = {
            {"基金", "02"},     {"股票", "01"},       {"港股", "0102"},     {"A股", "0101"},
            {"沪市", "010101"}, {"货币基金", "0201"}, {"无主分组", "0301"},
        };
        for (auto [pszName, pszGrade] : groups)
        {
            m_connection.Execute("INSERT INTO InvGroup (sName, sGrade) VALUES (?1, ?2)",
                                 {CString(pszName), CString(pszGrade)});
            m_ids[pszGrade] = static_cast<long>(m_connection.GetLastInsertId());
        }
        ASSERT_TRUE(m_parent.Create(nullptr, CRect(0, 0, 200, 300), 0, WS_POPUP));
        ASSERT_TRUE(m_tree.Create(&m_parent, CRect(0, 0, 200, 300), 28000));
        m_tree.SetRootCaption("我的投资");
        m_tree.SetConnection(&m_connection);
        m_tree.SetRecordset(&m_recordset);
        m_tree.SetTableName("InvGroup");
    }
    void TearDown() override
    {
        // The tree works on the connection, so its window goes first; the file is removed only
        // after the connection is closed.
        m_tree.DestroyWindow();
        m_connection.Close();
        std::filesystem::remove(m_path);
    }

    // The tree as indented lines "name#id".
    CString Outline(HTREEITEM hItem, int nDepth = 0)
    {
        // Siblings are walked by the loop and children by recursion, each level indented by two
        // more spaces. A null item gives an empty text, which ends the recursion at the leaves.
        CString text;
        for (; hItem != nullptr; hItem = m_tree.GetNextSiblingItem(hItem))
        {
            text += CString(' ', nDepth * 2) + m_tree.GetItemText(hItem) +
                    CString::Formatted("#%ld\n", m_tree.GetItemID(hItem));
            text += Outline(m_tree.GetChildItem(hItem), nDepth + 1);
        }
        return text;
    }
    // at() throws for a grade that was not inserted, where operator[] would quietly add it with ID
    // 0.
    long Id(const char* pszGrade) { return m_ids.at(pszGrade); }
    // m_ids holds only the groups inserted by SetUp, so the ID of the root's row has to be read
    // from the table.
    long RootRowId()
    {
        CRecordset rs;
        rs.Open("SELECT nID FROM InvGroup WHERE sGrade=''", m_connection);
        const long nID = rs.GetLong("nID");
        rs.Close();
        return nID;
    }

    static inline int s_nCounter = 0;
    std::filesystem::path m_path;
    CConnection m_connection;
    CRecordset m_recordset;
    std::map<std::string, long> m_ids;
    CWnd m_parent;
    // Declared after the connection, recordset and parent it points to, so it is destroyed before
    // them.
    CGradeDbTreeCtrl m_tree{"InvGroup", false};
};

TEST_F(GradeDbTreeCtrlTest, GroupsHangUnderTheRootCaptionByGradeCode)
{
    ASSERT_TRUE(m_tree.CreateTree());
    const CString expected = CString::Formatted(
        "我的投资#%ld\n"
        "  股票#%ld\n"
        "    A股#%ld\n"
        "      沪市#%ld\n"
        "    港股#%ld\n"
        "  基金#%ld\n"
        "    货币基金#%ld\n"
        "  无主分组#%ld\n", // "03" does not exist: its child stays visible under the root
        RootRowId(), Id("01"), Id("0101"), Id("010101"), Id("0102"), Id("02"), Id("0201"), Id("0301"));
    EXPECT_EQ(Outline(m_tree.GetRootItem()), expected);
    // The recordset is only lent to the tree: CreateTree must hand it back closed, and must not
    // select an item by itself.
    EXPECT_FALSE(m_recordset.IsOpen());
    EXPECT_EQ(m_tree.GetSelectedItem(), nullptr);

    HTREEITEM hHongKong = m_tree.FindItemByID(Id("0102"));
    ASSERT_NE(hHongKong, nullptr);
    EXPECT_EQ(m_tree.GetItemName(hHongKong), "港股");
    EXPECT_EQ(m_tree.GetItemGrade(hHongKong), "0102");
    EXPECT_EQ(m_tree.GetItemName(m_tree.GetParentItem(hHongKong)), "股票");
    EXPECT_TRUE(m_tree.IsExpanded(m_tree.GetParentItem(hHongKong)));
    EXPECT_EQ(m_tree.GetItemName(m_tree.GetRootItem()), "我的投资");
    EXPECT_EQ(m_tree.GetItemID(nullptr), -1);
}

TEST_F(GradeDbTreeCtrlTest, RebuildShowsTheTableAsItIsNow)
{
    ASSERT_TRUE(m_tree.CreateTree());
    // Takes out four groups: 01, 0101, 0102 and 010101. With the new 03 in place, 0301 must move
    // from the root to its proper parent, which shows that the second CreateTree starts afresh and
    // does not add to the old items.
    m_connection.Execute("DELETE FROM InvGroup WHERE sGrade LIKE '01%'");
    m_connection.Execute("INSERT INTO InvGroup (sName, sGrade) VALUES ('债券', '03')");
    ASSERT_TRUE(m_tree.CreateTree());
    HTREEITEM hOrphan = m_tree.FindItemByID(Id("0301"));
    ASSERT_NE(hOrphan, nullptr);
    EXPECT_EQ(m_tree.GetItemName(m_tree.GetParentItem(hOrphan)), "债券");
    EXPECT_EQ(m_tree.FindItemByID(Id("0101")), nullptr);
    EXPECT_EQ(m_tree.GetCount(), 5u); // root, 基金, 货币基金, 债券, 无主分组
}

TEST_F(GradeDbTreeCtrlTest, WithoutARootRowTheRootStandsForNoGroup)
{
    m_connection.Execute("DELETE FROM InvGroup WHERE sGrade=''");
    m_tree.SetRecordset(nullptr); // reads with a recordset of its own
    ASSERT_TRUE(m_tree.CreateTree());
    EXPECT_EQ(m_tree.GetItemID(m_tree.GetRootItem()), -1);
    EXPECT_EQ(m_tree.GetItemText(m_tree.GetRootItem()), "我的投资");
    // The seven groups and the root item, which is there even without a row behind it.
    EXPECT_EQ(m_tree.GetCount(), 8u);
}

TEST_F(GradeDbTreeCtrlTest, UnusableTableNamesAndMissingConnectionsLeaveOnlyTheRoot)
{
    // Not a plain table name, so CreateTree must refuse it and still leave the root item. That
    // Invest can be read afterwards shows that the text behind the semicolon was not run.
    m_tree.SetTableName("InvGroup]; DROP TABLE Invest; --");
    EXPECT_FALSE(m_tree.CreateTree());
    EXPECT_EQ(m_tree.GetCount(), 1u);
    EXPECT_EQ(m_tree.GetItemID(m_tree.GetRootItem()), -1);
    CRecordset rs;
    EXPECT_NO_THROW(rs.Open("SELECT COUNT(*) AS n FROM Invest", m_connection));

    m_tree.SetTableName("InvGroup");
    m_tree.SetConnection(nullptr);
    // The table name is valid again, so this failure comes from the missing connection alone.
    EXPECT_FALSE(m_tree.CreateTree());
    EXPECT_EQ(m_tree.GetCount(), 1u);
}

TEST_F(GradeDbTreeCtrlTest, AStoreErrorIsReportedAndEndsTheProgram)
{
    // A well-formed name passes the check that refused the one in the test before, so the error
    // comes from the store. It does not return false but ends the process.
    m_tree.SetTableName("NoSuchTable");
    // The block runs in a child process, so the exit with code 1 ends that child and the test
    // itself goes on.
    EXPECT_EXIT(
        {
            CScriptedSeam seam;
            m_tree.CreateTree();
        },
        testing::ExitedWithCode(1), "");
}
} // namespace
