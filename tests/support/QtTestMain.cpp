// The main of every test that needs windows. gtest_discover_tests lists the tests without the test's
// environment, so the offscreen platform is chosen here as well.

#include "platform/ui/QtApp.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    VXEnsureApplication(argc, argv);
    return RUN_ALL_TESTS();
}
