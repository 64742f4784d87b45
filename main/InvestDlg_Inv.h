#pragma once
// CInvestDlg_Inv: the module's main window, which the host places in its workspace. Left, the tree
// of investment groups; right, a button row over the investment list of the group selected in the
// tree; below the list, the case container of the investment in focus or the group container of the
// group in focus. A tree selection refills the list; the list's focus row decides what the
// container below shows; the buttons add, change, delete, print and export.
//
// The host constructs the object, calls Create with its workspace window, optionally
// AttachMainTabCtrl, resizes it (UpdateSize), asks for UpdateShow when data changed elsewhere, then
// destroys the window and deletes the object.

#include "frame/InvestSummaryPeriod.h"
#include "frame/WndLayoutDlg.h"
#include "host/KSGrid/KestrelGrid.h"
#include "host/PubModule/GradeDbTreeCtrl.h"
#include "host/VXCtrl/BtnRowCtrl.h"
#include "main/InvestMainLayout.h"
#include "platform/data/Recordset.h"
#include "views/InvestCaseDlg_Inv.h"
#include "views/InvestGroupDlg_Inv.h"

#include <cstdint>

// The record attached to every data row of the investment list (not to the header nor to the thin
// separator row above the total row).
struct InvestRowInfo
{
    std::uint8_t bIsGroup = 0; // 1: the row stands for a group, 0: for an investment
    std::int32_t nID = -1;     // the group's or the investment's nID
};

class CInvestDlg_Inv : public CWndLayoutDlg,
                       public IKestrelGrid,
                       public IBtnRowCtrl,
                       public IInvestSummaryPeriod
{
public:
    // Button ids of the button row.
    enum : int
    {
        kBtnAdd = 1,
        kBtnEdit = 2,
        kBtnDelete = 3,
        kBtnPrint = 8,
        kBtnExport = 9,
    };
    // Colours of the list rows, 0x00BBGGRR.
    static constexpr COLORREF kSubGroupBackColor = 0xffffcd;
    static constexpr COLORREF kTotalBackColor = 0xede0fd;
    static constexpr short kSeparatorHeight = 2;
    static constexpr int kButtonRowBottom = 44;
    // The entry of the tree's context menu.
    static constexpr int kMenuGroupSetup = 1;

    // Builds the member objects; no window yet. The remembered summary period starts at the current
    // year and month.
    explicit CInvestDlg_Inv(CWnd* pParent = nullptr);
    ~CInvestDlg_Inv() override;

    // Creates the window from its template as a child of pParentWnd; its initialisation runs inside.
    // 0 when the window cannot be created.
    BOOL Create(CWnd* pParentWnd);
    using CDialog::Create;

    // The host's operations.
    void UpdateShow() override;
    void AttachMainTabCtrl(CMainTabCtrl* pMainTabCtrl) override;
    void UpdateSize(int cx, int cy) override;
    void OnUpdateLayout(COutputWndLayout* pLayout, const CRect& rect) override;

    long GetSummarySelectYear() override { return m_nSummaryYear; }
    long GetSummarySelectMonth() override { return m_nSummaryMonth; }
    void SetSummarySelectYearMonth(long nYear, long nMonth) override;

    // Refills the list for the tree's selected group and puts the focus on the row of that kind and
    // identifier (-1: none).
    void UpdateGrid(long nID, bool bIsGroup);
    // Shows the container for the list's focus row.
    void UpdateDetail();
    // Shows the case container with the investment (-1: none), or the group container with the group.
    void SelectInvest(long nInvestID);
    void SelectGroup(long nGroupID);

    // The commands of the button row.
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnPrint();
    void OnExport();
    // "投资列表", or "投资（A→B）列表" with the path of the selected group below the root.
    CString GetListTitle() const;

    // The groups' set-up (the tree's context menu): the host's dialog, then the tree built anew with
    // the group that was selected selected again, if it is still there.
    void OnGroupSetup();
    // 修改 and 删除 act on an investment row only: enabled when the focus row is one.
    void UpdateCommands();
    // Column 2 of every group row and of the total row, from the host's group totals.
    void WriteGroupTotals();

    // The record of a list row, or null (header, separator, a row outside the list).
    const InvestRowInfo* GetRowInfo(int nRow) const;

    // What the area below the list shows: the case container (an investment or -1) or the group
    // container (a group). Exactly one of the two is visible once the window exists.
    bool IsCaseShown() const { return m_bCaseShown; }
    long GetShownID() const { return m_nShownID; }
    // The yield of the year of a group or an investment as its yield page shows it, when that is
    // the subject shown below the list and its yield page is the one in view; false otherwise (the
    // caller computes it). Virtual, so that the host reaches it through the object.
    virtual bool FindShownYearYield(bool bIsGroup, long nID, int nYear, CString& sYield);

    // Grid and button callbacks. On the list, Return and a double click mean 修改, Delete means 删除,
    // and the context menu holds the button row's commands.
    void OnGridChangeSel(int nCtrlID, int nRow, int nPrevRow) override;
    void OnGridDblClick(int nCtrlID, int nRow, int nCol) override;
    bool OnGridKeyDown(int nCtrlID, int nKey) override;
    void OnGridContextMenu(int nCtrlID, int nRow, CPoint ptScreen) override;
    void On_BtnRowCtrl_OnButtonDown(CBtnRowCtrl* pCtrl, int nID) override;

    // The controls, for the host's tests and for drawing.
    CGradeDbTreeCtrl m_tree;
    CBtnRowCtrl m_btnRow;
    CKestrelGrid m_list;
    CInvestCaseDlg_Inv m_dlgCase;
    CInvestGroupDlg_Inv m_dlgGroup;
    CInvestMainLayout m_layout;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    BOOL OnNotify(UINT nCtrlID, UINT nCode, long* pResult) override;

private:
    void OnSelchangedTree();
    void OnTreeContextMenu();
    void InitButtonRow();
    void InitTree();
    void InitList();
    // Releases the records of every data row (their row data becomes 0).
    void ReleaseRowRecords();
    void AttachRowRecord(int nRow, bool bIsGroup, long nID);
    void FocusRow(int nRow);
    void FillList(long nGroupID, long nID, bool bIsGroup);

    CRecordset m_rsTree; // the tree's own recordset: the shared one is the list's
    long m_nSummaryYear;
    long m_nSummaryMonth;
    bool m_bCaseShown = true;
    long m_nShownID = -1;
};
