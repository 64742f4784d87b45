// Reads every #include of the source tree and fails on one that points against the layer order, so
// that a wrong-way include fails here the day it is written, whoever writes it.
//
//   engine -> platform (the base: containers, dates, text)
//   platform/data, platform/ui -> platform
//   store -> platform, platform/data, engine
//   the host's three libraries, each on the ones before it and store and below:
//     host/data (Database, PubModule's context and helpers), host/ui (KSGrid, VXCtrl, PubModule's
//     group tree and column widths), host/output (Operate, Setup, Print, Export)
//   frame -> host, res and everything below them
//   views, yield, summary -> frame and below (views also holds the pages of yield and summary)
//   main -> views, yield, summary, frame and below
//   app/common (what the programs share: paths, the store files they make and check) -> host and below
//   app/invest, app/report, app/store, app/yield -> app/common and everything else, never each other
//   tests, bench -> anything
// Qt is known only to platform/ui and the host's window libraries (and to the programs and tests);
// the engine knows no SQLite either.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using Layers = std::set<std::string>;

const Layers kBelowStore = {"platform", "platform/data", "engine"};
const Layers kBelowHostData = {"platform", "platform/data", "engine", "store"};
const Layers kBelowHostUi = {"platform", "platform/data", "platform/ui", "engine", "store", "host/data"};
const Layers kBelowHostOutput = {"platform", "platform/data", "platform/ui", "engine",
                                 "store",    "host/data",     "host/ui"};
const Layers kBelowModule = {"platform", "platform/data", "platform/ui", "engine",
                             "store",    "host/data",     "host/ui",     "host/output"};
const Layers kBelowFrame = []
{
    Layers l = kBelowModule;
    l.insert("res");
    return l;
}();
const Layers kBelowPages = []
{
    Layers l = kBelowFrame;
    l.insert("frame");
    return l;
}();
const Layers kBelowPrograms = []
{
    Layers l = kBelowPages;
    l.insert({"views", "yield", "summary", "main", "app/common"});
    return l;
}();

// What each layer may include besides itself; a layer missing here is a folder nobody placed yet.
const std::map<std::string, Layers>& AllowedIncludes()
{
    static const std::map<std::string, Layers> allowed = {
        {"platform", {}},
        {"engine", {"platform"}},
        {"platform/data", {"platform"}},
        {"platform/ui", {"platform"}},
        {"store", kBelowStore},
        {"host/data", kBelowHostData},
        {"host/ui", kBelowHostUi},
        {"host/output", kBelowHostOutput},
        {"res", kBelowModule},
        {"frame", kBelowFrame},
        {"yield", kBelowPages},
        {"summary", kBelowPages},
        {"views",
         []
         {
             Layers l = kBelowPages;
             l.insert({"yield", "summary"});
             return l;
         }()},
        {"main",
         []
         {
             Layers l = kBelowPages;
             l.insert({"views", "yield", "summary"});
             return l;
         }()},
        {"app/common", kBelowModule},
        {"app/invest", kBelowPrograms},
        {"app/report", kBelowPrograms},
        {"app/store", kBelowPrograms},
        {"app/yield", kBelowPrograms},
    };
    return allowed;
}

// Layers that may include anything of the tree.
const Layers kTopLayers = {"tests", "bench"};
// Layers that must not see Qt, and the engine that must not see SQLite either.
const Layers kWithoutQt = {"platform", "platform/data", "engine", "store",   "host/data", "res",
                           "frame",    "views",         "yield",  "summary", "main",      "app/common"};

// The host's folders by the library they go into. PubModule is split: its window pieces go with the
// window library, the rest with the data library, so that a program without windows needs no Qt.
std::string HostLayerOf(const std::string& folder, const std::string& file)
{
    static const std::set<std::string> data = {"Database", "PubModule"};
    static const std::set<std::string> ui = {"KSGrid", "VXCtrl"};
    static const std::set<std::string> pubModuleUi = {"GradeDbTreeCtrl", "GridColWidth"};
    if (folder == "PubModule")
        return pubModuleUi.count(file.substr(0, file.find('.'))) ? "host/ui" : "host/data";
    if (data.count(folder))
        return "host/data";
    if (ui.count(folder))
        return "host/ui";
    return "host/output";
}

