/*
 * Each question takes the front entry of the queue for its kind, or a fallback when that queue is
 * empty, and leaves a record of what was asked and answered. The queues are independent, so a
 * script fixes the order within one kind but not between kinds. Print previews have no queue: one
 * standing result serves them all.
 */
#include "tests/support/ScriptedSeam.h"

#include "platform/ui/Dialog.h"

// Seams nest: each remembers the one it replaced, so they must be destroyed in the reverse order
// of their construction.
CScriptedSeam::CScriptedSeam() : m_pPrevious(VXSetUserSeam(this)) {}

CScriptedSeam::~CScriptedSeam()
{
    VXSetUserSeam(m_pPrevious);
}

void CScriptedSeam::QueueAnswer(int nAnswer)
{
    m_answers.push_back(nAnswer);
}

void CScriptedSeam::QueueModal(ModalHandler handler)
{
    m_modalQueue.push_back(std::move(handler));
}

void CScriptedSeam::SetModalHandler(ModalHandler handler)
{
    m_modalHandler = std::move(handler);
}

void CScriptedSeam::QueueFile(std::optional<CString> path)
{
    m_files.push_back(std::move(path));
}

void CScriptedSeam::SetPreviewResult(int nResult, const CString& sPdfPath)
{
    m_nPreviewResult = nResult;
    m_sPreviewPdfPath = sPdfPath;
}

void CScriptedSeam::ClearRecords()
{
    // Only the records go; queued answers, the standing modal handler and the preview result stay
    // in force.
    m_messages.clear();
    m_modalRuns.clear();
    m_fileRequests.clear();
    m_previews.clear();
    m_menus.clear();
    m_statuses.clear();
}

void CScriptedSeam::QueueMenuChoice(int nID)
{
    m_menuChoices.push_back(nID);
}

int CScriptedSeam::PopupMenu(const std::vector<CMenuItem>& items, const CPoint& ptScreen)
{
    CMenuRecord record;
    record.items = items;
    record.ptScreen = ptScreen;
    if (!m_menuChoices.empty())
    {
        const int nWanted = m_menuChoices.front();
        // The choice is used up even when no enabled entry matches: a queued 5 on a menu whose
        // entry 5 is disabled records and returns 0.
        m_menuChoices.pop_front();
        for (const CMenuItem& item : items)
            if (item.nID != 0 && item.nID == nWanted && item.bEnabled)
                record.nChosen = nWanted;
    }
    m_menus.push_back(record);
    return record.nChosen;
}

int CScriptedSeam::DefaultAnswer(UINT nType)
{
    // For example, MB_YESNO with MB_DEFBUTTON2 gives IDNO, and without it IDYES.
    const bool bSecond = (nType & MB_DEFMASK) == MB_DEFBUTTON2;
    switch (nType & MB_TYPEMASK)
    {
    case MB_YESNO:
        return bSecond ? IDNO : IDYES;
    case MB_OKCANCEL:
        return bSecond ? IDCANCEL : IDOK;
    default:
        return IDOK;
    }
}

int CScriptedSeam::MessageBox(const CString& text, const CString& caption, UINT type)
{
    int nAnswer = DefaultAnswer(type);
    if (!m_answers.empty())
    {
        nAnswer = m_answers.front();
        m_answers.pop_front();
    }
    m_messages.push_back({text, caption, type, nAnswer});
    return nAnswer;
}

int CScriptedSeam::RunModal(CDialog& dialog)
{
    CModalRecord record;
    record.nTemplateID = dialog.GetTemplateID();
    record.sCaption = dialog.GetWindowText();
    ModalHandler handler;
    if (!m_modalQueue.empty())
    {
        // Taken off the queue before it runs, so that a dialog opened from inside the handler gets
        // the next one.
        handler = std::move(m_modalQueue.front());
        m_modalQueue.pop_front();
    }
    else
        handler = m_modalHandler;
    // Recorded before the handler runs, so that a nested run shows up in the order it started.
    const size_t nIndex = m_modalRuns.size();
    m_modalRuns.push_back(record);
    const int nResult = handler ? handler(dialog) : IDCANCEL;
    // Reached by index because a nested run appends to m_modalRuns, which may move its elements
    // and would leave a reference dangling.
    m_modalRuns[nIndex].nResult = nResult;
    return nResult;
}

// Open and save requests draw on the same queue. An empty queue and a queued nullopt both count as
// cancelling: path keeps the caller's value and the result is false.
bool CScriptedSeam::NextFile(CFileRecord& record, CString& path)
{
    if (!m_files.empty())
    {
        std::optional<CString> next = std::move(m_files.front());
        m_files.pop_front();
        if (next)
        {
            record.bChosen = true;
            record.sPath = *next;
            path = *next;
        }
    }
    m_fileRequests.push_back(record);
    return record.bChosen;
}

bool CScriptedSeam::ChooseSaveFile(const CString& title, const CString& suggested, const CString& filter,
                                   CString& path)
{
    CFileRecord record;
    record.bSave = true;
    record.sTitle = title;
    record.sSuggested = suggested;
    record.sFilter = filter;
    return NextFile(record, path);
}

bool CScriptedSeam::ChooseOpenFile(const CString& title, const CString& filter, CString& path)
{
    CFileRecord record;
    record.sTitle = title;
    record.sFilter = filter;
    return NextFile(record, path);
}

int CScriptedSeam::PrintPreview(IPrintDocument& document)
{
    CPreviewRecord record;
    record.sTitle = document.GetTitle();
    if (!m_sPreviewPdfPath.IsEmpty())
    {
        record.sPdfPath = m_sPreviewPdfPath;
        // The path stands until it is changed, so each later preview writes to the same file.
        // Whether writing succeeded shows only in the record, not in the returned result.
        record.bPdfWritten = document.WritePdf(m_sPreviewPdfPath);
    }
    m_previews.push_back(record);
    return m_nPreviewResult;
}
