// Dates far from today are refused at every way into the books: the yields' growth over centuries
// would leave the range of a double and print nonsense.

#include "HostFixture.h"

#include "store/DateNumber.h"
#include "store/YieldCsv.h"

#include <sstream>

namespace
{
class DateLimitsTest : public HostFixture
{
};

struct Edge
{
    long nDate;
    bool bAccepted;
};
// 18991231 and 22000101 lie one day outside the accepted years, 19000101 and 21991231 are the
// first and last days let in. The other two are real calendar dates, refused only for being too
// far off.
const Edge kEdges[] = {
    {18380101, false}, {18991231, false}, {19000101, true},
    {21991231, true},  {22000101, false}, {29990615, false},
};

TEST_F(DateLimitsTest, HostWritesRefuseDatesOutsideTheEnterableYears)
{
    const long nUsd = AddCurrency("美元", "$");
    const long nHome = AddAccount("现金");
    // Opened on the earliest accepted day, so that an addition on 19000101 does not come before
    // the opening and the year limits alone decide the results below.
    const long nInv = AddInvest("基金", 19000101, 10000);
    for (const Edge& e : kEdges)
    {
        CInvestRecord r;
        r.sName = CString::Formatted("投资%ld", e.nDate);
        r.nCurrID = m_nCny;
        r.nDate = e.nDate;
        r.nMoney = 10000;
        long id = -1;
        CInvestTable invest(m_conn);
        EXPECT_EQ(invest.Add(r, id) != FALSE, e.bAccepted) << e.nDate;
        if (!e.bAccepted)
        {
            // The message must name both limits; a refusal for some other reason would not pass.
            EXPECT_NE(invest.GetError().Find("1900-01-01 至 2199-12-31"), -1)
                << invest.GetError().GetString();
        }

        CInvIncTable inc(m_conn);
        EXPECT_EQ(inc.Add(nInv, e.nDate, 100, "", id) != FALSE, e.bAccepted) << e.nDate;
        if (!e.bAccepted)
        {
            EXPECT_NE(inc.GetError().Find("追加投资日期必须在"), -1) << inc.GetError().GetString();
        }

        CInOutTable inout(m_conn);
        EXPECT_EQ(inout.Add(1, e.nDate, nHome, m_nCny, 100, "", id) != FALSE, e.bAccepted) << e.nDate;

        CCurrencyTable currencies(m_conn);
        EXPECT_EQ(currencies.SetRate(nUsd, e.nDate, 7000000) != FALSE, e.bAccepted) << e.nDate;
    }
}

TEST_F(DateLimitsTest, MovementsFileRefusesDatesOutsideTheEnterableYears)
{
    for (const Edge& e : kEdges)
    {
        // The rest of the row is the same for every edge, so acceptance turns on the date alone.
        std::istringstream in("基金,first," + DateNumberText(e.nDate).str() + ",100.00\n");
        std::vector<CYieldMovement> movements;
        CYieldCsvError error;
        EXPECT_EQ(ReadYieldCsv(in, movements, error), e.bAccepted) << e.nDate;
        if (!e.bAccepted)
        {
            EXPECT_NE(error.sText.find("1900-01-01 至 2199-12-31"), std::string::npos) << error.sText;
        }
    }
}
// What the movements file reader echoes of a bad field stays readable on a terminal, and a file in
// UTF-16 is named as such.
TEST_F(DateLimitsTest, MovementsFileMessagesStayReadable)
{
    struct Case
    {
        std::string sFile;
        const char* pszSays;
        const char* pszNot;
    };
    // A field too long to echo whole must be cut with an ellipsis, an escape byte must come out as
    // visible text, and a leading FF FE marks UTF-16. The last strings are given explicit lengths
    // because a plain literal would end at its first zero byte.
    const Case cases[] = {
        {"基金,first,2020-01-01," + std::string(10000, '9') + "\n", "…”", nullptr},
        {"基金,bad\x1b[31mkind,2020-01-01,1.00\n", "bad\\x1B[31mkind", "\x1b"},
        {std::string("\xFF\xFE", 2) + std::string("a\0,\0", 4) + "\n", "不是 UTF-8 编码", nullptr},
    };
    for (const Case& c : cases)
    {
        std::istringstream in(c.sFile);
        std::vector<CYieldMovement> movements;
        CYieldCsvError error;
        EXPECT_FALSE(ReadYieldCsv(in, movements, error));
        EXPECT_NE(error.sText.find(c.pszSays), std::string::npos) << error.sText;
        // Counts bytes, not characters: the 10000 nines must not be carried into the message.
        EXPECT_LT(error.sText.size(), 300u);
        if (c.pszNot)
        {
            EXPECT_EQ(error.sText.find(c.pszNot), std::string::npos) << error.sText;
        }
    }
}
} // namespace
