// The set-up dialogs driven as a person would, offscreen through the scripted seam: what they show,
// what they write, and the messages of their refusals.
#include "host/Setup/AccountSetupDlg_Oper.h"
#include "host/Setup/CurrencySetupDlg_Oper.h"
#include "host/Setup/GroupSetupDlg_Oper.h"
#include "host/Setup/ImportDlg_Oper.h"
#include "host/Setup/SetupTemplates.h"
#include "tests/host/Database/HostFixture.h"
#include "tests/support/ScriptedSeam.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <fstream>

namespace
{
// Sets up two groups under the root, a second currency, and two investments: one in both groups,
// one only in 基金. A dialog is driven by a handler queued in the seam, which runs when the dialog
// opens; handlers and answers must therefore be queued before the command that needs them.
class SetupDlgTest : public HostFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, because the rows added below hang under its root group and go into
        // its books.
        HostFixture::SetUp();
        m_nStocks = AddGroup(m_nRoot, "股票");
        m_nFunds = AddGroup(m_nRoot, "基金");
        m_nUsd = AddCurrency("美元", "$");
        // Each investment brings one movement with it, which is why the main-currency test later
        // reads of 2 movements.
        m_nBoth = AddInvest("两组都有", 20100105, 10000, -1, {m_nStocks, m_nFunds});
        m_nOnly = AddInvest("只在基金", 20100105, 20000, -1, {m_nFunds});
    }
    // Gives the dialog the test's connection and recordset, queues the handler and opens the
    // dialog. DoModal returns once the handler has run, with the dialog's result.
    template <class Dlg> INT_PTR Run(Dlg& dlg, std::function<int(Dlg&)> handler)
    {
        dlg.m_pConnection = &m_conn;
        dlg.m_pRecordset = &m_rs;
        // The handler is copied into the queue because it runs later. Casting to a reference
        // throws if a dialog of another type opens, so a wrong dialog cannot pass unnoticed.
        m_seam.QueueModal([handler](CDialog& d) { return handler(dynamic_cast<Dlg&>(d)); });
        return dlg.DoModal();
    }
    // The next name dialog: types the name and presses OK; refused names keep it open, and then it
    // is cancelled so that the run ends.
    void QueueName(const char* pszName, bool* pRefused = nullptr)
    {
        // The lambda outlives this call, so it takes the pointers by value; what they point to,
        // the flag above all, must still exist when the dialog opens.
        m_seam.QueueModal(
            [pszName, pRefused](CDialog& d)
            {
                auto& w = dynamic_cast<CNameDlg_Oper&>(d);
                w.m_editName.SetWindowText(pszName);
                w.OnOK();
                // Noted before OnCancel below, which closes the window: a refused name is
                // recognised by the window still being there without an IDOK result.
                if (pRefused != nullptr)
                    *pRefused = w.IsWindow() && w.GetModalResult() != IDOK;
                if (w.GetModalResult() != IDOK)
                    w.OnCancel();
                return w.GetModalResult();
            });
    }
    // Gives an empty text when there was no message, so that a search in it fails as a normal
    // expectation.
    CString LastMessage() const
    {
        return m_seam.GetMessages().empty() ? CString() : m_seam.GetMessages().back().sText;
    }
    // Plain strings let a test compare all messages and their order with one expected list.
    std::vector<std::string> MessageTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& m : m_seam.GetMessages())
            texts.push_back(m.sText.str());
        return texts;
    }
    // Looks an entry up by its text, so the tests do not depend on the order of the list; -1 if it
    // is not there.
    static int FindText(const CCheckListBox& list, const char* pszText)
    {
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetText(i) == pszText)
                return i;
        return -1;
    }
    // Starts at row 1 because row 0 is the header, and compares column 1, which holds the name.
    // Gives -1 if no row matches.
    static int FindRow(const CKestrelGrid& grid, const char* pszText)
    {
        for (int nRow = 1; nRow < grid.GetRows(); ++nRow)
            if (grid.GetCellValue(nRow, 1) == pszText)
                return nRow;
        return -1;
    }
    // Reads the memberships from the database, not from a dialog. They are sorted by group, so 股票,
    // which was added first, comes before 基金 in the expected lists.
    std::vector<long> GroupsOf(long inv)
    {
        std::vector<long> groups;
        CRecordset rs;
        rs.Open("SELECT nGroupID FROM InvAtGroup WHERE nInvID=?1 ORDER BY nGroupID", m_conn,
                {CDbVariant(inv)});
        for (; !rs.IsEOF(); rs.MoveNext())
            groups.push_back(rs.GetLong("nGroupID"));
        return groups;
    }
    // Saves a picture for a person to look at when INVEST_SHOT_DIR is set; without it nothing
    // happens, and no test depends on the result.
    static void Shot(CDialog& w, const char* pszName)
    {
        if (const char* pszDir = std::getenv("INVEST_SHOT_DIR"))
        {
            w.GetWidget()->show();
            w.GetWidget()->grab().toImage().save(QString::fromUtf8(pszDir) + "/" + pszName);
        }
    }

    CRecordset m_rs;
    CScriptedSeam m_seam;
    // Row IDs, -1 until SetUp has added the rows.
    long m_nStocks = -1, m_nFunds = -1, m_nUsd = -1, m_nBoth = -1, m_nOnly = -1;
};
} // namespace

