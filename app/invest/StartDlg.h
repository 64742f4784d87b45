#pragma once
// The small dialog of a start without a store to open (the very first start, or after the store could
// not be opened): a new store, an existing one, or the demo store. It runs through the user seam.

#include "platform/ui/Dialog.h"

enum : UINT
{
    IDD_INVEST_START = 31000,
    IDC_START_TEXT = 31001,
    IDC_START_NEW = 31002,
    IDC_START_OPEN = 31003,
    IDC_START_DEMO = 31004,
};

class CStartDlg : public CDialog
{
public:
    // The choice's code is what DoModal answers: IDC_START_NEW, IDC_START_OPEN, IDC_START_DEMO, or
    // IDCANCEL when the person chose to leave.
    explicit CStartDlg(CWnd* pParent = nullptr) : CDialog(IDD_INVEST_START, pParent) {}

    void OnCommand(UINT nID) override;
};
