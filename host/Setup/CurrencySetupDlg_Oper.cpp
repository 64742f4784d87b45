/*
 * Maintains the currencies and their dated rates with a list dialog of two linked grids and two
 * entry dialogs, one for a currency and one for a rate. The focused row of the currency grid
 * decides which rates are shown, and OnGridChangeSel reloads them when the focus reaches another
 * currency. The list dialog hands its connection, recordset and ids to an entry dialog before
 * DoModal. There Load must fetch the record before OnInitDialog fills the controls from it, and
 * Save writes the entries and leaves a new id in the member that the list reads back to focus the
 * row.
 */
#include "host/Setup/CurrencySetupDlg_Oper.h"

#include "host/PubModule/VX.h"
#include "host/Setup/SetupTemplates.h"

namespace
{
// The position in this array is the nShowFormat value stored with a currency, so the order is
// fixed: moving an entry would give existing records another label. A new format goes at the end
// and also needs the upper bound in CCurrencyAeDlg_Oper::OnInitDialog raised.
const char* const kFormats[] = {"符号在前", "符号在前，空一格", "符号在后", "符号在后，空一格", "只显示数字"};

CString CurrencyText(const CCurrencyRecord& c)
{
    // The name 美元 with the sign $ gives 美元（$）.
    return c.sName + "（" + c.sSign + "）";
}
} // namespace

// ---- the list ------------------------------------------------------------------------------------

CCurrencySetupDlg_Oper::CCurrencySetupDlg_Oper(CWnd* pParentWnd)
    : CSetupDlg_Oper(IDD_CURRENCY_SETUP_OPER, pParentWnd)
{
}

void CCurrencySetupDlg_Oper::DoDataExchange(CDataExchange* pDX)
{
    CSetupDlg_Oper::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CURRENCY_GRID, m_gridCurrencies);
    DDX_Control(pDX, IDC_RATE_GRID, m_gridRates);
    DDX_Control(pDX, IDC_RATE_LABEL, m_staticRates);
}

BOOL CCurrencySetupDlg_Oper::OnInitDialog()
{
    CSetupDlg_Oper::OnInitDialog();
    SetUpGrid(m_gridCurrencies, {{"名称", 76}, {"符号", 44}, {"显示示例", 100}, {"主币种", 48}});
    m_gridCurrencies.SetColAlignment(3, 2);
    // Makes this dialog the receiver of the currency grid's notices, which arrive in
    // OnGridChangeSel. The rate grid is not registered, as nothing depends on its focus between
    // commands.
    m_gridCurrencies.SetInterface(this);
    SetUpGrid(m_gridRates, {{"起始日期", 90}, {"汇率", 100}});
    m_gridRates.SetColAlignment(2, 2);
    FillCurrencies(-1);
    return TRUE;
}

void CCurrencySetupDlg_Oper::FillCurrencies(long nSelectID)
{
    // The records stay in m_currencies after the grid is filled, because FillRates looks up the
    // focused currency and the main one there.
    CCurrencyTable(Connection()).GetAll(m_currencies);
    m_gridCurrencies.SetRows(1 + static_cast<int>(m_currencies.size()));
    for (size_t i = 0; i < m_currencies.size(); ++i)
    {
        const CCurrencyRecord& c = m_currencies[i];
        const int nRow = static_cast<int>(i) + 1;
        m_gridCurrencies.SetRowData(nRow, static_cast<unsigned long>(c.nID));
        m_gridCurrencies.SetCellValue(nRow, 1, c.sName);
        m_gridCurrencies.SetCellValue(nRow, 2, c.sSign);
        // A sample amount in the currency's own format and sign, so the column shows the effect of
        // the format and not its number.
        m_gridCurrencies.SetCellValue(nRow, 3, VX::GetCurrencyShowStr(c.nShowFormat, c.sSign, 1234.56));
        m_gridCurrencies.SetCellValue(nRow, 4, c.bMain ? "是" : "");
    }
    // Forgets the shown currency, so the coming focus counts as a change. The direct call of
    // FillRates below is still needed: after a rename the same currency may keep the focus, yet
    // its name in the label above the rates has to be refreshed, and an empty list must clear the
    // rates.
    m_nShownCurrencyID = -1;
    FocusRowOf(m_gridCurrencies, nSelectID);
    FillRates(-1);
}

