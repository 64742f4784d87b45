/*
 * Checks how a dialog is built from a template, how its members are bound to controls, and how it
 * runs modally. CTestDlg records what happens to it: initialisations, OK calls, commands, and
 * whether its controls were bound in time. Tests of child dialogs call Create and look at the Qt
 * widgets beneath; modal tests call DoModal with a scripted seam, whose handler plays the person
 * while the window exists. Templates are found through a chain of resource modules, so a module
 * must be alive whenever a dialog is created from its id.
 */
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/TreeCtrl.h"
#include "tests/support/ScriptedSeam.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace
{
constexpr UINT kDlg = 99001;

// The default style has no WS_VISIBLE, which the child dialog test relies on. The id is a
// parameter so that the resource chain test can register templates away from the fixture's own.
CDlgTemplate MakeTemplate(UINT nID, DWORD dwStyle = WS_CHILD)
{
    CDlgTemplate t;
    t.nID = nID;
    t.sCaption = "录入投资";
    t.dwStyle = dwStyle;
    t.size = CSize(200, 100);
    const DWORD vis = WS_CHILD | WS_VISIBLE;
    // OK and Cancel have empty captions on purpose: the modal test expects the framework to supply
    // 确定 and 取消.
    t.items = {
        {100, "STATIC", "名称", vis, CRect(5, 5, 50, 15)},
        {101, "EDIT", "", vis | WS_TABSTOP, CRect(55, 5, 150, 17)},
        {102, "KestrelGrid", "", vis, CRect(5, 20, 195, 80)},
        {103, "SysTreeView32", "", vis | TVS_HASLINES | TVS_LINESATROOT, CRect(150, 20, 195, 80)},
        {IDOK, "BUTTON", "", vis | BS_DEFPUSHBUTTON, CRect(100, 85, 145, 98)},
        {IDCANCEL, "BUTTON", "", vis, CRect(150, 85, 195, 98)},
        {104, "BUTTON", "刷新", vis, CRect(5, 85, 50, 98)},
    };
    return t;
}

// A control of its own kind, as a host control is: it replaces the template's placeholder.
class CProbeCtrl : public CWnd
{
protected:
    QWidget* CreateWidget(QWidget* pParent) override
    {
        auto* p = new QFrame(pParent);
        // The name lets a test tell this widget from the placeholder it replaced.
        p->setObjectName("probe");
        return p;
    }
};

class CTestDlg : public CDialog
{
public:
    CTestDlg() : CDialog(kDlg) {}
    CProbeCtrl m_grid;
    CTreeCtrl m_tree;
    CEdit m_edit;
    CString m_sName;
    // Makes a saving exchange fail, as a validation error would.
    bool m_bRefuse = false;
    int m_nInit = 0;
    int m_nOk = 0;
    std::vector<UINT> m_commands;
    bool m_bBoundAtInit = false;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        ++m_nInit;
        // Read after the base class has run, so true means both controls were bound by the end of
        // the base initialisation.
        m_bBoundAtInit = m_grid.IsWindow() && m_tree.IsWindow();
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, 102, m_grid);
        DDX_Control(pDX, 103, m_tree);
        DDX_Control(pDX, 101, m_edit);
        DDX_Text(pDX, 101, m_sName);
        // Refuses in the saving direction alone, so filling the fields when the dialog opens still
        // succeeds.
        if (pDX->m_bSaveAndValidate && m_bRefuse)
            pDX->m_bFail = TRUE;
    }
    void OnOK() override
    {
        // Counted before the base call, so an OK that is then refused counts too.
        ++m_nOk;
        CDialog::OnOK();
    }
    void OnCommand(UINT nID) override { m_commands.push_back(nID); }
};

class DialogTest : public ::testing::Test
{
protected:
    CResourceModule m_module{"test", {MakeTemplate(kDlg)}};
};

// Looks at direct children and skips widgets that have no CWnd. A result of 1 after binding shows
// that the placeholder and the bound control do not both remain under the same id.
int CountChildrenWithId(QWidget* pParent, int nID)
{
    int n = 0;
    for (QWidget* p : pParent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    {
        CWnd* pWnd = CWnd::FromWidget(p);
        if (pWnd && pWnd->GetDlgCtrlID() == nID)
            ++n;
    }
    return n;
}
} // namespace

