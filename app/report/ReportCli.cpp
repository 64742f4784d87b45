/*
 * Runs one report from command line to exit code. The arguments are parsed, the output names
 * checked and the store opened read-only; the subject is resolved to an id while there is still no
 * window. Then the module's window is built offscreen, with a CReportSeam answering its dialogs
 * and a temporary copy of the settings behind it, and CReportView brings up the view. Output is
 * either files or text on the standard stream. The connection, image list and settings path live
 * in the shared variant, so the window must be gone before they are withdrawn.
 */
#include "app/report/ReportCli.h"

#include "app/common/InvestPaths.h"
#include "app/common/StoreOpening.h"
#include "app/report/ReportArgs.h"
#include "app/common/StoreSubject.h"
#include "app/report/ReportView.h"
#include "host/Export/ExportExcel.h"
#include "host/PubModule/VXVariant.h"
#include "host/Print/PrintDlg_Pr.h"
#include "host/VXCtrl/ButtonImages.h"
#include "platform/AtomicFile.h"
#include "platform/OleDateTime.h"
#include "platform/Seam.h"
#include "platform/data/StoreError.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/QtApp.h"
#include "store/Schema.h"
#include "store/StoreErrorReport.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

// Turns "a\r\nb" into "a\nb" for the terminal. A carriage return that is not followed by a line
// feed is kept.
std::string WithNewlines(const CString& sText)
{
    std::string sRaw = sText.GetString();
    std::string sResult;
    for (size_t i = 0; i < sRaw.size(); ++i)
    {
        if (sRaw[i] == '\r' && i + 1 < sRaw.size() && sRaw[i + 1] == '\n')
            continue;
        sResult += sRaw[i];
    }
    return sResult;
}

// Nobody is there to answer: messages go to standard error, questions take their default, and the
// file choosers and the print preview take the files named on the command line.
class CReportSeam : public IUserSeam
{
public:
    explicit CReportSeam(std::ostream& err) : m_err(err) {}

    int MessageBox(const CString& sText, const CString&, UINT nType) override
    {
        m_err << WithNewlines(sText) << "\n";
        // The icon is the sign of a problem: the export can return normally after telling the user
        // that it failed, and this flag carries that back to RunInvestReport. Once set it stays
        // set.
        if ((nType & MB_ICONMASK) == MB_ICONSTOP || (nType & MB_ICONMASK) == MB_ICONWARNING)
            m_bTrouble = true;
        return VXDefaultAnswer(nType);
    }
    // A dialog that would wait for input is treated as cancelled, so that the run cannot hang.
    int RunModal(CDialog&) override { return IDCANCEL; }
    bool ChooseSaveFile(const CString&, const CString&, const CString&, CString& sPath) override
    {
        // An empty path means that no export is in progress, and the chooser then behaves as if
        // cancelled. The caller fills the path just before pressing the button and clears it
        // afterwards.
        if (m_sSavePath.empty())
            return false;
        sPath = m_sSavePath.c_str();
        m_bSaveAsked = true;
        return true;
    }
    bool ChooseOpenFile(const CString&, const CString&, CString&) override { return false; }
    int PrintPreview(IPrintDocument& document) override
    {
        if (m_sPdfPath.empty())
            return IDCANCEL;
        // Asked and written are kept apart: a button press that never reaches the preview leaves
        // both false, while a failed write leaves the first true and a reason in m_sPdfError.
        m_bPdfAsked = true;
        m_bPdfWritten = document.WritePdf(m_sPdfPath.c_str());
        if (!m_bPdfWritten)
            m_sPdfError = document.GetWriteError().str();
        return m_bPdfWritten ? IDOK : IDCANCEL;
    }

    std::string m_sSavePath;
    std::string m_sPdfPath;
    std::string m_sPdfError;
    bool m_bSaveAsked = false;
    bool m_bPdfAsked = false;
    bool m_bPdfWritten = false;
    bool m_bTrouble = false;

private:
    std::ostream& m_err;
};

// The module writes its remembered widths when its windows go: it works on a copy of the person's
// settings, so that a report shows the widths they chose and changes none of them.
class CSettingsCopy
{
public:
    CSettingsCopy()
    {
        std::string sPattern = (std::filesystem::temp_directory_path() / "invest-report-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, which is why the pattern is a writable
        // string. If it fails, both paths stay empty.
        if (::mkdtemp(sPattern.data()) == nullptr)
            return;
        m_dir = sPattern;
        m_file = m_dir / "invest.ini";
        std::error_code ec;
        // The error code is ignored on purpose of continuing: without a settings file to copy, the
        // path simply names a file that does not exist yet.
        std::filesystem::copy_file(CInvestPaths::SettingsFile(), m_file, ec);
    }
    ~CSettingsCopy()
    {
        std::error_code ec;
        // The error-code form keeps the destructor from throwing, and the test skips the removal
        // when no folder was made.
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir, ec);
    }
    std::string GetPath() const { return m_file.string(); }
    std::string GetDir() const { return m_dir.string(); }

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_file;
};

