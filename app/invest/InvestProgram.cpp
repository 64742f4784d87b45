#include "app/invest/InvestProgram.h"

#include "app/invest/HostSettings.h"
#include "app/invest/HostStore.h"
#include "app/invest/InvestFrame.h"
#include "app/common/InvestPaths.h"
#include "app/invest/ModuleHost.h"
#include "host/PubModule/VXVariant.h"
#include "host/VXCtrl/ButtonImages.h"
#include "platform/OleDateTime.h"
#include "platform/AtomicFile.h"
#include "platform/Seam.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/PictureFile.h"
#include "platform/ui/QtApp.h"
#include "store/YieldCsv.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{
const char* const kUsage =
    "用法：\n"
    "  invest [--settings 设置文件] [--today 日期] [数据文件]\n"
    "  invest [--settings 设置文件] [--today 日期] --screenshot 图片.png [数据文件]\n"
    "  --today YYYY-MM-DD  程序当作今天的日期（示例数据的记录也到这一天之前的上一个月末）\n";

struct CCommandLine
{
    std::string sStore;
    std::string sScreenshot;
    std::string sSettings;
    long nToday = 0; // 0: the clock's
    bool bHelp = false;
};

bool Parse(int argc, char** argv, CCommandLine& line, std::ostream& err)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string sArg = argv[i];
        if (sArg == "--help" || sArg == "-h")
            line.bHelp = true;
        else if ((sArg == "--screenshot" || sArg == "--settings") && i + 1 < argc && argv[i + 1][0] != '\0')
            (sArg == "--screenshot" ? line.sScreenshot : line.sSettings) = argv[++i];
        else if (sArg == "--today")
        {
            int nDate = 0;
            bool bFormOk = false;
            if (i + 1 >= argc || !ParseYieldDate(argv[i + 1], nDate, bFormOk))
            {
                err << "--today 需要一个 YYYY-MM-DD 形式的日期\n" << kUsage;
                return false;
            }
            line.nToday = nDate;
            ++i;
        }
        else if (!sArg.empty() && sArg[0] != '-' && line.sStore.empty())
            line.sStore = sArg;
        else
        {
            err << "无法识别的参数：" << sArg << "\n" << kUsage;
            return false;
        }
    }
    return true;
}

bool HaveDisplay()
{
    const char* pszPlatform = std::getenv("QT_QPA_PLATFORM");
    if (pszPlatform != nullptr &&
        (std::strcmp(pszPlatform, "offscreen") == 0 || std::strcmp(pszPlatform, "minimal") == 0))
        return false;
    const char* pszX = std::getenv("DISPLAY");
    const char* pszWayland = std::getenv("WAYLAND_DISPLAY");
    return (pszX != nullptr && pszX[0] != '\0') || (pszWayland != nullptr && pszWayland[0] != '\0');
}

// Nobody sits at a picture run: messages go to the error output, every question gets its default
// answer and no dialog waits.
class CUnattendedSeam : public IUserSeam
{
public:
    explicit CUnattendedSeam(std::ostream& err) : m_err(err) {}
    int MessageBox(const CString& sText, const CString&, UINT nType) override
    {
        CString sLine = sText;
        sLine.Replace("\r\n", " ");
        m_err << sLine.GetString() << "\n";
        return VXDefaultAnswer(nType);
    }
    int RunModal(CDialog&) override { return IDCANCEL; }
    bool ChooseSaveFile(const CString&, const CString&, const CString&, CString&) override { return false; }
    bool ChooseOpenFile(const CString&, const CString&, CString&) override { return false; }
    int PrintPreview(IPrintDocument&) override { return IDCANCEL; }

private:
    std::ostream& m_err;
};

const char* const kNoDisplay =
    "没有图形显示，无法打开窗口：要得到窗口的图片，请用 invest --screenshot 图片.png [数据文件]；"
    "要看文字报告，请用 invest-yield --store 数据文件。\n";
constexpr int kExitNoDisplay = 2;

// While the application starts: Qt ends the process (abort) when the display it was told of cannot
// be reached. The person gets the program's own message and exit code instead, without Qt's remarks
// on its platform plugins.
void DisplayUnreachable(QtMsgType type, const QMessageLogContext& context, const QString& sText)
{
    if (type == QtFatalMsg)
    {
        std::fputs(kNoDisplay, stderr);
        std::fflush(stderr);
        std::_Exit(kExitNoDisplay);
    }
    if (context.category != nullptr && std::strncmp(context.category, "qt.qpa.", 7) == 0)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, sText)));
}

