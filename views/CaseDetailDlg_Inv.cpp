/*
 * Shows the movements of one investment in a grid and turns buttons, keys, double clicks and the
 * context menu into entry dialogs, deletions, printing or export. UpdateShow drives the display:
 * it drops the old rows, has Refill read the current subject from the store, puts the focus back
 * and enables the buttons. A data row carries a plain pointer to a record owned by m_rowInfo, so
 * rows and records must be dropped together. Commands that change the store take the kind and ID
 * from that record, and afterwards call RefreshMainWnd instead of editing the grid themselves.
 */
#include "views/CaseDetailDlg_Inv.h"

#include "frame/InvestSettings.h"
#include "frame/ModuleContext.h"
#include "host/Database/InvMoveTable.h"
#include "host/Export/ExportExcel.h"
#include "host/Operate/InvDecAeDlg_Oper.h"
#include "host/Operate/InvIncAeDlg_Oper.h"
#include "host/Operate/InvLossAeDlg_Oper.h"
#include "host/Operate/InvProfitAeDlg_Oper.h"
#include "host/Print/PrintDlg_Pr.h"
#include "host/PubModule/VX.h"
#include "platform/Seam.h"
#include "platform/data/Recordset.h"
#include "res/InvestResource.h"
#include "store/PageLoading.h"
#include "store/Money.h"
#include "store/Schema.h"
#include "store/StoreErrorReport.h"
#include "store/YieldLoading.h"

#include <algorithm>
#include <iterator>

namespace
{
// Columns 1 to 5; column 0 is the narrow row marker. The two amount columns start wide enough for a
// six-figure amount with a three-letter sign ("-HK$ 188,508.52"): at 90 pixels the screen's font cut
// it off.
constexpr CInvestPageDlg_Inv::CGridColumn kColumns[] = {
    {"日期", "Invest_CaseDetail_GCW_Date", 90, -1},
    {"明细类型", "Invest_CaseDetail_GCW_Type", 90, -1},
    {"发生金额", "Invest_CaseDetail_GCW_Money", 115, KSGRID_ALIGN_RIGHT},
    {"备注", "Invest_CaseDetail_GCW_Remark", 200, KSGRID_ALIGN_CENTER},
    {"市值", "Invest_CaseDetail_GCW_Surplus", 115, KSGRID_ALIGN_RIGHT},
};
// The table leaves out column 0, so it needs kColCount - 1 = 5 entries, and entry 0 describes
// column 1. This catches a column added in one place only, not a changed order: the entries must
// follow kColDate to kColSurplus by hand.
static_assert(std::size(kColumns) == CCaseDetailDlg_Inv::kColCount - 1);

// One entry of the button row, handed to AddItem field by field. With a null text the other fields
// are not read.
struct CDetailButton
{
    const char* pszText; // null: a separator
    int nID;
    int nPicture;
    unsigned long nValue;
};

// OnInitDialog adds the entries in this order. The nID is what comes back in
// On_BtnRowCtrl_OnButtonDown, so a new button needs a case there too.
constexpr CDetailButton kButtons[] = {
    {"盈利", CCaseDetailDlg_Inv::kBtnProfit, -1, 0xffffff},
    {"亏损", CCaseDetailDlg_Inv::kBtnLoss, -1, 0xffffff},
    {nullptr, 0, 0, 0},
    {"增加投资", CCaseDetailDlg_Inv::kBtnIncrease, -1, 0xffffff},
    {"取现", CCaseDetailDlg_Inv::kBtnDecrease, -1, 0xffffff},
    {nullptr, 0, 0, 0},
    {"修改", CCaseDetailDlg_Inv::kBtnChange, 1, 0x0000ff},
    {"删除", CCaseDetailDlg_Inv::kBtnDelete, 2, 0xffffff},
    {nullptr, 0, 0, 0},
    {"打印", CCaseDetailDlg_Inv::kBtnPrint, 3, 0x0000ff},
    {"导出", CCaseDetailDlg_Inv::kBtnExport, 4, 0x0000ff},
};

// The adding buttons: usable only while an investment is shown.
constexpr int kAddButtons[] = {CCaseDetailDlg_Inv::kBtnProfit, CCaseDetailDlg_Inv::kBtnLoss,
                               CCaseDetailDlg_Inv::kBtnIncrease, CCaseDetailDlg_Inv::kBtnDecrease};

// The entry dialog of a movement kind, set up on the module's store; null for kinds that have none.
std::unique_ptr<CInvMoveAeDlg_Oper> MakeEntryDialog(short nType)
{
    std::unique_ptr<CInvMoveAeDlg_Oper> pDlg;
    switch (nType)
    {
    case INOUT_TYPE_INCREASE:
        pDlg = std::make_unique<CInvIncAeDlg_Oper>(nullptr);
        break;
    case INOUT_TYPE_DECREASE:
        pDlg = std::make_unique<CInvDecAeDlg_Oper>(nullptr);
        break;
    case INOUT_TYPE_PROFIT:
        pDlg = std::make_unique<CInvProfitAeDlg_Oper>(nullptr);
        break;
    case INOUT_TYPE_LOSS:
        pDlg = std::make_unique<CInvLossAeDlg_Oper>(nullptr);
        break;
    // Reached for the first investment and for unknown codes. A caller that passes a kind read
    // from a row must therefore test for null.
    default:
        return nullptr;
    }
    // Common to the four kinds. The caller only has to add m_nInvestID for a new movement or
    // m_nRecordID for an existing one.
    pDlg->m_pConnection = &InvestConnection();
    pDlg->m_pRecordset = &InvestRecordset();
    return pDlg;
}

} // namespace

