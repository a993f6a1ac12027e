// The program on a desktop that scales its windows, as one at 125, 150 or 175 % does.
#include <cstdlib>

#include "platform/base/ScopeGuard.h"
#include "support/Scenario.h"

namespace kv {
namespace {

// The red levels of a shot, a row after another, and its width.
std::pair<std::string, int> RedOfShot(const Scenario& s, const std::string& name) {
    const std::string command = "cd '" + s.Path("") + "' && vips extract_band '" + name +
                                "' red.v 0 && vips rawsave red.v red.raw && vipsheader -f width '" + name +
                                "' >width.txt";
    if (std::system(command.c_str()) != 0) return {};
    return {ReadWholeFile(s.Path("red.raw")), std::stoi(ReadWholeFile(s.Path("width.txt")))};
}

// The user matches a solid gray against dots of black and white, which give half the light of white only
// where each dot is a pixel of the screen. Smoothed by the scaling, they showed about a quarter of it.
TEST(ScaledScreen, TheDotsOfCalibrateMonitorArePixelsOfTheScreen) {
    for (const char* scale : {"1.25", "1.5", "1.75"}) {
        SCOPED_TRACE(scale);
        setenv("QT_SCALE_FACTOR", scale, 1);
        const OnExit unscaled([] { unsetenv("QT_SCALE_FACTOR"); });
        Scenario s;
        ASSERT_TRUE(
            s.Run("menu 'Monitor Setup' \n press cali \n shot gamma.png \n press cncl \n press cncl"));
        const auto [red, width] = RedOfShot(s, "gamma.png");
        ASSERT_EQ(width, int(1600 * std::stod(scale)));

        // A pixel of pure black or white, with its opposite to the right and below, lies in the dots.
        int dotted = 0;
        const auto level = [&](size_t at) { return uint8_t(red[at]); };
        for (size_t at = 0; at + width + 1 < red.size(); ++at)
            dotted += (level(at) == 0 || level(at) == 255) && level(at + 1) == 255 - level(at) &&
                      level(at + width) == 255 - level(at);
        EXPECT_GT(dotted, 5000) << "eight bands of dots, each about 22 by 60 pixels before scaling";
    }
}

// At twice the size an icon is drawn in the screen's own pixels, where the picture of its own size was
// enlarged, a square of four for each of its pixels, and its curves and slants stood in steps.
TEST(ScaledScreen, TheToolsIconsAreDrawnAtTheSizeOfTheScreen) {
    setenv("QT_SCALE_FACTOR", "2", 1);
    const OnExit unscaled([] { unsetenv("QT_SCALE_FACTOR"); });
    Scenario s;
    ASSERT_TRUE(s.Run("shot tools.png"));
    const auto [red, width] = RedOfShot(s, "tools.png");
    ASSERT_EQ(width, 3200);

    // The buttons of the first four rows of tools, below the palette's caption.
    int stepped = 0, fine = 0;
    for (int y = 100; y < 260; y += 2)
        for (int x = 10; x < 110; x += 2) {
            const size_t at = size_t(y) * width + x;
            const bool square =
                red[at] == red[at + 1] && red[at] == red[at + width] && red[at] == red[at + width + 1];
            (square ? stepped : fine) += 1;
        }
    EXPECT_GT(fine, 100) << stepped << " squares of four";
}

// The marker of a ruler follows the pointer across the figures, inverting dots of the ruler as it goes, and
// leaves them as they were. At 150 % the figures that it had crossed were shown sharp until the rulers were
// drawn anew, where the rest of the lettering is shown smoothed.
TEST(ScaledScreen, ARulersFiguresAreShownAsBeforeOnceItsMarkerHasCrossedThem) {
    setenv("QT_SCALE_FACTOR", "1.5", 1);
    const OnExit unscaled([] { unsetenv("QT_SCALE_FACTOR"); });
    Scenario s;
    std::string sweep;
    for (int x = 11; x < 250; x += 2) sweep += "hover " + std::to_string(x) + " 10 \n ";
    ASSERT_TRUE(
        s.Run("menu New \n set colU 1 \n set rowU 1 \n set cols 300 \n set rows 200 \n set mode 2 \n "
              "press ok \n menu 1002 \n hover 10 10 \n shot before.png \n " +
              sweep + "hover 10 10 \n shot after.png"));
    const auto [before, width] = RedOfShot(s, "before.png");
    const auto [after, sameWidth] = RedOfShot(s, "after.png");
    ASSERT_EQ(width, 2400);
    ASSERT_EQ(sameWidth, width);
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (size_t at = 0; at < before.size(); ++at)
        changed += std::abs(uint8_t(before[at]) - uint8_t(after[at])) > 2;
    EXPECT_EQ(changed, 0);
}

}  // namespace
}  // namespace kv
