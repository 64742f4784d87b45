#pragma once
// CInvMoveAeDlg_Oper: what the four dialogs of an investment's later movements share (additional
// investment, withdrawal, profit, loss): date, amount and remark of a new movement of an
// investment, or of one that exists. The amount is entered as a positive number whatever the
// kind; the kind gives it its sign in the books. The date must lie after the first investment.
//
// Members, besides m_pConnection and m_pRecordset (see CEntryDlg_Oper):
//   m_nInvestID  for a new movement: the investment it belongs to (set before DoModal);
//                for a change: read from the movement
//   m_nRecordID  before DoModal: the movement (the nID of its InvInc, InvDec, InvProfit or InvLoss
//                row) to change, or -1 for a new one; after IDOK: the movement changed or created.

#include "host/Database/InvMoveTable.h"
#include "host/Database/MovementLedger.h"
#include "host/Operate/EntryDlg_Oper.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Static.h"

#include <memory>

class CInvMoveAeDlg_Oper : public CEntryDlg_Oper
{
public:
    long m_nInvestID = -1;
    long m_nRecordID = -1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The controls, for the person and for scripted runs.
    CStatic m_staticInfo;
    CEdit m_editDate;
    CStatic m_staticMoney;
    CEdit m_editMoney;
    CEdit m_editRemark;

protected:
    struct CKindText
    {
        const char* pszWhat;     // "追加投资": the kind in captions and messages
        const char* pszMoney;    // "追加金额": the amount field
        const char* pszSignHint; // why the amount is entered positive, or ""
    };
    CInvMoveAeDlg_Oper(UINT nIDTemplate, CWnd* pParentWnd, const CKindText& text);

    virtual std::unique_ptr<CInvMoveTable> MakeTable(CConnection& connection) const = 0;
    // The kind's own fields (the receiving account of a withdrawal): loading, showing, checking.
    virtual bool LoadExtra() { return true; }
    virtual void ShowExtra() {}
    virtual bool CheckExtra(CInvMoveRecord&) { return true; }

    bool Load() override;
    bool Save() override;

    const CInvMoveRecord& GetRecord() const { return m_record; }
    const CMovementRow& GetOpening() const { return m_opening; }

private:
    CKindText m_text;
    CInvMoveRecord m_record;
    CMovementRow m_opening;
    CString m_sInvestName;
    CString m_sCurrency;
};