TEST_F(SetupDlgTest, GroupsAreAddedRenamedAndRefusedWithTheTablesReasons)
{
    CGroupSetupDlg_Oper dlg;
    // The group that is selected when the dialog opens.
    dlg.m_nGroupID = m_nStocks;
    bool bEmptyRefused = false, bTwinRefused = false;
    ASSERT_EQ(Run<CGroupSetupDlg_Oper>(
                  dlg,
                  [&](CGroupSetupDlg_Oper& w) -> int
                  {
                      EXPECT_EQ(w.m_tree.GetItemText(w.m_tree.GetRootItem()).str(), "我的投资");
                      EXPECT_EQ(w.m_tree.GetItemID(w.m_tree.GetSelectedItem()), m_nStocks);
                      // The name dialog opens inside OnCommand, which returns only when it has
                      // closed, so the name is queued first. Blanks alone count as no name.
                      QueueName("   ", &bEmptyRefused);
                      w.OnCommand(IDC_GROUP_NEW);
                      QueueName("基金", &bTwinRefused); // a sibling's name under the root
                      // A new group goes below the selected one, so selecting the root makes 基金 a
                      // sibling's name.
                      w.SelectGroup(m_nRoot);
                      w.OnCommand(IDC_GROUP_NEW);
                      w.SelectGroup(m_nStocks);
                      QueueName("A股");
                      w.OnCommand(IDC_GROUP_NEW);
                      // The new group is selected, below the one that was.
                      const HTREEITEM hNew = w.m_tree.GetSelectedItem();
                      // Checked by name and then by parent: the new group must be selected and
                      // must hang below 股票, which was selected when it was added.
                      EXPECT_EQ(w.m_tree.GetItemName(hNew).str(), "A股");
                      EXPECT_EQ(w.m_tree.GetItemID(w.m_tree.GetParentItem(hNew)), m_nStocks);
                      QueueName("沪深A股");
                      w.OnCommand(IDC_GROUP_RENAME);
                      EXPECT_EQ(w.m_tree.GetItemName(w.m_tree.GetSelectedItem()).str(), "沪深A股");
                      // The root can be neither renamed nor deleted: said at once.
                      w.SelectGroup(m_nRoot);
                      w.OnCommand(IDC_GROUP_RENAME);
                      // No name dialog is queued for the root, because the refusal comes before
                      // one would open.
                      EXPECT_NE(LastMessage().Find("不能改名"), -1) << LastMessage().str();
                      w.OnCommand(IDC_GROUP_DELETE);
                      EXPECT_NE(LastMessage().Find("不能删除"), -1) << LastMessage().str();
                      // A group with sub-groups: the table's reason, nothing asked.
                      w.SelectGroup(m_nStocks);
                      w.OnCommand(IDC_GROUP_DELETE);
                      // The one sub-group is 沪深A股 from above, so the count in the text is 1.
                      EXPECT_EQ(LastMessage().str(), "分组“股票”下还有 1 个子分组，请先删除子分组。");
                      Shot(w, "groups.png");
                      w.OnOK();
                      return w.GetModalResult();
                  }),
              IDOK);
    EXPECT_TRUE(bEmptyRefused);
    EXPECT_TRUE(bTwinRefused);
    // Tells the caller that the books were written to; the refusals in between do not take it
    // back.
    EXPECT_TRUE(dlg.m_bChanged);
    const auto& messages = m_seam.GetMessages();
    ASSERT_GE(messages.size(), 2u);
    // The first two messages belong to the first two name dialogs: the form itself refuses the
    // empty name, while the twin is refused when saving, hence the longer text.
    EXPECT_EQ(messages[0].sText.str(), "请输入名称。");
    EXPECT_EQ(messages[1].sText.str(),
              "无法保存，账本没有被修改。\n\n同一上级分组下已有名为“基金”的分组，请换一个名称。");
    EXPECT_EQ(messages[1].nType & MB_ICONMASK, MB_ICONSTOP);
    // The grade has two digits for each level: 0101 is the first group below the first one under
    // the root.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM InvGroup WHERE sName='沪深A股' AND sGrade='0101'"), 1);
    // The root, 股票, 基金 and the one new group; the two refused names added no row.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM InvGroup"), 4);
    EXPECT_TRUE(Problems().empty());
}

