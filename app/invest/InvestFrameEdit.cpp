// The frame's 编辑 menu: undo and redo of the changes made to the open store, one step per thing a
// person did (one confirmed delete however many rows, one entry, one set-up change, one import).

#include "app/invest/ChangeStepName.h"
#include "app/invest/InvestFrame.h"
#include "app/common/InvestPaths.h"
#include "app/invest/RestoreDlg.h"
#include "app/invest/StoreRestore.h"
#include "host/Database/StoreCheck.h"
#include "host/PubModule/VXVariant.h"
#include "platform/Seam.h"
#include "platform/data/StoreError.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include <vector>

namespace
{
QString Q(const char* psz)
{
    return QString::fromUtf8(psz);
}

QString Q(const CString& sText)
{
    return QString::fromUtf8(sText.GetString());
}
} // namespace

void CInvestFrame::CreateEditMenu()
{
    m_pEditMenu = menuBar()->addMenu(Q("编辑(&E)"));
    m_pUndoAction = m_pEditMenu->addAction(
        QIcon::fromTheme(QStringLiteral("edit-undo"), style()->standardIcon(QStyle::SP_ArrowBack)),
        Q("撤销(&U)"));
    m_pUndoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_pUndoAction->setIconText(Q("撤销"));
    connect(m_pUndoAction, &QAction::triggered, this, [this]() { Undo(); });

    m_pRedoAction = m_pEditMenu->addAction(
        QIcon::fromTheme(QStringLiteral("edit-redo"), style()->standardIcon(QStyle::SP_ArrowForward)),
        Q("重做(&R)"));
    m_pRedoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    m_pRedoAction->setIconText(Q("重做"));
    connect(m_pRedoAction, &QAction::triggered, this, [this]() { Redo(); });

    // A change committed a moment ago is a step by the time the menu shows.
    connect(m_pEditMenu, &QMenu::aboutToShow, this, [this]() { SealStep(); });
}

void CInvestFrame::StartHistory()
{
    m_history.SetNamer(&ChangeStepName);
    // SQLite calls this inside the commit: the step is sealed once control is back in the event loop,
    // so that all the commits of one command (a delete of several rows) make one step.
    m_history.SetCommitListener(
        [this]()
        {
            if (m_bSealQueued)
                return;
            m_bSealQueued = true;
            QTimer::singleShot(0, this, [this]() { SealStep(); });
        });
    // Another program wrote to the store since it was opened: an undo must leave the books sound.
    m_history.SetValidator(
        [](CString& sProblem)
        {
            sProblem = CStoreCheck::FirstProblem(VXGetVariant().m_connection);
            return sProblem.IsEmpty();
        });
}

void CInvestFrame::SealStep()
{
    m_bSealQueued = false;
    try
    {
        m_history.Seal(m_sStepName);
    }
    catch (const CStoreError& error)
    {
        AfxMessageBox(CString::Formatted("这次修改不能撤销：\r\n%s", error.Description().GetString()),
                      MB_OK | MB_ICONWARNING);
    }
    UpdateEditActions();
}

int CInvestFrame::WithStepName(const char* pszName, const std::function<int()>& command)
{
    SealStep(); // what came before is not part of it
    m_sStepName = pszName;
    int nResult = IDCANCEL;
    try
    {
        nResult = command();
    }
    catch (...)
    {
        m_sStepName.Empty();
        throw;
    }
    SealStep();
    m_sStepName.Empty();
    return nResult;
}

bool CInvestFrame::Undo()
{
    return UndoOrRedo(true);
}

bool CInvestFrame::Redo()
{
    return UndoOrRedo(false);
}

bool CInvestFrame::UndoOrRedo(bool bUndo)
{
    if (!CheckStoreWritable())
        return false;
    SealStep();
    CString sMessage;
    CChangeSummary applied;
    const bool bDone = bUndo ? m_history.Undo(sMessage, &applied) : m_history.Redo(sMessage, &applied);
    UpdateEditActions();
    if (!bDone)
    {
        if (!sMessage.IsEmpty())
            AfxMessageBox(sMessage, MB_OK | MB_ICONWARNING);
        return false;
    }
    ShowChanges(ChangesGroupTree(applied));
    return true;
}

void CInvestFrame::UpdateEditActions()
{
    if (m_pUndoAction == nullptr || m_pRedoAction == nullptr)
        return;
    // Nothing writes until the store's check has passed either.
    const bool bWritable = !m_sStorePath.IsEmpty() && !m_bStoreReadOnly && !m_pCheck;
    const CString sUndo = m_history.GetUndoName();
    const CString sRedo = m_history.GetRedoName();
    m_pUndoAction->setText(sUndo.IsEmpty() ? Q("撤销(&U)") : Q("撤销") + Q(sUndo) + Q("(&U)"));
    m_pRedoAction->setText(sRedo.IsEmpty() ? Q("重做(&R)") : Q("重做") + Q(sRedo) + Q("(&R)"));
    m_pUndoAction->setToolTip(sUndo.IsEmpty() ? Q("没有可以撤销的操作") : Q("撤销") + Q(sUndo));
    m_pRedoAction->setToolTip(sRedo.IsEmpty() ? Q("没有可以重做的操作") : Q("重做") + Q(sRedo));
    m_pUndoAction->setEnabled(bWritable && m_history.CanUndo());
    m_pRedoAction->setEnabled(bWritable && m_history.CanRedo());
    // Every command that writes is off on a store that another window writes to, and while the check
    // runs.
    const bool bMayWrite = !m_bStoreReadOnly && !m_pCheck;
    if (m_pImportAction != nullptr)
        m_pImportAction->setEnabled(bMayWrite);
    if (m_pRestoreAction != nullptr)
        m_pRestoreAction->setEnabled(bMayWrite);
    if (m_pSetupMenu != nullptr)
        for (QAction* pAction : m_pSetupMenu->actions())
            pAction->setEnabled(bMayWrite);
}

bool CInvestFrame::RestoreBackup()
{
    if (!CheckStoreWritable())
        return false;
    SealStep();
    const std::filesystem::path dir = CInvestPaths::BackupDir();
    // Every copy is checked before the list shows; on large books that takes a while.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<CBackupInfo> copies = CStoreRestore::List(dir, m_sStorePath.str());
    QApplication::restoreOverrideCursor();
    if (copies.empty())
    {
        AfxMessageBox(CString::Formatted("数据文件“%s”还没有备份。", m_sStorePath.GetString()),
                      MB_OK | MB_ICONINFORMATION);
        return false;
    }
    CRestoreDlg dlg(std::move(copies));
    if (dlg.DoModal() != IDOK || dlg.GetChosen() == nullptr)
        return false;
    const CBackupInfo chosen = *dlg.GetChosen();
    CString sMessage;
    if (!CStoreRestore::Restore(VXGetVariant().m_connection, chosen, dir, sMessage))
    {
        AfxMessageBox(sMessage, MB_OK | MB_ICONSTOP);
        return false;
    }
    // The books are another now: the steps before lead nowhere.
    m_history.Clear();
    UpdateEditActions();
    ShowChanges(true);
    statusBar()->showMessage(Q("已从备份恢复：") + Q(CString(chosen.file.filename().string())), 10000);
    return true;
}