void CCurrencySetupDlg_Oper::OnGridChangeSel(int nCtrlID, int nRow, int nPrevRow)
{
    (void)nRow;
    (void)nPrevRow;
    // The ids are compared, not the rows: a move that ends on the currency already shown does not
    // read its rates again.
    if (nCtrlID == IDC_CURRENCY_GRID && FocusID(m_gridCurrencies) != m_nShownCurrencyID)
        FillRates(-1);
}

void CCurrencySetupDlg_Oper::FillRates(long nSelectRateID)
{
    // Set before anything is read, so that later notices are compared with the currency now being
    // shown. It is negative when no currency has the focus.
    m_nShownCurrencyID = FocusID(m_gridCurrencies);
    std::vector<CCurrencyRateRecord> rates;
    // Both pointers lead into m_currencies and hold only until FillCurrencies reads that vector
    // again, so they are not kept beyond this call.
    const CCurrencyRecord* pCurrency = nullptr;
    const CCurrencyRecord* pMain = nullptr;
    for (const CCurrencyRecord& c : m_currencies)
    {
        if (c.nID == m_nShownCurrencyID)
            pCurrency = &c;
        if (c.bMain)
            pMain = &c;
    }
    // Without a focused currency, rates stays empty and the grid below shrinks to its title row,
    // which also removes the rows of the currency shown before.
    if (pCurrency != nullptr)
        CCurrencyTable(Connection()).GetRates(pCurrency->nID, rates);
    // With 美元 focused and 人民币 as the main currency the label reads 汇率：1 美元 折合多少人民币. If no currency
    // is marked as main, the general word 主币种 takes the place of the name.
    if (pCurrency == nullptr)
        m_staticRates.SetWindowText("汇率：");
    else if (pCurrency->bMain)
        m_staticRates.SetWindowText("汇率：主币种没有汇率");
    else
        m_staticRates.SetWindowText(
            CString::Formatted("汇率：1 %s 折合多少%s", pCurrency->sName.GetString(),
                               pMain != nullptr ? pMain->sName.GetString() : "主币种"));
    m_gridRates.SetRows(1 + static_cast<int>(rates.size()));
    for (size_t i = 0; i < rates.size(); ++i)
    {
        const int nRow = static_cast<int>(i) + 1;
        m_gridRates.SetRowData(nRow, static_cast<unsigned long>(rates[i].nID));
        m_gridRates.SetCellValue(nRow, 1, FormatEntryDate(rates[i].nStartDate));
        m_gridRates.SetCellValue(nRow, 2, FormatEntryRate(rates[i].nRate));
    }
    FocusRowOf(m_gridRates, nSelectRateID);
}

void CCurrencySetupDlg_Oper::Command(UINT nID)
{
    switch (nID)
    {
    case IDC_CURRENCY_NEW:
        EditCurrency(-1);
        break;
    case IDC_CURRENCY_CHANGE:
        if (FocusID(m_gridCurrencies) < 0)
            return AskToSelect("请先选择要修改的币种。");
        EditCurrency(FocusID(m_gridCurrencies));
        break;
    case IDC_RATE_NEW:
        if (FocusID(m_gridCurrencies) < 0)
            return AskToSelect("请先选择要添加汇率的币种。");
        EditRate(-1);
        break;
    case IDC_RATE_CHANGE:
        if (FocusID(m_gridRates) < 0)
            return AskToSelect("请先选择要修改的汇率。");
        EditRate(FocusID(m_gridRates));
        break;
    case IDC_RATE_DELETE:
        DeleteRate();
        break;
    default:
        break;
    }
}