// Two remarks Qt makes on every run without a display; they say nothing about the picture.
void QuietOffscreenRemarks(QtMsgType type, const QMessageLogContext& context, const QString& sText)
{
    if (type == QtWarningMsg &&
        (sText.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")) ||
         sText.startsWith(QLatin1String("This plugin does not support propagateSizeHints"))))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, sText)));
}

// The context the module takes its references to while it loads; filled before anything else.
void FillContext(const CCommandLine& line)
{
    CVXVariant& variant = VXGetVariant();
    variant.m_strIniFile =
        line.sSettings.empty() ? CString(CInvestPaths::SettingsFile().string()) : CString(line.sSettings);
    // Kept for the life of the process, as the context's members must be.
    static std::unique_ptr<CImageList> s_pImages(VXCreateButtonImageList());
    variant.m_pImageList = s_pImages.get();
}

int TakeScreenshot(const CCommandLine& line, CHostSettings& settings, CModuleHost& module, std::ostream& out,
                   std::ostream& err)
{
    CInvestFrame frame(settings, &module);
    frame.SetRememberPlace(false);
    // A picture changes nothing: the store is opened read-only and no backup is made.
    frame.SetReadOnly(true);
    CString sStore = line.sStore.empty() ? settings.GetLastStore() : CString(line.sStore);
    if (sStore.IsEmpty())
    {
        sStore = CInvestPaths::DemoStore().string();
        CString sMessage;
        if (!CHostStore::EnsureDemo(sStore, sMessage))
        {
            err << sMessage.GetString() << "\n";
            return 1;
        }
    }
    if (!frame.OpenStore(sStore))
        return 1;
    frame.resize(1280, 800);
    frame.show();
    QApplication::processEvents();
    // The pages are filled once an investment is selected.
    if (!module.SelectFirstInvestment())
        err << "数据文件中没有投资，图片中只有空的列表。\n";
    QApplication::processEvents();
    const QPixmap picture = frame.grab();
    // The check has run beside the painting; a damaged store gives no picture of wrong figures.
    if (!frame.WaitForStoreCheck())
        return 1;
    CString sError;
    if (!SavePictureFile(picture, line.sScreenshot, sError))
    {
        err << "无法保存图片“" << line.sScreenshot << "”：" << sError.GetString() << "\n";
        return 1;
    }
    out << "窗口图片已保存：" << line.sScreenshot << "\n";
    frame.CloseAll();
    return 0;
}
} // namespace

int RunInvest(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    CCommandLine line;
    if (!Parse(argc, argv, line, err))
        return 2;
    if (line.bHelp)
    {
        out << kUsage;
        return 0;
    }
    if (line.nToday != 0)
        COleDateTime::SetCurrentTimeOverride(COleDateTime(static_cast<int>(line.nToday / 10000),
                                                          static_cast<int>(line.nToday / 100 % 100),
                                                          static_cast<int>(line.nToday % 100), 12, 0, 0));
    const bool bScreenshot = !line.sScreenshot.empty();
    // Looked at before anything is opened: a picture never goes over a store (a forgotten picture
    // name), a folder or a device.
    const CString sRefusal = bScreenshot ? CAtomicFile::CheckOutput(line.sScreenshot) : CString();
    if (!sRefusal.IsEmpty())
    {
        err << "不能把图片写到“" << line.sScreenshot << "”：" << sRefusal.GetString() << "\n";
        return 2;
    }
    if (!bScreenshot && !HaveDisplay())
    {
        err << kNoDisplay;
        return kExitNoDisplay;
    }
    if (bScreenshot)
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        qInstallMessageHandler(QuietOffscreenRemarks);
    }

    CUnattendedSeam unattended(err);
    IUserSeam* pPrevious = bScreenshot ? VXSetUserSeam(&unattended) : nullptr;
    const QtMessageHandler pfnPreviousHandler =
        bScreenshot ? nullptr : qInstallMessageHandler(DisplayUnreachable);
    VXEnsureApplication(argc, argv);
    if (!bScreenshot)
        qInstallMessageHandler(pfnPreviousHandler);
    // The desktop entry's name, so that a desktop shows the entry's icon for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("invest"));
    QApplication::setApplicationName(QStringLiteral("invest"));
    FillContext(line);
    CHostSettings settings(VXGetVariant().m_strIniFile);

    CModuleHost module;
    int nResult = 0;
    if (bScreenshot)
        nResult = TakeScreenshot(line, settings, module, out, err);
    else
    {
        CInvestFrame frame(settings, &module);
        if (frame.Start(line.sStore))
        {
            frame.show();
            nResult = QApplication::exec();
        }
        frame.CloseAll();
    }
    // The window is gone and its object deleted; the library goes last.
    module.Unload();
    if (bScreenshot)
    {
        VXSetUserSeam(pPrevious);
        qInstallMessageHandler(nullptr);
    }
    return nResult;
}
