#include "main/InvestDlg_Inv.h"

#include "frame/ModuleContext.h"
#include "frame/OutputWndLayout.h"
#include "host/Database/AccountTable.h"
#include "host/Database/InvGroupTable.h"
#include "host/Database/InvestTable.h"
#include "host/Export/ExportExcel.h"
#include "host/Operate/InvestAeDlg_Oper.h"
#include "host/Setup/GroupSetupDlg_Oper.h"
#include "host/Print/PrintDlg_Pr.h"
#include "host/PubModule/VX.h"
#include "host/VXCtrl/MainTabCtrl.h"
#include "platform/OleDateTime.h"
#include "platform/Seam.h"
#include "platform/data/TransScope.h"
#include "res/InvestResource.h"
#include "store/PageLoading.h"
#include "store/Money.h"
#include "store/NumberFormat.h"
#include "store/DateNumber.h"
#include "store/StoreErrorReport.h"

#include <unordered_map>

namespace
{
// A group total as the list shows it: 2 decimals cut, not rounded, with thousands separators;
// empty when the host knows none.
CString FormatTotal(const CDbVariant& total)
{
    if (total.IsEmpty() || total.IsNull())
        return CString();
    return FormatDecimal(total.AsDecimal(), 2, false, true);
}

} // namespace

CInvestDlg_Inv::CInvestDlg_Inv(CWnd* pParent)
    : CWndLayoutDlg(IDD_INVEST_MAIN, pParent), m_tree("InvGroup", false)
{
    int nYear = 0, nMonth = 0, nDay = 0;
    SplitDateNumber(TodayDateNumber(), nYear, nMonth, nDay);
    m_nSummaryYear = nYear;
    m_nSummaryMonth = nMonth;
}

CInvestDlg_Inv::~CInvestDlg_Inv()
{
    // Destroyed while the whole object is there, so that its values are written and the records go.
    DestroyWindow();
    ReleaseRowRecords();
}

BOOL CInvestDlg_Inv::Create(CWnd* pParentWnd)
{
    return CDialog::Create(IDD_INVEST_MAIN, pParentWnd);
}

void CInvestDlg_Inv::DoDataExchange(CDataExchange* pDX)
{
    CWndLayoutDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INVEST_TREE, m_tree);
    DDX_Control(pDX, IDC_INVEST_BTNROW, m_btnRow);
    DDX_Control(pDX, IDC_INVEST_GRID, m_list);
}

BOOL CInvestDlg_Inv::OnInitDialog()
{
    CWndLayoutDlg::OnInitDialog();
    InitButtonRow();
    InitTree();
    InitList();
    m_dlgCase.Create(IDD_INVEST_CASE, this);
    m_dlgGroup.Create(IDD_INVEST_GROUP, this);
    m_dlgCase.ShowWindow(SW_SHOW);
    // Selecting the root fills the list through the tree's notification.
    m_tree.SelectItem(m_tree.GetRootItem());
    m_layout.Build(m_layoutMgr);
    m_layout.AppIni(&m_list);
    return TRUE;
}

void CInvestDlg_Inv::InitButtonRow()
{
    m_btnRow.SetImageList(InvestImageList());
    m_btnRow.SetInterface(this);
    m_btnRow.AddItem("新投资", kBtnAdd, 0, 0);
    m_btnRow.AddItem("修改", kBtnEdit, 1, 0x0000ff);
    m_btnRow.AddItem("删除", kBtnDelete, 2, 0xffffff);
    m_btnRow.AddSeparator();
    m_btnRow.AddItem("打印", kBtnPrint, 3, 0x0000ff);
    m_btnRow.AddItem("导出", kBtnExport, 4, 0x0000ff);
    // A store opened read-only (another window writes to it) is shown, never changed.
    if (InvestStoreLocked())
        m_btnRow.EnableItem(kBtnAdd, FALSE, 0);
}

void CInvestDlg_Inv::InitTree()
{
    m_tree.SetRootCaption("我的投资");
    m_tree.SetConnection(&InvestConnection());
    m_tree.SetRecordset(&m_rsTree);
    m_tree.SetTableName("InvGroup");
    m_tree.CreateTree();
}