TEST_F(SetupDlgTest, DeletingAGroupWithInvestmentsAsksAndNeverDeletesAnInvestment)
{
    CGroupSetupDlg_Oper dlg;
    dlg.m_nGroupID = m_nFunds;
    // Answers are used up in the order they are queued, one for each question.
    m_seam.QueueAnswer(IDNO);  // first asked: keeps the group
    m_seam.QueueAnswer(IDYES); // then agreed
    Run<CGroupSetupDlg_Oper>(dlg,
                             [&](CGroupSetupDlg_Oper& w) -> int
                             {
                                 w.OnCommand(IDC_GROUP_DELETE);
                                 // Asks the database through a table object of its own, so a tree
                                 // that merely looks unchanged would not be enough.
                                 EXPECT_NE(CInvGroupTable(m_conn).GetName(m_nFunds).str(), "");
                                 w.OnCommand(IDC_GROUP_DELETE);
                                 // The parent is selected afterwards.
                                 EXPECT_EQ(w.m_tree.GetItemID(w.m_tree.GetSelectedItem()), m_nRoot);
                                 w.OnOK();
                                 return w.GetModalResult();
                             });
    // Just the two questions: the deletion that was agreed to brought no further message.
    ASSERT_EQ(m_seam.GetMessages().size(), 2u);
    const CScriptedSeam::CMessageRecord& question = m_seam.GetMessages()[0];
    EXPECT_EQ(question.sText.str(),
              "分组“基金”中有 2 项投资。删除分组不会删除这些投资：它们仍留在各自所属的其它分组中，"
              "只属于该分组的投资归入“我的投资”。\n\n确定删除分组“基金”吗？");
    // The mask leaves only the default-button bits of the message type.
    EXPECT_EQ(question.nType & MB_DEFMASK, MB_DEFBUTTON2); // No unless the person says otherwise
    // GetName gives an empty text for a group that no longer exists.
    EXPECT_EQ(CInvGroupTable(m_conn).GetName(m_nFunds).str(), "");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Invest"), 2);
    // It was in both groups and keeps the other one. The next investment had only 基金 and falls
    // back to the root, so neither is left without a group.
    EXPECT_EQ(GroupsOf(m_nBoth), (std::vector<long>{m_nStocks}));
    EXPECT_EQ(GroupsOf(m_nOnly), (std::vector<long>{m_nRoot}));
    EXPECT_TRUE(dlg.m_bChanged);
    EXPECT_TRUE(Problems().empty());
}

