#pragma once
// CInvestFrame: the program's main window around the module. Menus, toolbar and status bar are the
// host's own (Qt); the module's main window lives in the workspace in the middle and is driven only
// through the host contract: created on the store's connection, sized with the workspace, refreshed
// when data may have changed outside it, destroyed before the store changes.

#include "app/invest/FrameCommands.h"
#include "app/invest/HostSettings.h"
#include "platform/String.h"
#include "platform/data/ChangeHistory.h"
#include "platform/data/StoreLock.h"

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

class CStoreCheckJob;
class CWorkspaceWnd;
class CModuleHost;
class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;

class CInvestFrame : public QMainWindow
{
public:
    // pModule: the module shown on each store (not owned); null leaves the workspace empty.
    explicit CInvestFrame(CHostSettings& settings, CModuleHost* pModule = nullptr);
    ~CInvestFrame() override;

    // Opens the store and shows the module on it; the store before it is closed first, and nothing of
    // it stays on screen. When the store cannot be opened the person is told why, the file is left as
    // it is and the store that was open stays open. Each opened store is backed up.
    // The integrity check and the backup run beside the shown window (writing is held back until the
    // check has passed; a damaged store is then closed with a message).
    bool OpenStore(const CString& sPath);
    // Waits for the open store's check; false (the store closed, the person told) when it failed.
    bool WaitForStoreCheck();
    // The open store's check runs beside the window, or its result has not been taken yet: writing is
    // held back.
    bool IsStoreCheckPending() const { return m_pCheck != nullptr; }
    // True: stores are opened read-only and never backed up (a picture run).
    void SetReadOnly(bool bReadOnly) { m_bReadOnly = bReadOnly; }
    // Stores larger than this are checked beside the shown window (16 MB; a test lowers it).
    void SetCheckBesideWindowFrom(std::uintmax_t nBytes) { m_nCheckBesideBytes = nBytes; }
    // The open store is read-only: another window writes to it, or stores are opened read-only.
    bool IsReadOnly() const { return m_bStoreReadOnly; }
    // Starts on the store of the command line, else the last store; when there is none or it cannot be
    // opened, asks (again after every refusal) for a new, an existing or the demo store. False when
    // the person chose to leave.
    bool Start(const CString& sCommandLineStore);
    // The start dialog until a store is open; false when the person chose to leave.
    bool ChooseStore();

    // The 文件 menu's commands.
    bool NewStore();
    bool OpenStoreFromFile();
    bool OpenDemoStore();
    // The host's set-up dialogs on the open store: 设置 → 投资分组…, 币种与汇率…, 账户… and 文件 →
    // 导入投资记录…. True when the books were changed; the module then shows the change.
    bool EditGroups();
    bool EditCurrencies();
    bool EditAccounts();
    bool ImportMovements();
    // Data may have changed outside the module (查看 → 刷新, and after the host's own set-up dialogs).
    void RefreshModule();
    // Refreshes the module when another program has changed the store since the last look; runs
    // whenever the frame becomes the active window again. True when it refreshed.
    bool RefreshIfChangedOutside();
    void ShowAbout();
    // 文件 → 打印… (Ctrl+P) and 导出… (Ctrl+E): the command of the grid in focus, as its button.
    bool PrintOrExportFocusedGrid(bool bExport);
    // 文件 → 另存为…: a consistent copy of the open store in a file the person names, then opened.
    bool SaveStoreAs();
    // 文件 → 关闭: the store closes and the start dialog asks what to open; leaving it ends the program.
    void CloseToStart();
    // 帮助 → 使用说明 (F1): the manual in a window of its own.
    QWidget* ShowManual();
    // The status bar's figures of the selection in the module's list.
    void UpdateSelectionStatus();
    QLabel* GetSelectionStatus() const { return m_pStatusSelection; }

    // 编辑 → 撤销 and 重做: the newest change of the open store, taken back or done again. False (after
    // telling the person) when it could not be done; the store is then as it was.
    bool Undo();
    bool Redo();
    // 文件 → 从备份恢复…: a copy of the open store chosen and brought back (the current state kept as
    // a copy first), then shown; the undo history is cleared. True when a copy was restored.
    bool RestoreBackup();
    // What the person did since the last step becomes one step of the history (the program does this
    // by itself as soon as a change is committed and control is back in the event loop).
    void SealStep();
    CChangeHistory& GetHistory() { return m_history; }
    QAction* GetUndoAction() const { return m_pUndoAction; }
    QAction* GetRedoAction() const { return m_pRedoAction; }
    QMenu* GetEditMenu() const { return m_pEditMenu; }
    // The open store's path, empty when none is open.
    const CString& GetStorePath() const { return m_sStorePath; }
    CHostSettings& GetSettings() { return m_settings; }
    CModuleHost* GetModule() const { return m_pModule; }
    CWorkspaceWnd& GetWorkspace() { return *m_pWorkspace; }
    QMenu* GetFileMenu() const { return m_pFileMenu; }
    QMenu* GetRecentMenu() const { return m_pRecentMenu; }
    QToolBar* GetToolBar() const { return m_pToolBar; }

