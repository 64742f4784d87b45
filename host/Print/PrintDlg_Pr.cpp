/*
 * Turns a grid or a finished snapshot into a printed document. A non-null grid is copied and
 * passed on to PrintSnapshot, which either writes a PDF straight to the file named by the
 * environment variable or opens the preview. Both ways announce the destination in the status
 * line.
 */
#include "host/Print/PrintDlg_Pr.h"

#include "host/Print/GridPrintDocument.h"
#include "platform/Seam.h"
#include "platform/ui/Wnd.h"

#include <cstdlib>

BOOL CPrintDlg_Pr::PrintGrid(CKestrelGrid& grid, const char* title, const char* second, CWnd* pParent,
                             const char* below)
{
    return PrintSnapshot(CGridSnapshot::FromGrid(grid), title, second, pParent, below);
}

BOOL CPrintDlg_Pr::PrintGrid(CKestrelGrid* pGrid, const char* title, const char* second, CWnd* pParent)
{
    if (pGrid == nullptr)
        return FALSE;
    return PrintGrid(*pGrid, title, second, pParent);
}

BOOL CPrintDlg_Pr::PrintSnapshot(const CGridSnapshot& snapshot, const char* title, const char* second,
                                 CWnd* pParent, const char* below)
{
    CGridPrintDocument document(snapshot, CString(title), CString(second),
                                pParent ? pParent->GetWidget() : nullptr);
    document.SetBelowText(CString(below));
    const char* pszDirect = std::getenv(DirectPdfVariable());
    // A variable that is set but empty counts as unset and leads to the preview.
    if (pszDirect != nullptr && *pszDirect != '\0')
    {
        if (document.WritePdf(pszDirect))
        {
            VXGetUserSeam().ShowStatus("已打印到 " + document.GetPrintedTo());
            return TRUE;
        }
        AfxMessageBox(CString::Formatted("无法写入打印文件“%s”：\n\n%s。", pszDirect,
                                         document.GetWriteError().GetString()),
                      MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    if (VXGetUserSeam().PrintPreview(document) != IDOK)
        return FALSE;
    // The document may name no destination even after IDOK; the call still succeeds, just without
    // a status message.
    if (!document.GetPrintedTo().IsEmpty())
        VXGetUserSeam().ShowStatus("已打印到 " + document.GetPrintedTo());
    return TRUE;
}