void CCurrencySetupDlg_Oper::EditCurrency(long nID)
{
    CCurrencyAeDlg_Oper dlg(this);
    dlg.m_pConnection = m_pConnection;
    dlg.m_pRecordset = m_pRecordset;
    dlg.m_nCurrencyID = nID;
    if (dlg.DoModal() != IDOK)
        return;
    m_bChanged = true;
    // The dialog's own member is used, not nID: for a new currency nID is still -1, while Save has
    // put the written id into m_nCurrencyID.
    FillCurrencies(dlg.m_nCurrencyID);
}

void CCurrencySetupDlg_Oper::EditRate(long nRateID)
{
    CRateAeDlg_Oper dlg(this);
    dlg.m_pConnection = m_pConnection;
    dlg.m_pRecordset = m_pRecordset;
    // The currency is needed for an existing rate too, because the dialog's Load looks for the
    // rate among the rates of this currency.
    dlg.m_nCurrencyID = FocusID(m_gridCurrencies);
    dlg.m_nRateID = nRateID;
    if (dlg.DoModal() != IDOK)
        return;
    m_bChanged = true;
    // A rate does not appear in the currency grid, so only the rates are read again and the focus
    // on the currency stays.
    FillRates(dlg.m_nRateID);
}

void CCurrencySetupDlg_Oper::DeleteRate()
{
    const long nRateID = FocusID(m_gridRates);
    if (nRateID < 0)
        return AskToSelect("请先选择要删除的汇率。");
    const int nRow = m_gridRates.GetFocusRow();
    // The question quotes date and rate from the focused row, the same row whose id was taken
    // above, so the person confirms exactly what is deleted.
    if (!Confirm(CString::Formatted("确定删除从 %s 起的汇率 %s 吗？",
                                    m_gridRates.GetCellValue(nRow, 1).GetString(),
                                    m_gridRates.GetCellValue(nRow, 2).GetString())))
        return;
    CCurrencyTable table(Connection());
    if (!table.DeleteRate(nRateID))
    {
        AfxMessageBox(table.GetError(), MB_OK | MB_ICONSTOP);
        return;
    }
    m_bChanged = true;
    FillRates(-1);
}

// ---- one currency --------------------------------------------------------------------------------

CCurrencyAeDlg_Oper::CCurrencyAeDlg_Oper(CWnd* pParentWnd) : CEntryDlg_Oper(IDD_CURRENCY_AE_OPER, pParentWnd)
{
}

void CCurrencyAeDlg_Oper::DoDataExchange(CDataExchange* pDX)
{
    CEntryDlg_Oper::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CURRENCY_NAME, m_editName);
    DDX_Control(pDX, IDC_CURRENCY_SIGN, m_editSign);
    DDX_Control(pDX, IDC_CURRENCY_FORMAT, m_comboFormat);
    DDX_Control(pDX, IDC_CURRENCY_MAIN, m_checkMain);
}

bool CCurrencyAeDlg_Oper::Load()
{
    // A new currency goes on with this blank record; the loop below replaces it for an existing
    // one.
    m_record = CCurrencyRecord();
    if (m_nCurrencyID < 0)
        return true;
    std::vector<CCurrencyRecord> all;
    CCurrencyTable(Connection()).GetAll(all);
    for (const CCurrencyRecord& c : all)
        if (c.nID == m_nCurrencyID)
        {
            m_record = c;
            return true;
        }
    // Reached when the id is no longer among the currencies read just now, for instance because it
    // was removed after the list was filled.
    AfxMessageBox("要修改的币种不存在。", MB_OK | MB_ICONSTOP);
    return false;
}