TEST_F(SetupDlgTest, MembershipChecksAreSavedInOneGoAndUnsavedOnesAreAskedAbout)
{
    CGroupSetupDlg_Oper dlg;
    dlg.m_nGroupID = m_nStocks;
    m_seam.QueueAnswer(IDYES); // save the changed checks when leaving the group
    Run<CGroupSetupDlg_Oper>(dlg,
                             [&](CGroupSetupDlg_Oper& w) -> int
                             {
                                 const int nBoth = FindText(w.m_listInvests, "两组都有"),
                                           nOnly = FindText(w.m_listInvests, "只在基金");
                                 EXPECT_GE(nBoth, 0);
                                 EXPECT_EQ(w.m_listInvests.GetCheck(nBoth), 1);
                                 EXPECT_EQ(w.m_listInvests.GetCheck(nOnly), 0);
                                 // One investment goes in and the other out before a single save,
                                 // so both directions are written together.
                                 w.m_listInvests.SetCheck(nOnly, 1);
                                 w.m_listInvests.SetCheck(nBoth, 0);
                                 w.OnCommand(IDC_GROUP_SAVE_MEMBERS);
                                 EXPECT_EQ(GroupsOf(m_nOnly), (std::vector<long>{m_nStocks, m_nFunds}));
                                 // It has now lost 股票 and is in 基金 alone, which the next step
                                 // relies on.
                                 EXPECT_EQ(GroupsOf(m_nBoth), (std::vector<long>{m_nFunds}));
                                 // Out of its only group, into the root: the root's list now shows it
                                 // checked.
                                 w.SelectGroup(m_nFunds);
                                 w.m_listInvests.SetCheck(FindText(w.m_listInvests, "两组都有"), 0);
                                 // Changing the selection with an unsaved check raises the
                                 // question, and the Yes queued at the start answers it. The
                                 // selection then moves on to the root.
                                 w.SelectGroup(m_nRoot); // asks, and saves
                                 EXPECT_EQ(w.m_listInvests.GetCheck(FindText(w.m_listInvests, "两组都有")),
                                           1);
                                 // The root as an investment's only group cannot be left: refused, nothing
                                 // written.
                                 const std::string before = Snapshot();
                                 w.m_listInvests.SetCheck(FindText(w.m_listInvests, "两组都有"), 0);
                                 w.OnCommand(IDC_GROUP_SAVE_MEMBERS);
                                 // Compares the books' whole snapshot, so a partly written save
                                 // would show as well.
                                 EXPECT_EQ(Snapshot(), before);
                                 w.OnCancel();
                                 return w.GetModalResult();
                             });
    EXPECT_EQ(GroupsOf(m_nBoth), (std::vector<long>{m_nRoot}));
    // One question and one refusal: closing with Cancel afterwards asked nothing more.
    ASSERT_EQ(m_seam.GetMessages().size(), 2u);
    EXPECT_EQ(m_seam.GetMessages()[0].sText.str(), "分组“基金”的成员已修改，是否保存？");
    EXPECT_EQ(m_seam.GetMessages()[1].sText.str(), "无法保存，账本没有被修改。\n\n“两组都有”：该投资只属于“我"
                                                   "的投资”，不能移出：每项投资至少要属于一个分组。");
    EXPECT_TRUE(Problems().empty());
}

