#pragma once
// CSummaryPageDlg_Inv: what both summary pages share. A tree of the subject's years (newest first)
// with twelve months each on the left, a two-column grid of labelled figures on the right, an empty
// button band above both. Selecting a year or a month fills the grid with that period's overview,
// which the derived page computes; the chosen (year, month) is kept in the main window, so that it
// survives a change of subject, of tab and of page.

#include "frame/InvestPageDlg.h"
#include "host/KSGrid/IKestrelGrid.h"
#include "host/KSGrid/KestrelGrid.h"
#include "host/VXCtrl/BtnRowCtrl.h"
#include "host/VXCtrl/IBtnRowCtrl.h"
#include "platform/ui/TreeCtrl.h"

#include <memory>
#include <vector>

// The record of a year or month node (the root carries none).
struct SummaryNodeInfo
{
    enum : BYTE
    {
        KindYear = 0,
        KindMonth = 1,
    };
    BYTE nKind = KindYear;
    long nYear = 0;
    long nMonth = 0; // 1..12 for a month node, 0 for a year node
};

class CSummaryPageDlg_Inv : public CInvestPageDlg_Inv, public IKestrelGrid, public IBtnRowCtrl
{
public:
    CSummaryPageDlg_Inv(UINT nIDTemplate, CWnd* pParentWnd);
    ~CSummaryPageDlg_Inv() override;

    // Rebuilds the tree from the store and selects the remembered period again.
    void UpdateShow(INT_PTR nUnused = 0) override;
    void UpdateSize(int cx, int cy) override;

    // Row colours of the overviews (0x00BBGGRR).
    static constexpr COLORREF kMarketValueColor = 0xe6e6ff;
    static constexpr COLORREF kInOutColor = 0xe6ffe6;
    static constexpr COLORREF kProfitLossColor = 0xffe6e6;
    static constexpr int kTreeWidth = 150;
    static constexpr int kTreeGridGap = 6;

protected:
    // The subject's name, the root's text.
    virtual CString GetSubjectName(long nID) = 0;
    // Earliest and latest movement date of the subject; false when it has none.
    virtual bool GetSubjectDateBound(long nID, long& nFirst, long& nLast) = 0;
    // The totals of one period's overview, exact, in hundredths × rate millionths of the currency the
    // figures are shown in (an investment's own currency counts at RATE_UNIT): the market values at
    // the close of the period before it and at its own close, and the period's movements of each kind.
    struct COverviewTotals
    {
        long nCurrID = -1;
        __int128 open = 0, close = 0;
        __int128 first = 0, increase = 0, decrease = 0, profit = 0, loss = 0;
    };
    virtual COverviewTotals ReadOverviewTotals(const struct KSDatePeriod& period, long nOpenDate,
                                               long nCloseDate) = 0;
    // Whether the page adds the row of what no movement explains (a group's rate changes).
    virtual bool ShowsOtherGains() const { return false; }

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    BOOL OnNotify(UINT nCtrlID, UINT nCode, long* pResult) override;
    void OnSelchangedTree(long* pResult);

    // One figure row of an overview: its amount, or the rule "-----" when nothing moved.
    struct CFigure
    {
        double dAmount = 0.0;
        bool bRule = false;
    };
    // The overview of a month or a year, from the page's totals: every figure rounded to the cent
    // once, the net figures and what no movement explains summed from the rounded ones, so that the
    // rows add up as shown.
    void ShowSummary(bool bYear, const struct KSDatePeriod& period, long nOpenDate, long nCloseDate);
    // Empties the grid to its header, then lays out the rows of a month (8 figures) or a year
    // (10 figures) overview with their labels and colour bands.
    void PrepareOverview(bool bYear);
    // Writes the figures, in row order, formatted in the currency's display format.
    void FillOverview(const std::vector<CFigure>& figures, short nShowFormat, const CString& sSign);
    // Display format and sign of a currency, read through the shared recordset. A store error there
    // is reported and ends the process, as every store error of the module does.
    static void ReadCurrencyShow(long nCurrID, short& nShowFormat, CString& sSign);

    CTreeCtrl m_tree;
    CBtnRowCtrl m_btnRow;
    CKestrelGrid m_grid;

private:
    void RebuildTree();
    void ClearTree();
    void SetRememberedPeriod(long nYear, long nMonth);
    void ShowYearSummary(long nYear);
    void ShowMonthSummary(long nYear, long nMonth);

    std::vector<std::unique_ptr<SummaryNodeInfo>> m_nodeInfos;
};
