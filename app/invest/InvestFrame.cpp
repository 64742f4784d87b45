/*
 * Drives the main window through the life of one open store: it picks the file, checks it, shows
 * the module on it and puts everything away again. The new, open, demo, recent and save-as
 * commands end in OpenStore, which refuses a bad file while the previous store is still open and
 * only then swaps the shared connection in VXGetVariant(). A large file is checked beside the
 * shown window; a timer polls that job, and FinishStoreCheck either lets writing begin or closes
 * the store. CloseModule has to run before CloseStore, because the module works on the connection
 * that CloseStore closes. Set-up commands pass through the CheckStore... guards first and refresh
 * the module when something changed.
 */
#include "app/invest/InvestFrame.h"

#include "app/invest/ChangeStepName.h"
#include "app/invest/HostStore.h"
#include "app/common/InvestPaths.h"
#include "app/invest/ModuleHost.h"
#include "app/invest/ProgramIcon.h"
#include "app/invest/StartDlg.h"
#include "app/invest/StoreBackup.h"
#include "app/invest/StoreCheckJob.h"
#include "app/invest/StoreLockedDlg.h"
#include "app/invest/WorkspaceWnd.h"
#include "host/Database/StoreCheck.h"
#include "host/Database/VXBaseTable.h"
#include "host/PubModule/VXVariant.h"
#include "host/Setup/AccountSetupDlg_Oper.h"
#include "host/Setup/CurrencySetupDlg_Oper.h"
#include "host/Setup/GroupSetupDlg_Oper.h"
#include "host/Setup/ImportDlg_Oper.h"
#include "platform/AtomicFile.h"
#include "main/InvestDlg_Inv.h"
#include "platform/Seam.h"
#include "platform/data/StoreError.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#ifndef INVEST_VERSION
// Used when the build defines no version; the About box then shows 0.
#define INVEST_VERSION "0"
#endif

namespace
{
// Declared early because OpenStore calls it above its definition. Both unnamed namespaces are the
// same one within this source, so the two match.
long long DataVersion(CConnection& connection);

constexpr char kAppName[] = "家庭理财 - 投资";
// Saving offers the program's own extension only; opening also accepts common database extensions
// and, as a last choice, every file.
constexpr char kStoreFilter[] = "投资数据文件 (*.invest)";
constexpr char kOpenFilter[] = "投资数据文件 (*.invest *.db *.sqlite);;所有文件 (*)";

QString Q(const char* psz)
{
    return QString::fromUtf8(psz);
}

QString Q(const CString& sText)
{
    return QString::fromUtf8(sText.GetString());
}

// Stores are remembered by their full path, so that the last store opens from any folder.
CString FullPath(const CString& sPath)
{
    // The error_code form keeps a failed lookup from throwing; the path is then used as it was
    // given.
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(sPath.str(), ec);
    // Normalising works on the text alone: "/a/b/../c.invest" becomes "/a/c.invest". Symbolic
    // links are not resolved, so two names for one file can still differ as strings.
    return ec ? sPath : CString(full.lexically_normal().string());
}
} // namespace

CInvestFrame::CInvestFrame(CHostSettings& settings, CModuleHost* pModule)
    : m_settings(settings), m_pModule(pModule), m_pWorkspace(std::make_unique<CWorkspaceWnd>())
{
    setWindowIcon(VXProgramIcon());
    m_pWorkspace->Create(nullptr, CRect(0, 0, 800, 600), 0, 0);
    setCentralWidget(m_pWorkspace->GetWidget());

    // The menus come before the tool bar, because CreateToolBar puts their actions on it and would
    // otherwise find no actions to add.
    CreateFileMenu();
    CreateEditMenu();
    CreateViewMenu();
    CreateSetupMenu();
    CreateHelpMenu();
    CreateToolBar();

    // Runs only while a check goes on beside the window: OpenStore starts it, and FinishStoreCheck
    // or CloseStore stops it.
    m_pCheckTimer = new QTimer(this);
    m_pCheckTimer->setInterval(50);
    // Not while a dialog is open: a failed check closes the module's window, which the dialog (a print
    // preview, a file chooser) may be working on; the result waits until it is closed.
    connect(m_pCheckTimer, &QTimer::timeout, this,
            [this]()
            {
                if (QApplication::activeModalWidget() == nullptr)
                    FinishStoreCheck();
            });

    m_pStatusPath = new QLabel(this);
    statusBar()->addWidget(m_pStatusPath, 1);
    m_pStatusSelection = new QLabel(this);
    m_pStatusSelection->setObjectName(QStringLiteral("selectionStatus"));
    statusBar()->addPermanentWidget(m_pStatusSelection);
    // The figures follow the selection once the events of a click or a key are done.
    m_pSelectionTimer = new QTimer(this);
    // Starting a single-shot timer that is already waiting just restarts it, so several selection
    // signals from one click lead to one update.
    m_pSelectionTimer->setSingleShot(true);
    m_pSelectionTimer->setInterval(0);
    connect(m_pSelectionTimer, &QTimer::timeout, this, [this]() { UpdateSelectionStatus(); });
    m_pGridInFocus = std::make_unique<CGridInFocus>(this);
    // The tree, the list and the pages below them stay usable down to this size.
    setMinimumSize(820, 560);
    StartHistory();
    // Needs the status label and the actions made above, since it writes the first and enables or
    // disables the second.
    UpdateTitle();
    RestoreGeometry();
}

