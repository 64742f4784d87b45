#pragma once
// The user seam that shows real Qt dialogs: message boxes, modal runs, file choosers and the
// print preview. VXEnsureApplication installs it unless another seam is installed.

#include "platform/Seam.h"

class QMenu;
class QWidget;

// The Qt menu of those entries (each action's data is its id), as PopupMenu shows it.
QMenu* VXCreatePopupMenu(const std::vector<CMenuItem>& items, QWidget* pParent);

class CQtSeam : public IUserSeam
{
public:
    int MessageBox(const CString& text, const CString& caption, UINT type) override;
    int RunModal(CDialog& dialog) override;
    bool ChooseSaveFile(const CString& title, const CString& suggested, const CString& filter,
                        CString& path) override;
    bool ChooseOpenFile(const CString& title, const CString& filter, CString& path) override;
    int PrintPreview(IPrintDocument& document) override;
    int PopupMenu(const std::vector<CMenuItem>& items, const CPoint& ptScreen) override;
    void ShowStatus(const CString& text) override;

    // The process's one Qt seam.
    static CQtSeam& Instance();
};
