/*
 * Shows a store's backups in a grid and lets one that passed its check be chosen. A static object
 * holds the dialog's template, DoDataExchange ties the grid control to m_grid, OnInitDialog fills
 * it from m_copies, and OnOK turns the focused row back into an index. Nothing is restored here:
 * the caller reads GetChosen after IDOK.
 */
#include "app/invest/RestoreDlg.h"

#include "platform/Seam.h"
#include "platform/ui/DialogTemplate.h"

#include <ctime>

namespace
{
constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
// COLORREF keeps red in the low byte: this is red 255, green 208, blue 208.
constexpr COLORREF kRefusedBackColor = 0xd0d0ff; // a light red

CDlgTemplate RestoreTemplate()
{
    CDlgTemplate tmpl;
    tmpl.nID = IDD_INVEST_RESTORE;
    tmpl.sCaption = "从备份恢复";
    tmpl.dwStyle = WS_POPUP | WS_CAPTION;
    tmpl.size = CSize(330, 210);
    tmpl.items = {
        {IDC_RESTORE_TEXT, "STATIC",
         "选择要恢复的备份。恢复之前，当前的数据会先另存为一个备份；恢复之后不能撤销。", kVisible,
         CRect(8, 6, 322, 24)},
        {IDC_RESTORE_GRID, "STATIC", "", kVisible, CRect(8, 26, 322, 184)},
        {IDOK, "BUTTON", "恢复", kButton | BS_DEFPUSHBUTTON, CRect(214, 190, 266, 205)},
        {IDCANCEL, "BUTTON", "取消", kButton, CRect(270, 190, 322, 205)},
    };
    return tmpl;
}

const CResourceModule g_restoreResources("InvestProgramRestore", {RestoreTemplate()});

CString TimeText(std::time_t tWhen)
{
    char szText[32] = {};
    // Local time, although the copies' file names carry UTC. The text needs 19 characters and the
    // closing null.
    std::strftime(szText, sizeof szText, "%Y-%m-%d %H:%M:%S", std::localtime(&tWhen));
    return szText;
}

CString SizeText(std::uintmax_t nBytes)
{
    // 1536 bytes give "1.5 KB"; 1048576 is the first size shown in megabytes, as "1.0 MB".
    if (nBytes < 1024 * 1024)
        return CString::Formatted("%.1f KB", static_cast<double>(nBytes) / 1024.0);
    return CString::Formatted("%.1f MB", static_cast<double>(nBytes) / (1024.0 * 1024.0));
}
} // namespace

void CRestoreDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RESTORE_GRID, m_grid);
}

BOOL CRestoreDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_grid.CreateData();
    m_grid.SetSingleSelect(true);
    const std::pair<const char*, short> columns[] = {
        {"备份时间", 130}, {"大小", 70}, {"投资", 45}, {"记录", 60}, {"检查", 160}};
    // Row 0 holds the headings and column 0 is a narrow fixed margin, so copies and column texts
    // both start at 1.
    m_grid.SetRows(1 + static_cast<int>(m_copies.size()));
    m_grid.SetCols(6);
    m_grid.SetFixRows(1);
    m_grid.SetFixCols(1);
    m_grid.SetColWidth(0, 16);
    for (int i = 0; i < 5; ++i)
    {
        m_grid.SetCellValue(0, i + 1, columns[i].first);
        m_grid.SetColWidth(i + 1, columns[i].second);
    }
    for (int nCol : {2, 3, 4})
        m_grid.SetColAlignment(nCol, 2);
    for (size_t i = 0; i < m_copies.size(); ++i)
    {
        const CBackupInfo& copy = m_copies[i];
        const int nRow = static_cast<int>(i) + 1;
        m_grid.SetCellValue(nRow, 1, TimeText(copy.tMade));
        m_grid.SetCellValue(nRow, 2, SizeText(copy.nBytes));
        // A count of -1 could not be read and leaves the cell empty; a real 0 is shown as 0.
        m_grid.SetCellValue(nRow, 3,
                            copy.nInvestments >= 0 ? CString::Formatted("%ld", copy.nInvestments) : "");
        m_grid.SetCellValue(nRow, 4, copy.nMovements >= 0 ? CString::Formatted("%ld", copy.nMovements) : "");
        m_grid.SetCellValue(nRow, 5, copy.bGood ? CString("通过") : "未通过：" + copy.sProblem);
        if (!copy.bGood)
            m_grid.SetRowNoFixBackColor(nRow, kRefusedBackColor);
    }
    // Row 1 is focused even when its copy failed the check; OnOK refuses it then.
    if (!m_copies.empty())
        m_grid.SetFocusRow(1);
    m_grid.ReDraw();
    return TRUE;
}

void CRestoreDlg::OnOK()
{
    const int nRow = m_grid.GetFocusRow();
    // Row 0 is the heading, and an empty list leaves no valid row. This test also keeps the index
    // nRow - 1 within m_copies.
    if (nRow < 1 || nRow > static_cast<int>(m_copies.size()))
    {
        AfxMessageBox("请在表格中选择要恢复的备份。", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const CBackupInfo& copy = m_copies[static_cast<size_t>(nRow - 1)];
    if (!copy.bGood)
    {
        AfxMessageBox(CStoreRestore::RefusalOf(copy), MB_OK | MB_ICONWARNING);
        return;
    }
    // Set on this path alone, so after a refusal or a cancel GetChosen still answers null. Its
    // pointer leads into m_copies and lasts no longer than the dialog.
    m_nChosen = nRow - 1;
    EndDialog(IDOK);
}
