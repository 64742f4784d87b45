#pragma once
// CImportDlg_Oper: imports a movements file (investment,kind,date,amount[,currency]) into the books.
// Before the window opens it asks for the file (unless m_sPath names one), reads it and checks it
// against the books; a file that cannot be read or a bad line is reported as "file:line: reason"
// and the dialog does not open. The window then shows what the import will do (how many investments
// and movements, the dates they span); 导入 writes everything in one transaction, or nothing.
//
// Members, besides m_pConnection and m_pRecordset (see CEntryDlg_Oper):
//   m_sPath     before DoModal: the file, or empty to ask for one; after: the file read.
//   m_summary   after IDOK: what was imported.

#include "host/Database/MovementImport.h"
#include "host/Operate/EntryDlg_Oper.h"
#include "platform/ui/Static.h"

#include <vector>

class CImportDlg_Oper : public CEntryDlg_Oper
{
public:
    explicit CImportDlg_Oper(CWnd* pParentWnd = nullptr);

    CString m_sPath;
    CImportSummary m_summary;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CStatic m_staticSummary;

    // What the preview says about a checked file; sReadNote, when there is one, says how it was read.
    static CString SummaryText(const CString& sPath, const CImportSummary& summary,
                               const CString& sReadNote = CString());

protected:
    bool Load() override;
    bool Save() override;

private:
    std::vector<CYieldMovement> m_movements;
    CString m_sReadNote;
};
