#include "platform/ui/QtApp.h"

#include "platform/ui/QtSeam.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// QApplication keeps references to argc and argv for its whole life.
int g_nArgc = 0;
std::vector<std::string> g_args;
std::vector<char*> g_argv;

void UseChineseFont()
{
    static const char* const s_fonts[] = {"WenQuanYi Zen Hei",  "Noto Sans CJK SC",    "Noto Sans SC",
                                          "Source Han Sans SC", "WenQuanYi Micro Hei", "AR PL UMing CN"};
    for (const char* pszFamily : s_fonts)
    {
        if (QFontDatabase::hasFamily(QString::fromUtf8(pszFamily)))
        {
            QFont font(QString::fromUtf8(pszFamily));
            font.setPixelSize(12);
            QApplication::setFont(font);
            return;
        }
    }
}

// Qt's own dialogs and menus (file chooser, print dialog, a text field's context menu) in the
// program's language: Chinese, traditional characters when the system's locale asks for them,
// simplified otherwise, also when the locale names no language at all.
QLocale ChineseLocale()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::Chinese &&
        (system.script() == QLocale::TraditionalChineseScript || system.territory() == QLocale::Taiwan ||
         system.territory() == QLocale::HongKong || system.territory() == QLocale::Macao))
        return QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
}

bool g_bQtTranslated = false;

void LoadQtTranslation(QApplication& app)
{
    const QLocale locale = ChineseLocale();
    QLocale::setDefault(locale);
    // Lives as long as the application, which it is installed in.
    auto* pTranslator = new QTranslator(&app);
    if (pTranslator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        g_bQtTranslated = QCoreApplication::installTranslator(pTranslator);
    else
        delete pTranslator;
}
} // namespace

bool VXIsQtTranslated()
{
    return g_bQtTranslated;
}

QApplication* VXEnsureApplication(int& argc, char** argv)
{
    if (auto* pApp = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return pApp;
    const bool bNoDisplay = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
    if (bNoDisplay && std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    g_args.clear();
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i)
        g_args.emplace_back(argv[i]);
    if (g_args.empty())
        g_args.emplace_back("invest");
    g_argv.clear();
    for (std::string& arg : g_args)
        g_argv.push_back(arg.data());
    g_argv.push_back(nullptr);
    g_nArgc = static_cast<int>(g_args.size());
    auto* pApp = new QApplication(g_nArgc, g_argv.data());
    UseChineseFont();
    LoadQtTranslation(*pApp);
    // Real dialogs unless somebody (a test) answers for the user already.
    if (IUserSeam* pPrevious = VXSetUserSeam(&CQtSeam::Instance()))
        VXSetUserSeam(pPrevious);
    return pApp;
}

bool VXIsOffscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}
