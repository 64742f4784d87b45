/*
 * Imports movements in two stages over one parsed list. Load reads the file into m_movements and
 * checks it against the books, which fills m_summary; OnInitDialog turns that summary into the
 * preview, and Save hands the same list to the import. Load therefore has to succeed before the
 * preview or Save has anything to work on.
 */
#include "host/Setup/ImportDlg_Oper.h"

#include "host/Database/MovementLedger.h"
#include "host/Setup/SetupTemplates.h"
#include "platform/Seam.h"
#include "store/DateNumber.h"

#include <filesystem>

CImportDlg_Oper::CImportDlg_Oper(CWnd* pParentWnd) : CEntryDlg_Oper(IDD_IMPORT_OPER, pParentWnd) {}

void CImportDlg_Oper::DoDataExchange(CDataExchange* pDX)
{
    CEntryDlg_Oper::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_IMPORT_SUMMARY, m_staticSummary);
}

bool CImportDlg_Oper::Load()
{
    // A path set by the caller skips the chooser; a cancelled chooser ends Load without a message.
    if (m_sPath.IsEmpty() &&
        !VXGetUserSeam().ChooseOpenFile("导入投资记录", "投资记录 (*.csv);;所有文件 (*)", m_sPath))
        return false;
    m_movements.clear();
    CString sError;
    if (!CMovementImport::ReadFile(m_sPath, m_movements, sError, &m_sReadNote))
    {
        AfxMessageBox("无法导入：\n\n" + sError, MB_OK | MB_ICONSTOP);
        return false;
    }
    CMovementImport check(Connection());
    if (!check.Check(m_sPath, m_movements, m_summary))
    {
        AfxMessageBox("无法导入，账本没有被修改：\n\n" + check.GetError(), MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

CString CImportDlg_Oper::SummaryText(const CString& sPath, const CImportSummary& summary,
                                     const CString& sReadNote)
{
    // The name alone: a long folder would not fit on the line.
    CString s =
        CString::Formatted("文件：%s\n", std::filesystem::path(sPath.str()).filename().string().c_str());
    if (!sReadNote.IsEmpty())
        s += sReadNote + "\n";
    s += "\n";
    s.AppendFormat("收支记录：%d 笔（%s 至 %s）\n", summary.nMovements,
                   DateNumberText(summary.nFirstDate).GetString(),
                   DateNumberText(summary.nLastDate).GetString());
    s.AppendFormat("新建投资：%d 项（放在“我的投资”下）\n", summary.nNewInvests);
    // Lines for a zero count are left out from here on, while the new-investment line above is
    // written even for 0: with 0 new and 2 existing, the preview shows both.
    if (summary.nExistingInvests > 0)
        s.AppendFormat("追加到已有投资：%d 项\n", summary.nExistingInvests);
    if (summary.nImpliedProfits > 0)
        s.AppendFormat("超过市值的取现：%d 笔，先在当天记入差额的盈利\n", summary.nImpliedProfits);
    if (summary.bNewCashAccount)
        s += "取现转入账户“现金”，该账户将新建。\n";
    s += "\n按“导入”写入账本；全部写入，或者一笔也不写。";
    return s;
}

BOOL CImportDlg_Oper::OnInitDialog()
{
    CEntryDlg_Oper::OnInitDialog();
    m_staticSummary.SetWindowText(SummaryText(m_sPath, m_summary, m_sReadNote));
    return TRUE;
}

bool CImportDlg_Oper::Save()
{
    // Load's checking object was local to it, so only m_movements and m_summary carry over to this
    // one.
    CMovementImport import(Connection());
    if (!import.Import(m_sPath, m_movements, m_summary))
        return RefuseWrite(import.GetError());
    return true;
}
