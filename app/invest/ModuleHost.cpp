#include "app/invest/ModuleHost.h"

#include "app/invest/WorkspaceWnd.h"
#include "main/InvestDlg_Inv.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTableView>

#include <dlfcn.h>

#include <filesystem>
#include <new>
#include <system_error>
#include <unistd.h>

namespace
{
// The main window's constructor and Create, as the library exports them. Every other operation the
// host calls is virtual and so reached through the object itself.
constexpr char kConstructSymbol[] = "_ZN14CInvestDlg_InvC1EP4CWnd";
constexpr char kCreateSymbol[] = "_ZN14CInvestDlg_Inv6CreateEP4CWnd";

std::filesystem::path ProgramDir()
{
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : self.parent_path();
}
} // namespace

CModuleHost::CModuleHost(std::string sLibraryPath) : m_sLibraryPath(std::move(sLibraryPath)) {}

CModuleHost::~CModuleHost()
{
    Unload();
}

std::string CModuleHost::DefaultLibraryPath()
{
    return (ProgramDir().parent_path() / "lib" / "invest" / "libInvest.so").string();
}

bool CModuleHost::Load(CString& sMessage)
{
    if (m_hLibrary != nullptr)
        return true;
    void* hLibrary = ::dlopen(m_sLibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (hLibrary == nullptr)
    {
        const char* pszError = ::dlerror();
        sMessage = CString::Formatted("无法加载投资模块“%s”：\r\n%s", m_sLibraryPath.c_str(),
                                      pszError ? pszError : "未知错误");
        return false;
    }
    auto pfnConstruct = reinterpret_cast<ConstructFn>(::dlsym(hLibrary, kConstructSymbol));
    auto pfnCreate = reinterpret_cast<CreateFn>(::dlsym(hLibrary, kCreateSymbol));
    if (pfnConstruct == nullptr || pfnCreate == nullptr)
    {
        ::dlclose(hLibrary);
        sMessage = CString::Formatted("“%s”不是本程序的投资模块（缺少主窗口）。", m_sLibraryPath.c_str());
        return false;
    }
    m_hLibrary = hLibrary;
    m_pfnConstruct = pfnConstruct;
    m_pfnCreate = pfnCreate;
    return true;
}

bool CModuleHost::Show(CWorkspaceWnd& workspace, CString& sMessage)
{
    Close();
    if (!Load(sMessage))
        return false;
    // The object is made where the host allocates it, by the library's own constructor.
    void* pMemory = ::operator new(sizeof(CInvestDlg_Inv));
    try
    {
        m_pfnConstruct(pMemory, nullptr);
    }
    catch (...)
    {
        ::operator delete(pMemory);
        throw;
    }
    m_pDlg = static_cast<CInvestDlg_Inv*>(pMemory);
    if (!m_pfnCreate(m_pDlg, &workspace))
    {
        delete m_pDlg;
        m_pDlg = nullptr;
        sMessage = "无法创建投资模块的窗口。";
        return false;
    }
    m_pWorkspace = &workspace;
    m_pDlg->ShowWindow(SW_SHOW);
    workspace.SetChild(m_pDlg);
    return true;
}

void CModuleHost::Refresh()
{
    if (m_pDlg != nullptr && m_pDlg->IsWindow())
        m_pDlg->UpdateShow();
}

namespace
{
void ClickListRow(CKestrelGrid& list, int nRow)
{
    list.VisibleRow(nRow);
    QApplication::processEvents();
    QTableView* pView = list.GetTableView();
    // The grid's first row is the view's header.
    const QRect cell = pView->visualRect(pView->model()->index(nRow - 1, 0));
    if (!cell.isValid())
        return;
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    {
        QMouseEvent event(type, QPointF(cell.center()),
                          pView->viewport()->mapToGlobal(QPointF(cell.center())), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pView->viewport(), &event);
    }
    QApplication::processEvents();
}

bool TryGroup(CInvestDlg_Inv& dlg, HTREEITEM hItem)
{
    dlg.m_tree.SelectItem(hItem);
    QApplication::processEvents();
    for (int nRow = dlg.m_list.GetFixRows(); nRow < dlg.m_list.GetRows(); ++nRow)
    {
        // Only an investment's row can show one: a click on a sub-group or the total row would fill
        // that group's pages (on big books the root's yield) only for the next click to hide them.
        const auto* pInfo = reinterpret_cast<const InvestRowInfo*>(dlg.m_list.GetRowData(nRow));
        if (pInfo == nullptr || pInfo->bIsGroup != 0)
            continue;
        ClickListRow(dlg.m_list, nRow);
        if (dlg.IsCaseShown() && dlg.GetShownID() != -1)
            return true;
    }
    for (HTREEITEM hChild = dlg.m_tree.GetChildItem(hItem); hChild != nullptr;
         hChild = dlg.m_tree.GetNextSiblingItem(hChild))
        if (TryGroup(dlg, hChild))
            return true;
    return false;
}
} // namespace

bool CModuleHost::SelectFirstInvestment()
{
    if (m_pDlg == nullptr || !m_pDlg->IsWindow())
        return false;
    HTREEITEM hRoot = m_pDlg->m_tree.GetRootItem();
    return hRoot != nullptr && TryGroup(*m_pDlg, hRoot);
}

void CModuleHost::Close()
{
    if (m_pDlg == nullptr)
        return;
    if (m_pWorkspace != nullptr)
        m_pWorkspace->SetChild(nullptr);
    m_pWorkspace = nullptr;
    // The window first (it writes its remembered values), then the object.
    m_pDlg->DestroyWindow();
    delete m_pDlg;
    m_pDlg = nullptr;
}

void CModuleHost::Unload()
{
    Close();
    if (m_hLibrary == nullptr)
        return;
    ::dlclose(m_hLibrary);
    m_hLibrary = nullptr;
    m_pfnConstruct = nullptr;
    m_pfnCreate = nullptr;
}
