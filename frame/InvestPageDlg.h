#pragma once
// CInvestPageDlg_Inv: the base of every page. A page lives inside a container (its parent window),
// which hands it its subject; the container's parent is the main window, which a page asks to
// refresh after it changed the store.

#include "platform/Types.h"
#include "platform/ui/Dialog.h"

#include <span>

class CBtnRowCtrl;
class CKestrelGrid;
class IKestrelGrid;
class CWndLayoutDlg;
class IBtnRowCtrl;
class IInvestSummaryPeriod;

class CInvestPageDlg_Inv : public CDialog
{
public:
    explicit CInvestPageDlg_Inv(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CInvestPageDlg_Inv() override;

    // Rebuilds the page from the store. The argument is not used.
    virtual void UpdateShow(INT_PTR nUnused = 0);
    // Lays the page's children out in its client size.
    virtual void UpdateSize(int cx, int cy);

    BOOL IsInitialized() const { return m_bInitialized != 0; }

    // The investment or group that the container shows, -1 for none (also when the page is not in a
    // container). Read afresh at every use: the page keeps no identifier of its own.
    long GetSubjectID() const;
    // The main window, the parent of the page's container; null outside one.
    CWndLayoutDlg* GetMainWnd() const;
    // The summary period the main window remembers; null outside a main window that keeps one.
    IInvestSummaryPeriod* GetSummaryPeriod() const;
    // Asks the main window to read everything again, this page included.
    void RefreshMainWnd();

    // The layout most pages use: the button row over the top 44 pixels, the grid below it; the pages of
    // yields keep a band at the bottom for the line of the figures since the start.
    enum : int
    {
        kButtonRowHeight = 44,
        kSinceLineHeight = 24,
    };
    static void LayoutButtonRowAndGrid(CWnd& btnRow, CWnd& grid, int cx, int cy);
    // The row of a page that prints and exports: "打印" and "导出" on the host's button images, the
    // owner told of each press.
    static void SetupPrintExportRow(CBtnRowCtrl& row, IBtnRowCtrl& owner, int nPrintID, int nExportID);

    // A column of a page's grid after its narrow fixed column 0: the header, the key of its remembered
    // width (after the page's prefix of keys), its width until one is remembered, and its alignment
    // (-1: the grid's own).
    struct CGridColumn
    {
        const char* pszHeader;
        const char* pszWidthKey;
        int nDefaultWidth;
        int nAlignment = -1;
    };
    // The grid with its header row and the fixed column, one column more per entry, the owner told of
    // its events.
    static void SetupColumnGrid(CKestrelGrid& grid, IKestrelGrid& owner,
                                std::span<const CGridColumn> columns);
    // The remembered widths applied (once the grid has its size), and written back when the page goes.
    static void ApplyColumnWidths(CKestrelGrid& grid, const char* pszKeyPrefix,
                                  std::span<const CGridColumn> columns);
    static void WriteColumnWidths(CKestrelGrid& grid, const char* pszKeyPrefix,
                                  std::span<const CGridColumn> columns);

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy) override;

    BYTE m_bInitialized = 0;
};
