#pragma once
// The Qt application of a benchmark run: offscreen even where there is a display (unless the platform
// is chosen in the environment), so that a run measures the same work on a desktop and on a server.

#include "platform/ui/QtApp.h"

#include <cstdlib>
#include <string>

namespace bench
{
// Creates the application once, named pszName; later calls return at once.
inline void EnsureBenchApplication(const char* pszName)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt keeps argc and argv for the application's life.
    static int argc = 1;
    static std::string s_name = pszName;
    static char* argv[] = {s_name.data(), nullptr};
    VXEnsureApplication(argc, argv);
}
} // namespace bench
