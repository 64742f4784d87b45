/*
 * Runs one dialog for adding or changing a movement on an investment; m_nRecordID selects which, a
 * negative one meaning a new entry. Load gathers the record, the investment's opening and its
 * currency, OnInitDialog shows them, and Save checks the fields and writes. Derived classes supply
 * the table through MakeTable and join in through LoadExtra, ShowExtra and CheckExtra. For a
 * withdrawal larger than the investment's value, Save can book the difference as a gain in the
 * same transaction.
 */
#include "host/Operate/InvMoveAeDlg_Oper.h"

#include "host/Database/InvProfitTable.h"
#include "host/Database/InvestTable.h"
#include "platform/data/StoreError.h"
#include "platform/data/TransScope.h"
#include "host/Operate/OperateTemplates.h"

CInvMoveAeDlg_Oper::CInvMoveAeDlg_Oper(UINT nIDTemplate, CWnd* pParentWnd, const CKindText& text)
    : CEntryDlg_Oper(nIDTemplate, pParentWnd), m_text(text)
{
}

void CInvMoveAeDlg_Oper::DoDataExchange(CDataExchange* pDX)
{
    CEntryDlg_Oper::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MOVE_INFO, m_staticInfo);
    DDX_Control(pDX, IDC_MOVE_DATE, m_editDate);
    DDX_Control(pDX, IDC_MOVE_MONEY_LABEL, m_staticMoney);
    DDX_Control(pDX, IDC_MOVE_MONEY, m_editMoney);
    DDX_Control(pDX, IDC_MOVE_REMARK, m_editRemark);
}

bool CInvMoveAeDlg_Oper::Load()
{
    // Cleared first, so that a dialog object used again keeps nothing of the record before.
    m_record = CInvMoveRecord();
    if (m_nRecordID >= 0)
    {
        std::unique_ptr<CInvMoveTable> pTable = MakeTable(Connection());
        if (!pTable->Get(m_nRecordID, m_record))
        {
            AfxMessageBox(pTable->GetError().IsEmpty()
                              ? CString::Formatted("要修改的%s记录不存在。", m_text.pszWhat)
                              : pTable->GetError(),
                          MB_OK | MB_ICONSTOP);
            return false;
        }
        // The stored record decides the investment, whatever the caller had set.
        m_nInvestID = m_record.nInvID;
    }
    if (m_nInvestID < 0 || !CInvestTable::ReadOpening(Connection(), m_nInvestID, m_opening))
    {
        AfxMessageBox("所选的投资不存在，请先选择一项投资。", MB_OK | MB_ICONSTOP);
        return false;
    }
    m_record.nInvID = m_nInvestID;
    m_sInvestName = CInvestTable(Connection()).GetName(m_nInvestID);
    m_sCurrency.Empty();
    // Without a matching row m_sCurrency stays empty, and OnInitDialog then leaves out the
    // brackets.
    ReadRows(CString::Formatted("SELECT sName, sSign FROM [Currency] WHERE nID=%ld", m_opening.nCurrID),
             [this](CRecordset& rs)
             {
                 m_sCurrency = rs.GetString("sName");
                 if (!rs.GetString("sSign").IsEmpty())
                     m_sCurrency += " " + rs.GetString("sSign");
             });
    // Comes last, so the derived class can rely on m_record, m_nInvestID and m_opening being
    // filled.
    return LoadExtra();
}

BOOL CInvMoveAeDlg_Oper::OnInitDialog()
{
    CEntryDlg_Oper::OnInitDialog();
    const bool bChange = m_nRecordID >= 0;
    SetWindowText(bChange ? CString("修改") + m_text.pszWhat : CString(m_text.pszWhat));
    CString sInfo = CString::Formatted("投资：%s", m_sInvestName.GetString());
    if (!m_sCurrency.IsEmpty())
        sInfo.AppendFormat("（%s）", m_sCurrency.GetString());
    sInfo.AppendFormat("\n首次投资日期：%s", FormatEntryDate(m_opening.nDate).GetString());
    m_staticInfo.SetWindowText(sInfo);
    m_staticMoney.SetWindowText(CString(m_text.pszMoney) + "：");
    m_editRemark.SetLimitText(200);
    if (bChange)
    {
        m_editDate.SetWindowText(FormatEntryDate(m_record.nDate));
        m_editMoney.SetWindowText(FormatEntryAmount(m_record.nMoney));
        m_editRemark.SetWindowText(m_record.sRemark);
    }
    else
        m_editDate.SetWindowText(FormatEntryDate(Today()));
    ShowExtra();
    m_editMoney.SetFocus();
    // FALSE tells Windows that the focus was set here; TRUE would let it move to the first
    // control.
    return FALSE;
}

