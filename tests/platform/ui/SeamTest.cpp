/*
 * Checks the seam through which the program asks the person something: message boxes, file
 * choosers, print preview and modal dialogs. The first tests use the scripted seam, which installs
 * itself, answers from queues or defaults and records the requests. The QtSeam tests put the real
 * one in force and drive actual widgets from a timer, because the calls under test block until
 * they are answered. The last test looks at Qt's own translated texts.
 */
#include "platform/ui/Dialog.h"
#include "platform/ui/QtApp.h"
#include "platform/ui/QtSeam.h"
#include "tests/support/ScriptedSeam.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace
{
// Puts the real Qt seam in force for one test.
class CUseQtSeam
{
public:
    // VXSetUserSeam returns the seam it replaces. Keeping that pointer lets the destructor restore
    // it, so nested uses must end in reverse order, as scopes do.
    CUseQtSeam() : m_pPrevious(VXSetUserSeam(&CQtSeam::Instance())) {}
    ~CUseQtSeam() { VXSetUserSeam(m_pPrevious); }

private:
    IUserSeam* m_pPrevious;
};

CDlgTemplate ModalTemplate()
{
    CDlgTemplate t;
    t.nID = 99200;
    t.sCaption = "确认";
    t.dwStyle = WS_POPUP | WS_CAPTION;
    t.size = CSize(120, 60);
    t.items = {{IDOK, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, CRect(10, 40, 55, 54)},
               {IDCANCEL, "BUTTON", "", WS_CHILD | WS_VISIBLE, CRect(65, 40, 110, 54)}};
    return t;
}
} // namespace

TEST(ScriptedSeam, MessageBoxesAreRecordedAndAnsweredFromTheQueueThenByDefault)
{
    struct Case
    {
        UINT nType;
        int nDefault;
    };
    // With an empty queue the answer is the box's default button: the first one, or the second
    // with MB_DEFBUTTON2. That is No for a yes/no box and Cancel for OK/Cancel.
    const Case cases[] = {
        {MB_OK | MB_ICONINFORMATION, IDOK},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
        {MB_YESNO, IDYES},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
    };
    CScriptedSeam seam;
    for (const Case& c : cases)
        EXPECT_EQ(AfxMessageBox("删除这项投资吗？", c.nType), c.nDefault) << c.nType;
    // Yes differs from this box's default of No, so getting it back proves that the queue goes
    // first.
    seam.QueueAnswer(IDYES);
    EXPECT_EQ(AfxMessageBox("再问一次", MB_YESNO | MB_DEFBUTTON2), IDYES);

    const auto& messages = seam.GetMessages();
    // Four boxes from the loop and one from the queue; index 1 is the second case and index 4 the
    // queued answer.
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[1].sText, "删除这项投资吗？");
    // The calls pass no caption, so this is the one the application supplies.
    EXPECT_EQ(messages[1].sCaption, "家庭理财 - 投资");
    EXPECT_EQ(messages[1].nType, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_EQ(messages[4].nAnswer, IDYES);
}

TEST(ScriptedSeam, RestoresThePreviousSeamAndAnswersFileChoosers)
{
    IUserSeam* pBefore = &VXGetUserSeam();
    {
        CScriptedSeam outer;
        {
            CScriptedSeam inner;
            EXPECT_EQ(&VXGetUserSeam(), &inner);
            // Queued files are used in order: a path accepts the chooser, and nullopt cancels it.
            inner.QueueFile(CString("/tmp/收益.xlsx"));
            inner.QueueFile(std::nullopt);
            CString path = "unchanged";
            EXPECT_TRUE(
                VXGetUserSeam().ChooseSaveFile("导出", "投资收益.xlsx", "Excel 工作簿 (*.xlsx)", path));
            EXPECT_EQ(path, "/tmp/收益.xlsx");
            // Reset to a marker so that the two cancelled choosers can be shown to leave the
            // caller's path alone.
            path = "unchanged";
            EXPECT_FALSE(VXGetUserSeam().ChooseSaveFile("导出", "b.xlsx", "", path));
            EXPECT_FALSE(VXGetUserSeam().ChooseOpenFile("打开", "", path)) << "an empty queue cancels";
            EXPECT_EQ(path, "unchanged");
            // Cancelled requests are recorded as well, so all three calls appear.
            ASSERT_EQ(inner.GetFileRequests().size(), 3u);
            EXPECT_EQ(inner.GetFileRequests()[0].sSuggested, "投资收益.xlsx");
            EXPECT_EQ(inner.GetFileRequests()[0].sTitle, "导出");
            EXPECT_TRUE(inner.GetFileRequests()[0].bSave);
            EXPECT_FALSE(inner.GetFileRequests()[2].bSave);
        }
        EXPECT_EQ(&VXGetUserSeam(), &outer);
    }
    EXPECT_EQ(&VXGetUserSeam(), pBefore);
}