TEST_F(DialogTest, SizesComeFromDialogUnitsAndTheFontBaseUnits)
{
    CTestDlg dlg;
    ASSERT_TRUE(dlg.Create(kDlg));
    // Base units worked out here from the font, the way the framework does it.
    QFont font = QApplication::font();
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    // Average letter width, rounded to the nearest pixel. The string has 52 letters, so dividing
    // by 26 gives twice the average, and adding 1 before halving rounds it. An advance of 338
    // gives 13, then 14 / 2 = 7 for a true average of 6.5.
    const int bx =
        (fm.horizontalAdvance("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") / 26 + 1) / 2;
    const int by = fm.height();
    ASSERT_GE(bx, 4);
    ASSERT_GE(by, 10);
    // A dialog unit is a quarter of the base width across and an eighth of the base height down.
    // With a base width of 7, 5 units are 8.75 pixels, rounded to 9.
    auto px = [](int v, int base, int div) { return static_cast<int>(std::lround(double(v) * base / div)); };

    CRect rc;
    dlg.GetClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, px(200, bx, 4), px(100, by, 8)));
    CWnd* pStatic = dlg.GetDlgItem(100);
    ASSERT_NE(pStatic, nullptr);
    pStatic->GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(px(5, bx, 4), px(5, by, 8), px(50, bx, 4), px(15, by, 8)));
    EXPECT_EQ(pStatic->GetWindowText(), "名称");
    EXPECT_NE(qobject_cast<QLabel*>(pStatic->GetWidget()), nullptr);
}

TEST_F(DialogTest, BoundMemberTakesPlaceholderRectAndIdBeforeInit)
{
    CTestDlg dlg;
    ASSERT_TRUE(dlg.Create(kDlg));
    EXPECT_EQ(dlg.m_nInit, 1);
    EXPECT_TRUE(dlg.m_bBoundAtInit);

    ASSERT_TRUE(dlg.m_grid.IsWindow());
    // Compares addresses: the lookup must return the member itself, not some other wrapper around
    // the same widget.
    EXPECT_EQ(dlg.GetDlgItem(102), &dlg.m_grid);
    EXPECT_EQ(dlg.m_grid.GetWidget()->objectName(), "probe");
    EXPECT_EQ(dlg.m_grid.GetParent(), &dlg);
    CRect rcGrid;
    dlg.m_grid.GetWindowRect(&rcGrid);
    EXPECT_EQ(rcGrid, dlg.DialogUnitsToPixels(CRect(5, 20, 195, 80)));
    EXPECT_EQ(CountChildrenWithId(dlg.GetWidget(), 102), 1) << "the placeholder is gone";
    EXPECT_FALSE(dlg.m_grid.GetWidget()->isHidden());

    // A control of the template's own kind is adopted, not replaced.
    ASSERT_TRUE(dlg.m_tree.IsWindow());
    EXPECT_NE(qobject_cast<QTreeWidget*>(dlg.m_tree.GetWidget()), nullptr);
    EXPECT_EQ(dlg.GetDlgItem(103), &dlg.m_tree);
    EXPECT_EQ(CountChildrenWithId(dlg.GetWidget(), 103), 1);
    // Inserting an item shows that the adopted tree is usable through the member, not merely
    // attached.
    EXPECT_NE(dlg.m_tree.InsertItem("全部"), nullptr);

    // A second exchange leaves the binding alone.
    QWidget* pGridWidget = dlg.m_grid.GetWidget();
    // UpdateData runs DoDataExchange again, so DDX_Control meets members that are already bound.
    // Creating the widget anew would lose its contents and leave pointers such as pGridWidget
    // dangling.
    EXPECT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.m_grid.GetWidget(), pGridWidget);
}