    // False: the frame's place is not written back (a picture run must not change the user's window).
    void SetRememberPlace(bool bRemember) { m_bRememberPlace = bRemember; }

    // Closes the module's window (it stores its layout values) and the store; remembers the frame's place.
    void CloseAll();

protected:
    // One function per menu, called in menu-bar order. A further menu gets a function of its own and
    // a call in the constructor between 查看 and 帮助; entries of 文件 go in CreateFileMenu.
    void CreateFileMenu();
    void CreateEditMenu();
    void CreateViewMenu();
    void CreateSetupMenu();
    void CreateHelpMenu();
    void CreateToolBar();

    void closeEvent(QCloseEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    // Without an open store the set-up dialogs, the print and the export have nothing to work on: says
    // so. A store opened read-only prints and exports as any other.
    bool CheckStoreOpen();
    // CheckStoreOpen, and the store is not one that another window writes to (opened read-only).
    bool CheckStoreOwned();
    // CheckStoreOwned, and the store's check has passed: the commands that write ask it.
    bool CheckStoreWritable();
    // After a set-up dialog changed the books. The module's tree is built when its window is made,
    // so a changed group tree takes a new window; everything else takes a refresh.
    void ShowChanges(bool bGroupTree);
    void UpdateRecentMenu();
    void UpdateTitle();
    // Undo's texts name the step; writing commands are off on a read-only store.
    void UpdateEditActions();
    void StartHistory();
    // Runs a set-up command whose changes are named after it in the history; answers its result.
    int WithStepName(const char* pszName, const std::function<int()>& command);
    bool UndoOrRedo(bool bUndo);
    void ShowModule();
    void CloseModule();
    void CloseStore();
    // Takes the finished check's result: writing allowed, or the store closed with the reason.
    void FinishStoreCheck();
    void RestoreGeometry();
    void SaveGeometry();

    CHostSettings& m_settings;
    CModuleHost* m_pModule;
    std::unique_ptr<CWorkspaceWnd> m_pWorkspace;
    CString m_sStorePath;
    bool m_bClosed = false;
    bool m_bRememberPlace = true;
    bool m_bReadOnly = false;
    std::unique_ptr<CStoreCheckJob> m_pCheck;
    // About 0.1 s of checking per 10 MB: ordinary books wait for it before their window.
    std::uintmax_t m_nCheckBesideBytes = 16u << 20;
    QTimer* m_pCheckTimer = nullptr;
    // The store's change counter for other connections' commits, as last seen.
    long long m_nDataVersion = -1;
    bool m_bStoreReadOnly = false;
    std::unique_ptr<CStoreLock> m_pLock;
    CChangeHistory m_history;
    // The name of the steps made while a set-up command runs; empty: named by what they change.
    CString m_sStepName;
    bool m_bSealQueued = false;

    QMenu* m_pFileMenu = nullptr;
    QMenu* m_pRecentMenu = nullptr;
    QMenu* m_pEditMenu = nullptr;
    QMenu* m_pViewMenu = nullptr;
    QMenu* m_pSetupMenu = nullptr;
    QMenu* m_pHelpMenu = nullptr;
    QToolBar* m_pToolBar = nullptr;
    QAction* m_pNewAction = nullptr;
    QAction* m_pOpenAction = nullptr;
    QAction* m_pRefreshAction = nullptr;
    QAction* m_pQuitAction = nullptr;
    QAction* m_pImportAction = nullptr;
    QAction* m_pRestoreAction = nullptr;
    QAction* m_pUndoAction = nullptr;
    QAction* m_pRedoAction = nullptr;
    QLabel* m_pStatusPath = nullptr;
    QLabel* m_pStatusSelection = nullptr;
    QTimer* m_pSelectionTimer = nullptr;
    std::unique_ptr<CGridInFocus> m_pGridInFocus;
    QPointer<QWidget> m_pManual;
    QAction* m_pPrintAction = nullptr;
    QAction* m_pExportAction = nullptr;
    QAction* m_pSaveAsAction = nullptr;
    QAction* m_pCloseAction = nullptr;
};