TEST(ScriptedSeam, PrintPreviewIsRecordedAndCanWriteThePdf)
{
    class CDoc : public IPrintDocument
    {
    public:
        CString GetTitle() const override { return "投资收益表"; }
        int RunPreview() override { return IDOK; }
        bool WritePdf(const CString& path) override
        {
            m_sWritten = path;
            return true;
        }
        // Keeps the path the seam hands over, which shows that WritePdf was really called.
        CString m_sWritten;
    } doc;
    CScriptedSeam seam;
    // Giving a path as well as a result makes the scripted preview write the PDF there.
    seam.SetPreviewResult(IDOK, "/tmp/preview.pdf");
    EXPECT_EQ(VXGetUserSeam().PrintPreview(doc), IDOK);
    EXPECT_EQ(doc.m_sWritten, "/tmp/preview.pdf");
    ASSERT_EQ(seam.GetPreviews().size(), 1u);
    EXPECT_EQ(seam.GetPreviews()[0].sTitle, "投资收益表");
    EXPECT_TRUE(seam.GetPreviews()[0].bPdfWritten);
}

TEST(QtSeam, ModalLoopEndsOnEndDialogAndCloseMeansCancel)
{
    CResourceModule module("seam", {ModalTemplate()});
    CUseQtSeam useQt;
    {
        CDialog dlg(99200);
        // Queued before DoModal because that call blocks. The timer fires inside the dialog's own
        // event loop, when the window is already on screen.
        QTimer::singleShot(0,
                           [&dlg]()
                           {
                               ASSERT_TRUE(dlg.GetWidget() && dlg.GetWidget()->isVisible());
                               qobject_cast<QPushButton*>(dlg.GetDlgItem(IDOK)->GetWidget())->click();
                           });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_FALSE(dlg.IsWindow());
    }
    {
        CDialog dlg(99200);
        // Closing the window presses no button, yet it must end the loop with the same result as
        // Cancel.
        QTimer::singleShot(0, [&dlg]() { dlg.GetWidget()->close(); });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

TEST(QtSeam, YesNoBoxHasChineseButtonsWithNoAsDefault)
{
    CUseQtSeam useQt;
    // Copied out while the box is open, since it is out of reach once AfxMessageBox has returned.
    QString defaultText, iconOk;
    QStringList texts;
    QTimer::singleShot(0,
                       [&]()
                       {
                           // The box is created inside AfxMessageBox, so the test has no pointer
                           // to it and asks Qt for the active modal widget.
                           auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                           ASSERT_NE(pBox, nullptr);
                           for (QAbstractButton* b : pBox->buttons())
                               texts << b->text();
                           defaultText = pBox->defaultButton() ? pBox->defaultButton()->text() : QString();
                           iconOk = pBox->icon() == QMessageBox::Question ? "q" : "other";
                           // The click comes last because it ends the box. It presses Yes while
                           // the default is No, so the result IDYES comes from the click and not
                           // from the default.
                           for (QAbstractButton* b : pBox->buttons())
                               if (b->text() == QStringLiteral("是"))
                                   b->click();
                       });
    EXPECT_EQ(AfxMessageBox("删除吗？", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDYES);
    // Both lists are sorted so that the comparison does not depend on the order in which Qt lists
    // the buttons.
    texts.sort();
    QStringList expected{QStringLiteral("否"), QStringLiteral("是")};
    expected.sort();
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(defaultText, QStringLiteral("否"));
    EXPECT_EQ(iconOk, "q");
}

// Qt's own texts come from its Chinese translation: the buttons of its dialogs, the file chooser's
// labels, a text field's context menu.
TEST(QtApp, QtsOwnDialogsAndMenusSpeakChinese)
{
    // Asserted first because the texts below depend on the translation being loaded.
    ASSERT_TRUE(VXIsQtTranslated());
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));

    QFileDialog chooser(nullptr, QStringLiteral("打开数据文件"));
    // A native chooser would bring the platform's labels; this forces the one Qt draws and
    // translates.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(chooser.labelText(QFileDialog::LookIn), QStringLiteral("查找范围："));
    EXPECT_EQ(chooser.labelText(QFileDialog::FileName), QStringLiteral("文件名称(&N)："));

    QLineEdit field;
    // The caller owns the menu Qt returns. It is declared after field, so it is destroyed first.
    std::unique_ptr<QMenu> pMenu(field.createStandardContextMenu());
    QStringList texts;
    // An action's text can carry its shortcut after a tab, as in "粘贴(&P)\tCtrl+V"; keeping the
    // part before the tab makes the comparison independent of the shortcut.
    for (QAction* pAction : pMenu->actions())
        if (!pAction->isSeparator())
            texts << pAction->text().section(QLatin1Char('\t'), 0, 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("粘贴(&P)"))) << texts.join(QLatin1Char('|')).toStdString();
}
