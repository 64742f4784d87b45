/*
 * Carries an entry dialog from opening to saving. DoModal refuses early when the store cannot be
 * written, calls Load, and only then opens the window; OnOK calls Save and closes the dialog when
 * it answers true. The derived class supplies Load and Save, which tell the person of their own
 * refusals, while a CStoreError they throw is caught and shown here.
 */
#include "host/Operate/EntryDlg_Oper.h"

#include "host/Database/VXBaseTable.h"
#include "host/PubModule/VXVariant.h"
#include "platform/OleDateTime.h"
#include "platform/Seam.h"
#include "platform/data/StoreError.h"
#include "store/StoreErrorReport.h"
#include "store/DateNumber.h"

CEntryDlg_Oper::CEntryDlg_Oper(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

CConnection& CEntryDlg_Oper::Connection()
{
    return m_pConnection != nullptr ? *m_pConnection : VXGetVariant().m_connection;
}

void CEntryDlg_Oper::ReadRows(const CString& sql, const std::function<void(CRecordset&)>& reader)
{
    CRecordset& rs = m_pRecordset != nullptr ? *m_pRecordset : VXGetVariant().m_recordset;
    // Declared before Open, so the recordset is closed on every way out, including an exception
    // from Open or from the reader.
    struct CCloser
    {
        CRecordset& rs;
        ~CCloser() { rs.Close(); }
    } closer{rs};
    rs.Open(sql, Connection(), adOpenStatic, adLockOptimistic, adCmdText);
    while (!rs.IsEOF())
    {
        // The reader must not call ReadRows itself: that would reopen and then close the very
        // recordset this loop is walking.
        reader(rs);
        rs.MoveNext();
    }
}

void CEntryDlg_Oper::ReportStoreError(const CStoreError& error, const char* pszWhat)
{
    // The store could not answer: say so, and leave the program running.
    AfxMessageBox(CString(pszWhat) + "\n\n" + StoreErrorText(error), MB_OK | MB_ICONSTOP);
}

INT_PTR CEntryDlg_Oper::DoModal()
{
    if (Connection().IsReadOnly())
    {
        AfxMessageBox(kReadOnlyRefusal, MB_OK | MB_ICONINFORMATION);
        return IDCANCEL;
    }
    try
    {
        // Before anything is typed that could not be saved.
        if (CVXBaseTable::IsWritingHeldBack(Connection()))
        {
            AfxMessageBox(kCheckingRefusal, MB_OK | MB_ICONINFORMATION);
            return IDCANCEL;
        }
        if (!Load())
            return IDCANCEL;
    }
    catch (const CStoreError& error)
    {
        ReportStoreError(error, "无法从账本中读取数据。");
        return IDCANCEL;
    }
    // Outside the try above, whose message speaks of reading; store errors while saving are caught
    // in OnOK.
    return CDialog::DoModal();
}

void CEntryDlg_Oper::OnOK()
{
    try
    {
        // Save has already told the person why when it answers false, so this only keeps the
        // window open.
        if (!Save())
            return;
    }
    catch (const CStoreError& error)
    {
        // The host's tables write in one transaction, which is undone when it fails.
        ReportStoreError(error, "无法保存，账本没有被修改。");
        return;
    }
    EndDialog(IDOK);
}

bool CEntryDlg_Oper::ConfirmDate(long nDate, CWnd* pField)
{
    const long nToday = TodayDateNumber();
    // Date numbers compare in calendar order because the year weighs most and the day least:
    // 20050331 is below 20050401. Today itself passes without a question.
    if (nDate <= nToday)
        return true;
    const CString sQuestion =
        CString::Formatted("日期晚于今天（%s），仍要保存吗？", FormatEntryDate(nToday).GetString());
    // No is the default button, so a hasty Enter does not save a future date.
    if (AfxMessageBox(sQuestion, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES)
        return true;
    if (pField != nullptr && pField->IsWindow())
        pField->SetFocus();
    return false;
}

bool CEntryDlg_Oper::Refuse(const CString& sText, CWnd* pField, UINT nIcon)
{
    AfxMessageBox(sText, MB_OK | nIcon);
    if (pField != nullptr && pField->IsWindow())
        pField->SetFocus();
    return false;
}

bool CEntryDlg_Oper::RefuseWrite(const CString& sReason)
{
    // The table undoes a refused or failed write as a whole, so the person can be told that.
    CString sText = "无法保存，账本没有被修改。";
    if (!sReason.IsEmpty())
        sText += "\n\n" + sReason;
    // No field is passed, because a failed write belongs to none of them; the focus is not moved.
    return Refuse(sText, nullptr, MB_ICONSTOP);
}

// sTyped is quoted only for text that is not a number, and sSignHint is added only to the
// NotPositive message. The wording speaks of two decimals, so it does not suit the six that
// ParseEntryRate allows. Ok gives an empty string.
CString CEntryDlg_Oper::AmountMessage(EAmountCheck nCheck, const CString& sWhat, const CString& sTyped,
                                      const CString& sSignHint)
{
    switch (nCheck)
    {
    case EAmountCheck::Empty:
        return CString::Formatted("请输入%s。", sWhat.GetString());
    case EAmountCheck::NotNumber:
        return CString::Formatted("%s“%s”不是有效的金额，请只输入数字和小数点，例如 1234.56。",
                                  sWhat.GetString(), sTyped.GetString());
    case EAmountCheck::TooManyDecimals:
        return CString::Formatted("%s最多只能有两位小数（精确到分）。", sWhat.GetString());
    case EAmountCheck::OutOfRange:
        return CString::Formatted("%s不能超过 %s。", sWhat.GetString(), MaxEntryAmountText().GetString());
    case EAmountCheck::NotPositive:
        return CString::Formatted("%s必须大于 0。%s", sWhat.GetString(), sSignHint.GetString());
    default:
        return CString();
    }
}

CString CEntryDlg_Oper::DateMessage(EDateCheck nCheck, const CString& sWhat, const CString& sTyped)
{
    switch (nCheck)
    {
    case EDateCheck::Empty:
        return CString::Formatted("请输入%s。", sWhat.GetString());
    case EDateCheck::BadFormat:
        return CString::Formatted("%s“%s”的格式不对，请按“2005-03-15”的格式输入。", sWhat.GetString(),
                                  sTyped.GetString());
    case EDateCheck::NotCalendarDate:
        return CString::Formatted("%s“%s”不是日历上的日期，请检查年、月、日。", sWhat.GetString(),
                                  sTyped.GetString());
    default:
        return CString();
    }
}

long CEntryDlg_Oper::Today()
{
    return TodayDateNumber();
}