CCaseDetailDlg_Inv::CCaseDetailDlg_Inv(CWnd* pParentWnd) : CInvestPageDlg_Inv(IDD_CASE_DETAIL, pParentWnd) {}

CCaseDetailDlg_Inv::~CCaseDetailDlg_Inv()
{
    // The window goes while the page's own members and handlers are still there.
    DestroyWindow();
}

CString CCaseDetailDlg_Inv::KindText(short nType)
{
    // The later movements are shown by the names the store gives their kinds.
    if (nType == INOUT_TYPE_FIRST_INVEST)
        return "首次投资";
    for (const CInvMoveKind* pKind : INV_MOVE_KINDS)
        if (pKind->nType == nType)
            return pKind->pszWhat;
    return CString::Formatted("%d", nType);
}

void CCaseDetailDlg_Inv::DoDataExchange(CDataExchange* pDX)
{
    CInvestPageDlg_Inv::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INVEST_GRID, m_grid);
    DDX_Control(pDX, IDC_INVEST_BTNROW, m_btnRow);
}

BOOL CCaseDetailDlg_Inv::OnInitDialog()
{
    // Must come first: in the MFC scheme the base call runs DoDataExchange, which ties m_btnRow
    // and m_grid to their windows, and everything below works on those two.
    CInvestPageDlg_Inv::OnInitDialog();

    if (CImageList* pImages = InvestImageList())
        m_btnRow.SetImageList(pImages);
    m_btnRow.SetInterface(this);
    for (const CDetailButton& button : kButtons)
    {
        if (button.pszText)
            m_btnRow.AddItem(button.pszText, button.nID, button.nPicture, button.nValue);
        else
            m_btnRow.AddSeparator();
    }

    SetupColumnGrid(m_grid, *this, kColumns);

    CRect rc;
    GetClientRect(&rc);
    UpdateSize(rc.Width(), rc.Height());

    // Takes the same name and column table as WriteColumnWidths in OnDestroy; the two calls must
    // stay alike for the stored widths to be found again.
    ApplyColumnWidths(m_grid, "", kColumns);
    return TRUE;
}

void CCaseDetailDlg_Inv::OnDestroy()
{
    // A parent window gets its destroy message before its children are destroyed, so the grid can
    // still be asked for its widths here and emptied below.
    WriteColumnWidths(m_grid, "", kColumns);
    CInvestPageDlg_Inv::OnDestroy();
    ReleaseRowInfo();
}

void CCaseDetailDlg_Inv::UpdateSize(int cx, int cy)
{
    LayoutButtonRowAndGrid(m_btnRow, m_grid, cx, cy);
}

void CCaseDetailDlg_Inv::ReleaseRowInfo()
{
    // The rows go first, so that no row holds a record that is gone.
    if (m_grid.GetRows() > m_grid.GetFixRows())
        m_grid.SetRows(m_grid.GetFixRows());
    m_rowInfo.clear();
}