TEST_F(SetupDlgTest, CurrenciesAndRatesAreEnteredAndTheirFaultsAreNamed)
{
    CCurrencySetupDlg_Oper dlg;
    Run<CCurrencySetupDlg_Oper>(
        dlg,
        [&](CCurrencySetupDlg_Oper& w) -> int
        {
            EXPECT_EQ(w.m_gridCurrencies.GetCellValue(1, 1).str(), "人民币"); // the main currency first
            EXPECT_EQ(w.m_gridCurrencies.GetCellValue(1, 4).str(), "是");
            // Column 3 shows a sample amount in the currency's own sign and format, so it changes
            // with both.
            EXPECT_EQ(w.m_gridCurrencies.GetCellValue(1, 3).str(), "¥1,234.56");
            // A new currency: the empty sign is refused in the form, then it is written.
            m_seam.QueueModal(
                [&](CDialog& d)
                {
                    auto& c = dynamic_cast<CCurrencyAeDlg_Oper&>(d);
                    EXPECT_EQ(c.GetWindowText().str(), "新增币种");
                    // One entry for each show format, 0 to 4.
                    EXPECT_EQ(c.m_comboFormat.GetCount(), 5);
                    c.m_editName.SetWindowText("港币");
                    // The sign is still empty, so OK is refused and the same form stays open for
                    // the second try.
                    c.OnOK();
                    EXPECT_TRUE(c.IsWindow());
                    c.m_editSign.SetWindowText("HK$");
                    // Index 1 is stored as show format 1, which puts a blank between the sign and
                    // the amount, as the sample in the grid shows further down.
                    c.m_comboFormat.SetCurSel(1);
                    c.OnOK();
                    return c.GetModalResult();
                });
            w.OnCommand(IDC_CURRENCY_NEW);
            // Looked up by name, since its place in the list is not what is being tested; the
            // check that follows wants the focus on it.
            const int nHkd = FindRow(w.m_gridCurrencies, "港币");
            EXPECT_GT(nHkd, 0);
            EXPECT_EQ(w.m_gridCurrencies.GetFocusRow(), nHkd);
            EXPECT_EQ(w.m_gridCurrencies.GetCellValue(nHkd, 3).str(), "HK$ 1,234.56");
            // Its rates: faulty ones named in the form, a duplicate date refused by the table.
            m_seam.QueueModal(
                [&](CDialog& d)
                {
                    auto& r = dynamic_cast<CRateAeDlg_Oper&>(d);
                    r.m_editDate.SetWindowText("2020-01-01");
                    // Each value fails for its own reason and leaves the form open, adding one
                    // message in this order. The last is too large because rates are kept as whole
                    // millionths and the limit 2147.483647 is the largest 32-bit signed number,
                    // 2147483647, in that unit.
                    for (const char* psz : {"0", "-1", "7.1234567", "abc", "", "3000"})
                    {
                        r.m_editRate.SetWindowText(psz);
                        r.OnOK();
                    }
                    // Full-width digits, as a Chinese input method may type them, are taken as
                    // 0.9123.
                    r.m_editRate.SetWindowText("０.９１２３");
                    r.OnOK();
                    return r.GetModalResult();
                });
            w.OnCommand(IDC_RATE_NEW);
            EXPECT_EQ(w.m_gridRates.GetCellValue(1, 2).str(), "0.9123");
            m_seam.QueueModal(
                [&](CDialog& d)
                {
                    auto& r = dynamic_cast<CRateAeDlg_Oper&>(d);
                    r.m_editDate.SetWindowText("2020-01-01");
                    // The rate itself is valid, so the form passes it and the table refuses the
                    // date. The form stays open and has to be cancelled.
                    r.m_editRate.SetWindowText("0.95");
                    r.OnOK();
                    r.OnCancel();
                    return r.GetModalResult();
                });
            w.OnCommand(IDC_RATE_NEW);
            // The main currency has no rates: said before any form opens.
            EXPECT_EQ(w.m_staticRates.GetWindowText().str(), "汇率：1 港币 折合多少人民币");
            // Moving the focus is enough to reload the rates list.
            CSetupDlg_Oper::FocusRowOf(w.m_gridCurrencies, CCurrencyTable(m_conn).GetMainCurrencyID());
            // Another currency in focus shows its own rates.
            EXPECT_EQ(w.m_gridRates.GetRows(), 1);
            EXPECT_EQ(w.m_staticRates.GetWindowText().str(), "汇率：主币种没有汇率");
            // Nothing is queued for this command, because no form opens; it only adds the last
            // message of the expected list.
            w.OnCommand(IDC_RATE_NEW);
            Shot(w, "currencies.png");
            w.OnOK();
            return w.GetModalResult();
        });
    // Nine messages in the order of the steps: one for the sign, six for the rates, one for the
    // repeated date and one for the main currency.
    const std::vector<std::string> expected = {
        "请输入币种的符号，例如“$”。",
        "汇率必须大于 0。",
        "汇率必须大于 0。",
        "汇率最多只能有六位小数。",
        "汇率“abc”不是有效的数字，请输入例如 7.1234。",
        "请输入汇率，例如 7.1234。",
        "汇率不能超过 2147.483647。",
        "无法保存，账本没有被修改。\n\n该币种在 2020-01-01 已有一个汇率，同一起始日期只能有一个汇率。",
        "“人民币”是主币种，其它币种的汇率都以它为单位，它自己没有汇率。",
    };
    EXPECT_EQ(MessageTexts(), expected);
    // Stored in millionths: 0.9123 * 1,000,000 = 912300. The refused 0.95 left no second row.
    EXPECT_EQ(
        Scalar("SELECT nRate FROM CurrencyRate JOIN Currency ON Currency.nID=nCurrID WHERE sName='港币'"),
        912300);
    EXPECT_EQ(Scalar("SELECT nShowFormat FROM Currency WHERE sName='港币'"), 1);
    EXPECT_TRUE(dlg.m_bChanged);
}

