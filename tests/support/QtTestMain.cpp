// The main of every test that needs windows. gtest_discover_tests lists the tests without the test's
// environment, so the offscreen platform is chosen here as well.

#include "platform/ui/QtApp.h"
#include "tests/support/ScriptedSeam.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    // Nothing in a test may wait for a person: a scripted seam answers whatever a test does not
    // script itself (tests that want the real Qt dialogs put the Qt seam in force themselves).
    CScriptedSeam unattended;
    VXEnsureApplication(argc, argv);
    return RUN_ALL_TESTS();
}