CInvestFrame::~CInvestFrame()
{
    // Does nothing when closeEvent has already closed everything; it covers a window that is
    // destroyed without having been closed.
    CloseAll();
    // The workspace's widget belongs to this window's widget tree; it goes with it.
}

void CInvestFrame::CreateFileMenu()
{
    m_pFileMenu = menuBar()->addMenu(Q("文件(&F)"));
    m_pNewAction = m_pFileMenu->addAction(style()->standardIcon(QStyle::SP_FileIcon), Q("新建数据文件(&N)…"));
    m_pNewAction->setShortcut(QKeySequence::New);
    m_pNewAction->setStatusTip(Q("新建一个空的投资数据文件"));
    connect(m_pNewAction, &QAction::triggered, this, [this]() { NewStore(); });

    m_pOpenAction =
        m_pFileMenu->addAction(style()->standardIcon(QStyle::SP_DialogOpenButton), Q("打开数据文件(&O)…"));
    m_pOpenAction->setShortcut(QKeySequence::Open);
    m_pOpenAction->setStatusTip(Q("打开一个已有的投资数据文件"));
    connect(m_pOpenAction, &QAction::triggered, this, [this]() { OpenStoreFromFile(); });

    QAction* pDemo = m_pFileMenu->addAction(Q("打开示例数据(&D)"));
    connect(pDemo, &QAction::triggered, this, [this]() { OpenDemoStore(); });

    m_pRecentMenu = m_pFileMenu->addMenu(Q("最近打开(&R)"));
    // Fills the submenu just made; OpenStore calls it again after each successful opening.
    UpdateRecentMenu();

    m_pSaveAsAction = m_pFileMenu->addAction(Q("另存为(&A)…"));
    m_pSaveAsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    m_pSaveAsAction->setStatusTip(Q("把当前数据文件复制为另一个文件，并打开那个文件"));
    connect(m_pSaveAsAction, &QAction::triggered, this, [this]() { SaveStoreAs(); });
    m_pCloseAction = m_pFileMenu->addAction(Q("关闭(&C)"));
    m_pCloseAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    m_pCloseAction->setStatusTip(Q("关闭当前数据文件，回到开始的选择"));
    connect(m_pCloseAction, &QAction::triggered, this, [this]() { CloseToStart(); });

    m_pFileMenu->addSeparator();
    m_pPrintAction = m_pFileMenu->addAction(Q("打印(&P)…"));
    m_pPrintAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_pPrintAction->setStatusTip(Q("打印当前表格"));
    connect(m_pPrintAction, &QAction::triggered, this, [this]() { PrintOrExportFocusedGrid(false); });
    m_pExportAction = m_pFileMenu->addAction(Q("导出(&E)…"));
    m_pExportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_pExportAction->setStatusTip(Q("把当前表格导出为 Excel 工作簿"));
    connect(m_pExportAction, &QAction::triggered, this, [this]() { PrintOrExportFocusedGrid(true); });

    m_pFileMenu->addSeparator();
    m_pImportAction = m_pFileMenu->addAction(Q("导入投资记录(&I)…"));
    m_pImportAction->setStatusTip(Q("把投资记录文件（CSV）中的投资和收支导入当前数据文件"));
    connect(m_pImportAction, &QAction::triggered, this, [this]() { ImportMovements(); });
    m_pRestoreAction = m_pFileMenu->addAction(Q("从备份恢复(&B)…"));
    m_pRestoreAction->setStatusTip(Q("用以前的备份替换当前数据文件的内容"));
    connect(m_pRestoreAction, &QAction::triggered, this, [this]() { RestoreBackup(); });

    m_pFileMenu->addSeparator();
    m_pQuitAction = m_pFileMenu->addAction(Q("退出(&X)"));
    m_pQuitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // On macOS Qt moves an action with this role into the application menu.
    m_pQuitAction->setMenuRole(QAction::QuitRole);
    // Goes through close(), so quitting from the menu takes the same path through closeEvent as
    // closing the window, and the window's place is saved there.
    connect(m_pQuitAction, &QAction::triggered, this, [this]() { close(); });
}

