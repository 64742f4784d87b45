/*
 * Tests how typed amounts, rates and dates are parsed, then drives the entry dialogs for
 * investments and their four kinds of movement against a real store in a temporary folder. Run()
 * queues a handler that plays the person, opens the dialog and returns the handler's result; the
 * scripted seam supplies answers to questions and records the messages shown. Tests then read the
 * store back through the table classes or SQL. Amounts are held in hundredths and dates as
 * yyyymmdd numbers, and a refused entry must leave the row counts as they were.
 */
#include "store/Money.h"
#include "host/Database/AccountTable.h"
#include "host/Database/CurrencyTable.h"
#include "host/Database/InvGroupTable.h"
#include "host/Database/InvMoveTable.h"
#include "host/Database/InvestTable.h"
#include "host/Database/StoreSetup.h"
#include "host/Operate/EntryCheck.h"
#include "host/Operate/InvDecAeDlg_Oper.h"
#include "host/Operate/InvIncAeDlg_Oper.h"
#include "host/Operate/InvLossAeDlg_Oper.h"
#include "host/Operate/InvProfitAeDlg_Oper.h"
#include "host/Operate/InvestAeDlg_Oper.h"
#include "platform/data/Recordset.h"
#include "store/DateNumber.h"
#include "tests/host/Print/OutputTestUtil.h"
#include "tests/support/ScriptedSeam.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace
{
// ---- what a person may type -------------------------------------------------------------------

TEST(EntryCheck, AmountsAreReadToHundredthsOrRefusedWithTheirFault)
{
    // The amount is compared only for accepted text; the 0 in the refused cases is a filler.
    struct Case
    {
        const char* pszText;
        EAmountCheck nCheck;
        long nHundredths;
    };
    // Commas are accepted only as correct thousands groups, so "1,234.5" gives 123450 but "12,34"
    // and "1234,567" are no numbers. Trailing zeros do not count as decimals: "12.500" is 1250,
    // while "12.345" is refused. The sign is judged before the size, which is why -99999999999999
    // is NotPositive and not OutOfRange. Full-width digits and points read like plain ones.
    const Case cases[] = {
        {"1234.56", EAmountCheck::Ok, 123456},
        {"1,234.5", EAmountCheck::Ok, 123450},
        {" 12 ", EAmountCheck::Ok, 1200},
        {"０.５", EAmountCheck::Ok, 50},
        {"１２３．４５", EAmountCheck::Ok, 12345},
        {"12.500", EAmountCheck::Ok, 1250},
        {"21474836.48", EAmountCheck::Ok, 2147483648}, // beyond the 32 bits amounts once had
        {"999,999,999,999.99", EAmountCheck::Ok, 99999999999999},
        {"00999999999999.99", EAmountCheck::Ok, 99999999999999},
        {"", EAmountCheck::Empty, 0},
        {"   ", EAmountCheck::Empty, 0},
        {"12.345", EAmountCheck::TooManyDecimals, 0},
        {"1000000000000", EAmountCheck::OutOfRange, 0},
        {"99999999999999", EAmountCheck::OutOfRange, 0},
        {"0", EAmountCheck::NotPositive, 0},
        {"0.00", EAmountCheck::NotPositive, 0},
        {"-5", EAmountCheck::NotPositive, 0},
        {"-99999999999999", EAmountCheck::NotPositive, 0},
        {"abc", EAmountCheck::NotNumber, 0},
        {"12a", EAmountCheck::NotNumber, 0},
        {"1.2.3", EAmountCheck::NotNumber, 0},
        {"12,34", EAmountCheck::NotNumber, 0},
        {"1234,567", EAmountCheck::NotNumber, 0},
        {".", EAmountCheck::NotNumber, 0},
        {"¥12", EAmountCheck::NotNumber, 0},
    };
    for (const Case& c : cases)
    {
        long n = 0;
        EXPECT_EQ(ParseEntryAmount(c.pszText, n), c.nCheck) << c.pszText;
        if (c.nCheck == EAmountCheck::Ok)
        {
            EXPECT_EQ(n, c.nHundredths) << c.pszText;
            // What the dialogs put into a field reads back as the same amount.
            long nBack = 0;
            // Round trip: a stored amount shown in a field and saved unchanged must not drift, so
            // 123450 has to come back as 123450 after formatting.
            EXPECT_EQ(ParseEntryAmount(FormatEntryAmount(n), nBack), EAmountCheck::Ok);
            EXPECT_EQ(nBack, n);
        }
    }
}

TEST(EntryCheck, RatesAreReadToMillionthsAndWrittenWithoutTrailingZeros)
{
    struct Case
    {
        const char* pszText;
        EAmountCheck nCheck;
        long nMillionths;
        const char* pszBack; // what the dialogs show for it
    };
    // Rates count in millionths, so 7.1234 is 7123400, and the upper limit is 2147.483647, the
    // largest signed 32-bit number of millionths. One millionth more is out of range. Unlike
    // amounts, rates take no comma at all. "0.0000001" is reported for its seven decimals, not as
    // zero.
    const Case cases[] = {
        {"7.1234", EAmountCheck::Ok, 7123400, "7.1234"},
        {" 0.000001 ", EAmountCheck::Ok, 1, "0.000001"},
        {"１.５", EAmountCheck::Ok, 1500000, "1.5"},
        {"6", EAmountCheck::Ok, 6000000, "6"},
        {".92", EAmountCheck::Ok, 920000, "0.92"},
        {"7.12340000", EAmountCheck::Ok, 7123400, "7.1234"},
        {"2147.483647", EAmountCheck::Ok, 2147483647, "2147.483647"},
        {"2147.483648", EAmountCheck::OutOfRange, 0, ""},
        {"10000", EAmountCheck::OutOfRange, 0, ""},
        {"7.1234567", EAmountCheck::TooManyDecimals, 0, ""},
        {"0", EAmountCheck::NotPositive, 0, ""},
        {"0.0000001", EAmountCheck::TooManyDecimals, 0, ""},
        {"-7.1", EAmountCheck::NotPositive, 0, ""},
        {"", EAmountCheck::Empty, 0, ""},
        {"7,1", EAmountCheck::NotNumber, 0, ""},
        {"7.1.2", EAmountCheck::NotNumber, 0, ""},
        {".", EAmountCheck::NotNumber, 0, ""},
    };
    for (const Case& c : cases)
    {
        long n = 0;
        EXPECT_EQ(ParseEntryRate(c.pszText, n), c.nCheck) << c.pszText;
        if (c.nCheck == EAmountCheck::Ok)
        {
            EXPECT_EQ(n, c.nMillionths) << c.pszText;
            // The text written back is the shortest form, not what was typed: ".92" gains its
            // leading zero and "7.12340000" loses its trailing ones.
            EXPECT_EQ(FormatEntryRate(n).str(), c.pszBack) << c.pszText;
        }
    }
}

TEST(EntryCheck, DatesAreReadInTheUsualLayoutsAndMustBeOnTheCalendar)
{
    struct Case
    {
        const char* pszText;
        EDateCheck nCheck;
        long nDate;
    };
    // Two faults are kept apart. BadFormat means the text has no known layout: year not first or
    // not four digits, a part missing, mixed separators, or something left over. NotCalendarDate
    // means the layout was understood but the day does not exist, such as 2005-02-29, while
    // 2004-02-29 passes as a leap day.
    const Case cases[] = {
        {"2005-03-15", EDateCheck::Ok, 20050315},
        {"2005-3-5", EDateCheck::Ok, 20050305},
        {"2005/03/15", EDateCheck::Ok, 20050315},
        {"2005.3.15", EDateCheck::Ok, 20050315},
        {"20050315", EDateCheck::Ok, 20050315},
        {"2005年3月15日", EDateCheck::Ok, 20050315},
        {"2004-02-29", EDateCheck::Ok, 20040229},
        {"２００５－０３－１５", EDateCheck::Ok, 20050315},
        {"", EDateCheck::Empty, 0},
        {"2005-02-29", EDateCheck::NotCalendarDate, 0},
        {"2005-13-01", EDateCheck::NotCalendarDate, 0},
        {"2005-04-31", EDateCheck::NotCalendarDate, 0},
        {"20050230", EDateCheck::NotCalendarDate, 0},
        {"2005-00-10", EDateCheck::NotCalendarDate, 0},
        {"15/03/2005", EDateCheck::BadFormat, 0},
        {"05-03-15", EDateCheck::BadFormat, 0},
        {"2005-03", EDateCheck::BadFormat, 0},
        {"2005-03/15", EDateCheck::BadFormat, 0},
        {"2005-03-15x", EDateCheck::BadFormat, 0},
        {"明天", EDateCheck::BadFormat, 0},
    };
    for (const Case& c : cases)
    {
        long n = 0;
        EXPECT_EQ(ParseEntryDate(c.pszText, n), c.nCheck) << c.pszText;
        if (c.nCheck == EDateCheck::Ok)
        {
            EXPECT_EQ(n, c.nDate) << c.pszText;
        }
    }
    // Output has one layout with padded month and day, whichever layout was typed.
    EXPECT_EQ(FormatEntryDate(20050315).str(), "2005-03-15");
}

// ---- the dialogs on a store --------------------------------------------------------------------

class OperateTest : public testing::Test
{
protected:
    // Builds the same small store for each test: two currencies, the root group with one group
    // below it, and one bank account with no movements. Several tests count on exactly these
    // entries, for instance two lines in the currency list, so an addition here changes their
    // expected numbers.
    void SetUp() override
    {
        m_conn.Create((m_dir / "books.db").c_str());
        CStoreSetup::InitNewStore(m_conn);
        m_nMainCurrency = CCurrencyTable(m_conn).GetMainCurrencyID();
        ASSERT_TRUE(CCurrencyTable(m_conn).Add("港币", "HK$", 0, FALSE, m_nHkd));
        CInvGroupTable groups(m_conn);
        m_nRoot = groups.GetRootID();
        ASSERT_TRUE(groups.Add(m_nRoot, "基金", m_nFundGroup));
        ASSERT_TRUE(CAccountTable(m_conn).Add("工商银行", m_nBank));
    }

    // An investment of 1,000.00 on 2005-03-15.
    long AddInvestment(const char* pszName = "基金A")
    {
        // Goes straight through the table class, not a dialog, so that movement tests do not
        // depend on the investment form. The failure check is an EXPECT because ASSERT cannot be
        // used in a function that returns a value; on failure the caller gets whatever Add left in
        // nID, which starts at -1.
        CInvestRecord record;
        record.sName = pszName;
        record.nCurrID = m_nMainCurrency;
        record.nDate = 20050315;
        record.nMoney = 100000;
        record.sRemark = "首笔";
        long nID = -1;
        CInvestTable table(m_conn);
        EXPECT_TRUE(table.Add(record, nID)) << table.GetError().str();
        return nID;
    }

    // The query must name its result column n. No row at all gives -1, which cannot be mistaken
    // for a count of zero. With several rows the first is returned.
    long Scalar(const CString& sql)
    {
        CRecordset rs;
        rs.Open(sql, m_conn);
        return rs.IsEOF() ? -1 : rs.GetLong("n");
    }
    long CountRows(const char* pszTable)
    {
        return Scalar(CString::Formatted("SELECT COUNT(*) AS n FROM %s", pszTable));
    }
    // Rows of every table a dialog may write, to show that a refused entry wrote nothing.
    std::vector<long> AllCounts()
    {
        // The order of the tables is fixed, so two results can be compared directly. These are row
        // counts only: an edit in place leaves them equal, and tests that care about values check
        // balances as well.
        std::vector<long> counts;
        for (const char* psz :
             {"Invest", "InOut", "Account", "InvAtGroup", "InvInc", "InvDec", "InvProfit", "InvLoss"})
            counts.push_back(CountRows(psz));
        return counts;
    }

    // Runs the dialog with a handler that fills it as a person would; the handler's result ends it.
    INT_PTR Run(CEntryDlg_Oper& dlg, std::function<int(CDialog&)> handler)
    {
        // The handler is queued before DoModal, which runs it in place of a person at the screen.
        // Set m_nInvestID or m_nRecordID on the dialog before calling this; only the connection
        // and recordset are filled in here. Handlers receive the base class and cast it to the
        // form they need.
        dlg.m_pConnection = &m_conn;
        dlg.m_pRecordset = &m_rs;
        m_seam.QueueModal(std::move(handler));
        return dlg.DoModal();
    }

    // Presses OK and reports whether the dialog refused it (still open, not ended with OK).
    static bool OkIsRefused(CDialog& dlg)
    {
        // OnOK may show a question, so a test that expects one must queue its answer beforehand.
        // The dialog must still be open when this is called; afterwards an open dialog can be
        // filled in again and OK pressed once more.
        dlg.OnOK();
        return dlg.IsWindow() && dlg.GetModalResult() != IDOK;
    }

    // Matches part of an entry's text and returns the first hit, so the searched words should be
    // unique in the list. The result is -1 when nothing matches.
    static int FindCombo(const CComboBox& combo, const char* pszText)
    {
        for (int i = 0; i < combo.GetCount(); ++i)
            if (combo.GetLBText(i).Find(pszText) >= 0)
                return i;
        return -1;
    }

    // Declared before the connection on purpose: members are destroyed in reverse order, so the
    // connection to books.db is gone before the folder object that holds the file.
    outtest::CTempFolder m_dir{"operate"};
    CConnection m_conn;
    CRecordset m_rs;
    CScriptedSeam m_seam;
    // All start at -1 so that an id SetUp failed to fill in stands out from a real one.
    long m_nMainCurrency = -1, m_nHkd = -1, m_nRoot = -1, m_nFundGroup = -1, m_nBank = -1;
};

TEST_F(OperateTest, NewInvestmentWritesItsAccountOpeningMovementAndGroups)
{
    // No id is set on the dialog, which makes this a new investment; after OK its m_nInvestID
    // holds the id of the one written.
    CInvestAeDlg_Oper dlg(nullptr);
    const INT_PTR nResult =
        Run(dlg,
            [&](CDialog& d)
            {
                auto& w = dynamic_cast<CInvestAeDlg_Oper&>(d);
                EXPECT_EQ(w.GetWindowText().str(), "新投资");
                // The main currency is proposed, the root group checked, today's date filled in.
                EXPECT_NE(w.m_comboCurrency.GetLBText(w.m_comboCurrency.GetCurSel()).Find("人民币"), -1);
                // The main currency and the Hong Kong dollar that SetUp added.
                EXPECT_EQ(w.m_comboCurrency.GetCount(), 2);
                EXPECT_EQ(w.m_listGroups.GetCount(), 2);
                EXPECT_EQ(w.m_listGroups.GetText(0).str(), "我的投资");
                EXPECT_EQ(w.m_listGroups.GetCheck(0), 1);
                // A child group is indented by two full-width spaces, which shows its depth below
                // the root.
                EXPECT_EQ(w.m_listGroups.GetText(1).str(), "　　基金");
                EXPECT_EQ(w.m_listGroups.GetCheck(1), 0);
                // Only the length of yyyy-mm-dd is checked, because the proposed date changes with
                // the day the test runs.
                EXPECT_EQ(w.m_editDate.GetWindowText().GetLength(), 10);

                // The name is typed with blanks around it and must be stored without them, as the
                // check through GetName shows. Currency and group are both moved off their
                // proposed values, so a form that saved its defaults would be caught.
                w.m_editName.SetWindowText("  恒生指数基金 ");
                w.m_comboCurrency.SetCurSel(FindCombo(w.m_comboCurrency, "港币"));
                w.m_editDate.SetWindowText("2005-03-15");
                w.m_editMoney.SetWindowText("1,000.50");
                w.m_editRemark.SetWindowText("定投");
                w.m_listGroups.SetCheck(0, 0);
                w.m_listGroups.SetCheck(1, 1);
                w.OnOK();
                return w.GetModalResult();
            });
    ASSERT_EQ(nResult, IDOK);
    EXPECT_TRUE(m_seam.GetMessages().empty());
    ASSERT_GE(dlg.m_nInvestID, 0);

    CMovementRow opening;
    ASSERT_TRUE(CInvestTable::ReadOpening(m_conn, dlg.m_nInvestID, opening));
    // Type 520 marks the opening movement, beside 521 to 524 for the four kinds further down.
    // Being the first movement, its balance equals its amount: 1,000.50 gives 100050 for both.
    EXPECT_EQ(opening.nType, 520);
    EXPECT_EQ(opening.nDate, 20050315);
    EXPECT_EQ(opening.nInOut, 100050);
    EXPECT_EQ(opening.nSurplus, 100050);
    EXPECT_EQ(opening.nCurrID, m_nHkd);
    EXPECT_EQ(opening.sRemark.str(), "定投");
    EXPECT_EQ(CInvestTable(m_conn).GetName(dlg.m_nInvestID).str(), "恒生指数基金");
    EXPECT_EQ(
        Scalar(CString::Formatted("SELECT nGroupID AS n FROM InvAtGroup WHERE nInvID=%ld", dlg.m_nInvestID)),
        m_nFundGroup);
    // The query above returns the first row it finds; this count proves there is no second
    // membership, so unchecking the root group took effect.
    EXPECT_EQ(CountRows("InvAtGroup"), 1);
    EXPECT_EQ(CountRows("Invest"), 1);
}

TEST_F(OperateTest, InvestmentWithNoGroupCheckedGoesToTheRootGroup)
{
    CInvestAeDlg_Oper dlg(nullptr);
    ASSERT_EQ(Run(dlg,
                  [&](CDialog& d)
                  {
                      auto& w = dynamic_cast<CInvestAeDlg_Oper&>(d);
                      w.m_editName.SetWindowText("股票");
                      w.m_editDate.SetWindowText("2006-01-02");
                      w.m_editMoney.SetWindowText("500");
                      // The root group is checked by default and has to be cleared to reach the
                      // case of no group at all.
                      w.m_listGroups.SetCheck(0, 0);
                      w.OnOK();
                      return w.GetModalResult();
                  }),
              IDOK);
    EXPECT_EQ(
        Scalar(CString::Formatted("SELECT nGroupID AS n FROM InvAtGroup WHERE nInvID=%ld", dlg.m_nInvestID)),
        m_nRoot);
}

// Each fault of the investment form: refused with its message, the typed text kept, nothing written.
TEST_F(OperateTest, FaultyInvestmentEntriesAreRefusedAndWriteNothing)
{
    struct Case
    {
        // The three texts go into the form as they stand; the message is the beginning of what
        // must be shown.
        const char* pszName;
        const char* pszDate;
        const char* pszMoney;
        const char* pszMessage;
    };
    // Every case has one fault and is otherwise valid, so the message can be tied to the field at
    // fault. The last digit matters in the range case: 1000000000000 is just above the limit of
    // 999,999,999,999.99 that the message names.
    const Case cases[] = {
        {"   ", "2005-03-15", "100", "请输入投资的名称。"},
        {"基金", "", "100", "请输入首次投资日期。"},
        {"基金", "2005-02-30", "100", "首次投资日期“2005-02-30”不是日历上的日期"},
        {"基金", "15/03/2005", "100", "首次投资日期“15/03/2005”的格式不对"},
        {"基金", "2005-03-15", "", "请输入首次投资金额。"},
        {"基金", "2005-03-15", "12.345", "首次投资金额最多只能有两位小数"},
        {"基金", "2005-03-15", "-100", "首次投资金额必须大于 0。"},
        {"基金", "2005-03-15", "0", "首次投资金额必须大于 0。"},
        {"基金", "2005-03-15", "1000000000000", "首次投资金额不能超过 999,999,999,999.99。"},
        {"基金", "2005-03-15", "一百", "首次投资金额“一百”不是有效的金额"},
    };
    const std::vector<long> before = AllCounts();
    for (const Case& c : cases)
    {
        // Records gather across dialogs; without clearing them here the check for exactly one
        // message would fail from the second case on.
        m_seam.ClearRecords();
        CInvestAeDlg_Oper dlg(nullptr);
        const INT_PTR nResult = Run(dlg,
                                    [&](CDialog& d)
                                    {
                                        auto& w = dynamic_cast<CInvestAeDlg_Oper&>(d);
                                        w.m_editName.SetWindowText(c.pszName);
                                        w.m_editDate.SetWindowText(c.pszDate);
                                        w.m_editMoney.SetWindowText(c.pszMoney);
                                        EXPECT_TRUE(OkIsRefused(w)) << c.pszMessage;
                                        // The fields must hold the text exactly as typed, even the
                                        // name made of blanks, so that the person can correct it
                                        // and not start again.
                                        EXPECT_EQ(w.m_editName.GetWindowText().str(), c.pszName);
                                        EXPECT_EQ(w.m_editDate.GetWindowText().str(), c.pszDate);
                                        EXPECT_EQ(w.m_editMoney.GetWindowText().str(), c.pszMoney);
                                        return IDCANCEL; // the person gives up
                                    });
        EXPECT_EQ(nResult, IDCANCEL);
        ASSERT_EQ(m_seam.GetMessages().size(), 1u) << c.pszMessage;
        // Position 0 means the message starts with the expected words; more text, such as a hint
        // about the right layout, may follow.
        EXPECT_EQ(m_seam.GetMessages()[0].sText.Find(c.pszMessage), 0) << m_seam.GetMessages()[0].sText.str();
        // Faults in what was typed carry the warning icon. The stop icon is expected where a
        // record is missing or the store refuses the write.
        EXPECT_EQ(m_seam.GetMessages()[0].nType & MB_ICONMASK, MB_ICONWARNING);
        EXPECT_EQ(AllCounts(), before) << c.pszMessage;
    }
}

TEST_F(OperateTest, ChangingAnInvestmentShowsItAndEditsItInPlace)
{
    const long nID = AddInvestment();
    CInvIncTable inc(m_conn);
    long nIncID = -1;
    // A later addition of 500.00 gives the investment a balance that depends on its opening
    // amount, which the edit below changes.
    ASSERT_TRUE(inc.Add(nID, 20050601, 50000, "", nIncID));
    CInvestAeDlg_Oper dlg(nullptr);
    // Setting the id before the dialog opens is what turns the form from adding to changing.
    dlg.m_nInvestID = nID;
    ASSERT_EQ(Run(dlg,
                  [&](CDialog& d)
                  {
                      auto& w = dynamic_cast<CInvestAeDlg_Oper&>(d);
                      EXPECT_EQ(w.GetWindowText().str(), "修改投资");
                      EXPECT_EQ(w.m_editName.GetWindowText().str(), "基金A");
                      EXPECT_EQ(w.m_editDate.GetWindowText().str(), "2005-03-15");
                      // Fields show amounts without thousands separators, unlike the messages,
                      // which write 1,000.00.
                      EXPECT_EQ(w.m_editMoney.GetWindowText().str(), "1000.00");
                      EXPECT_EQ(w.m_editRemark.GetWindowText().str(), "首笔");
                      EXPECT_NE(w.m_comboCurrency.GetLBText(w.m_comboCurrency.GetCurSel()).Find("人民币"),
                                -1);
                      EXPECT_EQ(w.m_listGroups.GetCheck(0), 1); // in the root group, as created
                      w.m_editName.SetWindowText("基金B");
                      w.m_editMoney.SetWindowText("2000");
                      // Checked in addition to the root group, which stays checked; the investment
                      // therefore ends up in two groups.
                      w.m_listGroups.SetCheck(1, 1);
                      w.OnOK();
                      return w.GetModalResult();
                  }),
              IDOK);
    EXPECT_EQ(dlg.m_nInvestID, nID);
    EXPECT_EQ(CountRows("Invest"), 1);
    EXPECT_EQ(CInvestTable(m_conn).GetName(nID).str(), "基金B");
    CMovementRow opening;
    ASSERT_TRUE(CInvestTable::ReadOpening(m_conn, nID, opening));
    EXPECT_EQ(opening.nInOut, 200000);
    // The later movement's balance follows the new opening amount.
    EXPECT_EQ(CInvestTable(m_conn).GetSurplus(nID, 20050601), 250000);
    EXPECT_EQ(CountRows("InvAtGroup"), 2);
}

TEST_F(OperateTest, DialogForAMissingRecordDoesNotOpen)
{
    CInvIncAeDlg_Oper dlg(nullptr);
    // An id that a fresh store does not hold. DoModal is called directly, without Run(), because
    // no handler is to be reached: the empty list of modal runs proves that the form did not open.
    dlg.m_nRecordID = 4711;
    dlg.m_pConnection = &m_conn;
    dlg.m_pRecordset = &m_rs;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(m_seam.GetModalRuns().empty());
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_EQ(m_seam.GetMessages()[0].nType & MB_ICONMASK, MB_ICONSTOP);

    CInvestAeDlg_Oper investDlg(nullptr);
    investDlg.m_nInvestID = 4711;
    investDlg.m_pConnection = &m_conn;
    EXPECT_EQ(investDlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(m_seam.GetModalRuns().empty());
    // Two in total, since the records were not cleared in between: one message for each dialog.
    EXPECT_EQ(m_seam.GetMessages().size(), 2u);
}

// ---- the four movements -------------------------------------------------------------------------

struct MoveKind
{
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* pszName;
    // A factory and not a dialog, because each run needs a fresh one and some tests open several
    // in a row.
    std::function<std::unique_ptr<CInvMoveAeDlg_Oper>()> make;
    const char* pszLinkTable;
    short nType;
    // People type positive amounts; the books hold them with this sign. For a withdrawal of 300
    // the row gets -30000 and the balance goes from 100000 to 70000, while an addition takes it to
    // 130000.
    int nSign;
    const char* pszCaption;
};

// A new kind of movement needs one line here to be covered by every MovementTest case; the code
// 522 is also tested by number below for the receiving account.
const MoveKind kKinds[] = {
    {"Inc", [] { return std::make_unique<CInvIncAeDlg_Oper>(nullptr); }, "InvInc", 521, 1, "追加投资"},
    {"Dec", [] { return std::make_unique<CInvDecAeDlg_Oper>(nullptr); }, "InvDec", 522, -1, "取现"},
    {"Profit", [] { return std::make_unique<CInvProfitAeDlg_Oper>(nullptr); }, "InvProfit", 523, 1, "盈利"},
    {"Loss", [] { return std::make_unique<CInvLossAeDlg_Oper>(nullptr); }, "InvLoss", 524, -1, "亏损"},
};

// GoogleTest finds this by argument type and uses it when it prints a parameter. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const MoveKind& kind, std::ostream* os)
{
    *os << kind.pszName;
}

// Runs the same tests for each entry of kKinds through the common base class of the four dialogs.
// What is special to one kind is reached by a dynamic_cast, which leaves the others untouched.
class MovementTest : public OperateTest, public testing::WithParamInterface<MoveKind>
{
protected:
    // The withdrawal's receiving account, chosen as a person would.
    static void ChooseBank(CDialog& d)
    {
        // Does nothing for the three kinds without a receiving account, so shared handlers can
        // call it without asking which kind they have.
        if (auto* pDec = dynamic_cast<CInvDecAeDlg_Oper*>(&d))
            pDec->m_comboAccount.SetCurSel(FindCombo(pDec->m_comboAccount, "工商银行"));
    }
};

TEST_P(MovementTest, NewMovementWritesItsRowsAndBalances)
{
    const MoveKind& kind = GetParam();
    const long nInvID = AddInvestment();
    std::unique_ptr<CInvMoveAeDlg_Oper> pDlg = kind.make();
    // Only the investment is set and no record id, which makes it a new movement. Saving fills in
    // m_nRecordID.
    pDlg->m_nInvestID = nInvID;
    ASSERT_EQ(Run(*pDlg,
                  [&](CDialog& d)
                  {
                      auto& w = dynamic_cast<CInvMoveAeDlg_Oper&>(d);
                      EXPECT_EQ(w.GetWindowText().str(), kind.pszCaption);
                      EXPECT_NE(w.m_staticInfo.GetWindowText().Find("基金A"), -1);
                      EXPECT_NE(w.m_staticInfo.GetWindowText().Find("2005-03-15"), -1);
                      w.m_editDate.SetWindowText("2005-06-01");
                      w.m_editMoney.SetWindowText("300");
                      w.m_editRemark.SetWindowText("六月");
                      ChooseBank(w);
                      w.OnOK();
                      return w.GetModalResult();
                  }),
              IDOK)
        << (m_seam.GetMessages().empty() ? "" : m_seam.GetMessages()[0].sText.str());
    EXPECT_TRUE(m_seam.GetMessages().empty());
    ASSERT_GE(pDlg->m_nRecordID, 0);
    EXPECT_EQ(CountRows(kind.pszLinkTable), 1);

    // The movement on the investment's own account: kind, date, signed amount, remark and balance.
    const CString sql = CString::Formatted(
        "SELECT COUNT(*) AS n FROM InOut o JOIN Invest i ON i.nID=%ld JOIN InOut f ON f.nID=i.nInID "
        "WHERE o.nAccountID=f.nAccountID AND o.nType=%d AND o.nDate=20050601 AND o.nInOut=%d AND "
        "o.nSurplus=%d AND o.sRemark='六月'",
        nInvID, kind.nType, kind.nSign * 30000, 100000 + kind.nSign * 30000);
    // The query finds the investment's own account through its opening movement, whose id is in
    // Invest.nInID, and then looks for the new row on that account. One match checks kind, date,
    // sign, balance and remark together; for a loss of 300 it looks for -30000 with a balance of
    // 70000.
    EXPECT_EQ(Scalar(sql), 1);
    EXPECT_EQ(CInvestTable(m_conn).GetSurplus(nInvID, 20050601), 100000 + kind.nSign * 30000);
    // A withdrawal is booked on two accounts. The bank account had no movements before, so its
    // balance equals the amount received.
    if (kind.nType == 522)
    {
        // The withdrawn money arrives on the receiving account.
        EXPECT_EQ(
            Scalar(CString::Formatted(
                "SELECT COUNT(*) AS n FROM InOut WHERE nAccountID=%ld AND nInOut=30000 AND nSurplus=30000",
                m_nBank)),
            1);
        EXPECT_EQ(dynamic_cast<CInvDecAeDlg_Oper&>(*pDlg).m_nToAccountID, m_nBank);
    }
}

TEST_P(MovementTest, ChangingAMovementShowsItAndEditsItInPlace)
{
    const MoveKind& kind = GetParam();
    const long nInvID = AddInvestment();
    // Entered once through the dialog, then changed through it.
    std::unique_ptr<CInvMoveAeDlg_Oper> pAdd = kind.make();
    pAdd->m_nInvestID = nInvID;
    ASSERT_EQ(Run(*pAdd,
                  [&](CDialog& d)
                  {
                      auto& w = dynamic_cast<CInvMoveAeDlg_Oper&>(d);
                      w.m_editDate.SetWindowText("2005-06-01");
                      w.m_editMoney.SetWindowText("300.25");
                      w.m_editRemark.SetWindowText("六月");
                      ChooseBank(w);
                      w.OnOK();
                      return w.GetModalResult();
                  }),
              IDOK);
    const long nRecordID = pAdd->m_nRecordID;
    // Taken after the first entry, so equal counts at the end mean that the row was changed and no
    // second one written.
    const std::vector<long> before = AllCounts();

    std::unique_ptr<CInvMoveAeDlg_Oper> pDlg = kind.make();
    // Here only the record id is given; the dialog has to find the investment by itself, which is
    // checked at the end.
    pDlg->m_nRecordID = nRecordID;
    ASSERT_EQ(
        Run(*pDlg,
            [&](CDialog& d)
            {
                auto& w = dynamic_cast<CInvMoveAeDlg_Oper&>(d);
                EXPECT_EQ(w.GetWindowText().str(), CString("修改") + kind.pszCaption);
                EXPECT_EQ(w.m_editDate.GetWindowText().str(), "2005-06-01");
                EXPECT_EQ(w.m_editMoney.GetWindowText().str(), "300.25");
                EXPECT_EQ(w.m_editRemark.GetWindowText().str(), "六月");
                // The stored receiving account must be shown again. The handler does not choose
                // one, so saving relies on this selection.
                if (auto* pDec = dynamic_cast<CInvDecAeDlg_Oper*>(&w))
                {
                    EXPECT_NE(
                        pDec->m_comboAccount.GetLBText(pDec->m_comboAccount.GetCurSel()).Find("工商银行"),
                        -1);
                }
                w.m_editDate.SetWindowText("2005-07-01");
                w.m_editMoney.SetWindowText("500");
                w.OnOK();
                return w.GetModalResult();
            }),
        IDOK);
    EXPECT_EQ(pDlg->m_nInvestID, nInvID);
    EXPECT_EQ(pDlg->m_nRecordID, nRecordID);
    EXPECT_EQ(AllCounts(), before); // changed, not added
    // The day before the new date must show the bare opening amount. Had the old row of 2005-06-01
    // stayed, the balance would be 130025 or 69975, depending on the sign.
    EXPECT_EQ(CInvestTable(m_conn).GetSurplus(nInvID, 20050630), 100000);
    // From the new date on the new amount counts: 150000 for an addition or profit, 50000 for a
    // withdrawal or loss.
    EXPECT_EQ(CInvestTable(m_conn).GetSurplus(nInvID, 20050701), 100000 + kind.nSign * 50000);
}

TEST_P(MovementTest, FaultyMovementEntriesAreRefusedAndWriteNothing)
{
    const MoveKind& kind = GetParam();
    const long nInvID = AddInvestment();
    // The word used for the amount equals the caption except for an addition, where messages about
    // the amount use the shorter "追加" and those about the date keep the full caption.
    const CString sWhat = kind.nType == 521 ? "追加" : kind.pszCaption;
    struct Case
    {
        const char* pszDate;
        const char* pszMoney;
        CString sMessage;
    };
    // The first date is one day before the opening on 2005-03-15 and so tests the edge of the
    // rule. The date that is not on the calendar, 2005-06-31, would be late enough, so the refusal
    // must come from the calendar check.
    const std::vector<Case> cases = {
        {"2005-03-14", "300",
         CString(kind.pszCaption) + "的日期不能早于该投资的首次投资日期（2005-03-15）。"},
        {"2005-01-01", "300",
         CString(kind.pszCaption) + "的日期不能早于该投资的首次投资日期（2005-03-15）。"},
        {"2005-06-31", "300", "日期“2005-06-31”不是日历上的日期"},
        {"2005-06-01", "-300", sWhat + "金额必须大于 0。"},
        {"2005-06-01", "3.001", sWhat + "金额最多只能有两位小数"},
        {"2005-06-01", "", "请输入" + sWhat + "金额。"},
    };
    const std::vector<long> before = AllCounts();
    for (const Case& c : cases)
    {
        m_seam.ClearRecords();
        std::unique_ptr<CInvMoveAeDlg_Oper> pDlg = kind.make();
        pDlg->m_nInvestID = nInvID;
        EXPECT_EQ(Run(*pDlg,
                      [&](CDialog& d)
                      {
                          auto& w = dynamic_cast<CInvMoveAeDlg_Oper&>(d);
                          w.m_editDate.SetWindowText(c.pszDate);
                          w.m_editMoney.SetWindowText(c.pszMoney);
                          // With an account chosen, the withdrawal has no second fault beside the
                          // one in the case.
                          ChooseBank(w);
                          EXPECT_TRUE(OkIsRefused(w));
                          EXPECT_EQ(w.m_editDate.GetWindowText().str(), c.pszDate);
                          EXPECT_EQ(w.m_editMoney.GetWindowText().str(), c.pszMoney);
                          return IDCANCEL;
                      }),
                  IDCANCEL);
        // Exactly one message: the form stops at the first fault it finds and does not go on to
        // list others.
        ASSERT_EQ(m_seam.GetMessages().size(), 1u) << c.sMessage.str();
        EXPECT_EQ(m_seam.GetMessages()[0].sText.Find(c.sMessage), 0) << m_seam.GetMessages()[0].sText.str();
        EXPECT_EQ(AllCounts(), before) << c.sMessage.str();
    }
}

// The generator names each run after its kind, as in
// Kinds/MovementTest.NewMovementWritesItsRowsAndBalances/Dec, so that a single kind can be picked
// with a test filter.
INSTANTIATE_TEST_SUITE_P(Kinds, MovementTest, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<MoveKind>& kind)
                         { return std::string(kind.param.pszName); });

TEST_F(OperateTest, NegativeLossOrWithdrawalSaysToEnterItPositive)
{
    const long nInvID = AddInvestment();
    CInvLossAeDlg_Oper dlg(nullptr);
    dlg.m_nInvestID = nInvID;
    Run(dlg,
        [&](CDialog& d)
        {
            auto& w = dynamic_cast<CInvMoveAeDlg_Oper&>(d);
            w.m_editDate.SetWindowText("2005-06-01");
            w.m_editMoney.SetWindowText("-20");
            EXPECT_TRUE(OkIsRefused(w));
            return IDCANCEL;
        });
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    // The hint may stand anywhere in the message, as it follows the general sentence that the
    // amount must be above 0, which the test before expects at the start.
    EXPECT_NE(m_seam.GetMessages()[0].sText.Find("亏损请按正数输入"), -1)
        << m_seam.GetMessages()[0].sText.str();
}

TEST_F(OperateTest, WithdrawalOffersOtherAccountsOnlyAndNeedsOneChosen)
{
    const long nInvID = AddInvestment("基金A");
    // An investment has an account of its own, so the second one can receive money from the first
    // and must appear in the list.
    AddInvestment("基金B");
    const std::vector<long> before = AllCounts();
    CInvDecAeDlg_Oper dlg(nullptr);
    dlg.m_nInvestID = nInvID;
    EXPECT_EQ(Run(dlg,
                  [&](CDialog& d)
                  {
                      auto& w = dynamic_cast<CInvDecAeDlg_Oper&>(d);
                      std::vector<std::string> names;
                      for (int i = 0; i < w.m_comboAccount.GetCount(); ++i)
                          names.push_back(w.m_comboAccount.GetLBText(i).str());
                      // The bank and the other investment are offered, while the account the money
                      // is taken from, that of "基金A", is left out.
                      EXPECT_EQ(names, (std::vector<std::string>{"工商银行", "基金B"}));
                      // With two candidates and no earlier withdrawal there is no ground for a
                      // choice. OK must then be refused and not book to whichever account is
                      // first.
                      EXPECT_EQ(w.m_comboAccount.GetCurSel(), CB_ERR); // nothing proposed
                      w.m_editDate.SetWindowText("2005-06-01");
                      w.m_editMoney.SetWindowText("300");
                      EXPECT_TRUE(OkIsRefused(w));
                      return IDCANCEL;
                  }),
              IDCANCEL);
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_EQ(m_seam.GetMessages()[0].sText.str(), "请选择接收取现金额的账户。");
    EXPECT_EQ(AllCounts(), before);
}

// A new withdrawal proposes the account the last one went to, or the only account there is; without
// any other account the person is told where to make one.
TEST_F(OperateTest, WithdrawalProposesTheLastOrTheOnlyAccount)
{
    auto proposed = [&](long nInvID)
    {
        // The dash stands for "nothing proposed"; no account in this test has that name.
        std::string sProposed = "-";
        CInvDecAeDlg_Oper dlg(nullptr);
        dlg.m_nInvestID = nInvID;
        Run(dlg,
            [&](CDialog& d)
            {
                auto& w = dynamic_cast<CInvDecAeDlg_Oper&>(d);
                if (w.m_comboAccount.GetCurSel() != CB_ERR)
                    sProposed = w.m_comboAccount.GetLBText(w.m_comboAccount.GetCurSel()).str();
                // Nothing proposed: OK is refused, and says why.
                w.m_editDate.SetWindowText("2005-07-01");
                w.m_editMoney.SetWindowText("1");
                // OK is pressed only when it must be refused. With an account proposed it would
                // save a withdrawal, and that would change what the next call proposes. Cancelling
                // keeps the calls independent.
                if (sProposed == "-")
                {
                    EXPECT_TRUE(OkIsRefused(w));
                }
                return IDCANCEL;
            });
        return sProposed;
    };
    // Without any other account: nothing to propose, and the refusal says where to make one.
    ASSERT_TRUE(CAccountTable(m_conn).Delete(m_nBank));
    const long nFundA = AddInvestment("基金A");
    // Clears the records so that the count below covers this one refusal.
    m_seam.ClearRecords();
    EXPECT_EQ(proposed(nFundA), "-");
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_NE(m_seam.GetMessages()[0].sText.Find("设置 → 账户…"), -1) << m_seam.GetMessages()[0].sText.str();

    // One other account: that one.
    const long nFundB = AddInvestment("基金B");
    EXPECT_EQ(proposed(nFundA), "基金B");
    // Two: the one the last withdrawal went to.
    long nCash = -1, nID = -1;
    ASSERT_TRUE(CAccountTable(m_conn).Add("现金", nCash));
    // A second account now exists and no withdrawal has been made, so the proposal of the only
    // account falls away again.
    EXPECT_EQ(proposed(nFundA), "-");
    // The withdrawal is made from "基金B", yet it decides the proposal for "基金A": the last receiver
    // is looked up across investments, not per investment.
    ASSERT_TRUE(CInvDecTable(m_conn).Add(nFundB, 20050601, 100, nCash, "", nID));
    EXPECT_EQ(proposed(nFundA), "现金");
}

// A write that the books refuse (the balance would leave the range of hundredths) is told
// with the table's reason; the dialog stays open and the store stays as it was.
TEST_F(OperateTest, RefusedWriteIsToldAndLeavesTheStoreAsItWas)
{
    CInvestRecord record;
    record.sName = "大额";
    record.nCurrID = m_nMainCurrency;
    record.nDate = 20050315;
    // Leaves room for 47 hundredths. The addition of 1.00 is 100 hundredths and would pass the
    // limit by 53, although the amount itself is valid; so the refusal comes from the books and
    // not from the form's own checks.
    record.nMoney = CMoney::MAX_HUNDREDTHS - 47;
    long nInvID = -1;
    ASSERT_TRUE(CInvestTable(m_conn).Add(record, nInvID));
    const std::vector<long> before = AllCounts();

    CInvIncAeDlg_Oper dlg(nullptr);
    dlg.m_nInvestID = nInvID;
    EXPECT_EQ(Run(dlg,
                  [&](CDialog& d)
                  {
                      auto& w = dynamic_cast<CInvMoveAeDlg_Oper&>(d);
                      w.m_editDate.SetWindowText("2005-06-01");
                      w.m_editMoney.SetWindowText("1.00");
                      EXPECT_TRUE(OkIsRefused(w));
                      EXPECT_EQ(w.m_editMoney.GetWindowText().str(), "1.00");
                      return IDCANCEL;
                  }),
              IDCANCEL);
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_EQ(m_seam.GetMessages()[0].nType & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_EQ(m_seam.GetMessages()[0].sText.Find("无法保存，账本没有被修改。\n\n"), 0);
    // The message must be longer than its fixed heading, which shows that a reason from the table
    // follows without tying the test to its wording.
    EXPECT_GT(m_seam.GetMessages()[0].sText.GetLength(),
              CString("无法保存，账本没有被修改。\n\n").GetLength());
    EXPECT_EQ(AllCounts(), before);
    // Equal row counts would not reveal a changed balance, so the balance is read as well, on a
    // date after the refused entry.
    EXPECT_EQ(CInvestTable(m_conn).GetSurplus(nInvID, 20051231), CMoney::MAX_HUNDREDTHS - 47);
}

// The store cannot be written (another program holds its lock): the person is told, the dialog
// stays open with the entry, and nothing of it reaches the store.
TEST_F(OperateTest, StoreThatCannotBeWrittenIsToldAndKeepsTheEntry)
{
    const long nInvID = AddInvestment();
    const std::vector<long> before = AllCounts();
    // Keeps the wait for the lock short, so that the refused write fails soon and the test does
    // not sit through a long timeout.
    m_conn.SetBusyTimeout(50);
    CConnection other;
    other.Open((m_dir / "books.db").c_str(), {});
    other.BeginTrans();
    // The open transaction with this change holds the lock for as long as the dialog runs; it is
    // not committed at any point.
    other.Execute("UPDATE Account SET sRemark='locked'");

    CInvProfitAeDlg_Oper dlg(nullptr);
    dlg.m_nInvestID = nInvID;
    EXPECT_EQ(Run(dlg,
                  [&](CDialog& d)
                  {
                      auto& w = dynamic_cast<CInvMoveAeDlg_Oper&>(d);
                      w.m_editDate.SetWindowText("2005-06-01");
                      w.m_editMoney.SetWindowText("12.50");
                      EXPECT_TRUE(OkIsRefused(w));
                      EXPECT_EQ(w.m_editMoney.GetWindowText().str(), "12.50");
                      return IDCANCEL;
                  }),
              IDCANCEL);
    // Ends the lock and drops the "locked" remark before the store is read and the second attempt
    // is made.
    other.RollbackTrans();
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_EQ(m_seam.GetMessages()[0].nType & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_EQ(m_seam.GetMessages()[0].sText.Find("无法保存，账本没有被修改。"), 0);
    EXPECT_EQ(AllCounts(), before);
    // Once the lock is gone the same entry goes through.
    CInvProfitAeDlg_Oper again(nullptr);
    // A new dialog, since the first was closed by cancelling. It enters the same date and amount,
    // so the lock is the one thing that differs between the two attempts.
    again.m_nInvestID = nInvID;
    EXPECT_EQ(Run(again,
                  [&](CDialog& d)
                  {
                      auto& w = dynamic_cast<CInvMoveAeDlg_Oper&>(d);
                      w.m_editDate.SetWindowText("2005-06-01");
                      w.m_editMoney.SetWindowText("12.50");
                      w.OnOK();
                      return w.GetModalResult();
                  }),
              IDOK);
    // The opening 1,000.00 and the profit of 12.50; a leftover from the refused attempt would show
    // here as another 1250.
    EXPECT_EQ(CInvestTable(m_conn).GetSurplus(nInvID, 20050601), 101250);
}

// Every field of each form lies inside its window, visible, and apart from the others. With
// INVEST_SHOT_DIR set the forms are also saved as pictures for a person to look at.
TEST_F(OperateTest, FormsShowEveryFieldInsideTheWindow)
{
    const long nInvID = AddInvestment();
    // Returns IDCANCEL so that a handler can end its dialog with the result of this check and
    // nothing is saved.
    auto check = [&](CDialog& w, std::vector<CWnd*> fields, const char* pszShot)
    {
        CRect rcClient;
        w.GetClientRect(&rcClient);
        for (size_t i = 0; i < fields.size(); ++i)
        {
            CRect rc;
            fields[i]->GetWindowRect(&rc);
            // isHidden() and not isVisible(): a Qt child widget counts as not visible until its
            // window is shown, even when nobody has hidden it.
            EXPECT_FALSE(fields[i]->GetWidget()->isHidden()) << pszShot << " field " << i;
            EXPECT_TRUE(rc.left >= 0 && rc.top >= 0 && rc.right <= rcClient.right &&
                        rc.bottom <= rcClient.bottom)
                << pszShot << " field " << i;
            // Compares with the earlier fields only, so each pair is tested once and no field is
            // tested against itself.
            for (size_t j = 0; j < i; ++j)
            {
                CRect other;
                fields[j]->GetWindowRect(&other);
                // Two fields are apart when one ends at or before the other begins, across or
                // down. Touching edges are allowed, as the right and bottom edges lie outside a
                // rectangle: one ending at 100 and one starting at 100 do not overlap.
                const bool bApart = rc.right <= other.left || other.right <= rc.left ||
                                    rc.bottom <= other.top || other.bottom <= rc.top;
                EXPECT_TRUE(bApart) << pszShot << " fields " << j << " and " << i;
            }
        }
        if (const char* pszDir = std::getenv("INVEST_SHOT_DIR"))
        {
            // The window is shown only for the picture; the checks above work on the form as it
            // stands and need no variable set.
            w.GetWidget()->show();
            w.GetWidget()->grab().toImage().save(QString::fromUtf8(pszDir) + "/" + pszShot);
        }
        return IDCANCEL;
    };

    CInvestAeDlg_Oper investDlg(nullptr);
    Run(investDlg,
        [&](CDialog& d)
        {
            auto& w = dynamic_cast<CInvestAeDlg_Oper&>(d);
            w.m_editName.SetWindowText("恒生指数基金");
            return check(w,
                         {&w.m_editName, &w.m_comboCurrency, &w.m_editDate, &w.m_editMoney, &w.m_editRemark,
                          &w.m_listGroups},
                         "invest-dialog.png");
        });
    // The withdrawal form is checked by itself because it has the account list in addition to the
    // common movement fields.
    CInvDecAeDlg_Oper decDlg(nullptr);
    decDlg.m_nInvestID = nInvID;
    Run(decDlg,
        [&](CDialog& d)
        {
            auto& w = dynamic_cast<CInvDecAeDlg_Oper&>(d);
            w.m_editMoney.SetWindowText("300");
            return check(w,
                         {&w.m_staticInfo, &w.m_editDate, &w.m_editMoney, &w.m_comboAccount, &w.m_editRemark},
                         "withdrawal-dialog.png");
        });
    CInvLossAeDlg_Oper lossDlg(nullptr);
    lossDlg.m_nInvestID = nInvID;
    Run(lossDlg,
        [&](CDialog& d)
        {
            auto& w = dynamic_cast<CInvMoveAeDlg_Oper&>(d);
            return check(w, {&w.m_staticInfo, &w.m_editDate, &w.m_editMoney, &w.m_editRemark},
                         "loss-dialog.png");
        });
    // The checks sit inside the handlers, so a dialog that failed to open would skip them in
    // silence. Three runs prove that none was skipped.
    EXPECT_EQ(m_seam.GetModalRuns().size(), 3u);
}
} // namespace

// More taken out than is there (1,000.00 on 2005-06-01): the dialog says so and offers to book the
// difference as a profit of that day first. No keeps the dialog open with nothing written; yes writes the
// profit and the withdrawal together. A loss beyond the value is refused with the value named.
TEST_F(OperateTest, AWithdrawalBeyondTheValueOffersTheGainAndALossBeyondItIsRefused)
{
    const long nInvID = AddInvestment();
    const std::vector<long> before = AllCounts();
    CInvDecAeDlg_Oper dlg(nullptr);
    dlg.m_nInvestID = nInvID;
    // Answers are used in the order queued: No for the first press of OK, Yes for the second.
    m_seam.QueueAnswer(IDNO);
    m_seam.QueueAnswer(IDYES);
    EXPECT_EQ(Run(dlg,
                  [&](CDialog& d)
                  {
                      auto& w = dynamic_cast<CInvDecAeDlg_Oper&>(d);
                      w.m_editDate.SetWindowText("2005-06-01");
                      w.m_editMoney.SetWindowText("1,250.50");
                      w.m_comboAccount.SetCurSel(FindCombo(w.m_comboAccount, "工商银行"));
                      EXPECT_TRUE(OkIsRefused(w));
                      // Checked while the dialog is still open, between the two presses, because
                      // after the second one the rows are there.
                      EXPECT_EQ(AllCounts(), before);
                      // The same entry is sent again without retyping, which works only if the
                      // refusal kept date, amount and account.
                      w.OnOK();
                      return w.GetModalResult();
                  }),
              IDOK);
    // The question comes twice, once for each press; a No is not remembered.
    ASSERT_EQ(m_seam.GetMessages().size(), 2u);
    // The profit offered is the shortfall: 1,250.50 less the value of 1,000.00 is 250.50. The
    // question names both amounts and the day.
    EXPECT_EQ(m_seam.GetMessages()[0].sText.str(),
              "取现金额 1,250.50 大于该投资在 2005-06-01 的市值 1,000.00。\n\n"
              "是否先在同一天记一笔盈利 250.50，再记这笔取现？");
    EXPECT_EQ(CountRows("InvProfit"), 1);
    EXPECT_EQ(CountRows("InvDec"), 1);
    // 100000 plus the profit of 25050 less the withdrawal of 125050 leaves exactly nothing.
    EXPECT_EQ(CInvestTable(m_conn).GetSurplus(nInvID, 20050601), 0);

    m_seam.ClearRecords();
    CInvLossAeDlg_Oper loss(nullptr);
    loss.m_nInvestID = nInvID;
    // New counts, as the withdrawal and its profit have been written since the first ones were
    // taken.
    const std::vector<long> afterSale = AllCounts();
    Run(loss,
        [&](CDialog& d)
        {
            auto& w = dynamic_cast<CInvMoveAeDlg_Oper&>(d);
            // Dated before the withdrawal, so the value that limits the loss is the 1,000.00 of
            // that day and not the 0 left in June. The amount is one hundredth above it, the
            // smallest excess there is. No answer is queued, because a loss is refused outright.
            w.m_editDate.SetWindowText("2005-05-01");
            w.m_editMoney.SetWindowText("1000.01");
            EXPECT_TRUE(OkIsRefused(w));
            return IDCANCEL;
        });
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_NE(m_seam.GetMessages()[0].sText.Find("亏损金额 1,000.01 大于该投资在 2005-05-01 的市值 1,000.00"),
              -1)
        << m_seam.GetMessages()[0].sText.str();
    EXPECT_EQ(AllCounts(), afterSale);
}

// A date after today is asked about, with today's date, in both kinds of entry; No keeps the dialog
// open and writes nothing, Yes saves.
TEST_F(OperateTest, AnEntryDatedAfterTodayIsAskedAboutFirst)
{
    const long nInvID = AddInvestment();
    const long nToday = TodayDateNumber();
    // The first of March next year: from 20250610 the division gives 2025, and 2026 * 10000 + 301
    // is 20260301. Adding a year to today's number instead could produce a 29 February that does
    // not exist.
    const CString sLater = DateNumberText((nToday / 10000 + 1) * 10000 + 301);
    const CString sQuestion =
        CString::Formatted("日期晚于今天（%s），仍要保存吗？", DateNumberText(nToday).GetString());
    // No comes first, so its run meets the store without a profit. The counts are taken anew in
    // each round because the Yes round does write.
    for (const int nAnswer : {IDNO, IDYES})
    {
        const std::vector<long> before = AllCounts();
        m_seam.ClearRecords();
        m_seam.QueueAnswer(nAnswer);
        CInvProfitAeDlg_Oper profit(nullptr);
        profit.m_nInvestID = nInvID;
        Run(profit,
            [&](CDialog& d)
            {
                auto& w = dynamic_cast<CInvMoveAeDlg_Oper&>(d);
                w.m_editDate.SetWindowText(sLater);
                w.m_editMoney.SetWindowText("20");
                EXPECT_EQ(OkIsRefused(w), nAnswer == IDNO);
                // After No this is not IDOK, as the check above has just shown, and the dialog
                // ends without saving.
                return w.GetModalResult();
            });
        ASSERT_EQ(m_seam.GetMessages().size(), 1u);
        EXPECT_EQ(m_seam.GetMessages()[0].sText, sQuestion);
        // The second button, which is No in a Yes/No box, is the default: pressing Enter without
        // reading must not save a mistyped year.
        EXPECT_EQ(m_seam.GetMessages()[0].nType & MB_DEFMASK, MB_DEFBUTTON2);
        // Ties the two together: the counts are unchanged exactly when the answer was No.
        EXPECT_EQ(AllCounts() == before, nAnswer == IDNO);
    }

    // Today itself is no question.
    m_seam.ClearRecords();
    // No answer is queued here, and the empty message list shows that the rule is "later than
    // today", with today itself allowed.
    CInvestAeDlg_Oper invest(nullptr);
    Run(invest,
        [&](CDialog& d)
        {
            auto& w = dynamic_cast<CInvestAeDlg_Oper&>(d);
            w.m_editName.SetWindowText("今天的基金");
            w.m_editDate.SetWindowText(DateNumberText(nToday));
            w.m_editMoney.SetWindowText("100");
            w.OnOK();
            return w.GetModalResult();
        });
    EXPECT_TRUE(m_seam.GetMessages().empty()) << m_seam.GetMessages()[0].sText.str();
    m_seam.QueueAnswer(IDNO);
    // The investment form must ask the same question in the same words as the movement form. Its
    // amount and name are valid, so the No is what keeps the dialog open.
    CInvestAeDlg_Oper later(nullptr);
    Run(later,
        [&](CDialog& d)
        {
            auto& w = dynamic_cast<CInvestAeDlg_Oper&>(d);
            w.m_editName.SetWindowText("明年的基金");
            w.m_editDate.SetWindowText(sLater);
            w.m_editMoney.SetWindowText("100");
            EXPECT_TRUE(OkIsRefused(w));
            return IDCANCEL;
        });
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_EQ(m_seam.GetMessages()[0].sText, sQuestion);
}