// A file that is missing gives the library's minimum time instead of an exception, so a file
// created later compares as different.
std::filesystem::file_time_type WriteTime(const std::string& sPath)
{
    std::error_code ec;
    return std::filesystem::last_write_time(sPath, ec);
}

// Existence alone would not do, since an earlier export may already lie under the same name; the
// time must differ from the one taken before the button was pressed.
bool Wrote(const std::string& sPath, std::filesystem::file_time_type before)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(sPath, ec) && WriteTime(sPath) != before;
}

} // namespace

int RunInvestReport(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    std::string sError;
    // The program's name is skipped here; the parser sees only what follows it.
    const std::optional<CReportArgs> args = ParseReportArgs(argc - 1, argv + 1, sError);
    if (!args)
    {
        err << "invest-report：" << sError << "\n";
        return 2;
    }
    if (args->bHelp)
    {
        out << ReportUsage();
        return 0;
    }
    // Takes the date number apart again: 20240305 gives 2024, then 202403 % 100 = 3, then 5. The
    // time is set to noon. It has to be in place before the window is created and asks for today.
    if (args->nToday)
        COleDateTime::SetCurrentTimeOverride(COleDateTime(static_cast<int>(args->nToday / 10000),
                                                          static_cast<int>(args->nToday / 100 % 100),
                                                          static_cast<int>(args->nToday % 100), 12, 0, 0));

    // Every file to be written is looked at before anything is opened: a name that is a store (the
    // one reported, or any other), a folder or a device is refused and left as it is.
    const std::string sXlsx =
        args->sXlsx.empty() ? std::string() : CExportExcel::WorkbookPath(args->sXlsx.c_str()).str();
    // The workbook name is checked both as typed and as WorkbookPath returns it, because the
    // export is told to write to the latter. Options not given are empty and pass.
    for (const std::string* pPath : {&args->sXlsx, &sXlsx, &args->sPdf, &args->sPng, &args->sSvg})
    {
        const CString sRefusal = pPath->empty() ? CString() : CAtomicFile::CheckOutput(pPath->c_str());
        if (!sRefusal.IsEmpty())
        {
            err << "invest-report：不能写入“" << *pPath << "”：" << sRefusal.GetString() << "\n";
            return 2;
        }
    }

    // The module's shared state: the window reads its connection, settings path and image list
    // from here, so they are filled in before the view is created.
    CVXVariant& variant = VXGetVariant();
    long nSubjectID = -1;
    // Read-only: a report never changes the books, whatever the module would try.
    CString sStoreProblem;
    if (!OpenToolStore(args->sStore.c_str(), variant.m_connection, true, sStoreProblem))
    {
        err << sStoreProblem.GetString() << "\n";
        return kStoreExitCode;
    }
    bool bChartGroup = true;
    try
    {
        // The list of groups needs nothing but the store, so it is written and the function left
        // before Qt is started.
        if (args->nView == EReportView::Groups)
        {
            out << "编号\t名称\t路径\n";
            for (const CStoreGroupName& group : ListStoreGroups(variant.m_connection))
                out << group.nID << "\t" << group.sName << "\t" << group.sPath << "\n";
            variant.m_connection.Close();
            // The stream's state decides the code, so a failed write to the output is not reported
            // as success.
            return out ? 0 : 1;
        }
        const bool bInvestment = args->nView == EReportView::Detail || args->nView == EReportView::Yield ||
                                 args->nView == EReportView::Summary;
        // For the chart the subject is looked up as a group here and then, if one was named, as an
        // investment below; with no name the root group stands.
        CStoreSubject subject = bInvestment ? FindStoreInvestment(variant.m_connection, args->sSubject)
                                            : FindStoreGroup(variant.m_connection, args->sSubject);
        // The chart page shows an investment or a group: a name is looked up as an investment first.
        if (args->nView == EReportView::Chart && !args->sSubject.empty())
        {
            const CStoreSubject investment = FindStoreInvestment(variant.m_connection, args->sSubject);
            if (investment.bFound)
                subject = investment;
            else if (!subject.bFound)
                subject.sError = investment.sError + "；也没有这个分组";
            // Show needs to know which kind of row to focus, as the id alone does not say whether
            // it belongs to a group or an investment.
            bChartGroup = !investment.bFound;
        }
        if (!subject.bFound)
        {
            err << "invest-report：" << subject.sError << "\n";
            variant.m_connection.Close();
            return 2;
        }
        nSubjectID = subject.nID;
    }
    catch (const CStoreError& e)
    {
        err << StoreErrorLine(e).GetString() << "\n";
        variant.m_connection.Close();
        return 1;
    }

    // Always offscreen: the window is driven, not looked at.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Printing goes through the preview's seam below, never straight to a file named elsewhere.
    unsetenv(CPrintDlg_Pr::DirectPdfVariable());
    // Lives in the function's scope, outside the block that holds the view, so the folder is still
    // there when the closing windows write their settings.
    CSettingsCopy settings;
    // Qt wants a private runtime folder and complains without one; the report's own will do.
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr)
        setenv("XDG_RUNTIME_DIR", settings.GetDir().c_str(), 1);
    // Qt is told of one argument, the program's name, so it does not try to interpret the report's
    // own options.
    int nArgc = 1;
    VXEnsureApplication(nArgc, argv);
    variant.m_strIniFile = settings.GetPath().c_str();
    std::unique_ptr<CImageList> pImages(VXCreateButtonImageList());
    variant.m_pImageList = pImages.get();
    CReportSeam seam(err);
    // The previous seam is kept and put back at the end, because this one is a local object.
    IUserSeam* pPrevious = VXSetUserSeam(&seam);

    int nResult = 0;
    {
        // The block ends the view's life before the seam, image list and connection below are
        // taken away; its destructor still closes windows that may use them.
        CReportView view;
        if (!view.Create(1280, 800))
        {
            err << "invest-report：无法创建投资窗口\n";
            nResult = 1;
        }
        else if (!view.Show(*args, nSubjectID, sError, bChartGroup))
        {
            err << "invest-report：" << sError << "\n";
            nResult = 2;
        }
        else
        {
            if (!args->sXlsx.empty())
            {
                const auto before = WriteTime(sXlsx);
                seam.m_sSavePath = sXlsx;
                // A click that went through proves little: the chooser must have been reached, no
                // warning shown and the file changed.
                if (!view.PressButton("导出") || !seam.m_bSaveAsked || seam.m_bTrouble ||
                    !Wrote(sXlsx, before))
                {
                    err << "invest-report：未能导出到 " << sXlsx << "\n";
                    nResult = 1;
                }
                seam.m_sSavePath.clear();
            }
            // After a failed export the remaining outputs are skipped, and the first failure sets
            // the exit code.
            if (!args->sPdf.empty() && nResult == 0)
            {
                seam.m_sPdfPath = args->sPdf;
                if (!view.PressButton("打印") || !seam.m_bPdfAsked || !seam.m_bPdfWritten)
                {
                    err << "invest-report：未能打印到 " << args->sPdf
                        << (seam.m_sPdfError.empty() ? std::string() : "：" + seam.m_sPdfError) << "\n";
                    nResult = 1;
                }
                seam.m_sPdfPath.clear();
            }
            const bool bChart = args->nView == EReportView::Chart;
            for (const std::string& sPicture : {args->sPng, args->sSvg})
            {
                if (sPicture.empty() || nResult != 0)
                    continue;
                std::string sWhy;
                CString sPngError;
                // A chart page is saved by itself, for PNG and SVG alike; other views save the
                // whole window, and for them the parser has already refused --svg.
                const bool bSaved =
                    bChart ? view.SaveChart(sPicture, sWhy) : view.SavePicture(sPicture, sPngError);
                if (!bSaved)
                {
                    err << "invest-report：无法保存图片“" << sPicture << "”："
                        << (bChart ? sWhy : std::string(sPngError.GetString())) << "\n";
                    nResult = 1;
                }
            }
            // The text is the default output; naming any file replaces it.
            if (args->sXlsx.empty() && args->sPdf.empty() && args->sPng.empty() && args->sSvg.empty())
            {
                std::string sText;
                if (bChart)
                    out << view.ChartText();
                else if (!args->bTwr)
                    out << view.GridText();
                else if (view.YieldTextWithTwr(sText, sError))
                    out << sText;
                else
                {
                    err << "invest-report：" << sError << "\n";
                    nResult = 1;
                }
            }
        }
    }
    VXSetUserSeam(pPrevious);
    variant.m_pImageList = nullptr;
    variant.m_connection.Close();
    return nResult;
}