void CInvestFrame::CreateViewMenu()
{
    m_pViewMenu = menuBar()->addMenu(Q("查看(&V)"));
    m_pRefreshAction = m_pViewMenu->addAction(style()->standardIcon(QStyle::SP_BrowserReload), Q("刷新(&R)"));
    m_pRefreshAction->setShortcut(QKeySequence(Qt::Key_F5));
    m_pRefreshAction->setStatusTip(Q("重新读取数据文件中的数据"));
    connect(m_pRefreshAction, &QAction::triggered, this, [this]() { RefreshModule(); });
}

// The menu is kept in a member because OpenStore disables it as a whole while a check is pending,
// and FinishStoreCheck or CloseStore enables it again.
void CInvestFrame::CreateSetupMenu()
{
    m_pSetupMenu = menuBar()->addMenu(Q("设置(&S)"));
    QAction* pGroups = m_pSetupMenu->addAction(Q("投资分组(&G)…"));
    pGroups->setStatusTip(Q("新建、改名、删除投资分组，安排分组中的投资"));
    connect(pGroups, &QAction::triggered, this, [this]() { EditGroups(); });
    QAction* pCurrencies = m_pSetupMenu->addAction(Q("币种与汇率(&C)…"));
    pCurrencies->setStatusTip(Q("币种、主币种和各币种的汇率"));
    connect(pCurrencies, &QAction::triggered, this, [this]() { EditCurrencies(); });
    QAction* pAccounts = m_pSetupMenu->addAction(Q("账户(&A)…"));
    pAccounts->setStatusTip(Q("接收取现等用途的账户"));
    connect(pAccounts, &QAction::triggered, this, [this]() { EditAccounts(); });
}