TEST_F(SetupDlgTest, TheMainCurrencyCannotMoveWhileTheBooksHoldMovements)
{
    CCurrencySetupDlg_Oper dlg;
    // Taken before the dialog opens, to show that the refusal leaves the books exactly as they
    // were.
    const std::string before = Snapshot();
    Run<CCurrencySetupDlg_Oper>(dlg,
                                [&](CCurrencySetupDlg_Oper& w) -> int
                                {
                                    CSetupDlg_Oper::FocusRowOf(w.m_gridCurrencies, m_nUsd);
                                    m_seam.QueueModal(
                                        [&](CDialog& d)
                                        {
                                            auto& c = dynamic_cast<CCurrencyAeDlg_Oper&>(d);
                                            // The change form opens on the currency that has the
                                            // focus, so the right row is being edited.
                                            EXPECT_EQ(c.m_editName.GetWindowText().str(), "美元");
                                            c.m_checkMain.SetCheck(BST_CHECKED);
                                            // Refused when saving, which leaves the form open; the
                                            // Cancel that follows ends it.
                                            c.OnOK();
                                            c.OnCancel();
                                            return c.GetModalResult();
                                        });
                                    w.OnCommand(IDC_CURRENCY_CHANGE);
                                    w.OnOK();
                                    return w.GetModalResult();
                                });
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    EXPECT_EQ(m_seam.GetMessages()[0].sText.str(),
              "无法保存，账本没有被修改。\n\n账本中已有 2 笔收支记录，不能更换主币种："
              "所有换算成主币种的金额都会随之改变。");
    EXPECT_EQ(Snapshot(), before);
    // An attempt that was refused does not count as a change.
    EXPECT_FALSE(dlg.m_bChanged);
}

TEST_F(SetupDlgTest, AccountsAreListedAddedRenamedAndDeletedWhenUnused)
{
    const long bank = AddAccount("工商银行");
    // Pays 100 from an investment into the bank account. This single movement is what the grid
    // counts and what blocks the deletion later.
    AddWithdrawal(m_nBoth, 20100201, 100, bank);
    CAccountSetupDlg_Oper dlg;
    Run<CAccountSetupDlg_Oper>(
        dlg,
        [&](CAccountSetupDlg_Oper& w) -> int
        {
            const int nBank = FindRow(w.m_gridAccounts, "工商银行");
            EXPECT_GT(nBank, 0);
            EXPECT_EQ(w.m_gridAccounts.GetCellValue(nBank, 2).str(), "普通账户");
            EXPECT_EQ(w.m_gridAccounts.GetCellValue(nBank, 3).str(), "1");
            const int nInv = FindRow(w.m_gridAccounts, "只在基金");
            // Each investment has an account of its own under the same name, listed beside the
            // ordinary ones. The refusal of a taken name therefore speaks of an account or an
            // investment.
            EXPECT_EQ(w.m_gridAccounts.GetCellValue(nInv, 2).str(), "投资自己的账户");
            QueueName("现金");
            w.OnCommand(IDC_ACCOUNT_NEW);
            // The new account has the focus, and the rename that follows works on the focused row.
            EXPECT_EQ(w.m_gridAccounts.GetCellValue(w.m_gridAccounts.GetFocusRow(), 1).str(), "现金");
            QueueName("零钱");
            w.OnCommand(IDC_ACCOUNT_RENAME);
            QueueName("工商银行"); // taken
            w.OnCommand(IDC_ACCOUNT_RENAME);
            w.m_gridAccounts.SetFocusRow(FindRow(w.m_gridAccounts, "工商银行"));
            // In use: refused before any question.
            w.OnCommand(IDC_ACCOUNT_DELETE);
            w.m_gridAccounts.SetFocusRow(FindRow(w.m_gridAccounts, "零钱"));
            // Queued only now, because the refused deletion before it must not use up an answer.
            m_seam.QueueAnswer(IDYES);
            w.OnCommand(IDC_ACCOUNT_DELETE);
            EXPECT_EQ(FindRow(w.m_gridAccounts, "零钱"), -1);
            // Without a focused row the rename cannot know its account: it asks for a choice and
            // opens no name dialog.
            w.m_gridAccounts.SetFocusRow(-1);
            w.OnCommand(IDC_ACCOUNT_RENAME);
            Shot(w, "accounts.png");
            w.OnOK();
            return w.GetModalResult();
        });
    const std::vector<std::string> expected = {
        "无法保存，账本没有被修改。\n\n已有名为“工商银行”的账户（或投资），请换一个名称。",
        "账户“工商银行”中还有 1 笔收支记录，不能删除。请先删除这些记录。",
        "确定删除账户“零钱”吗？",
        "请先选择要改名的账户。",
    };
    EXPECT_EQ(MessageTexts(), expected);
    // The two investments' own accounts and 工商银行; 零钱 is gone again.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Account"), 3);
    EXPECT_TRUE(Problems().empty());
}

