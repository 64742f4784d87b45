#pragma once
// A user seam for tests: it answers every question from a script and records what was asked.
// Constructing it installs it, destroying it puts the previous seam back.
//
//   CScriptedSeam seam;
//   seam.QueueAnswer(IDYES);                         // the next message box answers Yes
//   seam.SetModalHandler([](CDialog& dlg) { ...; dlg.OnOK(); return dlg.GetModalResult(); });
//   ... code under test ...
//   EXPECT_EQ(seam.GetMessages().size(), 1u);

#include "platform/Seam.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class CDialog;

class CScriptedSeam : public IUserSeam
{
public:
    struct CMessageRecord
    {
        CString sText;
        CString sCaption;
        UINT nType = 0;
        int nAnswer = 0;
    };
    struct CModalRecord
    {
        UINT nTemplateID = 0;
        CString sCaption; // the dialog window's title while it ran
        int nResult = 0;
    };
    struct CFileRecord
    {
        bool bSave = false;
        CString sTitle;
        CString sSuggested;
        CString sFilter;
        bool bChosen = false;
        CString sPath;
    };
    struct CPreviewRecord
    {
        CString sTitle;
        CString sPdfPath; // empty when no PDF was asked for
        bool bPdfWritten = false;
    };
    struct CMenuRecord
    {
        std::vector<CMenuItem> items;
        CPoint ptScreen;
        int nChosen = 0;
    };
    using ModalHandler = std::function<int(CDialog&)>;

    CScriptedSeam();
    ~CScriptedSeam() override;
    CScriptedSeam(const CScriptedSeam&) = delete;
    CScriptedSeam& operator=(const CScriptedSeam&) = delete;

    // Message boxes: queued answers first, then the box's default button.
    void QueueAnswer(int nAnswer);
    // Modal runs: queued handlers first (one per run), then the standing handler; without either the
    // dialog is cancelled. The run's result is what the handler returns.
    void QueueModal(ModalHandler handler);
    void SetModalHandler(ModalHandler handler);
    // File choosers: queued paths first (nullopt = the person cancels), then cancel.
    void QueueFile(std::optional<CString> path);
    // Print previews answer nResult; with a path, the document's PDF is written there too.
    void SetPreviewResult(int nResult, const CString& sPdfPath = CString());
    // Context menus: queued choices first (an id, or 0 for none), then none. A choice of an entry
    // that is not there or is disabled chooses none, as a click on it would.
    void QueueMenuChoice(int nID);

    const std::vector<CMessageRecord>& GetMessages() const { return m_messages; }
    const std::vector<CModalRecord>& GetModalRuns() const { return m_modalRuns; }
    const std::vector<CFileRecord>& GetFileRequests() const { return m_fileRequests; }
    const std::vector<CPreviewRecord>& GetPreviews() const { return m_previews; }
    const std::vector<CMenuRecord>& GetMenus() const { return m_menus; }
    // What the status bar was told, in order.
    const std::vector<CString>& GetStatuses() const { return m_statuses; }
    void ClearRecords();

    // The answer a person who just presses Enter would give.
    static int DefaultAnswer(UINT nType);

    int MessageBox(const CString& text, const CString& caption, UINT type) override;
    int RunModal(CDialog& dialog) override;
    bool ChooseSaveFile(const CString& title, const CString& suggested, const CString& filter,
                        CString& path) override;
    bool ChooseOpenFile(const CString& title, const CString& filter, CString& path) override;
    int PrintPreview(IPrintDocument& document) override;
    int PopupMenu(const std::vector<CMenuItem>& items, const CPoint& ptScreen) override;
    void ShowStatus(const CString& text) override { m_statuses.push_back(text); }

private:
    bool NextFile(CFileRecord& record, CString& path);

    IUserSeam* m_pPrevious;
    std::deque<int> m_answers;
    std::deque<ModalHandler> m_modalQueue;
    ModalHandler m_modalHandler;
    std::deque<std::optional<CString>> m_files;
    int m_nPreviewResult = IDCANCEL;
    CString m_sPreviewPdfPath;
    std::vector<CMessageRecord> m_messages;
    std::vector<CModalRecord> m_modalRuns;
    std::vector<CFileRecord> m_fileRequests;
    std::vector<CPreviewRecord> m_previews;
    std::deque<int> m_menuChoices;
    std::vector<CMenuRecord> m_menus;
    std::vector<CString> m_statuses;
};
