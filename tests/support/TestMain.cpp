// Every test runs without a display, and with settings and scratch folders of its own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/TemporaryFolder.h"

int main(int argc, char** argv) {
    const kv::TemporaryFolder home;
    setenv("XDG_CONFIG_HOME", home.Path("config").c_str(), 1);
    setenv("XDG_CACHE_HOME", home.Path("cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.Path().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A desktop's own scale and font resolution would move every pixel that the tests look at; those that
    // test a scale set it themselves.
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                             "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI",
                             "QT_USE_PHYSICAL_DPI"})
        unsetenv(name);
    setenv("LC_ALL", "C.UTF-8", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