TEST_F(SetupDlgTest, ImportShowsWhatItWillDoAndWritesOnlyWhenConfirmed)
{
    const std::string path = (m_dir / "m.csv").string();
    // The stream is a temporary, so the file is written out and closed before the dialog reads it.
    // The lines below the header leave out the last column, the currency.
    std::ofstream(path) << "investment,kind,date,amount,currency\n"
                           "新基金,first,2011-01-05,100.00\n"
                           "新基金,decrease,2011-02-05,10.00\n"
                           "两组都有,profit,2011-03-01,1.00\n";
    const std::string before = Snapshot();
    {
        CImportDlg_Oper dlg;
        // No path is set on this dialog, so it asks for a file and the seam hands it this one.
        m_seam.QueueFile(CString(path.c_str()));
        EXPECT_EQ(Run<CImportDlg_Oper>(
                      dlg,
                      [&](CImportDlg_Oper& w)
                      {
                          // The summary already names what the import would create. The withdrawal
                          // of 10.00 needs an account to go to, hence 现金.
                          EXPECT_EQ(w.m_staticSummary.GetWindowText().str(),
                                    std::string("文件：m.csv") +
                                        "\n\n收支记录：3 笔（2011-01-05 至 2011-03-01）\n"
                                        "新建投资：1 项（放在“我的投资”下）\n追加到已有投资：1 项\n"
                                        "取现转入账户“现金”，该账户将新建。\n\n"
                                        "按“导入”写入账本；全部写入，或者一笔也不写。");
                          Shot(w, "import.png");
                          w.OnCancel();
                          return w.GetModalResult();
                      }),
                  IDCANCEL);
        // Working out the summary and then cancelling wrote nothing.
        EXPECT_EQ(Snapshot(), before);
    }
    CImportDlg_Oper dlg;
    // With the path given beforehand no file is asked for, and none is queued.
    dlg.m_sPath = path.c_str();
    ASSERT_EQ(Run<CImportDlg_Oper>(dlg,
                                   [&](CImportDlg_Oper& w)
                                   {
                                       w.OnOK();
                                       return w.GetModalResult();
                                   }),
              IDOK);
    EXPECT_EQ(dlg.m_summary.nMovements, 3);
    // The two from SetUp and 新基金; the profit line went to the investment that already existed.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Invest"), 3);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Account WHERE sName='现金'"), 1);
    EXPECT_TRUE(m_seam.GetMessages().empty());
    EXPECT_TRUE(Problems().empty());
}

