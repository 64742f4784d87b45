// Finding the group or investment that a person named on a command line, as every tool does, and
// the list of groups with the paths that name them.

#include "app/common/StoreSubject.h"
#include "tests/host/Database/HostFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class StoreSubjectTest : public HostFixture
{
};

TEST_F(StoreSubjectTest, GroupsByIdOrPathAndInvestmentsByIdOrUniqueName)
{
    const long nStocks = AddGroup(m_nRoot, "股票");
    const long nA = AddGroup(nStocks, "A股");
    const long nFunds = AddGroup(m_nRoot, "基金");
    const long nFundA = AddGroup(nFunds, "A股"); // the same name under another parent
    const long nOne = AddInvest("沪深300", 20200105, 100000, -1, {nA});
    const long nTwin1 = AddInvest("红利", 20200105, 100000);
    const long nTwin2 = AddInvest("红利", 20210105, 50000);

    struct GroupCase
    {
        std::string text;
        long nID; // -1: not found
    };
    const std::vector<GroupCase> groups = {
        {"", m_nRoot},
        {"股票", nStocks},
        {"股票/A股", nA},
        {"基金/A股", nFundA},
        {std::to_string(nFunds), nFunds},
        {"A股", -1}, // a path starts at the root
        {"股票/B股", -1},
        {"99999", -1},
        {"股票/", -1},
    };
    for (const GroupCase& c : groups)
    {
        const CStoreSubject subject = FindStoreGroup(m_conn, c.text);
        EXPECT_EQ(subject.bFound, c.nID >= 0) << c.text;
        if (c.nID >= 0)
            EXPECT_EQ(subject.nID, c.nID) << c.text;
        else
            EXPECT_FALSE(subject.sError.empty()) << c.text;
    }

    EXPECT_EQ(FindStoreInvestment(m_conn, "沪深300").nID, nOne);
    EXPECT_EQ(FindStoreInvestment(m_conn, std::to_string(nTwin2)).nID, nTwin2);
    const CStoreSubject twin = FindStoreInvestment(m_conn, "红利");
    EXPECT_FALSE(twin.bFound);
    EXPECT_NE(twin.sError.find("编号 " + std::to_string(nTwin1)), std::string::npos) << twin.sError;
    EXPECT_NE(twin.sError.find("编号 " + std::to_string(nTwin2)), std::string::npos) << twin.sError;
    EXPECT_FALSE(FindStoreInvestment(m_conn, "黄金").bFound);
}

// Each group with the path FindStoreGroup takes back to it; the root first, and every group right
// after its parent's own groups began.
TEST_F(StoreSubjectTest, EveryGroupIsListedWithThePathThatNamesIt)
{
    const long nStocks = AddGroup(m_nRoot, "股票");
    const long nA = AddGroup(nStocks, "A股");
    const long nFunds = AddGroup(m_nRoot, "基金");
    const long nFundA = AddGroup(nFunds, "A股");
    const long nDeep = AddGroup(nFundA, "沪市");

    const std::vector<CStoreGroupName> groups = ListStoreGroups(m_conn);
    std::vector<std::string> rows;
    for (const CStoreGroupName& g : groups)
        rows.push_back(std::to_string(g.nID) + " " + g.sName + " " + g.sPath);
    const std::vector<std::string> expected = {
        std::to_string(m_nRoot) + " " + groups.front().sName + " ",
        std::to_string(nStocks) + " 股票 股票",
        std::to_string(nA) + " A股 股票/A股",
        std::to_string(nFunds) + " 基金 基金",
        std::to_string(nFundA) + " A股 基金/A股",
        std::to_string(nDeep) + " 沪市 基金/A股/沪市",
    };
    EXPECT_EQ(rows, expected);
    for (const CStoreGroupName& g : groups)
        EXPECT_EQ(FindStoreGroup(m_conn, g.sPath).nID, g.nID) << g.sPath;
}

} // namespace
