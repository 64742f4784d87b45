#include "host/Export/ExportExcel.h"

#include "host/Export/GridWorkbook.h"
#include "platform/AtomicFile.h"
#include "platform/Seam.h"

namespace
{
bool EndsWithXlsx(const CString& sPath)
{
    if (sPath.GetLength() < 5)
        return false;
    CString sEnd = sPath.Right(5);
    sEnd.MakeLower();
    return sEnd == ".xlsx";
}
} // namespace

CString CExportExcel::WorkbookPath(const CString& sChosen)
{
    return EndsWithXlsx(sChosen) ? sChosen : sChosen + ".xlsx";
}

CString CExportExcel::SuggestedFileName(const CString& sTitle)
{
    CString sName;
    for (int i = 0; i < sTitle.GetLength(); ++i)
    {
        const char ch = sTitle[i];
        // A title such as "投资（A/B）列表" must not become a path into another folder.
        sName += (ch == '/' || ch == '\\' || static_cast<unsigned char>(ch) < ' ') ? '_' : ch;
    }
    sName.Trim();
    if (sName.IsEmpty() || sName == "." || sName == "..")
        sName = "导出";
    return sName + ".xlsx";
}

bool CExportExcel::ExportCommon(const char* title, const char* second, bool bLandscape, CKestrelGrid& grid,
                                long nHeaderRows, long nFixCols)
{
    return ExportSnapshot(title, second, bLandscape, CGridSnapshot::FromGrid(grid), nHeaderRows, nFixCols);
}

bool CExportExcel::ExportCommon(const char* title, const char* second, bool bLandscape, CKestrelGrid* pGrid,
                                long nHeaderRows, long nFixCols)
{
    if (pGrid == nullptr)
        return false;
    return ExportCommon(title, second, bLandscape, *pGrid, nHeaderRows, nFixCols);
}

bool CExportExcel::ExportSnapshot(const char* title, const char* second, bool bLandscape,
                                  const CGridSnapshot& snapshot, long nHeaderRows, long nFixCols)
{
    const CString sTitle(title);
    CString sPath;
    if (!VXGetUserSeam().ChooseSaveFile("导出到 Excel", SuggestedFileName(sTitle), "Excel 工作簿 (*.xlsx)",
                                        sPath) ||
        sPath.IsEmpty())
        return false;
    sPath = WorkbookPath(sPath);

    CGridWorkbookOptions options;
    options.sTitle = sTitle;
    options.sSecond = CString(second);
    options.nSkipCols = nFixCols > 0 ? static_cast<int>(nFixCols) : 0;
    options.nHeaderRows = nHeaderRows > 0 ? static_cast<int>(nHeaderRows) : -1;
    options.bLandscape = bLandscape;

    CString sError;
    CAtomicFile file(sPath, CAtomicFile::Output);
    bool bWritten = false;
    if (!file.IsOpen())
        sError = file.GetError();
    else if (WriteGridWorkbook(snapshot, options, file.GetTempPath(), sError))
    {
        bWritten = file.Commit();
        if (!bWritten)
            sError = file.GetError();
    }
    if (!bWritten)
    {
        AfxMessageBox(
            CString::Formatted("无法导出到文件“%s”：\n\n%s。", sPath.GetString(), sError.GetString()),
            MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}