// The layer of a path inside the tree: its first folder; for platform/ and app/ its second one too,
// and for host/ the library its folder goes into.
std::string LayerOf(const std::string& path)
{
    const auto slash = path.find('/');
    if (slash == std::string::npos)
        return std::string();
    const std::string top = path.substr(0, slash);
    if (top != "platform" && top != "app" && top != "host")
        return top;
    const auto second = path.find('/', slash + 1);
    const std::string sub =
        second == std::string::npos ? std::string() : path.substr(slash + 1, second - slash - 1);
    if (top == "host")
        return HostLayerOf(sub, second == std::string::npos ? std::string() : path.substr(second + 1));
    if (top == "app")
        return sub.empty() ? "app" : "app/" + sub;
    return sub == "data" || sub == "ui" ? "platform/" + sub : "platform";
}

struct Include
{
    std::string sFile; // relative to the tree
    int nLine;
    std::string sTarget; // what stands between the quotes or angle brackets
    bool bAngle;
};

std::vector<Include> ReadIncludes(const fs::path& root)
{
    static const std::regex include(R"re(^\s*#\s*include\s*([<"])([^">]+)[">])re");
    std::vector<Include> includes;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name.rfind("build", 0) == 0 || name[0] == '.'))
        {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (!it->is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        const std::string file = fs::relative(it->path(), root).generic_string();
        std::ifstream in(it->path());
        std::string line;
        std::smatch m;
        for (int n = 1; std::getline(in, line); ++n)
            if (std::regex_search(line, m, include))
                includes.push_back({file, n, m[2].str(), m[1].str() == "<"});
    }
    return includes;
}

// The faults the rules find in a list of includes, one text each.
std::vector<std::string> Violations(const std::vector<Include>& includes)
{
    std::vector<std::string> faults;
    for (const Include& inc : includes)
    {
        const std::string from = LayerOf(inc.sFile);
        const std::string where = inc.sFile + ":" + std::to_string(inc.nLine) + " includes " + inc.sTarget;
        if (kTopLayers.count(from))
            continue;
        if (inc.bAngle)
        {
            const bool bQt = inc.sTarget[0] == 'Q' || inc.sTarget.rfind("Qt", 0) == 0;
            if (bQt && kWithoutQt.count(from))
                faults.push_back(where + ": " + from + " must not know Qt");
            if (inc.sTarget == "sqlite3.h" && from == "engine")
                faults.push_back(where + ": the engine must not know SQLite");
            continue;
        }
        if (inc.sTarget.find('/') == std::string::npos)
            continue; // beside the including file
        const auto rule = AllowedIncludes().find(from);
        if (rule == AllowedIncludes().end())
        {
            faults.push_back(where + ": folder " + from + " has no place in the layer order");
            continue;
        }
        const std::string to = LayerOf(inc.sTarget);
        if (to != from && !rule->second.count(to))
            faults.push_back(where + ": " + from + " must not include " + to);
    }
    return faults;
}

TEST(LayerOrder, EveryIncludeOfTheTreePointsDownwards)
{
    const char* pszRoot = std::getenv("INVEST_SOURCE_DIR");
    if (pszRoot == nullptr || *pszRoot == '\0')
        pszRoot = INVEST_SOURCE_TREE;
    const std::vector<Include> includes = ReadIncludes(pszRoot);
    // The tree is read for real: its own engine includes the platform.
    ASSERT_GT(includes.size(), 500u);
    for (const std::string& fault : Violations(includes))
        ADD_FAILURE() << fault;
}

