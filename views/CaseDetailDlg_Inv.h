#pragma once
// CCaseDetailDlg_Inv: the movements of one investment, newest first: date, kind, amount and the
// market value after it in the investment's currency, and the user's remark. From its button row the
// user books profits, losses, increases and withdrawals in the host's entry dialogs, changes or
// deletes listed movements, and prints or exports the list.

#include "frame/InvestPageDlg.h"
#include "host/KSGrid/IKestrelGrid.h"
#include "host/KSGrid/KestrelGrid.h"
#include "host/VXCtrl/BtnRowCtrl.h"
#include "host/VXCtrl/IBtnRowCtrl.h"
#include "platform/String.h"

#include <memory>
#include <vector>

class CCaseDetailDlg_Inv : public CInvestPageDlg_Inv, public IBtnRowCtrl, public IKestrelGrid
{
public:
    // What a data row of the grid stands for.
    struct DetailRowInfo
    {
        long nID = -1;   // Invest.nID for the first investment, else the nID of its link row
        short nType = 0; // InOut.nType
    };

    // The buttons of the row.
    enum : int
    {
        kBtnChange = 1,
        kBtnDelete = 2,
        kBtnPrint = 3,
        kBtnExport = 4,
        kBtnProfit = 5,
        kBtnLoss = 6,
        kBtnIncrease = 7,
        kBtnDecrease = 8,
    };

    // The grid's columns.
    enum : int
    {
        kColDate = 1,
        kColType = 2,
        kColMoney = 3,
        kColRemark = 4,
        kColSurplus = 5,
        kColCount = 6,
    };

    explicit CCaseDetailDlg_Inv(CWnd* pParentWnd = nullptr);
    ~CCaseDetailDlg_Inv() override;

    void UpdateShow(INT_PTR nUnused = 0) override;
    void UpdateSize(int cx, int cy) override;

    void On_BtnRowCtrl_OnButtonDown(CBtnRowCtrl* pCtrl, int nID) override;
    // Return and a double click mean 修改, Delete means 删除; the context menu holds the button
    // row's commands. A move of the focus row enables 修改 and 删除 for what it can act on.
    void OnGridChangeSel(int nCtrlID, int nRow, int nPrevRow) override;
    void OnGridDblClick(int nCtrlID, int nRow, int nCol) override;
    bool OnGridKeyDown(int nCtrlID, int nKey) override;
    void OnGridContextMenu(int nCtrlID, int nRow, CPoint ptScreen) override;

    // The text of a movement kind in column 2; a code that is not an investment's own shows its
    // number, so that a stray row is still visible.
    static CString KindText(short nType);

    // The record of a data row, or null (header row, or a row without one).
    const DetailRowInfo* GetRowInfo(int nRow) const;

    CBtnRowCtrl& GetButtonRow() { return m_btnRow; }
    CKestrelGrid& GetGrid() { return m_grid; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnDestroy() override;

private:
    void Refill(long nInvestID);
    void ReleaseRowInfo();
    // 修改 acts on a later movement in focus, 删除 on the later movements selected (the first
    // investment goes only with the investment itself).
    void UpdateCommands();
    void AddMovement(int nButton);
    void ChangeMovement();
    void DeleteMovements();
    void PrintOrExport(bool bExport);
    // The distinct rows of the selection, in the order the grid reports them.
    std::vector<int> SelectedRows() const;

    CBtnRowCtrl m_btnRow;
    CKestrelGrid m_grid;
    // One record per data row, attached to the row as its row data; owned here.
    std::vector<std::unique_ptr<DetailRowInfo>> m_rowInfo;
    // The investment the rows were filled for: a refresh of the same one keeps the focus row.
    long m_nFilledID = -1;
};
