#pragma once
// The user seam that shows real Qt dialogs: message boxes, modal runs, file choosers and the
// print preview. VXEnsureApplication installs it unless another seam is installed.

#include "platform/Seam.h"

class CQtSeam : public IUserSeam
{
public:
    int MessageBox(const CString& text, const CString& caption, UINT type) override;
    int RunModal(CDialog& dialog) override;
    bool ChooseSaveFile(const CString& title, const CString& suggested, const CString& filter,
                        CString& path) override;
    bool ChooseOpenFile(const CString& title, const CString& filter, CString& path) override;
    int PrintPreview(IPrintDocument& document) override;

    // The process's one Qt seam.
    static CQtSeam& Instance();
};
