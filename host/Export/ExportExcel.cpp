/*
 * Turns a grid, or a snapshot of one, into an .xlsx file at a place the person picks. Both
 * ExportCommon forms end in ExportSnapshot, which asks for the path, turns its arguments into
 * workbook options and has WriteGridWorkbook fill the temporary file of a CAtomicFile. The commit
 * comes last, and only after a successful write. Failures to open, write or commit share one error
 * text and one message box.
 */
#include "host/Export/ExportExcel.h"

#include "host/Export/GridWorkbook.h"
#include "host/PubModule/VX.h"
#include "platform/AtomicFile.h"
#include "platform/Seam.h"

namespace
{
bool EndsWithXlsx(const CString& sPath)
{
    // Rules out names too short to hold the ending, so Right(5) below has five characters to take.
    if (sPath.GetLength() < 5)
        return false;
    CString sEnd = sPath.Right(5);
    sEnd.MakeLower();
    return sEnd == ".xlsx";
}
} // namespace

CString CExportExcel::WorkbookPath(const CString& sChosen)
{
    // "report.XLSX" stays as it is; "report.xls" becomes "report.xls.xlsx".
    return EndsWithXlsx(sChosen) ? sChosen : sChosen + ".xlsx";
}

CString CExportExcel::SuggestedFileName(const CString& sTitle)
{
    return VX::FileNameFor(sTitle, ".xlsx");
}

bool CExportExcel::ExportCommon(const char* title, const char* second, bool bLandscape, CKestrelGrid& grid,
                                long nHeaderRows, long nFixCols, const char* below)
{
    return ExportSnapshot(title, second, bLandscape, CGridSnapshot::FromGrid(grid), nHeaderRows, nFixCols,
                          below);
}

bool CExportExcel::ExportCommon(const char* title, const char* second, bool bLandscape, CKestrelGrid* pGrid,
                                long nHeaderRows, long nFixCols)
{
    if (pGrid == nullptr)
        return false;
    return ExportCommon(title, second, bLandscape, *pGrid, nHeaderRows, nFixCols);
}

bool CExportExcel::ExportSnapshot(const char* title, const char* second, bool bLandscape,
                                  const CGridSnapshot& snapshot, long nHeaderRows, long nFixCols,
                                  const char* below)
{
    const CString sTitle(title);
    CString sPath;
    if (!VXGetUserSeam().ChooseSaveFile("导出到 Excel", VX::OutputPathFor(SuggestedFileName(sTitle)),
                                        "Excel 工作簿 (*.xlsx)", sPath) ||
        sPath.IsEmpty())
        return false;
    sPath = WorkbookPath(sPath);

    CGridWorkbookOptions options;
    options.sTitle = sTitle;
    options.sSecond = CString(second);
    options.sBelow = CString(below);
    options.nSkipCols = nFixCols > 0 ? static_cast<int>(nFixCols) : 0;
    // Zero and negative counts both become -1, which the writer reads as the grid's own fixed
    // rows; so 0 does not mean a table without a header.
    options.nHeaderRows = nHeaderRows > 0 ? static_cast<int>(nHeaderRows) : -1;
    options.bLandscape = bLandscape;

    CString sError;
    CAtomicFile file(sPath, CAtomicFile::Output);
    bool bWritten = false;
    if (!file.IsOpen())
        sError = file.GetError();
    else if (WriteGridWorkbook(snapshot, options, file.GetTempPath(), sError))
    {
        // WriteGridWorkbook has closed the temporary file by now, so its content is complete
        // before it takes the chosen name.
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
    VX::RememberOutputFolder(sPath);
    VXGetUserSeam().ShowStatus("已导出到 " + sPath);
    return true;
}