void CInvestDlg_Inv::InitList()
{
    m_list.CreateData();
    m_list.SetSingleSelect(true);
    m_list.SetInterface(this);
    m_list.SetAllowAdjustColWidth(true);
    m_list.SetRows(1);
    m_list.SetCols(5);
    m_list.SetFixRows(1);
    m_list.SetFixCols(1);
    m_list.SetColWidth(0, 20);
    m_list.SetCellValue(0, 1, "名    称");
    m_list.SetCellValue(0, 2, "当前市值");
    m_list.SetCellValue(0, 3, "首笔投资日期");
    m_list.SetCellValue(0, 4, "首笔投资金额");
    m_list.SetColAlignment(4, KSGRID_ALIGN_RIGHT);
    m_list.SetColAlignment(2, KSGRID_ALIGN_RIGHT);
}

void CInvestDlg_Inv::OnDestroy()
{
    m_layout.WriteParam(&m_list);
    CWndLayoutDlg::OnDestroy();
    ReleaseRowRecords();
}

BOOL CInvestDlg_Inv::OnNotify(UINT nCtrlID, UINT nCode, long* pResult)
{
    if (nCtrlID == IDC_INVEST_TREE && nCode == TVN_SELCHANGED)
    {
        OnSelchangedTree();
        if (pResult)
            *pResult = 0;
        return TRUE;
    }
    if (nCtrlID == IDC_INVEST_TREE && nCode == NM_RCLICK)
    {
        OnTreeContextMenu();
        return TRUE;
    }
    return CWndLayoutDlg::OnNotify(nCtrlID, nCode, pResult);
}

void CInvestDlg_Inv::OnSelchangedTree()
{
    // Without a selection the list empties to its header, and the container must not go on showing a
    // group that may be gone.
    UpdateGrid(-1, false);
    UpdateDetail();
}

void CInvestDlg_Inv::UpdateShow()
{
    // Copied before the refill releases the record.
    const InvestRowInfo* pInfo = GetRowInfo(m_list.GetFocusRow());
    if (pInfo)
    {
        const long nID = pInfo->nID;
        const bool bIsGroup = pInfo->bIsGroup != 0;
        UpdateGrid(nID, bIsGroup);
    }
    else
        UpdateGrid(-1, false);
    UpdateDetail();
}

void CInvestDlg_Inv::AttachMainTabCtrl(CMainTabCtrl* pMainTabCtrl)
{
    CWndLayoutDlg::AttachMainTabCtrl(pMainTabCtrl);
    if (pMainTabCtrl)
        pMainTabCtrl->RemoveAllItems();
}

void CInvestDlg_Inv::UpdateSize(int cx, int cy)
{
    m_layoutMgr.Resize(cx, cy);
}

void CInvestDlg_Inv::OnUpdateLayout(COutputWndLayout* pLayout, const CRect& rc)
{
    switch (pLayout->GetID())
    {
    case CInvestMainLayout::kLeafTree:
        m_tree.MoveWindow(rc.left + 1, rc.top + 1, rc.Width() - 1, rc.Height() - 2);
        break;
    case CInvestMainLayout::kLeafList:
        m_btnRow.MoveWindow(rc.left, rc.top, rc.Width(), kButtonRowBottom - rc.top);
        m_list.MoveWindow(rc.left, kButtonRowBottom, rc.Width(), rc.bottom - kButtonRowBottom);
        break;
    case CInvestMainLayout::kLeafDetail:
        // Both take the whole part; only one of them is visible.
        m_dlgCase.MoveWindow(rc);
        m_dlgGroup.MoveWindow(rc);
        break;
    default:
        break;
    }
    Invalidate(TRUE);
}

void CInvestDlg_Inv::SetSummarySelectYearMonth(long nYear, long nMonth)
{
    m_nSummaryYear = nYear;
    m_nSummaryMonth = nMonth;
}

