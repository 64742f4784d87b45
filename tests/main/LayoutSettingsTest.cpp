// The main window's remembered bar positions and list column widths: how stored values are read,
// clamped and written, through a settings file of the test's own.

#include "host/PubModule/VXVariant.h"
#include "main/InvestMainLayout.h"
#include "frame/SplitWndLayout.h"
#include "frame/StackWndLayout.h"
#include "frame/WndLayoutMgr.h"
#include "platform/data/Profile.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace
{

class CNoLeaves : public IVXWndLayoutMgr
{
public:
    void OnUpdateLayout(COutputWndLayout*, const CRect&) override {}
};

// Points the context's settings file at a fresh file for the test, and back afterwards.
class SettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps two runs of the same test (two build trees at once) off each other's file.
        const auto* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::temp_directory_path() /
                 (std::string("invest-layout-") + std::to_string(::getpid()) + "-" +
                  pInfo->test_suite_name() + "-" + pInfo->name() + ".ini");
        std::filesystem::remove(m_path);
        m_sOldFile = VXGetVariant().m_strIniFile;
        VXGetVariant().m_strIniFile = m_path.string();
        ASSERT_TRUE(m_owner.Create(nullptr, CRect(0, 0, 800, 406), 0));
    }
    void TearDown() override
    {
        VXGetVariant().m_strIniFile = m_sOldFile;
        std::filesystem::remove(m_path);
    }
    void Store(const char* pszKey, const char* pszValue)
    {
        ASSERT_TRUE(WritePrivateProfileStringA("Module", pszKey, pszValue, m_path.string().c_str()));
    }
    int Stored(const char* pszKey)
    {
        return static_cast<int>(GetPrivateProfileIntA("Module", pszKey, -9999, m_path.string().c_str()));
    }
    // A fresh layout in the owner, with the stored values applied.
    void BuildAndApply()
    {
        m_pMgr.reset();
        m_pMgr = std::make_unique<CWndLayoutMgr>(&m_owner, &m_noLeaves);
        m_layout = CInvestMainLayout();
        m_layout.Build(*m_pMgr);
        m_layout.AppIni(nullptr);
    }

    std::filesystem::path m_path;
    CString m_sOldFile;
    CWnd m_owner;
    CNoLeaves m_noLeaves;
    std::unique_ptr<CWndLayoutMgr> m_pMgr;
    CInvestMainLayout m_layout;
};

TEST_F(SettingsFileTest, DetailBarIsClampedTo20To80)
{
    struct Case
    {
        const char* pszStored; // null: no value stored
        double dUpper;
        int nBarTopAt406;
    };
    const Case cases[] = {
        {nullptr, 55.0, 220}, {"95", 80.0, 320}, {"5", 20.0, 80},
        {"80", 80.0, 320},    {"60", 60.0, 240}, {"-3", 20.0, 80},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszStored ? c.pszStored : "(none)");
        std::filesystem::remove(m_path);
        if (c.pszStored)
            Store("Invest_MoveBar_Detail", c.pszStored);
        BuildAndApply();
        EXPECT_DOUBLE_EQ(m_layout.GetStack()->GetPaneWeight(0), c.dUpper);
        EXPECT_DOUBLE_EQ(m_layout.GetStack()->GetPaneWeight(1), 100.0 - c.dUpper);
        // The weights wait for the next rectangle of the stack; at 800 x 406 that is still 55:45.
        CRect rcBar;
        m_layout.GetStack()->GetBar(0).GetWindowRect(&rcBar);
        EXPECT_EQ(rcBar.top, 220);
        m_pMgr->Resize(800, 406 + 1);
        m_pMgr->Resize(800, 406);
        m_layout.GetStack()->GetBar(0).GetWindowRect(&rcBar);
        EXPECT_EQ(rcBar.top, c.nBarTopAt406);
    }
}

TEST_F(SettingsFileTest, GroupBarIsKeptAtLeastTheTreesLeastWidth)
{
    struct Case
    {
        const char* pszStored;
        int nBarPos;
    };
    const Case cases[] = {{nullptr, 160}, {"50", 120}, {"120", 120}, {"240", 240}, {"-30", 120}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszStored ? c.pszStored : "(none)");
        std::filesystem::remove(m_path);
        if (c.pszStored)
            Store("Invest_MoveBar_Group", c.pszStored);
        BuildAndApply();
        EXPECT_EQ(m_layout.GetRoot()->GetBarPos(), c.nBarPos);
    }
}

TEST_F(SettingsFileTest, WriteParamStoresBarPositionAndTruncatedUpperShare)
{
    BuildAndApply();
    m_layout.GetStack()->OnBarMove(CStackWndLayout::kFirstBarID, 300, 306); // 300 above, 100 below
    m_layout.GetRoot()->OnBarMove(CSplitWndLayout::kBarID, 210, 216);
    m_layout.WriteParam(nullptr);
    EXPECT_EQ(Stored("Invest_MoveBar_Detail"), 75);
    EXPECT_EQ(Stored("Invest_MoveBar_Group"), 210);

    m_layout.GetStack()->SetPaneWeight(0, 66.9);
    m_layout.GetStack()->SetPaneWeight(1, 33.1);
    m_layout.WriteParam(nullptr);
    EXPECT_EQ(Stored("Invest_MoveBar_Detail"), 66);

    // The bar's position is stored as it stands: squeezed by a narrow window.
    m_pMgr->Resize(400, 406);
    m_layout.WriteParam(nullptr);
    EXPECT_EQ(Stored("Invest_MoveBar_Group"), 44);
    // Nothing else is written.
    std::ifstream file(m_path);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str().find("GCW_"), std::string::npos);
}

TEST_F(SettingsFileTest, EveryStoredShareComesBackUnchanged)
{
    // Opening and closing the window without touching the bar must not move it: a share that is a
    // whole number is not a whole number in binary, and truncating it must not lose a per cent.
    for (int nStored = 20; nStored <= 80; ++nStored)
    {
        Store("Invest_MoveBar_Detail", std::to_string(nStored).c_str());
        BuildAndApply();
        m_layout.WriteParam(nullptr);
        EXPECT_EQ(Stored("Invest_MoveBar_Detail"), nStored);
    }
}

} // namespace
