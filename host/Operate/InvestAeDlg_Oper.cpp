/*
 * Runs the dialog that enters an investment or edits an existing one, with m_nInvestID deciding
 * between the two. Load reads the currencies, the group tree and, for a change, the stored record
 * into members; OnInitDialog then fills the controls from those members, so it depends on Load
 * having succeeded. Save works the other way: it builds a fresh record from the controls, stops at
 * the first field that fails its check, and only then writes through CInvestTable. List and combo
 * entries carry database ids as item data, which is how a selection becomes an id again.
 */
#include "host/Operate/InvestAeDlg_Oper.h"

#include "host/Database/NameRule.h"
#include "host/Operate/OperateTemplates.h"

#include <algorithm>

CInvestAeDlg_Oper::CInvestAeDlg_Oper(CWnd* pParentWnd) : CEntryDlg_Oper(IDD_INVEST_AE_OPER, pParentWnd) {}

void CInvestAeDlg_Oper::DoDataExchange(CDataExchange* pDX)
{
    CEntryDlg_Oper::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INVEST_NAME, m_editName);
    DDX_Control(pDX, IDC_INVEST_CURRENCY, m_comboCurrency);
    DDX_Control(pDX, IDC_INVEST_DATE, m_editDate);
    DDX_Control(pDX, IDC_INVEST_MONEY, m_editMoney);
    DDX_Control(pDX, IDC_INVEST_REMARK, m_editRemark);
    DDX_Control(pDX, IDC_INVEST_GROUPS, m_listGroups);
}