BOOL CCurrencyAeDlg_Oper::OnInitDialog()
{
    CEntryDlg_Oper::OnInitDialog();
    SetWindowText(m_nCurrencyID >= 0 ? "修改币种" : "新增币种");
    m_editName.SetLimitText(50);
    m_editSign.SetLimitText(10);
    for (int i = 0; i < static_cast<int>(std::size(kFormats)); ++i)
    {
        const int nIndex = m_comboFormat.AddString(
            CString(kFormats[i]) + "：" + VX::GetCurrencyShowStr(static_cast<short>(i), "$", 1234.56));
        // The format number travels as item data, and Save reads it from there instead of relying
        // on the position in the list.
        m_comboFormat.SetItemData(nIndex, static_cast<DWORD_PTR>(i));
    }
    // A stored format outside 0 to 4 falls back to the first entry: 7 selects 0, 符号在前, and Save
    // then writes 0 unless another entry is picked. Selecting by number relies on the entries
    // standing in the order of kFormats.
    m_comboFormat.SetCurSel(m_record.nShowFormat >= 0 && m_record.nShowFormat < 5 ? m_record.nShowFormat : 0);
    m_editName.SetWindowText(m_record.sName);
    m_editSign.SetWindowText(m_record.sSign);
    m_checkMain.SetCheck(m_record.bMain ? BST_CHECKED : BST_UNCHECKED);
    m_editName.SetFocus();
    // FALSE tells the dialog framework that the focus has been set here; TRUE would let it move
    // the focus to the first control.
    return FALSE;
}

bool CCurrencyAeDlg_Oper::Save()
{
    // Works on a copy: fields that the form does not show keep their loaded values, and a refused
    // entry leaves m_record as it was.
    CCurrencyRecord record = m_record;
    record.sName = m_editName.GetWindowText();
    // Trimmed before the test, so a name of blanks alone counts as empty.
    record.sName.Trim();
    if (record.sName.IsEmpty())
        return Refuse("请输入币种的名称，例如“美元”。", &m_editName);
    record.sSign = m_editSign.GetWindowText();
    record.sSign.Trim();
    if (record.sSign.IsEmpty())
        return Refuse("请输入币种的符号，例如“$”。", &m_editSign);
    const int nFormat = m_comboFormat.GetCurSel();
    if (nFormat == CB_ERR)
        return Refuse("请选择金额的显示格式。", &m_comboFormat);
    record.nShowFormat = static_cast<short>(m_comboFormat.GetItemData(nFormat));
    record.bMain = m_checkMain.GetCheck() == BST_CHECKED ? TRUE : FALSE;

    CCurrencyTable table(Connection());
    if (m_nCurrencyID >= 0)
    {
        record.nID = m_nCurrencyID;
        if (!table.Change(record))
            return RefuseWrite(table.GetError());
    }
    else
    {
        long nNewID = -1;
        if (!table.Add(record.sName, record.sSign, record.nShowFormat, record.bMain, nNewID))
            return RefuseWrite(table.GetError());
        // Taken over only after Add has succeeded. After a refusal the member stays -1, so the
        // next attempt adds again instead of changing a currency that does not exist.
        m_nCurrencyID = nNewID;
    }
    return true;
}

// ---- one rate ------------------------------------------------------------------------------------

CRateAeDlg_Oper::CRateAeDlg_Oper(CWnd* pParentWnd) : CEntryDlg_Oper(IDD_RATE_AE_OPER, pParentWnd) {}

void CRateAeDlg_Oper::DoDataExchange(CDataExchange* pDX)
{
    CEntryDlg_Oper::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RATE_INFO, m_staticInfo);
    DDX_Control(pDX, IDC_RATE_DATE, m_editDate);
    DDX_Control(pDX, IDC_RATE_VALUE, m_editRate);
}