const CCaseDetailDlg_Inv::DetailRowInfo* CCaseDetailDlg_Inv::GetRowInfo(int nRow) const
{
    // With one header row and three movements GetRows() is 4, so rows 1 to 3 pass, while 0, 4 and
    // a negative focus row give null. Callers can thus pass GetFocusRow() unchecked.
    if (nRow < m_grid.GetFixRows() || nRow >= m_grid.GetRows())
        return nullptr;
    // Undoes the cast made in Refill. The record lives only until the next ReleaseRowInfo, so the
    // pointer must not be kept across a refresh.
    return reinterpret_cast<const DetailRowInfo*>(m_grid.GetRowData(nRow));
}

void CCaseDetailDlg_Inv::UpdateShow(INT_PTR)
{
    const long nInvestID = GetSubjectID();
    // A store opened read-only (another window writes to it) is shown, never changed.
    const bool bWritable = !InvestStoreLocked();
    // Adding needs only an investment and a writable store, whatever row is in focus. The two
    // buttons that depend on rows are left to UpdateCommands.
    for (int nID : kAddButtons)
        m_btnRow.EnableItem(nID, nInvestID >= 0 && bWritable ? TRUE : FALSE, 0);

    // A refresh after a change keeps the movement in focus where the person left it.
    DetailRowInfo focused;
    const bool bKeepFocus = nInvestID == m_nFilledID && GetRowInfo(m_grid.GetFocusRow()) != nullptr;
    // A copy, not the pointer: ReleaseRowInfo below frees the record itself.
    if (bKeepFocus)
        focused = *GetRowInfo(m_grid.GetFocusRow());
    ReleaseRowInfo();
    m_nFilledID = nInvestID;
    if (nInvestID < 0)
    {
        UpdateCommands();
        m_grid.ReDraw();
        return;
    }
    try
    {
        Refill(nInvestID);
    }
    catch (const CStoreError& error)
    {
        ReportStoreErrorAndExit(error);
    }
    // Looks for the movement by its record, since its row number shifts when others are added or
    // deleted. The kind is compared as well because the kinds are kept in separate tables, so a
    // profit and a loss may both have ID 7. If the movement itself was deleted, nothing matches
    // and no focus is set here.
    for (int nRow = m_grid.GetFixRows(); bKeepFocus && nRow < m_grid.GetRows(); ++nRow)
    {
        const DetailRowInfo* pInfo = GetRowInfo(nRow);
        if (pInfo != nullptr && pInfo->nID == focused.nID && pInfo->nType == focused.nType)
        {
            m_grid.SetRowSelect(nRow);
            m_grid.SetFocusRow(nRow);
            m_grid.VisibleRow(nRow);
            break;
        }
    }
    // Has to follow the loop above, as it reads the focus row that the loop may have set.
    UpdateCommands();
    m_grid.ReDraw();
    Invalidate(TRUE);
}

// Expects the grid and m_rowInfo to be emptied already, since it appends records and numbers the
// rows from 1.
void CCaseDetailDlg_Inv::Refill(long nInvestID)
{
    CConnection& conn = InvestConnection();
    CRecordset& rs = InvestRecordset();
    // An identifier that names no investment (gone meanwhile) has no movements to list.
    const std::optional<CCurrencyShow> currency = LoadCaseDetailCurrency(conn, rs, nInvestID);
    if (!currency)
        return;
    const short nShowFormat = currency->nShowFormat;
    const CString& sSign = currency->sSign;

    // Uses the same recordset as the currency query. That is possible because the currency was
    // returned as a value and no longer depends on the recordset.
    const std::vector<CDetailRow> rows = LoadCaseDetail(conn, rs, nInvestID);
    // One header row plus the movements: 12 movements make 13 rows, with data in rows 1 to 12.
    m_grid.SetRows(1 + static_cast<int>(rows.size()));
    m_rowInfo.reserve(rows.size());
    int nRow = 1;
    for (const CDetailRow& row : rows)
    {
        auto pInfo = std::make_unique<DetailRowInfo>();
        pInfo->nID = row.nID;
        pInfo->nType = row.nType;
        // The grid gets a plain pointer and m_rowInfo keeps the ownership. Each record is its own
        // allocation, so its address stays the same when the unique_ptr moves into the vector.
        m_grid.SetRowData(nRow, reinterpret_cast<unsigned long>(pInfo.get()));
        m_rowInfo.push_back(std::move(pInfo));

        m_grid.SetCellValue(nRow, kColDate, VX::NumToDateString(row.nDate));
        m_grid.SetCellValue(nRow, kColRemark, row.sRemark);
        m_grid.SetCellValue(nRow, kColMoney, VX::GetCurrencyShowStr(nShowFormat, sSign, row.inOut.ToUnits()));
        m_grid.SetCellValue(nRow, kColSurplus,
                            VX::GetCurrencyShowStr(nShowFormat, sSign, row.surplus.ToUnits()));
        m_grid.SetCellValue(nRow, kColType, KindText(row.nType));
        ++nRow;
    }
}