TEST_F(DialogTest, ChildDialogKeepsOkAndCancelHiddenAndRoutesOtherButtons)
{
    CTestDlg dlg;
    ASSERT_TRUE(dlg.Create(kDlg));
    // isHidden tells whether the widget itself was hidden. isVisible would be false for all three
    // buttons here, because the dialog around them is not shown.
    EXPECT_TRUE(dlg.GetDlgItem(IDOK)->GetWidget()->isHidden());
    EXPECT_TRUE(dlg.GetDlgItem(IDCANCEL)->GetWidget()->isHidden());
    EXPECT_FALSE(dlg.GetDlgItem(104)->GetWidget()->isHidden());
    EXPECT_FALSE(dlg.GetWidget()->isVisible()) << "a child dialog without WS_VISIBLE waits for ShowWindow";
    qobject_cast<QPushButton*>(dlg.GetDlgItem(104)->GetWidget())->click();
    // Comparing the whole list also shows that creating and binding the controls sent no command.
    EXPECT_EQ(dlg.m_commands, std::vector<UINT>{104});
}

TEST_F(DialogTest, ChildDialogSitsInsideItsParent)
{
    CWnd host;
    ASSERT_TRUE(host.Create(nullptr, CRect(0, 0, 800, 600), 0));
    CTestDlg dlg;
    ASSERT_TRUE(dlg.Create(kDlg, &host));
    EXPECT_EQ(dlg.GetParent(), &host);
    EXPECT_EQ(host.GetDlgItem(102), &dlg.m_grid) << "ids are found through nested windows";
    // Destroying the host takes the nested windows with it. The C++ objects live on the stack and
    // outlast their windows, so they must notice the loss and report no window.
    host.DestroyWindow();
    EXPECT_FALSE(dlg.IsWindow());
    EXPECT_FALSE(dlg.m_grid.IsWindow());
}

TEST_F(DialogTest, UnregisteredTemplateCreatesNothing)
{
    CTestDlg dlg;
    EXPECT_FALSE(dlg.Create(4242));
    EXPECT_FALSE(dlg.IsWindow());
    EXPECT_EQ(dlg.m_nInit, 0);
    EXPECT_FALSE(dlg.m_grid.IsWindow());
    CScriptedSeam seam;
    CDialog missing(4242);
    // -1 sets a dialog that could not be created apart from one that ended with IDOK or IDCANCEL.
    // The seam must not have been asked to run it.
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_TRUE(seam.GetModalRuns().empty());
}

TEST(ResourceChain, NewestModuleWinsAndTemplatesLeaveWithTheirModule)
{
    // The id must be free at the start, or the checks after the modules have gone would find a
    // foreign template.
    EXPECT_EQ(VXFindDialogTemplate(99100), nullptr);
    {
        CResourceModule older("older", {MakeTemplate(99100)});
        CDlgTemplate t = MakeTemplate(99100);
        t.sCaption = "新的";
        {
            CResourceModule newer("newer", {t});
            ASSERT_NE(VXFindDialogTemplate(99100), nullptr);
            // Both templates have the same id, so the caption is what shows which module answered.
            EXPECT_EQ(VXFindDialogTemplate(99100)->sCaption, "新的");
        }
        ASSERT_NE(VXFindDialogTemplate(99100), nullptr);
        // The newer module took just its own template with it, and the older one under the same id
        // is visible again.
        EXPECT_EQ(VXFindDialogTemplate(99100)->sCaption, "录入投资");
    }
    EXPECT_EQ(VXFindDialogTemplate(99100), nullptr);
    CDialog dlg(99100);
    EXPECT_FALSE(dlg.Create(99100));
}

