#pragma once
// What the main frame's menus do in the module's window without the module's help: the command of
// the grid in focus (文件 → 打印… and 导出…), the selection's figures in the status bar, and the
// manual (帮助 → 使用说明).

#include "platform/String.h"

#include <QPointer>
#include <QWidget>

#include <filesystem>

class CInvestDlg_Inv;

// The grid the person last worked in, while it is still shown; else the module's investment list.
// Its page's button of a given text ("打印", "导出") is pressed as a click would press it.
class CGridInFocus
{
public:
    // Follows the keyboard focus of the application; pOwner ends the following when it goes.
    explicit CGridInFocus(QObject* pOwner);
    // True when a button was there, enabled, and pressed.
    bool Press(CInvestDlg_Inv* pDlg, const CString& sButton);
    // The grid's widget that Press acts on, or null.
    QWidget* Target(CInvestDlg_Inv* pDlg) const;

private:
    QPointer<QWidget> m_pLastGrid;
};

// The selection's market value (as the list shows it) and its yield of the running year, as the
// yield pages compute it: "市值 ¥20,600.00    2026 年年化收益率 3.12%". Empty without a selection.
CString VXSelectionStatusText(CInvestDlg_Inv& dlg);

// The manual: installed beside the program (share/doc/invest/manual.html), in the build tree at the
// same place. Empty when it is in neither.
std::filesystem::path VXManualFile();
// The manual's window (a text browser on the file), made on first use, shown and raised.
QWidget* VXShowManual(QWidget* pParent, QPointer<QWidget>& pWindow);
