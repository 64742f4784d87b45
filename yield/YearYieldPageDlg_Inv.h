#pragma once
// CYearYieldPageDlg_Inv: what the two yield pages share. A button row with "打印" and "导出" over a
// grid of one row per calendar year: the year, the value at its start, the value at its end (the
// last one marked as projected) and the annualised yield. The case page and the group page differ
// only in where the year records come from, in the keys of their column widths and in the texts
// that name their subject.

#include "engine/InvestSerial.h"
#include "frame/InvestPageDlg.h"
#include "host/KSGrid/KestrelGrid.h"
#include "host/VXCtrl/BtnRowCtrl.h"
#include "host/VXCtrl/IBtnRowCtrl.h"
#include "platform/Array.h"
#include "platform/String.h"
#include "platform/ui/Static.h"

#include <functional>

struct CYieldCurrency;

class CYearYieldPageDlg_Inv : public CInvestPageDlg_Inv, public IBtnRowCtrl, public IKestrelGrid
{
public:
    enum : int
    {
        kBtnPrint = 1,
        kBtnExport = 2,
    };
    enum : int
    {
        kColYear = 1,
        kColBeginMoney = 2,
        kColEndMoney = 3,
        kColYield = 4,
        kColCount = 5,
    };

    ~CYearYieldPageDlg_Inv() override;

    // Rebuilds the grid from the store for the subject the container holds.
    void UpdateShow(INT_PTR nUnused = 0) override;
    void UpdateSize(int cx, int cy) override;

    void On_BtnRowCtrl_OnButtonDown(CBtnRowCtrl* pCtrl, int nID) override;
    // The grid's context menu: the button row's 打印 and 导出.
    void OnGridContextMenu(int nCtrlID, int nRow, CPoint ptScreen) override;

    // The yield cell of the year as the page shows it; "-----" for a year without a row, as the
    // year without a record is written everywhere.
    CString YearYieldText(int nYear) const;

    CBtnRowCtrl& GetButtonRow() { return m_btnRow; }
    CKestrelGrid& GetGrid() { return m_grid; }
    // The line under the grid: the figures since the start ("成立以来 …"), empty with the grid's header
    // alone.
    CString GetSinceText() const { return m_lineSince.GetWindowText(); }

protected:
    // The texts a page names its subject with.
    struct CPageTexts
    {
        const char* pszWidthPrefix;  // before each column's "GCW_" key
        const char* pszNoPrintText;  // printing with no subject chosen
        const char* pszNoExportText; // exporting with no subject chosen
    };
    CYearYieldPageDlg_Inv(UINT nIDTemplate, CWnd* pParentWnd, const CPageTexts& texts);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnDestroy() override;

    // Reads the subject's year records and fills the rows with FillRows; leaves the header alone
    // when there is nothing to show. Store errors are raised.
    virtual void Refill(long nID) = 0;
    // The name in the title of a print or an export. Store errors are raised.
    virtual CString LoadTitleName(long nID) = 0;

    // One row per record, in year order, the amounts in the currency's format; the yield cell as the
    // year's outcome (outcomeOf, by year) has it. The last end value is marked as projected unless
    // bClosed (nothing held after a withdrawal of everything).
    void FillRows(const CArray<CInvestSerial::YieldInfo*, CInvestSerial::YieldInfo*>& records,
                  const std::function<CInvestSerial::YieldOutcome(int nYear)>& outcomeOf,
                  const CYieldCurrency& currency, bool bClosed);
    // The line under the grid.
    void SetSinceText(const CString& sText) { m_lineSince.SetWindowText(sText); }

private:
    void PrintOrExport(bool bExport);

    CPageTexts m_texts;
    CBtnRowCtrl m_btnRow;
    CKestrelGrid m_grid;
    CStatic m_lineSince;
};