void CCaseDetailDlg_Inv::On_BtnRowCtrl_OnButtonDown(CBtnRowCtrl*, int nID)
{
    switch (nID)
    {
    case kBtnChange:
        ChangeMovement();
        break;
    case kBtnDelete:
        DeleteMovements();
        break;
    case kBtnPrint:
        PrintOrExport(false);
        break;
    case kBtnExport:
        PrintOrExport(true);
        break;
    case kBtnProfit:
    case kBtnLoss:
    case kBtnIncrease:
    case kBtnDecrease:
        AddMovement(nID);
        break;
    default:
        break;
    }
}

void CCaseDetailDlg_Inv::UpdateCommands()
{
    const DetailRowInfo* pFocus = GetRowInfo(m_grid.GetFocusRow());
    const bool bChange = pFocus != nullptr && pFocus->nType != INOUT_TYPE_FIRST_INVEST;
    // Starts from the focus row because DeleteMovements falls back to it when no cell is selected.
    // With the focus on the first investment and a profit row also selected, 修改 is off but 删除 is
    // on.
    bool bDelete = bChange;
    for (int nRow : SelectedRows())
    {
        const DetailRowInfo* pInfo = GetRowInfo(nRow);
        bDelete = bDelete || (pInfo != nullptr && pInfo->nType != INOUT_TYPE_FIRST_INVEST);
    }
    // A store opened read-only is never changed.
    const bool bWritable = !InvestStoreLocked();
    m_btnRow.EnableItem(kBtnChange, bChange && bWritable ? TRUE : FALSE);
    m_btnRow.EnableItem(kBtnDelete, bDelete && bWritable ? TRUE : FALSE);
}

void CCaseDetailDlg_Inv::OnGridChangeSel(int, int, int)
{
    UpdateCommands();
}

void CCaseDetailDlg_Inv::OnGridDblClick(int, int, int)
{
    // Goes through the button instead of calling ChangeMovement, so that a double click takes the
    // same path as the button.
    m_btnRow.PressItem(kBtnChange);
}

bool CCaseDetailDlg_Inv::OnGridKeyDown(int, int nKey)
{
    if (nKey == KSGRID_KEY_RETURN)
        return m_btnRow.PressItem(kBtnChange);
    if (nKey == KSGRID_KEY_DELETE)
        return m_btnRow.PressItem(kBtnDelete);
    return false;
}

void CCaseDetailDlg_Inv::OnGridContextMenu(int, int, CPoint ptScreen)
{
    // A right click may have selected another row than the one the commands were enabled for.
    UpdateCommands();
    m_btnRow.TrackPopupMenu(ptScreen);
}

void CCaseDetailDlg_Inv::AddMovement(int nButton)
{
    const long nInvestID = GetSubjectID();
    if (nInvestID < 0)
        return;
    short nType = 0;
    switch (nButton)
    {
    case kBtnProfit:
        nType = INOUT_TYPE_PROFIT;
        break;
    case kBtnLoss:
        nType = INOUT_TYPE_LOSS;
        break;
    case kBtnIncrease:
        nType = INOUT_TYPE_INCREASE;
        break;
    case kBtnDecrease:
        nType = INOUT_TYPE_DECREASE;
        break;
    default:
        return;
    }
    // Not tested for null: the switch above lets through only the four kinds MakeEntryDialog has a
    // dialog for. A kind added here must be added there too.
    std::unique_ptr<CInvMoveAeDlg_Oper> pDlg = MakeEntryDialog(nType);
    pDlg->m_nInvestID = nInvestID;
    if (pDlg->DoModal() == IDOK)
        RefreshMainWnd();
}