const InvestRowInfo* CInvestDlg_Inv::GetRowInfo(int nRow) const
{
    if (nRow < m_list.GetFixRows() || nRow >= m_list.GetRows())
        return nullptr;
    return reinterpret_cast<const InvestRowInfo*>(m_list.GetRowData(nRow));
}

void CInvestDlg_Inv::ReleaseRowRecords()
{
    for (int nRow = m_list.GetFixRows(); nRow < m_list.GetRows(); ++nRow)
    {
        delete reinterpret_cast<InvestRowInfo*>(m_list.GetRowData(nRow));
        m_list.SetRowData(nRow, 0);
    }
}

void CInvestDlg_Inv::AttachRowRecord(int nRow, bool bIsGroup, long nID)
{
    auto* pInfo = new InvestRowInfo;
    pInfo->bIsGroup = bIsGroup ? 1 : 0;
    pInfo->nID = static_cast<std::int32_t>(nID);
    m_list.SetRowData(nRow, reinterpret_cast<unsigned long>(pInfo));
}

void CInvestDlg_Inv::FocusRow(int nRow)
{
    m_list.SetRowSelect(nRow);
    m_list.SetFocusRow(nRow);
    m_list.VisibleRow(nRow);
}

void CInvestDlg_Inv::UpdateGrid(long nID, bool bIsGroup)
{
    ReleaseRowRecords();
    m_list.SetRows(m_list.GetFixRows());

    const HTREEITEM hSelected = m_tree.GetSelectedItem();
    if (hSelected == nullptr)
        return;
    const long nGroupID = m_tree.GetItemID(hSelected);
    try
    {
        FillList(nGroupID, nID, bIsGroup);
    }
    catch (const CStoreError& error)
    {
        ReportStoreErrorAndExit(error);
    }
}

void CInvestDlg_Inv::FillList(long nGroupID, long nID, bool bIsGroup)
{
    CConnection& conn = InvestConnection();
    CRecordset& rs = InvestRecordset();
    const int nFixRows = m_list.GetFixRows();

    // Direct sub-groups by name.
    {
        const std::vector<CListGroupRow> groups = LoadListSubGroups(conn, rs, nGroupID);
        m_list.SetRows(nFixRows + static_cast<int>(groups.size()));
        int nRow = nFixRows;
        for (const CListGroupRow& group : groups)
        {
            AttachRowRecord(nRow, true, group.nID);
            m_list.SetCellValue(nRow, 1, group.sName);
            m_list.SetRowNoFixBackColor(nRow, kSubGroupBackColor);
            if (bIsGroup && group.nID == nID)
                FocusRow(nRow);
            ++nRow;
        }
    }

    // The group's own investments; the account map tells the market values their row.
    std::unordered_map<long, int> accountRows;
    {
        const std::vector<CListInvestRow> invests = LoadListInvestments(conn, rs, nGroupID);
        int nRow = m_list.GetRows();
        m_list.SetRows(nRow + static_cast<int>(invests.size()));
        for (const CListInvestRow& invest : invests)
        {
            AttachRowRecord(nRow, false, invest.nID);
            m_list.SetCellValue(nRow, 3, VX::NumToDateString(invest.nDate));
            m_list.SetCellValue(nRow, 1, invest.sAccount);
            m_list.SetCellValue(nRow, 4,
                                VX::GetCurrencyShowStr(invest.currency.nShowFormat, invest.currency.sSign,
                                                       invest.money.ToUnits()));
            // A later investment on the same account takes the entry over.
            accountRows[invest.nAccountID] = nRow;
            if (!bIsGroup && invest.nID == nID)
                FocusRow(nRow);
            ++nRow;
        }
    }

    // The latest balance of each of those accounts, per currency.
    for (const CListValueRow& value : LoadListMarketValues(conn, rs, nGroupID))
    {
        const auto it = accountRows.find(value.nAccountID);
        if (it == accountRows.end())
            continue;
        m_list.SetCellValue(it->second, 2,
                            VX::GetCurrencyShowStr(value.currency.nShowFormat, value.currency.sSign,
                                                   value.surplus.ToUnits()));
    }

    // The thin separator, then the total row of the tree's group.
    const int nSeparator = m_list.GetRows();
    const int nTotal = nSeparator + 1;
    m_list.SetRows(nSeparator + 2);
    m_list.SetRowHeight(nSeparator, kSeparatorHeight);
    AttachRowRecord(nTotal, true, nGroupID);
    m_list.SetCellValue(nTotal, 1, "合 计");
    m_list.SetCellHorAlignment(nTotal, 1, KSGRID_ALIGN_LEFT);
    m_list.SetRowNoFixBackColor(nTotal, kTotalBackColor);
    WriteGroupTotals();
    // The total row stands for the tree's group: a refresh that had it in focus keeps it there. No
    // sub-group can carry the group's own identifier.
    if (bIsGroup && nID == nGroupID && m_list.GetFocusRow() < nFixRows)
        FocusRow(nTotal);

    m_list.ReDraw();
}

