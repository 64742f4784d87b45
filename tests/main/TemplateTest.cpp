// The module's dialog templates as the windows find them: every template is registered while the
// module is loaded, in the main window's font and with the controls its window binds; a template
// that nobody registered cannot be created.

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/TreeCtrl.h"
#include "res/InvestResource.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct TemplateCase
{
    UINT nID;
    std::vector<UINT> controls;
};

const TemplateCase kTemplates[] = {
    {IDD_INVEST_MAIN, {IDC_INVEST_TREE, IDC_INVEST_BTNROW, IDC_INVEST_GRID}},
    {IDD_INVEST_CASE, {IDC_INVEST_TAB}},
    {IDD_CASE_DETAIL, {IDC_INVEST_BTNROW, IDC_INVEST_GRID}},
    {IDD_CASE_YEAR_YIELD, {IDC_INVEST_BTNROW, IDC_INVEST_GRID}},
    {IDD_INVEST_GROUP, {IDC_INVEST_TAB}},
    {IDD_GROUP_YEAR_YIELD, {IDC_INVEST_BTNROW, IDC_INVEST_GRID}},
    {IDD_CASE_SUMMARY, {IDC_INVEST_TREE, IDC_INVEST_BTNROW, IDC_INVEST_GRID}},
    {IDD_GROUP_SUMMARY, {IDC_INVEST_TREE, IDC_INVEST_BTNROW, IDC_INVEST_GRID}},
};

class TemplateTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_top.Create(nullptr, CRect(0, 0, 800, 600), 0)); }
    CWnd m_top;
};

TEST_F(TemplateTest, EveryTemplateMakesAHiddenChildDialogWithItsControls)
{
    for (const TemplateCase& c : kTemplates)
    {
        SCOPED_TRACE(c.nID);
        const CDlgTemplate* pTemplate = VXFindDialogTemplate(c.nID);
        ASSERT_NE(pTemplate, nullptr);
        EXPECT_EQ(pTemplate->sFontName.str(), "宋体");
        EXPECT_EQ(pTemplate->dwStyle & (WS_CHILD | WS_CAPTION | WS_POPUP), WS_CHILD);

        CDialog dlg(c.nID);
        ASSERT_TRUE(dlg.Create(c.nID, &m_top));
        // Shown by its owner when it wants it, never by itself.
        EXPECT_FALSE(dlg.IsWindowVisible());
        dlg.ShowWindow(SW_SHOW);
        for (UINT nCtrl : c.controls)
            EXPECT_NE(dlg.GetDlgItem(nCtrl), nullptr) << nCtrl;
        // The default buttons are there for Enter and Escape but never seen.
        for (int nButton : {IDOK, IDCANCEL})
        {
            CWnd* pButton = dlg.GetDlgItem(nButton);
            ASSERT_NE(pButton, nullptr) << nButton;
            EXPECT_FALSE(pButton->IsWindowVisible()) << nButton;
        }
    }
}

TEST_F(TemplateTest, TreesAreRealTreeViewsThatABoundTreeTakesOver)
{
    class CTreePage : public CDialog
    {
    public:
        CTreePage() : CDialog(IDD_CASE_SUMMARY) {}
        void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_INVEST_TREE, m_tree); }
        CTreeCtrl m_tree;
    };
    CTreePage page;
    ASSERT_TRUE(page.Create(IDD_CASE_SUMMARY, &m_top));
    ASSERT_TRUE(page.m_tree.IsWindow());
    EXPECT_EQ(page.GetDlgItem(IDC_INVEST_TREE), &page.m_tree);
    const HTREEITEM hRoot = page.m_tree.InsertItem("我的投资");
    EXPECT_EQ(page.m_tree.GetRootItem(), hRoot);
}

TEST_F(TemplateTest, MainWindowStartsAtItsTemplateSize)
{
    CDialog dlg(IDD_INVEST_MAIN);
    ASSERT_TRUE(dlg.Create(IDD_INVEST_MAIN, &m_top));
    CRect rcClient;
    dlg.GetClientRect(&rcClient);
    EXPECT_EQ(rcClient, dlg.DialogUnitsToPixels(CRect(0, 0, 443, 306)));
    EXPECT_GT(rcClient.Width(), 443); // dialog units are wider than pixels in a 9-point font
}

TEST_F(TemplateTest, UnregisteredTemplateIsNotCreated)
{
    CDialog missing(27999);
    EXPECT_EQ(missing.Create(27999, &m_top), 0);
    EXPECT_FALSE(missing.IsWindow());

    // A template is found exactly while the module that registered it is there.
    CDlgTemplate tmpl;
    tmpl.nID = 29991;
    tmpl.size = CSize(100, 50);
    {
        CResourceModule module("InvestTest", {tmpl});
        CDialog dlg(29991);
        EXPECT_NE(dlg.Create(29991, &m_top), 0);
    }
    CDialog after(29991);
    EXPECT_EQ(after.Create(29991, &m_top), 0);
}

} // namespace
