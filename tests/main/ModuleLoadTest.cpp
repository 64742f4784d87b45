// Loads the module's library the way the host does, at run time, and unloads it again: its dialog
// templates must be found exactly while it is loaded, and the context it sees must be the host's own.

#include "host/PubModule/VXVariant.h"
#include "host/VXCtrl/MainTabCtrl.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/ImageList.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{

const UINT kTemplateIds[] = {28000, 28001, 28002, 28003, 28004, 28005, 28006, 28007};

TEST(ModuleLoad, TemplatesRegisteredWhileLoadedAndGoneAfterUnload)
{
    // The host's own workspace tabs: the host's control library is loaded before the module.
    CMainTabCtrl workspaceTabs;
    EXPECT_EQ(workspaceTabs.GetItemCount(), 0);
    for (UINT nID : kTemplateIds)
        ASSERT_EQ(VXFindDialogTemplate(nID), nullptr) << nID;

    void* hModule = dlopen(INVEST_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(hModule, nullptr) << dlerror();

    for (UINT nID : kTemplateIds)
    {
        const CDlgTemplate* pTemplate = VXFindDialogTemplate(nID);
        ASSERT_NE(pTemplate, nullptr) << nID;
        EXPECT_EQ(pTemplate->sFontName.str(), "宋体") << nID;
    }
    const CDlgTemplate* pMain = VXFindDialogTemplate(28000);
    EXPECT_EQ(pMain->size, CSize(443, 306));

    ASSERT_EQ(dlclose(hModule), 0) << dlerror();
    // The library is really gone (nothing keeps it in memory), and so are its templates.
    EXPECT_EQ(dlopen(INVEST_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
    for (UINT nID : kTemplateIds)
        EXPECT_EQ(VXFindDialogTemplate(nID), nullptr) << nID;
}

TEST(ModuleLoad, ContextIsTheHostsOwnNotACopy)
{
    CVXVariant& variant = VXGetVariant();
    variant.m_strIniFile = "/tmp/before-load.ini";

    void* hModule = dlopen(INVEST_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(hModule, nullptr) << dlerror();
    using SettingsFileFn = const CString& (*)();
    using ImageListFn = CImageList* (*)();
    auto pfnSettingsFile = reinterpret_cast<SettingsFileFn>(dlsym(hModule, "_Z18InvestSettingsFilev"));
    auto pfnImageList = reinterpret_cast<ImageListFn>(dlsym(hModule, "_Z15InvestImageListv"));
    ASSERT_NE(pfnSettingsFile, nullptr);
    ASSERT_NE(pfnImageList, nullptr);

    using ConnectionFn = CConnection& (*)();
    using RecordsetFn = CRecordset& (*)();
    auto pfnConnection = reinterpret_cast<ConnectionFn>(dlsym(hModule, "_Z16InvestConnectionv"));
    auto pfnRecordset = reinterpret_cast<RecordsetFn>(dlsym(hModule, "_Z15InvestRecordsetv"));
    ASSERT_NE(pfnConnection, nullptr);
    ASSERT_NE(pfnRecordset, nullptr);

    EXPECT_EQ(&pfnSettingsFile(), &variant.m_strIniFile);
    EXPECT_EQ(&pfnConnection(), &variant.m_connection);
    EXPECT_EQ(&pfnRecordset(), &variant.m_recordset);
    // A change the host makes after the load is what the module sees.
    variant.m_strIniFile = "/tmp/after-load.ini";
    EXPECT_EQ(pfnSettingsFile().str(), "/tmp/after-load.ini");
    EXPECT_EQ(pfnImageList(), nullptr);
    CImageList images;
    variant.m_pImageList = &images;
    EXPECT_EQ(pfnImageList(), &images);
    variant.m_pImageList = nullptr;

    ASSERT_EQ(dlclose(hModule), 0);
}

TEST(ModuleLoad, EngineReachedThroughTheModule)
{
    // The host looks the yield engine up in the module it loaded; the engine is a library the module
    // brings with it.
    void* hModule = dlopen(INVEST_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(hModule, nullptr) << dlerror();
    using EndMoneyFn = double (*)(double, double, double);
    auto pfnEndMoney =
        reinterpret_cast<EndMoneyFn>(dlsym(hModule, "_ZN13InvestCompute15ComputeEndMoneyEddd"));
    ASSERT_NE(pfnEndMoney, nullptr) << dlerror();
    EXPECT_DOUBLE_EQ(pfnEndMoney(100.0, 2.0, 0.1), 121.0);
    ASSERT_EQ(dlclose(hModule), 0);
}

} // namespace
