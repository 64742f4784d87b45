/*
 * Puts the program's questions to the user as Qt dialogs and menus. A message box, file chooser or
 * popup menu is built for one call, blocks until the user answers, and its outcome becomes a
 * framework code, a menu id or a bool with a path. RunModal and PrintPreview instead hand control
 * back to the object they are given. The seam has no data of its own.
 */
#include "platform/ui/QtSeam.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/UiText.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <memory>

namespace
{
QWidget* ActiveWindow()
{
    return QApplication::activeWindow();
}

// "Excel 工作簿 (*.xlsx)" → "xlsx", so that a typed name without an extension gets one.
QString DefaultSuffix(const QString& filter)
{
    // Only the first extension counts: "(*.png *.jpg)" gives "png". "(*.*)" has no letter or digit
    // after the dot, so the result is empty and no extension is added.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}
} // namespace

CQtSeam& CQtSeam::Instance()
{
    static CQtSeam seam;
    return seam;
}

int CQtSeam::MessageBox(const CString& text, const CString& caption, UINT type)
{
    QMessageBox box(ActiveWindow());
    box.setWindowTitle(VXToQString(caption));
    box.setText(VXToQString(text));
    // The type packs icon, default button and button set into separate bit fields, each read
    // through its own mask.
    switch (type & MB_ICONMASK)
    {
    case MB_ICONSTOP:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    const bool bSecondDefault = (type & MB_DEFMASK) == MB_DEFBUTTON2;
    switch (type & MB_TYPEMASK)
    {
    case MB_YESNO:
    {
        QPushButton* pYes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
        QPushButton* pNo = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
        box.setDefaultButton(bSecondDefault ? pNo : pYes);
        // Esc or closing the box counts as a click on this button, so a dismissed question gives
        // IDNO.
        box.setEscapeButton(pNo);
        box.exec();
        return box.clickedButton() == pYes ? IDYES : IDNO;
    }
    case MB_OKCANCEL:
    {
        QPushButton* pOk = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        QPushButton* pCancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.setDefaultButton(bSecondDefault ? pCancel : pOk);
        box.setEscapeButton(pCancel);
        box.exec();
        return box.clickedButton() == pOk ? IDOK : IDCANCEL;
    }
    // Any other button set gets the single 确定 button and gives IDOK however the box is closed.
    default:
    {
        QPushButton* pOk = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        box.setDefaultButton(pOk);
        box.setEscapeButton(pOk);
        box.exec();
        return IDOK;
    }
    }
}

int CQtSeam::RunModal(CDialog& dialog)
{
    // DoModal must not be called here: it runs through the seam itself and would come straight
    // back.
    return dialog.RunModalLoop();
}

// The path is written only on success, so after a cancel the caller's value is unchanged.
bool CQtSeam::ChooseSaveFile(const CString& title, const CString& suggested, const CString& filter,
                             CString& path)
{
    QFileDialog dialog(ActiveWindow(), VXToQString(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user type the name of a file that does not exist yet; ChooseOpenFile asks
    // for ExistingFile instead.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(VXToQString(filter));
    dialog.setDefaultSuffix(DefaultSuffix(VXToQString(filter)));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("保存"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    dialog.selectFile(VXToQString(suggested));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = VXFromQString(dialog.selectedFiles().front());
    return true;
}

bool CQtSeam::ChooseOpenFile(const CString& title, const CString& filter, CString& path)
{
    QFileDialog dialog(ActiveWindow(), VXToQString(title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(VXToQString(filter));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("打开"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = VXFromQString(dialog.selectedFiles().front());
    return true;
}

QMenu* VXCreatePopupMenu(const std::vector<CMenuItem>& items, QWidget* pParent)
{
    auto* pMenu = new QMenu(pParent);
    for (const CMenuItem& item : items)
    {
        // Id 0 marks a separator. PopupMenu also returns 0 when nothing was chosen, so a real
        // entry needs another id.
        if (item.nID == 0)
        {
            pMenu->addSeparator();
            continue;
        }
        QAction* pAction = pMenu->addAction(VXToQString(item.sText));
        pAction->setData(item.nID);
        pAction->setEnabled(item.bEnabled);
    }
    return pMenu;
}

int CQtSeam::PopupMenu(const std::vector<CMenuItem>& items, const CPoint& ptScreen)
{
    // The menu is owned here although it may have a parent; otherwise each popup would stay in
    // memory until its parent window went. The chosen action belongs to the menu, so its id is
    // read before the menu is deleted.
    std::unique_ptr<QMenu> pMenu(VXCreatePopupMenu(items, ActiveWindow()));
    QAction* pChosen = pMenu->exec(QPoint(ptScreen.x, ptScreen.y));
    return pChosen != nullptr ? pChosen->data().toInt() : 0;
}

// Takes the first visible main window; when there is none, the text is dropped.
void CQtSeam::ShowStatus(const CString& text)
{
    // The program's main window is the one with a status bar.
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (auto* pMain = qobject_cast<QMainWindow*>(pWidget); pMain != nullptr && pMain->isVisible())
        {
            // The message disappears after 15000 ms, that is 15 seconds, or earlier when another
            // replaces it.
            pMain->statusBar()->showMessage(VXToQString(text), 15000);
            return;
        }
}

int CQtSeam::PrintPreview(IPrintDocument& document)
{
    return document.RunPreview();
}