void CInvestDlg_Inv::UpdateCommands()
{
    const InvestRowInfo* pInfo = GetRowInfo(m_list.GetFocusRow());
    const BOOL bInvest = pInfo != nullptr && !pInfo->bIsGroup && !InvestStoreLocked() ? TRUE : FALSE;
    m_btnRow.EnableItem(kBtnEdit, bInvest);
    m_btnRow.EnableItem(kBtnDelete, bInvest);
}

void CInvestDlg_Inv::UpdateDetail()
{
    UpdateCommands();
    const InvestRowInfo* pInfo = GetRowInfo(m_list.GetFocusRow());
    if (pInfo == nullptr)
        SelectInvest(-1);
    else if (pInfo->bIsGroup)
        SelectGroup(pInfo->nID);
    else
        SelectInvest(pInfo->nID);
}

void CInvestDlg_Inv::SelectInvest(long nInvestID)
{
    m_bCaseShown = true;
    m_nShownID = nInvestID;
    m_dlgCase.ShowWindow(SW_SHOW);
    m_dlgGroup.ShowWindow(SW_HIDE);
    m_dlgCase.SetInvest(nInvestID);
}

void CInvestDlg_Inv::SelectGroup(long nGroupID)
{
    m_bCaseShown = false;
    m_nShownID = nGroupID;
    m_dlgCase.ShowWindow(SW_HIDE);
    m_dlgGroup.ShowWindow(SW_SHOW);
    m_dlgGroup.SetGroup(nGroupID);
}

bool CInvestDlg_Inv::FindShownYearYield(bool bIsGroup, long nID, int nYear, CString& sYield)
{
    if (bIsGroup == m_bCaseShown || nID != m_nShownID || nID < 0)
        return false;
    CInvestTabContainerDlg_Inv& container = m_bCaseShown
                                                ? static_cast<CInvestTabContainerDlg_Inv&>(m_dlgCase)
                                                : static_cast<CInvestTabContainerDlg_Inv&>(m_dlgGroup);
    CYearYieldPageDlg_Inv& page = m_bCaseShown
                                      ? static_cast<CYearYieldPageDlg_Inv&>(m_dlgCase.GetYieldPage())
                                      : static_cast<CYearYieldPageDlg_Inv&>(m_dlgGroup.GetYieldPage());
    // The page in view was filled for the container's subject when either last changed.
    if (container.GetVisiblePage() != &page || container.GetCurrentID() != nID)
        return false;
    sYield = page.YearYieldText(nYear);
    return true;
}

void CInvestDlg_Inv::OnGridChangeSel(int nCtrlID, int nRow, int)
{
    // Only the list's focus moves by the user matter here; the window's own moves are followed by
    // its own call for the container.
    if (nCtrlID != IDC_INVEST_GRID || m_list.GetFocusRow() == nRow)
        return;
    UpdateDetail();
}

void CInvestDlg_Inv::OnGridDblClick(int nCtrlID, int, int)
{
    if (nCtrlID == IDC_INVEST_GRID)
        m_btnRow.PressItem(kBtnEdit);
}