TEST_F(DialogTest, DoModalRunsThroughTheSeamAndExchangesData)
{
    CScriptedSeam seam;
    // The handler runs inside DoModal, while the window and its bound controls exist. What it
    // returns becomes the result of DoModal.
    seam.SetModalHandler(
        [](CDialog& d)
        {
            // The cast holds because this test runs nothing but CTestDlg objects through the seam.
            auto& dlg = static_cast<CTestDlg&>(d);
            EXPECT_TRUE(dlg.IsModal());
            // A modal dialog shows its own OK and Cancel.
            EXPECT_FALSE(dlg.GetDlgItem(IDOK)->GetWidget()->isHidden());
            EXPECT_EQ(dlg.GetDlgItem(IDOK)->GetWindowText(), "确定");
            EXPECT_EQ(dlg.GetDlgItem(IDCANCEL)->GetWindowText(), "取消");
            EXPECT_EQ(dlg.m_edit.GetWindowText(), "旧名称") << "the member's value was put into the field";
            dlg.m_edit.SetWindowText("工商银行理财");
            // OnOK makes the saving exchange that copies the field into m_sName, which is checked
            // once DoModal has returned.
            dlg.OnOK();
            return dlg.GetModalResult();
        });
    CTestDlg dlg;
    dlg.m_sName = "旧名称";
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nOk, 1);
    EXPECT_EQ(dlg.m_sName, "工商银行理财");
    EXPECT_FALSE(dlg.IsWindow()) << "the window exists only during DoModal";
    ASSERT_EQ(seam.GetModalRuns().size(), 1u);
    EXPECT_EQ(seam.GetModalRuns()[0].nTemplateID, kDlg);
    EXPECT_EQ(seam.GetModalRuns()[0].sCaption, "录入投资");
    EXPECT_EQ(seam.GetModalRuns()[0].nResult, IDOK);

    // The same object runs again; a queued answer goes before the standing handler. A cancel
    // leaves the member as it was.
    seam.QueueModal(
        [](CDialog& d)
        {
            static_cast<CTestDlg&>(d).m_edit.SetWindowText("不要");
            // The field has been changed by now, but cancelling makes no saving exchange, so
            // m_sName keeps the text from the first run.
            d.OnCancel();
            return d.GetModalResult();
        });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_sName, "工商银行理财");
    // Each DoModal creates the window anew and so initialises it again; the member variables carry
    // over between runs.
    EXPECT_EQ(dlg.m_nInit, 2);
    ASSERT_EQ(seam.GetModalRuns().size(), 2u);
    EXPECT_EQ(seam.GetModalRuns()[1].nResult, IDCANCEL);
}

TEST_F(DialogTest, RefusedDataKeepsTheDialogOpen)
{
    CScriptedSeam seam;
    seam.SetModalHandler(
        [](CDialog& d)
        {
            auto& dlg = static_cast<CTestDlg&>(d);
            dlg.m_bRefuse = true;
            dlg.m_edit.SetWindowText("abc");
            dlg.OnOK();
            // The result reads IDCANCEL until something ends the dialog otherwise, so finding it
            // here means the refused OnOK did not set IDOK.
            EXPECT_EQ(dlg.GetModalResult(), IDCANCEL) << "OnOK must not end the dialog when data is refused";
            return dlg.GetModalResult();
        });
    CTestDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nOk, 1);
}

TEST_F(DialogTest, SizeMessagesComeBeforeInitialisationAndWithEachResize)
{
    class CSizingDlg : public CTestDlg
    {
    public:
        std::vector<std::pair<CSize, bool>> m_sizes; // size, initialised yet
        BOOL OnInitDialog() override
        {
            CTestDlg::OnInitDialog();
            // Set after the base initialisation, so a size message that arrives during creation is
            // stored with false.
            m_bInit = true;
            return TRUE;
        }
        void OnSize(UINT, int cx, int cy) override { m_sizes.push_back({CSize(cx, cy), m_bInit}); }
        bool m_bInit = false;
    } dlg;
    ASSERT_TRUE(dlg.Create(kDlg));
    // Creation must send exactly one size message, already with the final size; the one from
    // MoveWindow then becomes entry 1.
    ASSERT_EQ(dlg.m_sizes.size(), 1u);
    const CRect rcTemplate = dlg.DialogUnitsToPixels(CRect(0, 0, 200, 100));
    EXPECT_EQ(dlg.m_sizes[0], std::make_pair(rcTemplate.Size(), false));
    dlg.MoveWindow(0, 0, 640, 480);
    ASSERT_EQ(dlg.m_sizes.size(), 2u);
    EXPECT_EQ(dlg.m_sizes[1], std::make_pair(CSize(640, 480), true));
}