TEST(LayerOrder, WrongWayIncludesAreFound)
{
    struct Case
    {
        Include inc;
        bool bFault;
    };
    const Case cases[] = {
        {{"engine/InvestSerial.h", 1, "platform/Array.h", false}, false},
        {{"engine/InvestSerial.cpp", 1, "store/Schema.h", false}, true},
        {{"engine/InvestSerial.cpp", 1, "platform/data/Connection.h", false}, true},
        {{"engine/InvestSerial.cpp", 1, "sqlite3.h", true}, true},
        {{"platform/String.h", 1, "platform/ui/Wnd.h", false}, true},
        {{"platform/data/Profile.cpp", 1, "platform/ui/Wnd.h", false}, true},
        {{"platform/ui/Wnd.cpp", 1, "QWidget", true}, false},
        {{"store/Queries.cpp", 1, "host/Database/InvestTable.h", false}, true},
        {{"store/Queries.cpp", 1, "QString", true}, true},
        {{"host/Database/InvestTable.cpp", 1, "frame/ModuleContext.h", false}, true},
        {{"host/KSGrid/KestrelGrid.cpp", 1, "QTableView", true}, false},
        {{"host/Database/InvestTable.cpp", 1, "QString", true}, true},
        {{"host/Database/InvestTable.cpp", 1, "host/PubModule/VX.h", false}, false},
        {{"host/Database/InvestTable.cpp", 1, "host/KSGrid/KestrelGrid.h", false}, true},
        {{"host/PubModule/VX.cpp", 1, "host/PubModule/GradeDbTreeCtrl.h", false}, true},
        {{"host/PubModule/GradeDbTreeCtrl.cpp", 1, "host/KSGrid/KestrelGrid.h", false}, false},
        {{"host/KSGrid/KestrelGrid.cpp", 1, "host/Print/GridSnapshot.h", false}, true},
        {{"host/Setup/GroupSetupDlg_Oper.cpp", 1, "host/Operate/EntryDlg_Oper.h", false}, false},
        {{"frame/InvestPageDlg.cpp", 1, "main/InvestMainLayout.h", false}, true},
        {{"frame/InvestPageDlg.cpp", 1, "views/CaseDetailDlg_Inv.h", false}, true},
        {{"frame/InvestPageDlg.cpp", 1, "QWidget", true}, true},
        {{"yield/CaseYieldDlg_Inv.cpp", 1, "views/CaseDetailDlg_Inv.h", false}, true},
        {{"summary/SummaryPageDlg_Inv.cpp", 1, "yield/CaseYieldDlg_Inv.h", false}, true},
        {{"views/CaseDlg_Inv.cpp", 1, "summary/CaseSummaryDlg_Inv.h", false}, false},
        {{"views/CaseDlg_Inv.cpp", 1, "main/InvestDlg_Inv.h", false}, true},
        {{"main/InvestDlg_Inv.cpp", 1, "views/CaseDlg_Inv.h", false}, false},
        {{"main/InvestDlg_Inv.cpp", 1, "app/invest/Main.h", false}, true},
        {{"app/invest/Main.cpp", 1, "main/InvestDlg_Inv.h", false}, false},
        {{"app/invest/HostStore.cpp", 1, "app/common/StoreTool.h", false}, false},
        {{"app/invest/HostStore.cpp", 1, "app/store/StoreCli.h", false}, true},
        {{"app/report/ReportCli.cpp", 1, "app/invest/InvestProgram.h", false}, true},
        {{"app/yield/YieldStore.cpp", 1, "app/report/ReportArgs.h", false}, true},
        {{"app/common/StoreTool.cpp", 1, "host/Database/InvestTable.h", false}, false},
        {{"app/common/StoreTool.cpp", 1, "app/store/StoreCli.h", false}, true},
        {{"app/common/StoreTool.cpp", 1, "main/InvestDlg_Inv.h", false}, true},
        {{"app/common/InvestPaths.cpp", 1, "QString", true}, true},
        {{"app/newtool/X.cpp", 1, "platform/String.h", false}, true},
        {{"tests/x/XTest.cpp", 1, "app/yield/YieldCli.h", false}, false},
        {{"newfolder/X.cpp", 1, "platform/String.h", false}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Violations({c.inc}).size(), c.bFault ? 1u : 0u) << c.inc.sFile << " -> " << c.inc.sTarget;
}

} // namespace
