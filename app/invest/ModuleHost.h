#pragma once
// CModuleHost: the module as the host loads and drives it. The library is loaded at run time once
// the application context is filled (the module takes its references to the context while it loads);
// its main window is constructed, created in the workspace and then driven through its host
// operations only; at the end the window is destroyed, the object deleted and the library unloaded,
// in that order.

#include "platform/String.h"

#include <string>

class CInvestDlg_Inv;
class CWorkspaceWnd;

class CModuleHost
{
public:
    explicit CModuleHost(std::string sLibraryPath = DefaultLibraryPath());
    ~CModuleHost(); // unloads
    CModuleHost(const CModuleHost&) = delete;
    CModuleHost& operator=(const CModuleHost&) = delete;

    // The module beside the program: lib/invest/libInvest.so next to the program's bin folder, installed
    // and in the build folder alike.
    static std::string DefaultLibraryPath();
    const std::string& GetLibraryPath() const { return m_sLibraryPath; }

    // Loads the library (once). False with the message when it cannot be loaded.
    bool Load(CString& sMessage);
    bool IsLoaded() const { return m_hLibrary != nullptr; }

    // Constructs the main window, creates it as a child of the workspace and sizes it to the
    // workspace; every later resize of the workspace reaches it. Loads the library first if needed.
    bool Show(CWorkspaceWnd& workspace, CString& sMessage);
    // The main window while it is shown, else null.
    CInvestDlg_Inv* GetWindow() const { return m_pDlg; }
    // Data may have changed outside the module: the list and the visible page are read again.
    void Refresh();
    // As a person would: selects the groups of the tree one after the other and clicks the first
    // investment row of the list that shows its investment below it. False when the store has no
    // investment.
    bool SelectFirstInvestment();
    // Destroys the window, then deletes the object; the library stays loaded.
    void Close();
    // Close, then unload the library.
    void Unload();

private:
    using ConstructFn = void (*)(void* pThis, void* pParent);
    using CreateFn = int (*)(void* pThis, void* pParent);

    std::string m_sLibraryPath;
    void* m_hLibrary = nullptr;
    ConstructFn m_pfnConstruct = nullptr;
    CreateFn m_pfnCreate = nullptr;
    CInvestDlg_Inv* m_pDlg = nullptr;
    CWorkspaceWnd* m_pWorkspace = nullptr;
};
