// The desktop program's start: from the frame's making to the first paint of its window on the
// store, as invest does it (the store opened, the window shown, the first investment selected, the
// window painted), on the demo household and on the large store side by side. The full integrity
// check and the backup of big books run beside the shown window; BM_StoreCheckBesideWindow times that
// work on its own.

#include "app/common/InvestPaths.h"
#include "app/common/StoreTool.h"
#include "app/invest/HostSettings.h"
#include "app/invest/HostStore.h"
#include "app/invest/InvestFrame.h"
#include "app/invest/ModuleHost.h"
#include "app/invest/StoreCheckJob.h"
#include "bench/BenchApp.h"
#include "bench/BenchStore.h"
#include "host/PubModule/VXVariant.h"
#include "host/VXCtrl/ButtonImages.h"
#include "platform/ui/ImageList.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
std::filesystem::path BenchHome()
{
    // Never destroyed: the clean-up at exit still reads it.
    static const std::filesystem::path& s_home = *new std::filesystem::path(
        []
        {
            const std::filesystem::path home =
                std::filesystem::temp_directory_path() / ("invest-bench-start-" + std::to_string(::getpid()));
            std::filesystem::create_directories(home);
            // Backups and settings of the runs stay out of the person's own folders.
            setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
            std::atexit(
                []
                {
                    std::error_code ec;
                    std::filesystem::remove_all(BenchHome(), ec);
                });
            return home;
        }());
    return s_home;
}

std::string DemoStore()
{
    const std::filesystem::path path = BenchHome() / "demo.invest";
    if (!std::filesystem::exists(path))
    {
        CString sError;
        CStoreTool::MakeStore(
            path.string().c_str(), [](CConnection& c) { CStoreTool::FillDemo(c); }, sError);
    }
    return path.string();
}

void OpenAndPaint(benchmark::State& state, const std::string& store)
{
    BenchHome();
    bench::EnsureBenchApplication("bench_start");
    static CModuleHost s_module(INVEST_LIBRARY_PATH);
    static std::unique_ptr<CImageList> s_pImages(VXCreateButtonImageList());
    CVXVariant& variant = VXGetVariant();
    variant.m_strIniFile = CInvestPaths::SettingsFile().string().c_str();
    variant.m_pImageList = s_pImages.get();
    CHostSettings settings(variant.m_strIniFile);
    for (auto _ : state)
    {
        auto pFrame = std::make_unique<CInvestFrame>(settings, &s_module);
        pFrame->SetRememberPlace(false);
        if (!pFrame->OpenStore(store.c_str()))
        {
            state.SkipWithError("the store did not open");
            break;
        }

        pFrame->resize(1280, 800);
        pFrame->show();
        QApplication::processEvents();
        s_module.SelectFirstInvestment();
        QApplication::processEvents();
        benchmark::DoNotOptimize(pFrame->grab());
        state.PauseTiming();
        // The check of the store ends with it; it waits for nothing a person would see.
        pFrame->CloseAll();
        pFrame.reset();
        state.ResumeTiming();
    }
    variant.m_pImageList = nullptr;
}

void BM_WindowFirstPaintDemo(benchmark::State& state)
{
    OpenAndPaint(state, DemoStore());
}

void BM_WindowFirstPaintLargeStore(benchmark::State& state)
{
    const std::string path = bench::LargeStore().path.string();
    state.counters["movements"] = static_cast<double>(bench::LargeStore().nMovements);
    OpenAndPaint(state, path);
}

// The store's own share of the start, as the frame does it before the module's window is made: the
// store opened and looked at (header, tables, schema version, another program's lock), the full check
// not waited for.
void StoreOpen(benchmark::State& state, const std::string& store)
{
    for (auto _ : state)
    {
        CConnection connection;
        CString message;
        if (!CHostStore::Open(store.c_str(), connection, message))
            state.SkipWithError(message.GetString());
    }
}

void BM_StoreOpenDemo(benchmark::State& state)
{
    StoreOpen(state, DemoStore());
}

void BM_StoreOpenLargeStore(benchmark::State& state)
{
    StoreOpen(state, bench::LargeStore().path.string());
}

// The work beside the window on the large store: the full check (the backup is current after the
// first run, as it is on every open of books unchanged since their last copy).
void BM_StoreCheckBesideWindow(benchmark::State& state)
{
    const std::string path = bench::LargeStore().path.string();
    const std::filesystem::path backups = BenchHome() / "check-backups";
    for (auto _ : state)
    {
        CStoreCheckJob job(path.c_str(), backups);
        job.Wait();
        if (!job.HasPassed())
            state.SkipWithError(job.GetMessage().GetString());
    }
}
} // namespace

BENCHMARK(BM_WindowFirstPaintDemo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFirstPaintLargeStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreOpenDemo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreOpenLargeStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreCheckBesideWindow)->Unit(benchmark::kMillisecond);