bool CInvestDlg_Inv::OnGridKeyDown(int nCtrlID, int nKey)
{
    if (nCtrlID != IDC_INVEST_GRID)
        return false;
    if (nKey == KSGRID_KEY_RETURN)
        return m_btnRow.PressItem(kBtnEdit);
    if (nKey == KSGRID_KEY_DELETE)
        return m_btnRow.PressItem(kBtnDelete);
    return false;
}

void CInvestDlg_Inv::OnGridContextMenu(int nCtrlID, int, CPoint ptScreen)
{
    if (nCtrlID == IDC_INVEST_GRID)
        m_btnRow.TrackPopupMenu(ptScreen);
}

void CInvestDlg_Inv::OnTreeContextMenu()
{
    const std::vector<CMenuItem> menu = {{kMenuGroupSetup, "投资分组设置(&G)…", !InvestStoreLocked()}};
    if (VXGetUserSeam().PopupMenu(menu, m_tree.GetContextMenuPoint()) == kMenuGroupSetup)
        OnGroupSetup();
}

void CInvestDlg_Inv::OnGroupSetup()
{
    const HTREEITEM hSelected = m_tree.GetSelectedItem();
    const long nGroupID = hSelected != nullptr ? m_tree.GetItemID(hSelected) : -1;
    CGroupSetupDlg_Oper dlg;
    dlg.DoModal();
    if (!dlg.m_bChanged)
        return;
    m_tree.CreateTree();
    const HTREEITEM hAgain = m_tree.FindItemByID(nGroupID);
    // Selecting refills the list through the tree's notification.
    m_tree.SelectItem(hAgain != nullptr ? hAgain : m_tree.GetRootItem());
}

void CInvestDlg_Inv::On_BtnRowCtrl_OnButtonDown(CBtnRowCtrl*, int nID)
{
    switch (nID)
    {
    case kBtnAdd:
        OnAdd();
        break;
    case kBtnEdit:
        OnEdit();
        break;
    case kBtnDelete:
        OnDelete();
        break;
    case kBtnPrint:
        OnPrint();
        break;
    case kBtnExport:
        OnExport();
        break;
    default:
        break;
    }
}

void CInvestDlg_Inv::OnAdd()
{
    CInvestAeDlg_Oper dlg(nullptr);
    dlg.m_pRecordset = &InvestRecordset();
    dlg.m_pConnection = &InvestConnection();
    // The new investment goes where the person is looking, so that it shows in the list.
    if (const HTREEITEM hSelected = m_tree.GetSelectedItem())
        dlg.m_nDefaultGroupID = m_tree.GetItemID(hSelected);
    if (dlg.DoModal() != IDOK)
        return;
    const long nNewID = dlg.m_nInvestID;
    UpdateGrid(nNewID, false);
    // Also when the new investment is not in the tree's group and so has no row.
    SelectInvest(nNewID);
}

void CInvestDlg_Inv::OnEdit()
{
    const InvestRowInfo* pInfo = GetRowInfo(m_list.GetFocusRow());
    if (pInfo == nullptr || pInfo->bIsGroup)
    {
        AfxMessageBox("请在表格中选择需要修改的投资项目。", MB_ICONINFORMATION);
        return;
    }
    const long nInvestID = pInfo->nID;
    CInvestAeDlg_Oper dlg(nullptr);
    dlg.m_pRecordset = &InvestRecordset();
    dlg.m_pConnection = &InvestConnection();
    dlg.m_nInvestID = nInvestID;
    if (dlg.DoModal() != IDOK)
        return;
    UpdateGrid(nInvestID, false);
    SelectInvest(nInvestID);
}