bool CRateAeDlg_Oper::Load()
{
    CCurrencyTable table(Connection());
    std::vector<CCurrencyRecord> all;
    table.GetAll(all);
    const CCurrencyRecord* pCurrency = nullptr;
    // Stays in place when no currency is marked as main, so the text below still reads as a
    // sentence.
    CString sMain = "主币种";
    for (const CCurrencyRecord& c : all)
    {
        if (c.nID == m_nCurrencyID)
            pCurrency = &c;
        if (c.bMain)
            sMain = c.sName;
    }
    if (pCurrency == nullptr)
    {
        AfxMessageBox("所选的币种不存在。", MB_OK | MB_ICONSTOP);
        return false;
    }
    // The list lets the person ask for a new rate with the main currency focused, so the case is
    // turned away here, with an explanation.
    if (pCurrency->bMain)
    {
        AfxMessageBox(CString::Formatted("“%s”是主币种，其它币种的汇率都以它为单位，它自己没有汇率。",
                                         pCurrency->sName.GetString()),
                      MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // For 美元 with the sign $ and the main currency 人民币 this gives 美元（$）：1 美元 折合多少人民币（可有六位小数）. The
    // text is kept in a member because OnInitDialog puts it into the control.
    m_sInfo = CString::Formatted("%s：1 %s 折合多少%s（可有六位小数）", CurrencyText(*pCurrency).GetString(),
                                 pCurrency->sName.GetString(), sMain.GetString());
    m_rate = CCurrencyRateRecord();
    if (m_nRateID >= 0)
    {
        std::vector<CCurrencyRateRecord> rates;
        table.GetRates(m_nCurrencyID, rates);
        bool bFound = false;
        for (const CCurrencyRateRecord& r : rates)
            if (r.nID == m_nRateID)
            {
                m_rate = r;
                bFound = true;
            }
        if (!bFound)
        {
            AfxMessageBox("要修改的汇率不存在。", MB_OK | MB_ICONSTOP);
            return false;
        }
    }
    return true;
}

BOOL CRateAeDlg_Oper::OnInitDialog()
{
    CEntryDlg_Oper::OnInitDialog();
    SetWindowText(m_nRateID >= 0 ? "修改汇率" : "新增汇率");
    m_staticInfo.SetWindowText(m_sInfo);
    // A new rate starts from today's date, while its value is left blank: the person has to type
    // one, since Save refuses an empty rate.
    m_editDate.SetWindowText(FormatEntryDate(m_nRateID >= 0 ? m_rate.nStartDate : Today()));
    if (m_nRateID >= 0)
        m_editRate.SetWindowText(FormatEntryRate(m_rate.nRate));
    m_editDate.SetFocus();
    return FALSE;
}

bool CRateAeDlg_Oper::Save()
{
    const CString sDate = m_editDate.GetWindowText();
    long nDate = 0;
    const EDateCheck nDateCheck = ParseEntryDate(sDate, nDate);
    if (nDateCheck != EDateCheck::Ok)
        return Refuse(DateMessage(nDateCheck, "起始日期", sDate), &m_editDate);
    const CString sRate = m_editRate.GetWindowText();
    long nRate = 0;
    // nRate is used only after Ok; each other result returns with its own message and puts the
    // rate field forward for correction.
    switch (ParseEntryRate(sRate, nRate))
    {
    case EAmountCheck::Ok:
        break;
    case EAmountCheck::Empty:
        return Refuse("请输入汇率，例如 7.1234。", &m_editRate);
    case EAmountCheck::TooManyDecimals:
        return Refuse("汇率最多只能有六位小数。", &m_editRate);
    // The limit is the largest 32-bit long counted in millionths: 2147483647 stands for
    // 2147.483647.
    case EAmountCheck::OutOfRange:
        return Refuse("汇率不能超过 2147.483647。", &m_editRate);
    case EAmountCheck::NotPositive:
        return Refuse("汇率必须大于 0。", &m_editRate);
    default:
        return Refuse(CString::Formatted("汇率“%s”不是有效的数字，请输入例如 7.1234。", sRate.GetString()),
                      &m_editRate);
    }
    CCurrencyTable table(Connection());
    if (m_nRateID >= 0)
    {
        // Only date and value are passed: a change leaves the rate with its currency, whereas
        // AddRate below has to be told the currency.
        if (!table.ChangeRate(m_nRateID, nDate, nRate))
            return RefuseWrite(table.GetError());
    }
    else
    {
        long nNewID = -1;
        if (!table.AddRate(m_nCurrencyID, nDate, nRate, nNewID))
            return RefuseWrite(table.GetError());
        m_nRateID = nNewID;
    }
    return true;
}