bool CInvMoveAeDlg_Oper::Save()
{
    // Filled apart from m_record, which is replaced only after the commit, so a refused entry
    // leaves the loaded record as it was.
    CInvMoveRecord record;
    record.nInvID = m_nInvestID;

    const CString sDate = m_editDate.GetWindowText();
    const EDateCheck nDateCheck = ParseEntryDate(sDate, record.nDate);
    if (nDateCheck != EDateCheck::Ok)
        return Refuse(DateMessage(nDateCheck, "日期", sDate), &m_editDate);
    // Both are year-month-day numbers, so a plain comparison works; the day of the first
    // investment itself is allowed.
    if (record.nDate < m_opening.nDate)
        return Refuse(CString::Formatted("%s的日期不能早于该投资的首次投资日期（%s）。", m_text.pszWhat,
                                         FormatEntryDate(m_opening.nDate).GetString()),
                      &m_editDate);

    const CString sMoney = m_editMoney.GetWindowText();
    const EAmountCheck nMoneyCheck = ParseEntryAmount(sMoney, record.nMoney);
    if (nMoneyCheck != EAmountCheck::Ok)
        return Refuse(AmountMessage(nMoneyCheck, m_text.pszMoney, sMoney, m_text.pszSignHint), &m_editMoney);

    if (!CheckExtra(record))
        return false;
    record.sRemark = m_editRemark.GetWindowText();
    record.sRemark.Trim();
    // Asked after the field checks, so nobody confirms a future date for an entry that one of them
    // refuses.
    if (!ConfirmDate(record.nDate, &m_editDate))
        return false;

    std::unique_ptr<CInvMoveTable> pTable = MakeTable(Connection());
    // More taken out than is there: the difference is a gain not booked yet. Booked on the same day first,
    // if the person wants it so, in one transaction with the withdrawal.
    CMoney gain(0);
    if (pTable->GetType() == INOUT_TYPE_DECREASE)
    {
        // Outside the try below, so a CStoreError from here goes up to OnOK, which reports it.
        const CMoney value = pTable->ValueOn(m_nInvestID, record.nDate, m_nRecordID);
        if (record.nMoney > value.Hundredths())
        {
            // With a value of 1000.00 and a withdrawal of 1200.00, 120000 is above 100000 and the
            // gain is 20000 hundredths, or 200.00. Equal amounts raise no question.
            gain = CMoney(record.nMoney) - value;
            const CString sQuestion = CString::Formatted(
                "取现金额 %s 大于该投资在 %s 的市值 %s。\n\n是否先在同一天记一笔盈利 %s，再记这笔取现？",
                CMoney(record.nMoney).GroupedText().GetString(), FormatEntryDate(record.nDate).GetString(),
                value.GroupedText().GetString(), gain.GroupedText().GetString());
            if (AfxMessageBox(sQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
            {
                m_editMoney.SetFocus();
                return false;
            }
        }
    }
    try
    {
        // Gain and withdrawal must stand or fall together: the refusals below return before
        // Commit, and their message says the ledger is unchanged.
        CTransScope trans(Connection());
        if (!gain.IsZero())
        {
            CInvProfitTable profit(Connection());
            long nProfitID = -1;
            // The gain takes the date and the remark of the withdrawal.
            if (!profit.Add(m_nInvestID, record.nDate, gain.Hundredths(), record.sRemark, nProfitID))
                return RefuseWrite(profit.GetError());
        }
        if (m_nRecordID >= 0)
        {
            if (!pTable->Change(m_nRecordID, record))
                return RefuseWrite(pTable->GetError());
        }
        else
        {
            long nNewID = -1;
            if (!pTable->Add(record, nNewID))
                return RefuseWrite(pTable->GetError());
            m_nRecordID = nNewID;
        }
        trans.Commit();
    }
    catch (const CStoreError& e)
    {
        // The store refused to begin (another program holds it): nothing was written.
        return RefuseWrite(e.ErrorMessage());
    }
    m_record = record;
    return true;
}
