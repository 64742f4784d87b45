#pragma once
// CEntryDlg_Oper: what the host's entry dialogs share. The caller sets the store access before
// DoModal:
//   m_pConnection  the open store (null: the application context's connection)
//   m_pRecordset   the shared recordset the dialog reads its lists with (null: the context's)
// Everything the dialog shows is read from the store before its window opens; a store that cannot
// answer, or a record that is not there, is reported and the dialog does not open (DoModal answers
// IDCANCEL). On OK the dialog checks what was typed, says in a message box what is wrong and stays
// open with the typed text; otherwise it writes through the host's table, which is one transaction,
// and ends with IDOK. A refused or failed write is reported and the dialog stays open.

#include "host/Operate/EntryCheck.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/ui/Dialog.h"

#include <functional>

class CStoreError;

class CEntryDlg_Oper : public CDialog
{
public:
    CConnection* m_pConnection = nullptr;
    CRecordset* m_pRecordset = nullptr;

    INT_PTR DoModal() override;
    void OnOK() override;

protected:
    CEntryDlg_Oper(UINT nIDTemplate, CWnd* pParentWnd);

    // Reads what the dialog shows; false (after telling the person) when it cannot open.
    virtual bool Load() = 0;
    // Checks and writes; true when the entry is stored.
    virtual bool Save() = 0;

    CConnection& Connection();
    // Runs a query on the shared recordset and hands every row to the reader; the recordset is
    // closed afterwards, also when reading fails.
    void ReadRows(const CString& sql, const std::function<void(CRecordset&)>& reader);

    // Tells the person what is wrong with an entry and puts the cursor into the field; answers
    // false for "return Refuse(...)".
    bool Refuse(const CString& sText, CWnd* pField, UINT nIcon = MB_ICONWARNING);
    // A store write that was refused or failed: its reason, with the stop icon.
    bool RefuseWrite(const CString& sReason);
    // A date after today is most often a slip of the keyboard: the person is asked before it is
    // saved. False (the field in focus) when the answer is No.
    bool ConfirmDate(long nDate, CWnd* pField);

    // The messages for a faulty amount or date field; sWhat names the field ("首次投资金额").
    static CString AmountMessage(EAmountCheck nCheck, const CString& sWhat, const CString& sTyped,
                                 const CString& sSignHint = CString());
    static CString DateMessage(EDateCheck nCheck, const CString& sWhat, const CString& sTyped);
    // Today as a date number, for the date of a new entry.
    static long Today();

private:
    static void ReportStoreError(const CStoreError& error, const char* pszWhat);
};
