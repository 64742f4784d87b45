// The four kinds of an investment's later movements: their texts and tables.
#include "host/Operate/InvDecAeDlg_Oper.h"
#include "host/Operate/InvIncAeDlg_Oper.h"
#include "host/Operate/InvLossAeDlg_Oper.h"
#include "host/Operate/InvProfitAeDlg_Oper.h"
#include "host/Operate/OperateTemplates.h"

CInvIncAeDlg_Oper::CInvIncAeDlg_Oper(CWnd* pParentWnd)
    : CInvMoveAeDlg_Oper(IDD_INVMOVE_AE_OPER, pParentWnd, {"追加投资", "追加金额", ""})
{
}

std::unique_ptr<CInvMoveTable> CInvIncAeDlg_Oper::MakeTable(CConnection& connection) const
{
    return std::make_unique<CInvIncTable>(connection);
}

CInvProfitAeDlg_Oper::CInvProfitAeDlg_Oper(CWnd* pParentWnd)
    : CInvMoveAeDlg_Oper(IDD_INVMOVE_AE_OPER, pParentWnd, {"盈利", "盈利金额", ""})
{
}

std::unique_ptr<CInvMoveTable> CInvProfitAeDlg_Oper::MakeTable(CConnection& connection) const
{
    return std::make_unique<CInvProfitTable>(connection);
}

CInvLossAeDlg_Oper::CInvLossAeDlg_Oper(CWnd* pParentWnd)
    : CInvMoveAeDlg_Oper(IDD_INVMOVE_AE_OPER, pParentWnd,
                         {"亏损", "亏损金额", "亏损请按正数输入，记账时会自动从投资中减去。"})
{
}

std::unique_ptr<CInvMoveTable> CInvLossAeDlg_Oper::MakeTable(CConnection& connection) const
{
    return std::make_unique<CInvLossTable>(connection);
}

// Uses a template of its own because DoDataExchange binds IDC_MOVE_ACCOUNT, a control that
// IDD_INVMOVE_AE_OPER does not contain.
CInvDecAeDlg_Oper::CInvDecAeDlg_Oper(CWnd* pParentWnd)
    : CInvMoveAeDlg_Oper(IDD_INVDEC_AE_OPER, pParentWnd,
                         {"取现", "取现金额", "取现请按正数输入，记账时会自动从投资中减去。"})
{
}

std::unique_ptr<CInvMoveTable> CInvDecAeDlg_Oper::MakeTable(CConnection& connection) const
{
    return std::make_unique<CInvDecTable>(connection);
}

void CInvDecAeDlg_Oper::DoDataExchange(CDataExchange* pDX)
{
    CInvMoveAeDlg_Oper::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MOVE_ACCOUNT, m_comboAccount);
}

// Reads the choices that ShowExtra puts into the combo box. GetOpening() must already hold the
// investment's first movement, because its account is filtered out here: a withdrawal has to
// arrive in an account other than the one it leaves.
bool CInvDecAeDlg_Oper::LoadExtra()
{
    m_accounts.clear();
    ReadRows(CString::Formatted("SELECT nID, sName FROM [Account] WHERE nID<>%ld ORDER BY nID",
                                GetOpening().nAccountID),
             [this](CRecordset& rs) {
                 m_accounts.push_back({rs.GetLong("nID"), rs.GetString("sName")});
             });
    // The account the last withdrawal entered went to, the likeliest for this one too.
    m_nLastToAccountID = -1;
    // The highest nID is the withdrawal entered last, which need not be the one with the latest
    // date. With no withdrawal in the books the callback does not run and the -1 set above stays.
    ReadRows("SELECT o.nAccountID FROM InvDec d JOIN InOut o ON o.nID=d.nInID ORDER BY d.nID DESC LIMIT 1",
             [this](CRecordset& rs) { m_nLastToAccountID = rs.GetLong("nAccountID"); });
    return true;
}

void CInvDecAeDlg_Oper::ShowExtra()
{
    // A new withdrawal goes to the only account there is, or to the one the last withdrawal went to.
    long nCurrent = m_nRecordID >= 0 ? GetRecord().nToAccountID : m_nLastToAccountID;
    if (m_nRecordID < 0 && m_accounts.size() == 1)
        nCurrent = m_accounts.front().nID;
    // Stays -1, meaning nothing selected, when nCurrent is not in the list, for example when the
    // last withdrawal went to the very account LoadExtra leaves out. CheckExtra then asks for a
    // choice.
    int nSelect = -1;
    for (const CAccount& account : m_accounts)
    {
        const int nIndex = m_comboAccount.AddString(account.sName);
        // The account's nID travels with the entry, so CheckExtra can read it back without relying
        // on m_accounts having the same order.
        m_comboAccount.SetItemData(nIndex, static_cast<DWORD_PTR>(account.nID));
        if (account.nID == nCurrent)
            nSelect = nIndex;
    }
    m_comboAccount.SetCurSel(nSelect);
}

bool CInvDecAeDlg_Oper::CheckExtra(CInvMoveRecord& record)
{
    // Tested before the selection, since with an empty list the request to select an account could
    // not be met.
    if (m_accounts.empty())
        return Refuse("账本中没有可以接收取现金额的其它账户：请先在“设置 → 账户…”中建立一个现金或银行账户。",
                      nullptr);
    const int nIndex = m_comboAccount.GetCurSel();
    if (nIndex == CB_ERR)
        return Refuse("请选择接收取现金额的账户。", &m_comboAccount);
    record.nToAccountID = static_cast<long>(m_comboAccount.GetItemData(nIndex));
    // Also kept in the dialog, because record belongs to the caller.
    m_nToAccountID = record.nToAccountID;
    return true;
}