TEST_F(SetupDlgTest, AFileWithABadLineIsReportedAndTheImportDoesNotOpen)
{
    const std::string path = (m_dir / "bad.csv").string();
    std::ofstream(path) << "新基金,first,2011-01-05,100.00\n新基金,profit,2011-01-01,1.00\n";
    const std::string before = Snapshot();
    CImportDlg_Oper dlg;
    dlg.m_sPath = path.c_str();
    // The file is read before the window opens, so the queued handler does not run and the result
    // is that of a cancelled dialog.
    EXPECT_EQ(Run<CImportDlg_Oper>(dlg, [](CImportDlg_Oper& w) { return w.GetModalResult(); }), IDCANCEL);
    EXPECT_TRUE(m_seam.GetModalRuns().empty());
    ASSERT_EQ(m_seam.GetMessages().size(), 1u);
    // The text names the file and the line, then the reason, so the person can find the place to
    // correct.
    EXPECT_EQ(m_seam.GetMessages()[0].sText.str(),
              "无法导入，账本没有被修改：\n\n" + path +
                  ":2: 日期不能早于投资“新基金”的首次投资日期（2011-01-05）");
    EXPECT_EQ(Snapshot(), before);
    // A person who cancels the file chooser gets nothing at all.
    m_seam.ClearRecords();
    CImportDlg_Oper cancelled;
    // An empty optional stands for a file chooser that was cancelled.
    m_seam.QueueFile(std::nullopt);
    EXPECT_EQ(Run<CImportDlg_Oper>(cancelled, [](CImportDlg_Oper& w) { return w.GetModalResult(); }),
              IDCANCEL);
    EXPECT_TRUE(m_seam.GetMessages().empty());
}

// A larger window gives its room to the lists: side by side each keeps its share of the width, the
// buttons under them move down, 关闭 stays in the corner; smaller than the template it does not get.
TEST_F(SetupDlgTest, SetupDialogsGiveTheirListsTheRoomOfALargerWindow)
{
    CGroupSetupDlg_Oper dlg;
    Run<CGroupSetupDlg_Oper>(dlg,
                             [&](CGroupSetupDlg_Oper& w) -> int
                             {
                                 QWidget* pWindow = w.GetWidget();
                                 // Shown before anything is measured, so that the sizes are those
                                 // of a laid-out window.
                                 pWindow->show();
                                 const QSize before = pWindow->size();
                                 // Reads the position anew at each call, while the rectangles
                                 // taken next keep the places from before the resize.
                                 auto place = [&](UINT nID)
                                 { return w.GetDlgItem(nID)->GetWidget()->geometry(); };
                                 const QRect tree = place(IDC_GROUP_TREE), invests = place(IDC_GROUP_INVESTS),
                                             close = place(IDOK), newGroup = place(IDC_GROUP_NEW);
                                 pWindow->resize(before.width() + 200, before.height() + 150);
                                 QApplication::processEvents();
                                 EXPECT_EQ(place(IDC_GROUP_TREE).height(), tree.height() + 150);
                                 // The 200 of extra width are shared between the two lists. Each
                                 // must gain more than 50, and the exact share is left open.
                                 EXPECT_GT(place(IDC_GROUP_TREE).width(), tree.width() + 50);
                                 EXPECT_GT(place(IDC_GROUP_INVESTS).width(), invests.width() + 50);
                                 // The lists stand side by side, so after growing they must not
                                 // overlap.
                                 EXPECT_GE(place(IDC_GROUP_INVESTS).left(), place(IDC_GROUP_TREE).right());
                                 // The button keeps its distance from the lower edge and moves
                                 // down by the full 150.
                                 EXPECT_EQ(place(IDC_GROUP_NEW).top(), newGroup.top() + 150);
                                 // Tied to the lower right corner, so it moves by the whole growth
                                 // in both directions.
                                 EXPECT_EQ(place(IDOK).topLeft(), close.topLeft() + QPoint(200, 150));
                                 EXPECT_LE(place(IDOK).right(), pWindow->width());
                                 pWindow->resize(100, 80);
                                 QApplication::processEvents();
                                 // The opening size is also the smallest one: asking for 100 by 80
                                 // brings the window back to it and no further.
                                 EXPECT_EQ(pWindow->size(), before);
                                 Shot(w, "groups-resized.png");
                                 w.OnOK();
                                 return w.GetModalResult();
                             });
}
