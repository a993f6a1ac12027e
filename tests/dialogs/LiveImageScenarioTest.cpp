#include "support/Scenario.h"

namespace kv {
namespace {

// Under an adjustment the image can still be scrolled, zoomed and sampled, and the dialog stays.
TEST(DialogsOverTheImage, LetItBeScrolledZoomedAndSampled) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 3000
        set rows 3000
        set mode 3
        press ok
        menu Zoom In
        menu Zoom In
        menu Zoom In
        menu Levels
        expect title Levels
        screen 1587 776    # the vertical scroll bar, below its thumb
        screen 1587 776    # the vertical scroll bar, below its thumb
        click 1900 2000    # below the first view: only a scrolled image shows it
        menu Zoom Out
        expect title Levels
        press ok
    )"));
}

}  // namespace
}  // namespace kv