void CCaseDetailDlg_Inv::ChangeMovement()
{
    const int nRow = m_grid.GetFocusRow();
    // Row 0 is the header, and a negative row means no focus.
    if (nRow <= 0)
    {
        AfxMessageBox("请在投资明细表格中选择需要修改的投资项目明细。", MB_ICONINFORMATION);
        return;
    }
    const DetailRowInfo* pInfo = GetRowInfo(nRow);
    if (!pInfo)
        return;
    // The first investment is changed with the investment itself, in the main window.
    std::unique_ptr<CInvMoveAeDlg_Oper> pDlg = MakeEntryDialog(pInfo->nType);
    if (!pDlg)
        return;
    // The last use of pInfo: the refresh below may rebuild the rows and free the record.
    pDlg->m_nRecordID = pInfo->nID;
    if (pDlg->DoModal() == IDOK)
        RefreshMainWnd();
}

std::vector<int> CCaseDetailDlg_Inv::SelectedRows() const
{
    std::vector<int> rows;
    // The grid reports cells, not rows, with the row in y. Row 3 selected across five columns
    // arrives as five points and is listed once.
    for (const CPoint& pt : m_grid.GetSelectedCells())
        if (std::find(rows.begin(), rows.end(), pt.y) == rows.end())
            rows.push_back(pt.y);
    return rows;
}

void CCaseDetailDlg_Inv::DeleteMovements()
{
    const int nFocusRow = m_grid.GetFocusRow();
    if (nFocusRow <= 0)
        return;
    std::vector<int> rows = SelectedRows();
    // A focus row without any selected cell is what the person sees marked: it is the selection.
    if (rows.empty())
        rows.push_back(nFocusRow);

    // Not asked while the store's check holds writing back: its answer could not be carried out.
    if (InvestRefuseWhileChecking())
        return;
    CString sQuestion;
    sQuestion.Format("你是否确定要删除所选择的记录？\n\n数据删除之后将不可恢复。\n\n共选择了 %d 条记录。",
                     static_cast<int>(rows.size()));
    // The second button, No, is the default, so pressing Return by habit deletes nothing.
    if (AfxMessageBox(sQuestion, MB_YESNO | MB_DEFBUTTON2) != IDYES)
        return;

    CConnection& conn = InvestConnection();
    CInvIncTable incTable(conn);
    CInvDecTable decTable(conn);
    CInvProfitTable profitTable(conn);
    CInvLossTable lossTable(conn);
    // The row numbers collected before the question stay valid throughout, since the loop changes
    // only the store and the grid is refilled after it.
    for (int nRow : rows)
    {
        const DetailRowInfo* pInfo = GetRowInfo(nRow);
        if (!pInfo)
            continue;
        // The ID is only meaningful within the table of its kind, so the kind picks the table
        // first.
        CInvMoveTable* pTable = nullptr;
        switch (pInfo->nType)
        {
        case INOUT_TYPE_INCREASE:
            pTable = &incTable;
            break;
        case INOUT_TYPE_DECREASE:
            pTable = &decTable;
            break;
        case INOUT_TYPE_PROFIT:
            pTable = &profitTable;
            break;
        case INOUT_TYPE_LOSS:
            pTable = &lossTable;
            break;
        default:
            // The first investment goes only with the investment itself.
            continue;
        }
        // The first failure ends the loop: if rows 2, 4 and 5 are chosen and 4 fails, 5 is not
        // tried. The refresh below still runs, so the list reflects what was deleted before.
        if (!pTable->Delete(pInfo->nID))
        {
            AfxMessageBox(pTable->GetError(), MB_OK);
            break;
        }
    }
    RefreshMainWnd();
}

void CCaseDetailDlg_Inv::PrintOrExport(bool bExport)
{
    const long nInvestID = GetSubjectID();
    if (nInvestID < 0)
    {
        AfxMessageBox(bExport ? "请在上表中选择需要导出明细的投资。" : "请在上表中选择需要打印明细的投资。",
                      MB_ICONINFORMATION);
        return;
    }
    CString sName;
    try
    {
        sName = LoadInvestYieldName(InvestConnection(), InvestRecordset(), nInvestID);
    }
    catch (const CStoreError& error)
    {
        ReportStoreErrorAndExit(error);
    }
    CString sTitle;
    // An investment named ABC gives 投资（ABC）明细表, used as the title of both the printout and the
    // export.
    sTitle.Format("投资（%s）明细表", sName.GetString());
    if (bExport)
        CExportExcel::ExportCommon(sTitle, nullptr, false, m_grid, 0, m_grid.GetFixCols());
    else
        CPrintDlg_Pr::PrintGrid(m_grid, sTitle, nullptr, this);
}
