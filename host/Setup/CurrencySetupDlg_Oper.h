#pragma once
// CCurrencySetupDlg_Oper: the currencies of the books, the main one first, and the rate history
// of the selected currency (start date, units of the main currency per unit). Currencies are added
// and changed in CCurrencyAeDlg_Oper, rates in CRateAeDlg_Oper; 删除汇率 asks first. The main
// currency has no rates, and it can be changed only while the books hold no movement: the tables
// refuse otherwise and the dialog shows their reason.
//
// CCurrencyAeDlg_Oper: one currency. Members: m_nCurrencyID before DoModal the currency to change
// or -1 for a new one, after IDOK the one written.
// CRateAeDlg_Oper: one rate of m_nCurrencyID. Members: m_nRateID before DoModal the rate to change
// or -1 for a new one, after IDOK the one written.

#include "host/Database/CurrencyTable.h"
#include "host/KSGrid/IKestrelGrid.h"
#include "host/KSGrid/KestrelGrid.h"
#include "host/Setup/SetupDlg_Oper.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"

#include <vector>

class CCurrencySetupDlg_Oper : public CSetupDlg_Oper, public IKestrelGrid
{
public:
    explicit CCurrencySetupDlg_Oper(CWnd* pParentWnd = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnGridChangeSel(int nCtrlID, int nRow, int nPrevRow) override;

    CKestrelGrid m_gridCurrencies; // row data: the currency's id
    CKestrelGrid m_gridRates;      // row data: the rate's id
    CStatic m_staticRates;

protected:
    bool Load() override { return true; }
    void Command(UINT nID) override;

private:
    void FillCurrencies(long nSelectID);
    void FillRates(long nSelectRateID);
    void EditCurrency(long nID);
    void EditRate(long nRateID);
    void DeleteRate();

    std::vector<CCurrencyRecord> m_currencies;
    long m_nShownCurrencyID = -1;
};

class CCurrencyAeDlg_Oper : public CEntryDlg_Oper
{
public:
    explicit CCurrencyAeDlg_Oper(CWnd* pParentWnd = nullptr);

    long m_nCurrencyID = -1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CEdit m_editName;
    CEdit m_editSign;
    CComboBox m_comboFormat; // item data: the display format
    CButton m_checkMain;

protected:
    bool Load() override;
    bool Save() override;

private:
    CCurrencyRecord m_record;
};

class CRateAeDlg_Oper : public CEntryDlg_Oper
{
public:
    explicit CRateAeDlg_Oper(CWnd* pParentWnd = nullptr);

    long m_nCurrencyID = -1;
    long m_nRateID = -1;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CStatic m_staticInfo;
    CEdit m_editDate;
    CEdit m_editRate;

protected:
    bool Load() override;
    bool Save() override;

private:
    CString m_sInfo;
    CCurrencyRateRecord m_rate;
};