// First of three guards, each including the one before: a store is open, this window may write to
// it, and its check is over. Each one tells the person why it refuses, so callers just return.
bool CInvestFrame::CheckStoreOpen()
{
    if (m_sStorePath.IsEmpty() || !VXGetVariant().m_connection.IsOpen())
    {
        AfxMessageBox("请先打开数据文件。", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}

// Refuses a store opened for reading only. It does not ask about a pending check, so SaveStoreAs,
// which only reads the current store, can run meanwhile.
bool CInvestFrame::CheckStoreOwned()
{
    if (!CheckStoreOpen())
        return false;
    if (m_bStoreReadOnly)
    {
        AfxMessageBox(kReadOnlyRefusal, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}

bool CInvestFrame::CheckStoreWritable()
{
    if (!CheckStoreOwned())
        return false;
    // m_pCheck is set exactly while a check beside the window is unfinished. Until then the
    // connection is in query_only mode, and a set-up dialog's writes would fail.
    if (m_pCheck)
    {
        AfxMessageBox(kCheckingRefusal, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}

// A change to the groups goes through the module's Show, which also hooks up the selection signals
// again; other changes need only fresh figures, so Refresh is enough.
void CInvestFrame::ShowChanges(bool bGroupTree)
{
    if (bGroupTree)
        ShowModule();
    else
        RefreshModule();
}

bool CInvestFrame::EditGroups()
{
    if (!CheckStoreWritable())
        return false;
    CGroupSetupDlg_Oper dlg;
    WithStepName("修改投资分组", [&]() { return static_cast<int>(dlg.DoModal()); });
    // The dialog's own flag decides, not its return code, so changes it reports are shown however
    // it was closed.
    if (dlg.m_bChanged)
        ShowChanges(true);
    return dlg.m_bChanged;
}

bool CInvestFrame::EditCurrencies()
{
    if (!CheckStoreWritable())
        return false;
    CCurrencySetupDlg_Oper dlg;
    WithStepName("修改币种与汇率", [&]() { return static_cast<int>(dlg.DoModal()); });
    if (dlg.m_bChanged)
        ShowChanges(false);
    return dlg.m_bChanged;
}

bool CInvestFrame::EditAccounts()
{
    if (!CheckStoreWritable())
        return false;
    CAccountSetupDlg_Oper dlg;
    WithStepName("修改账户", [&]() { return static_cast<int>(dlg.DoModal()); });
    if (dlg.m_bChanged)
        ShowChanges(false);
    return dlg.m_bChanged;
}

bool CInvestFrame::ImportMovements()
{
    if (!CheckStoreWritable())
        return false;
    CImportDlg_Oper dlg;
    // Here the return code decides: anything but IDOK leaves before the refresh and the summary.
    // WithStepName hands back what the lambda returned.
    if (WithStepName("导入投资记录", [&]() { return static_cast<int>(dlg.DoModal()); }) != IDOK)
        return false;
    ShowChanges(false);
    CString sDone = CString::Formatted("已导入 %d 笔收支，新建投资 %d 项。", dlg.m_summary.nMovements,
                                       dlg.m_summary.nNewInvests);
    // Added only when there is something to tell; with a count of 0 the message ends after the
    // first sentence.
    if (dlg.m_summary.nImpliedProfits > 0)
        sDone.AppendFormat("其中 %d 笔盈利是超过市值的取现所含的收益。", dlg.m_summary.nImpliedProfits);
    AfxMessageBox(sDone, MB_OK | MB_ICONINFORMATION);
    return true;
}

void CInvestFrame::CreateHelpMenu()
{
    m_pHelpMenu = menuBar()->addMenu(Q("帮助(&H)"));
    QAction* pManual = m_pHelpMenu->addAction(Q("使用说明(&M)"));
    pManual->setShortcut(QKeySequence(Qt::Key_F1));
    pManual->setStatusTip(Q("本程序的使用说明"));
    connect(pManual, &QAction::triggered, this, [this]() { ShowManual(); });
    m_pHelpMenu->addSeparator();
    QAction* pAbout = m_pHelpMenu->addAction(Q("关于(&A)…"));
    pAbout->setMenuRole(QAction::AboutRole);
    connect(pAbout, &QAction::triggered, this, [this]() { ShowAbout(); });
}

// Shares the menu actions instead of making its own, so enabling, disabling or triggering one acts
// on the menu entry and the button alike.
void CInvestFrame::CreateToolBar()
{
    m_pToolBar = addToolBar(Q("工具栏"));
    m_pToolBar->setObjectName(QStringLiteral("mainToolBar"));
    m_pToolBar->setMovable(false);
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Short texts beside the pictures; the menus keep the full ones.
    m_pNewAction->setIconText(Q("新建"));
    m_pOpenAction->setIconText(Q("打开"));
    m_pRefreshAction->setIconText(Q("刷新"));
    m_pToolBar->addAction(m_pNewAction);
    m_pToolBar->addAction(m_pOpenAction);
    m_pToolBar->addSeparator();
    m_pToolBar->addAction(m_pRefreshAction);
    m_pToolBar->addAction(m_pUndoAction);
    m_pToolBar->addAction(m_pRedoAction);
    UpdateEditActions();
}

void CInvestFrame::UpdateRecentMenu()
{
    // Clearing deletes the entries this menu owns, with their connections, so rebuilding never
    // leaves two handlers for one store.
    m_pRecentMenu->clear();
    const std::vector<CString> stores = m_settings.GetRecentStores();
    int nIndex = 0;
    for (const CString& sPath : stores)
    {
        ++nIndex;
        const QString sName = Q(CString(std::filesystem::path(sPath.str()).filename().string()));
        // The number serves as the keyboard mnemonic: the second store, books.invest, becomes "&2
        // books.invest". The name is filled in last, so a percent sign in it is not taken for a
        // place marker.
        QAction* pAction = m_pRecentMenu->addAction(QStringLiteral("&%1 %2").arg(nIndex).arg(sName));
        pAction->setToolTip(Q(sPath));
        pAction->setStatusTip(Q(sPath));
        pAction->setData(Q(sPath));
        // The path is captured by value, because the list it comes from is gone when the entry is
        // chosen.
        connect(pAction, &QAction::triggered, this, [this, sPath]() { OpenStore(sPath); });
    }
    if (stores.empty())
        m_pRecentMenu->addAction(Q("（无）"))->setEnabled(false);
}

// Brings the title, the status path and the edit actions in line with the current state. Call it
// after m_sStorePath, m_bStoreLocked or m_pCheck has changed; it reads all three and keeps nothing
// itself.
void CInvestFrame::UpdateTitle()
{
    UpdateEditActions();
    if (m_sStorePath.IsEmpty())
    {
        setWindowTitle(Q(kAppName));
        m_pStatusPath->setText(Q("没有打开数据文件"));
        return;
    }
    const std::string sName = std::filesystem::path(m_sStorePath.str()).filename().string();
    setWindowTitle(Q(CString(sName)) + (VXGetVariant().m_bStoreLocked ? Q("（只读）") : QString()) +
                   Q(" - ") + Q(kAppName));
    QString sNote;
    // The lock note wins over the check note: a store locked by another window stays read-only
    // even after its check has passed.
    if (VXGetVariant().m_bStoreLocked)
        sNote = Q("（只读：另一个窗口正在使用它）");
    else if (m_pCheck)
        sNote = Q("　（正在检查数据文件，检查完成之前不能修改）");
    m_pStatusPath->setText(Q(m_sStorePath) + sNote);
}

// Opens a store in two halves. Up to the point where CloseModule is called, every refusal leaves
// the current store open and untouched; after that the old store is gone, and a failure leaves the
// window without one. Keep anything that can refuse the file, or ask the person, in the first
// half.
bool CInvestFrame::OpenStore(const CString& sRawPath)
{
    // From here on only this copy is used; the argument may come from an entry of the recent menu,
    // which is rebuilt further down.
    const CString sPath = FullPath(sRawPath);
    CString sMessage;
    {
        // Everything that can be wrong with the file is found before the open store is given up.
        CConnection probe;
        if (!CHostStore::Open(sPath, probe, sMessage))
        {
            AfxMessageBox(sMessage, MB_OK | MB_ICONSTOP);
            return false;
        }
    }
    // One window writes to a store; any other may only look at it.
    std::unique_ptr<CStoreLock> pLock;
    // Reopening the store this window already holds keeps the existing lock, moved over below,
    // instead of asking for a second one.
    const bool bSameStore = sPath == m_sStorePath && m_pLock != nullptr;
    // m_bReadOnly is the mode of the whole window; m_bStoreReadOnly, set below, is the outcome for
    // this one opening.
    bool bOpenReadOnly = m_bReadOnly;
    if (!bOpenReadOnly && !bSameStore)
    {
        pLock = std::make_unique<CStoreLock>();
        if (pLock->Acquire(sPath) != CStoreLock::Taken)
        {
            CStoreLockedDlg dlg(pLock->RefusalMessage(sPath));
            // Only the read-only button goes on; any other way out of the dialog gives up the
            // opening and keeps the current store.
            if (dlg.DoModal() != IDC_LOCKED_READONLY)
                return false;
            pLock.reset();
            bOpenReadOnly = true;
        }
    }

    // The full check reads every page. Ordinary books take it in a moment, before the open store is
    // given up, so that a damaged file is refused with the open store still there; big books take it
    // beside the shown window, which holds writing back until it has passed.
    // The window that writes makes the backup of this opening.
    const std::filesystem::path backupDir =
        bOpenReadOnly ? std::filesystem::path() : CInvestPaths::BackupDir();
    std::error_code ec;
    const auto nBytes = std::filesystem::file_size(sPath.str(), ec);
    std::unique_ptr<CStoreCheckJob> pCheck = std::make_unique<CStoreCheckJob>(sPath, backupDir);
    // On failure file_size returns the largest possible number, which would count as a big file,
    // so the error is tested first and such a file is checked right here.
    const bool bBeside = !ec && nBytes > m_nCheckBesideBytes;
    if (!bBeside)
    {
        pCheck->Wait();
        if (!pCheck->HasPassed())
        {
            AfxMessageBox(pCheck->GetMessage(), MB_OK | MB_ICONSTOP);
            return false;
        }
        if (!pCheck->GetBackupWarning().IsEmpty())
            AfxMessageBox(pCheck->GetBackupWarning(), MB_OK | MB_ICONWARNING);
        // An empty pCheck tells the code below that the check is over, so writing is not held
        // back.
        pCheck.reset();
    }

    // Moved only now, because every return above must leave the lock with the still open store,
    // and before CloseStore, which would release it.
    if (bSameStore)
        pLock = std::move(m_pLock);

    CloseModule();
    CloseStore();
    CConnection& connection = VXGetVariant().m_connection;
    if (!CHostStore::Open(sPath, connection, sMessage, bOpenReadOnly))
    {
        // Changed in the moment between the look and the open.
        AfxMessageBox(sMessage, MB_OK | MB_ICONSTOP);
        return false;
    }
    // Until here the lock was held by a local, so the return above gives it up by itself. For a
    // read-only opening it is empty.
    m_pLock = std::move(pLock);
    m_bStoreReadOnly = bOpenReadOnly;
    // A picture run is read-only too, but shows the window as a person who may write sees it.
    VXGetVariant().m_bStoreLocked = bOpenReadOnly && !m_bReadOnly;
    m_sStorePath = sPath;
    // The number has meaning only for the connection it was read from, so a new connection needs a
    // new starting value; the next activation then compares against this one.
    m_nDataVersion = DataVersion(connection);
    if (pCheck)
    {
        // Until the check has passed nothing is written: the set-up dialogs wait, and the module's
        // writes are refused by the store.
        if (!m_bStoreReadOnly)
            connection.Execute("PRAGMA query_only=1");
        m_pSetupMenu->setEnabled(false);
        // From here on CheckStoreWritable refuses and UpdateTitle shows the checking note, both by
        // looking at m_pCheck.
        m_pCheck = std::move(pCheck);
        m_pCheckTimer->start();
    }
    // A failure to attach costs only undo for this opening; the store stays open and usable.
    if (!bOpenReadOnly)
    {
        try
        {
            m_history.Attach(connection);
        }
        catch (const CStoreError& error)
        {
            AfxMessageBox(
                CString::Formatted("这次打开的修改不能撤销：\r\n%s", error.Description().GetString()),
                MB_OK | MB_ICONWARNING);
        }
    }

    // Reached only after a successful opening, so a file that was refused is never put among the
    // recent ones.
    m_settings.RememberStore(sPath);
    UpdateRecentMenu();
    UpdateTitle();
    ShowModule();
    return true;
}

bool CInvestFrame::Start(const CString& sCommandLineStore)
{
    // A store named on the command line takes the place of the last one. If it does not open, the
    // start dialog follows; the last store is not tried instead.
    const CString sCandidate = sCommandLineStore.IsEmpty() ? m_settings.GetLastStore() : sCommandLineStore;
    if (!sCandidate.IsEmpty() && OpenStore(sCandidate))
        return true;
    return ChooseStore();
}

bool CInvestFrame::ChooseStore()
{
    // A choice that is cancelled or fails brings the start dialog back; only an opened store or
    // dismissing the dialog ends the loop.
    for (;;)
    {
        CStartDlg dlg;
        switch (dlg.DoModal())
        {
        case IDC_START_NEW:
            if (NewStore())
                return true;
            break;
        case IDC_START_OPEN:
            if (OpenStoreFromFile())
                return true;
            break;
        case IDC_START_DEMO:
            if (OpenDemoStore())
                return true;
            break;
        default:
            return false;
        }
    }
}

bool CInvestFrame::NewStore()
{
    CString sPath;
    if (!VXGetUserSeam().ChooseSaveFile("新建数据文件", "我的投资.invest", kStoreFilter, sPath))
        return false;
    CString sMessage;
    // CreateEmpty and OpenStore each turn the path into a full one, so both work on the same file
    // even when the chosen path is relative.
    if (!CHostStore::CreateEmpty(FullPath(sPath), sMessage))
    {
        AfxMessageBox(sMessage, MB_OK | MB_ICONSTOP);
        return false;
    }
    return OpenStore(sPath);
}

bool CInvestFrame::OpenStoreFromFile()
{
    CString sPath;
    if (!VXGetUserSeam().ChooseOpenFile("打开数据文件", kOpenFilter, sPath))
        return false;
    return OpenStore(sPath);
}

bool CInvestFrame::OpenDemoStore()
{
    const CString sPath = CInvestPaths::DemoStore().string();
    CString sMessage;
    if (!CHostStore::EnsureDemo(sPath, sMessage))
    {
        AfxMessageBox(sMessage, MB_OK | MB_ICONSTOP);
        return false;
    }
    return OpenStore(sPath);
}

namespace
{
// SQLite counts the commits of other connections to the store; -1 when it cannot be read.
long long DataVersion(CConnection& connection)
{
    // Lets callers ask without an open store; RefreshIfChangedOutside takes the negative answer as
    // "nothing to compare".
    if (!connection.IsOpen())
        return -1;
    sqlite3_stmt* pStmt = nullptr;
    long long nVersion = -1;
    if (sqlite3_prepare_v2(connection.GetHandle(), "PRAGMA data_version", -1, &pStmt, nullptr) == SQLITE_OK &&
        sqlite3_step(pStmt) == SQLITE_ROW)
        nVersion = sqlite3_column_int64(pStmt, 0);
    // Needed on success and failure alike, since an unfinished statement would stay attached to
    // the connection; with the null pointer of a failed prepare it does nothing.
    sqlite3_finalize(pStmt);
    return nVersion;
}
} // namespace

// Answers true only when it refreshed. With 2 remembered and 3 read, it stores 3 and refreshes.
// With -1 remembered there was nothing to compare with, so 3 is only stored and the answer is
// false.
bool CInvestFrame::RefreshIfChangedOutside()
{
    const long long nVersion = DataVersion(VXGetVariant().m_connection);
    if (nVersion < 0 || nVersion == m_nDataVersion)
        return false;
    const bool bSeenBefore = m_nDataVersion >= 0;
    // Stored before the refresh, so that another activation during it does not refresh a second
    // time for the same change.
    m_nDataVersion = nVersion;
    if (bSeenBefore)
        RefreshModule();
    return bSeenBefore;
}

void CInvestFrame::changeEvent(QEvent* pEvent)
{
    QMainWindow::changeEvent(pEvent);
    // Back from another program, which may have written to the books meanwhile.
    if (pEvent->type() == QEvent::ActivationChange && isActiveWindow())
        RefreshIfChangedOutside();
}

void CInvestFrame::RefreshModule()
{
    if (m_pModule != nullptr)
        m_pModule->Refresh();
}

void CInvestFrame::ShowAbout()
{
    CString sText =
        CString::Formatted("%s\r\n版本 %s\r\n\r\n家庭理财的投资分析：投资明细、市值与年化收益率。\r\n\r\n",
                           kAppName, INVEST_VERSION);
    sText += m_sStorePath.IsEmpty() ? CString("没有打开数据文件。")
                                    : CString::Formatted("数据文件：%s", m_sStorePath.GetString());
    sText += CString::Formatted("\r\n设置文件：%s\r\n备份文件夹：%s", m_settings.GetFile().GetString(),
                                CInvestPaths::BackupDir().string().c_str());
    AfxMessageBox(sText, MB_OK | MB_ICONINFORMATION);
}

// Called after an opening and again after changes to the groups, so it must work with the module
// already on show.
void CInvestFrame::ShowModule()
{
    if (m_pModule == nullptr)
        return;
    CString sMessage;
    if (!m_pModule->Show(*m_pWorkspace, sMessage))
    {
        AfxMessageBox(sMessage, MB_OK | MB_ICONSTOP);
        return;
    }
    // The status bar follows the list's focus row and the tree's group.
    if (CInvestDlg_Inv* pDlg = m_pModule->GetWindow())
    {
        // The timer stands as the receiver, so Qt drops the connection when either the selection
        // model or the timer goes. Should repeated calls connect the same list twice, the
        // single-shot timer still gives one update.
        if (QTableView* pView = pDlg->m_list.GetTableView())
            connect(pView->selectionModel(), &QItemSelectionModel::currentChanged, m_pSelectionTimer,
                    [this]() { m_pSelectionTimer->start(); });
        if (auto* pTree = qobject_cast<QTreeWidget*>(pDlg->m_tree.GetWidget()))
            connect(pTree, &QTreeWidget::currentItemChanged, m_pSelectionTimer,
                    [this]() { m_pSelectionTimer->start(); });
    }
    // Fills the status bar now, without waiting for the person to move the selection.
    m_pSelectionTimer->start();
}

void CInvestFrame::UpdateSelectionStatus()
{
    // The window is looked up afresh, because the module may have been closed between the start of
    // the timer and its firing; the text is then emptied.
    CInvestDlg_Inv* pDlg = m_pModule != nullptr ? m_pModule->GetWindow() : nullptr;
    m_pStatusSelection->setText(pDlg != nullptr && pDlg->IsWindow() ? Q(VXSelectionStatusText(*pDlg))
                                                                    : QString());
}

bool CInvestFrame::PrintOrExportFocusedGrid(bool bExport)
{
    if (!CheckStoreOpen())
        return false;
    // Both commands take the same path and differ only in the caption handed to Press.
    return m_pGridInFocus->Press(m_pModule != nullptr ? m_pModule->GetWindow() : nullptr,
                                 bExport ? "导出" : "打印");
}

bool CInvestFrame::SaveStoreAs()
{
    if (!CheckStoreOwned())
        return false;
    const std::filesystem::path current = m_sStorePath.str();
    // Suggests a name beside the current file: /a/books.invest gives /a/books（副本）.invest.
    const std::string sSuggested =
        (current.parent_path() / (current.stem().string() + "（副本）" + current.extension().string()))
            .string();
    CString sPath;
    if (!VXGetUserSeam().ChooseSaveFile("另存为", CString(sSuggested), kStoreFilter, sPath))
        return false;
    sPath = FullPath(sPath);
    std::error_code ec;
    // equivalent asks the file system and so recognises the current file under another name, such
    // as a link. It answers false with an error when the target does not exist yet; the comparison
    // of the paths needs no file.
    if (std::filesystem::equivalent(sPath.str(), current, ec) || sPath == m_sStorePath)
    {
        AfxMessageBox("这就是当前打开的数据文件，请另选一个文件名。", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // Written whole beside the target and put in place at the end: a failure leaves no half copy,
    // and a name that is another store, a folder or a device is refused.
    CAtomicFile file(sPath, CAtomicFile::Output);
    // If the target could not be opened, this text is the whole outcome: the copy is skipped and
    // the message below shows it.
    CString sError = file.GetError();
    if (file.IsOpen())
    {
        try
        {
            CStoreBackup::Copy(VXGetVariant().m_connection, file.GetTempPath().str());
            // Reached only when the copy did not throw, so an unfinished copy is never put in
            // place.
            if (!file.Commit())
                sError = file.GetError();
        }
        catch (const CStoreError& error)
        {
            sError = error.Description();
        }
    }
    if (!sError.IsEmpty())
    {
        AfxMessageBox(CString::Formatted("无法另存为“%s”：\r\n%s", sPath.GetString(), sError.GetString()),
                      MB_OK | MB_ICONSTOP);
        return false;
    }
    // The current store stays open until the copy has passed the checks in OpenStore; only then
    // does the window change over.
    return OpenStore(sPath);
}

void CInvestFrame::CloseToStart()
{
    CloseModule();
    CloseStore();
    m_pStatusSelection->clear();
    // Dismissing the start dialog here closes the program's window, as there is no store left to
    // return to.
    if (!ChooseStore())
        close();
}

QWidget* CInvestFrame::ShowManual()
{
    return VXShowManual(this, m_pManual);
}

void CInvestFrame::CloseModule()
{
    if (m_pModule != nullptr)
        m_pModule->Close();
}

// Finishes a pending check at once instead of waiting for the timer. The answer is whether a store
// is still open: a failed check has closed it by then.
bool CInvestFrame::WaitForStoreCheck()
{
    if (m_pCheck)
    {
        m_pCheck->Wait();
        FinishStoreCheck();
    }
    return !m_sStorePath.IsEmpty();
}

void CInvestFrame::FinishStoreCheck()
{
    // The timer calls this every 50 ms, so most calls may find the job still running and leave at
    // once.
    if (!m_pCheck || !m_pCheck->IsDone())
        return;
    m_pCheckTimer->stop();
    // Taken out of the member first, for two reasons: UpdateTitle and CheckStoreWritable then see
    // that no check is pending, and the job's message outlives CloseStore, which resets m_pCheck.
    const std::unique_ptr<CStoreCheckJob> pCheck = std::move(m_pCheck);
    if (!pCheck->HasPassed())
    {
        CloseModule();
        CloseStore();
        AfxMessageBox(pCheck->GetMessage(), MB_OK | MB_ICONSTOP);
        return;
    }
    // Undoes the query_only=1 set in OpenStore. A read-only opening was never given it, so there
    // is nothing to undo.
    if (!m_bStoreReadOnly)
        VXGetVariant().m_connection.Execute("PRAGMA query_only=0");
    m_pSetupMenu->setEnabled(true);
    UpdateTitle();
    if (!pCheck->GetBackupWarning().IsEmpty())
        AfxMessageBox(pCheck->GetBackupWarning(), MB_OK | MB_ICONWARNING);
}

// Returns the window to the state without a store. OpenStore also calls it when nothing is open
// yet, so each step has to cope with that.
void CInvestFrame::CloseStore()
{
    if (m_pCheckTimer)
        m_pCheckTimer->stop();
    // A check still running belongs to the store being closed; its result must not reach the next
    // one.
    m_pCheck.reset();
    m_pSetupMenu->setEnabled(true);
    // The history goes with the store, without a question: it is the record of this opening only.
    m_history.Detach();
    // After the history has let go of the connection, and before the lock is released, so that
    // another window cannot take the lock while this one is still connected.
    VXGetVariant().m_connection.Close();
    m_pLock.reset();
    m_bStoreReadOnly = false;
    VXGetVariant().m_bStoreLocked = false;
    m_sStorePath.Empty();
    UpdateTitle();
}

void CInvestFrame::CloseAll()
{
    // Both closeEvent and the destructor come here; the flag makes the second call do nothing, so
    // the geometry is not saved twice.
    if (m_bClosed)
        return;
    m_bClosed = true;
    if (m_bRememberPlace)
        SaveGeometry();
    CloseModule();
    CloseStore();
}

void CInvestFrame::closeEvent(QCloseEvent* pEvent)
{
    CloseAll();
    pEvent->accept();
}

void CInvestFrame::RestoreGeometry()
{
    const CHostSettings::CGeometry geometry = m_settings.GetGeometry();
    // Too small a size, such as 0 by 0, counts as no saved geometry and gives the default size.
    if (geometry.nWidth < 200 || geometry.nHeight < 150)
    {
        resize(1280, 800);
        return;
    }
    resize(geometry.nWidth, geometry.nHeight);
    // A place on a screen that is no longer there is forgotten.
    const QRect wanted(geometry.nX, geometry.nY, geometry.nWidth, geometry.nHeight);
    for (QScreen* pScreen : QGuiApplication::screens())
    {
        // Any overlap with a screen is enough. With one screen 1920 wide, a window saved at x =
        // 2000 overlaps none: it keeps its size, but the window system chooses the place.
        if (pScreen->availableGeometry().intersects(wanted))
        {
            move(geometry.nX, geometry.nY);
            break;
        }
    }
    // Comes after resize and move, so that leaving the maximised state returns to the saved size
    // and place.
    if (geometry.bMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void CInvestFrame::SaveGeometry()
{
    // Position with the window's frame and size without it, as move and resize take them.
    const QRect rect = isMaximized() ? normalGeometry() : QRect(pos(), size());
    // For a maximised window the rectangle is the one it would return to; the flag is stored
    // beside it, so RestoreGeometry can bring back both.
    CHostSettings::CGeometry geometry;
    geometry.nX = rect.x();
    geometry.nY = rect.y();
    geometry.nWidth = rect.width();
    geometry.nHeight = rect.height();
    geometry.bMaximized = isMaximized();
    m_settings.SetGeometry(geometry);
}
