/*
 * Checks that a column width is read from the ini file named in the shared VXGetVariant() object,
 * applied to the grid and returned, with the default used when the stored value is missing or
 * unusable. The fixture points that global setting at a temporary file and puts the old path back
 * afterwards, so the change does not outlive the test.
 */
#include "host/KSGrid/KestrelGrid.h"
#include "host/PubModule/GridColWidth.h"
#include "host/PubModule/VXVariant.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace
{
class GridColWidthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sOldIni = VXGetVariant().m_strIniFile;
        // The process id in the name keeps test processes that run side by side off each other's
        // file.
        m_path = std::filesystem::temp_directory_path() / ("colwidth_" + std::to_string(getpid()) + ".ini");
        std::filesystem::remove(m_path);
        VXGetVariant().m_strIniFile = m_path.c_str();
        m_grid.CreateData();
        m_grid.SetRows(1);
        m_grid.SetCols(5);
    }
    void TearDown() override
    {
        VXGetVariant().m_strIniFile = m_sOldIni;
        std::filesystem::remove(m_path);
    }

    CString m_sOldIni;
    std::filesystem::path m_path;
    CKestrelGrid m_grid;
};

TEST_F(GridColWidthTest, MissingFileGivesTheDefault)
{
    EXPECT_EQ(VX::GetAndSetGridColWidth(m_grid, 3, "Module", "Invest_GCW_Date", 90, 600), 90);
    EXPECT_EQ(m_grid.GetColWidth(3), 90);
}

TEST_F(GridColWidthTest, StoredWidthIsUsedAndUnusableOnesGiveTheDefault)
{
    std::ofstream(m_path) << "[Module]\n"
                             "Invest_GCW_Name=250\n"
                             "Zero=0\n"
                             "Negative=-40\n"
                             "TooWide=601\n"
                             "Widest=600\n"
                             "Word=abc\n"
                             "Empty=\n"
                             "[Other]\n"
                             "Invest_GCW_Worth=333\n";
    // key, width applied
    const std::vector<std::tuple<const char*, int>> cases = {
        {"Invest_GCW_Name", 250}, {"Widest", 600},  {"Zero", 100},
        {"Negative", 100},        {"TooWide", 100}, {"Word", 100},
        {"Empty", 100},           {"Missing", 100}, {"Invest_GCW_Worth", 100},
    };
    for (auto [pszKey, nWidth] : cases)
    {
        SCOPED_TRACE(pszKey);
        // Width 11 is no case's result, so the check below proves the grid was written even where
        // 100 repeats from the case before.
        m_grid.SetColWidth(2, 11);
        EXPECT_EQ(VX::GetAndSetGridColWidth(&m_grid, 2, "Module", pszKey, 100, 600), nWidth);
        EXPECT_EQ(m_grid.GetColWidth(2), nWidth);
    }
}
} // namespace