void CInvestDlg_Inv::OnDelete()
{
    const int nRow = m_list.GetFocusRow();
    const InvestRowInfo* pInfo = GetRowInfo(nRow);
    if (pInfo == nullptr || pInfo->bIsGroup)
    {
        AfxMessageBox("请在表格中选择需要删除的投资项目。", MB_ICONINFORMATION);
        return;
    }
    const long nInvestID = pInfo->nID;
    // Not asked while the store's check holds writing back: its answer could not be carried out.
    if (InvestRefuseWhileChecking())
        return;
    // The question names what goes: the investment and the number of its movements.
    int nMovements = 0;
    try
    {
        nMovements =
            static_cast<int>(LoadCaseDetail(InvestConnection(), InvestRecordset(), nInvestID).size());
    }
    catch (const CStoreError& error)
    {
        ReportStoreErrorAndExit(error);
    }
    const CString sQuestion = CString::Formatted("确定删除投资“%s”及其 %d 条记录吗？",
                                                 m_list.GetCellValue(nRow, 1).GetString(), nMovements);
    if (AfxMessageBox(sQuestion, MB_YESNO | MB_DEFBUTTON2) != IDYES)
        return;

    CConnection& conn = InvestConnection();
    try
    {
        // The investment and its account go together or not at all: both tables join one transaction.
        CInvestTable investTable(conn);
        CAccountTable accountTable(conn);
        investTable.EnableCtnTrans(0);
        accountTable.EnableCtnTrans(0);
        CTransScope trans(conn); // undone on every way out but the commit

        const long nAccountID = LoadInvestAccountID(conn, InvestRecordset(), nInvestID);
        if (!investTable.Delete(nInvestID))
        {
            trans.Rollback();
            AfxMessageBox(investTable.GetError(), MB_OK);
            return;
        }
        if (!accountTable.Delete(nAccountID))
        {
            trans.Rollback();
            AfxMessageBox(accountTable.GetError(), MB_OK);
            return;
        }
        trans.Commit();
    }
    catch (const CStoreError& error)
    {
        ReportStoreErrorAndExit(error);
    }

    // The row goes without a refill; the totals are the books' new ones at once (a total that kept
    // the deleted investment's value until the next refresh would be a wrong figure on screen).
    auto* pRemoved = reinterpret_cast<InvestRowInfo*>(m_list.GetRowData(nRow));
    m_list.SetRowData(nRow, 0);
    m_list.RemoveRow(nRow);
    delete pRemoved;
    try
    {
        WriteGroupTotals();
    }
    catch (const CStoreError& error)
    {
        ReportStoreErrorAndExit(error);
    }
    m_list.ReDraw();
    UpdateDetail();
}

void CInvestDlg_Inv::WriteGroupTotals()
{
    // Every group row (the sub-groups and, last, the total row) shows its group's total; the total
    // row shows 0.00 where the host knows none.
    CInvGroupTable groupTable(InvestConnection());
    const int nTotal = m_list.GetRows() - 1;
    for (int nRow = m_list.GetFixRows(); nRow <= nTotal; ++nRow)
    {
        const InvestRowInfo* pInfo = GetRowInfo(nRow);
        if (pInfo == nullptr || !pInfo->bIsGroup)
            continue;
        const CDbVariant total = groupTable.GetTotalMoney(pInfo->nID);
        const bool bNone = total.IsEmpty() || total.IsNull();
        m_list.SetCellValue(nRow, 2,
                            bNone && nRow == nTotal ? FormatDouble(0.0, 2, false, true) : FormatTotal(total));
    }
}

CString CInvestDlg_Inv::GetListTitle() const
{
    const HTREEITEM hSelected = m_tree.GetSelectedItem();
    const HTREEITEM hRoot = m_tree.GetRootItem();
    if (hSelected == nullptr || hSelected == hRoot)
        return "投资列表";
    CString path = m_tree.GetItemText(hSelected);
    for (HTREEITEM hItem = m_tree.GetParentItem(hSelected); hItem != nullptr && hItem != hRoot;
         hItem = m_tree.GetParentItem(hItem))
        path = m_tree.GetItemName(hItem) + "→" + path;
    return CString::Formatted("投资（%s）列表", path.GetString());
}

void CInvestDlg_Inv::OnPrint()
{
    const CString title = GetListTitle();
    CPrintDlg_Pr::PrintGrid(m_list, title.GetString(), nullptr, this);
}

void CInvestDlg_Inv::OnExport()
{
    const CString title = GetListTitle();
    CExportExcel::ExportCommon(title.GetString(), nullptr, false, m_list, 0, m_list.GetFixCols());
}