bool CInvestAeDlg_Oper::Load()
{
    m_currencies.clear();
    m_groups.clear();
    // OnInitDialog preselects entry 0 and relies on bMain DESC to make that the main currency.
    ReadRows("SELECT nID, sName, sSign, bMain FROM [Currency] ORDER BY bMain DESC, nID",
             [this](CRecordset& rs)
             {
                 CString sText = rs.GetString("sName");
                 const CString sSign = rs.GetString("sSign");
                 if (!sSign.IsEmpty())
                     sText += "（" + sSign + "）";
                 m_currencies.push_back({rs.GetLong("nID"), sText, rs.GetLong("bMain") != 0});
             });
    // Save insists on a currency, so without one the dialog could never be completed.
    if (m_currencies.empty())
    {
        AfxMessageBox("账本中还没有任何币种，请先建立币种。", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // Sub-groups follow their parent, indented by their depth in the tree.
    ReadRows("SELECT nID, sName, sGrade FROM InvGroup ORDER BY sGrade",
             [this](CRecordset& rs)
             {
                 const CString sGrade = rs.GetString("sGrade");
                 CString sText;
                 // Two characters of sGrade make one level: "0102" is indented twice, "01" once,
                 // and the root group, whose sGrade is empty, not at all. Sorting by sGrade puts
                 // "01" before "0102" and that before "02", which keeps children under their
                 // parent.
                 for (int nLevel = 0; nLevel < sGrade.GetLength() / 2; ++nLevel)
                     sText += "　　";
                 sText += rs.GetString("sName");
                 m_groups.push_back({rs.GetLong("nID"), sText, sGrade.IsEmpty()});
             });

    // Cleared first so that a new investment starts from an empty group list, which OnInitDialog
    // takes as the sign to check a default group.
    m_record = CInvestRecord();
    if (m_nInvestID >= 0)
    {
        CInvestTable table(Connection());
        if (!table.Get(m_nInvestID, m_record))
        {
            AfxMessageBox(table.GetError().IsEmpty() ? CString("要修改的投资记录不存在。") : table.GetError(),
                          MB_OK | MB_ICONSTOP);
            return false;
        }
    }
    return true;
}

BOOL CInvestAeDlg_Oper::OnInitDialog()
{
    CEntryDlg_Oper::OnInitDialog();
    const bool bChange = m_nInvestID >= 0;
    SetWindowText(bChange ? "修改投资" : "新投资");
    m_editName.SetLimitText(kMaxNameChars);
    m_editRemark.SetLimitText(200);

    int nSelect = 0; // the main currency comes first
    for (const CChoice& currency : m_currencies)
    {
        const int nIndex = m_comboCurrency.AddString(currency.sText);
        m_comboCurrency.SetItemData(nIndex, static_cast<DWORD_PTR>(currency.nID));
        if (bChange && currency.nID == m_record.nCurrID)
            nSelect = nIndex;
    }
    m_comboCurrency.SetCurSel(nSelect);

    const bool bNoGroup = m_record.listGroupID.IsEmpty();
    bool bDefaultKnown = false;
    // Checks that the default group still exists among those loaded. If it does not, the root
    // group takes its place below; otherwise no box would be checked at the start.
    for (const CChoice& group : m_groups)
        bDefaultKnown = bDefaultKnown || group.nID == m_nDefaultGroupID;
    for (const CChoice& group : m_groups)
    {
        const int nIndex = m_listGroups.AddString(group.sText);
        m_listGroups.SetItemData(nIndex, static_cast<DWORD_PTR>(group.nID));
        const bool bMember = m_record.listGroupID.Find(group.nID) != nullptr;
        const bool bDefault = bDefaultKnown ? group.nID == m_nDefaultGroupID : group.bRoot;
        // Groups stored in the record win. The default counts only when the record names none, so
        // an investment in groups 3 and 5 opens with exactly those two checked, whatever
        // m_nDefaultGroupID says.
        m_listGroups.SetCheck(nIndex, (bMember || (bNoGroup && bDefault)) ? 1 : 0);
    }

    if (bChange)
    {
        m_editName.SetWindowText(m_record.sName);
        m_editDate.SetWindowText(FormatEntryDate(m_record.nDate));
        m_editMoney.SetWindowText(FormatEntryAmount(m_record.nMoney));
        m_editRemark.SetWindowText(m_record.sRemark);
    }
    else
        m_editDate.SetWindowText(FormatEntryDate(Today()));
    m_editName.SetFocus();
    return FALSE; // the focus is set
}

bool CInvestAeDlg_Oper::Save()
{
    CInvestRecord record;
    record.sName = m_editName.GetWindowText();
    record.sName.Trim();
    if (record.sName.IsEmpty())
        return Refuse("请输入投资的名称。", &m_editName);

    const int nCurrency = m_comboCurrency.GetCurSel();
    if (nCurrency == CB_ERR)
        return Refuse("请选择投资的币种。", &m_comboCurrency);
    record.nCurrID = static_cast<long>(m_comboCurrency.GetItemData(nCurrency));

    const CString sDate = m_editDate.GetWindowText();
    const EDateCheck nDateCheck = ParseEntryDate(sDate, record.nDate);
    if (nDateCheck != EDateCheck::Ok)
        return Refuse(DateMessage(nDateCheck, "首次投资日期", sDate), &m_editDate);

    const CString sMoney = m_editMoney.GetWindowText();
    const EAmountCheck nMoneyCheck = ParseEntryAmount(sMoney, record.nMoney);
    if (nMoneyCheck != EAmountCheck::Ok)
        return Refuse(AmountMessage(nMoneyCheck, "首次投资金额", sMoney), &m_editMoney);

    record.sRemark = m_editRemark.GetWindowText();
    record.sRemark.Trim();
    for (int i = 0; i < m_listGroups.GetCount(); ++i)
        if (m_listGroups.GetCheck(i))
            record.listGroupID.AddTail(static_cast<long>(m_listGroups.GetItemData(i)));
    // Asked last, once the other fields have passed, so that nobody confirms a date and is then
    // turned back for a wrong amount. Declining leaves the books untouched.
    if (!ConfirmDate(record.nDate, &m_editDate))
        return false;

    CInvestTable table(Connection());
    if (m_nInvestID >= 0)
    {
        if (!table.Change(m_nInvestID, record))
            return RefuseWrite(table.GetError());
    }
    else
    {
        // The id goes into a local first. m_nInvestID stays -1 if Add fails, so another attempt
        // adds again instead of trying to change an investment that was not created.
        long nNewID = -1;
        if (!table.Add(record, nNewID))
            return RefuseWrite(table.GetError());
        m_nInvestID = nNewID;
    }
    return true;
}
