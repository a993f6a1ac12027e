// Zooming, the rulers and the info palette, as a user goes about them.
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/Scenario.h"

namespace kv {
namespace {

const std::string kNewImage = "menu New \n press ok \n";

TEST(ImageWindows, ZoomByMenuKeyAndDialog) {
    EXPECT_TRUE(Scenario().Run(kNewImage + R"(
        menu "Zoom In"
        expect title "(RGB, 2:1"
        key - ctrl
        key - ctrl
        expect title "(RGB, 1:2"
        key + ctrl alt
        expect item fact 2
        set fact 16
        set kind 1
        press ok
        expect title 16:1
        key + ctrl
        expect title 16:1
        expect screen 252 180 255 255 255
        key - ctrl alt
        expect title 1:16
        key 2 ctrl
        expect title "(Green, 1:16"
        menu "New Window"
        expect title "(RGB, 1:1"
    )"));
}

// A stroke made in one window of a picture shows in the other, at its own magnification, also once the
// window it was made in is closed.
TEST(ImageWindows, TwoWindowsOfOnePictureShowEachStroke) {
    EXPECT_TRUE(Scenario().Run(R"script(
        menu New
        set colU 1
        set rowU 1
        set cols 200
        set rows 150
        press ok
        menu "New Window"
        menu "Zoom Out"
        tool 12
        drag 20 40 120 40
        menu 8448
        expect title "(RGB, 1:1)"
        expect screen 60 40 0 0 0
        expect screen 60 42 255 255 255
        drag 20 80 120 80
        menu 8449
        expect title "(RGB, 1:2)"
        expect screen 60 80 0 0 0
        menu Close
        expect title "(RGB, 1:1)"
        expect screen 60 40 0 0 0
        expect screen 60 80 0 0 0
    )script"));
}

// The first and the last pixel of an image one pixel thin show at the largest and the smallest magnification.
TEST(ImageWindows, ThinImagesShowBothEndsAtEitherLimit) {
    const auto white = [](const std::string& pixel) { return "expect screen " + pixel + " 255 255 255 \n"; };
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{1, 5000}, std::pair{5000, 1}}) {
        const std::string last = std::to_string(width - 1) + " " + std::to_string(height - 1);
        const std::string image = "menu New \n set colU 1 \n set rowU 1 \n set cols " +
                                  std::to_string(width) + " \n set rows " + std::to_string(height) +
                                  " \n press ok \n";
        const std::string largest =
            "key + ctrl alt \n set fact 16 \n set kind 1 \n press ok \n expect title 16:1 \n";
        const std::string smallest = "key - ctrl alt \n expect title 1:16 \n";
        EXPECT_TRUE(Scenario().Run(image + largest + "key home \n" + white("0 0") + "key end \n" +
                                   white(last) + smallest + white("0 0") + white(last)))
            << width << " x " << height;
    }
}

TEST(ImageWindows, MovingTheRulersOriginCanBeUndone) {
    Scenario scenario;
    EXPECT_FALSE(scenario.Run(kNewImage + "menu 1002 \n menu 101"));
    EXPECT_TRUE(
        scenario.Run(kNewImage + "menu 1002 \n drag -8 -8 50 50 100 120 \n menu 101 \n menu 'Hide Rulers'"));
}

TEST(ImageWindows, InfoOptionsAreKeptOnOKAndBetweenRuns) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(R"(
        menu "Show Info"
        menu "Info Options"
        set mod1 4
        set sho2 0
        press ok
        menu "Info Options"
        set unit 5
        set shom 0
        press cncl
        menu Quit
    )",
                             {"--config", "settings"}));
    EXPECT_TRUE(scenario.Run(R"(
        menu "Info Options"
        expect item mod1 "HSB Color"
        expect item sho2 0
        expect item shom 1
        expect item unit Inches
    )",
                             {"--config", "settings"}));

    EXPECT_FALSE(scenario.Run("menu 1055 \n menu Info Options \n set shom 0 \n set sho1 0 \n set sho2 0"));
    EXPECT_NE(scenario.errors.find("sho2"), std::string::npos);
}

// Palettes left open on a larger screen open again on a smaller one, at their first places there: the paths
// palette, kept at the right of 1024 pixels, is shown at 800, so that its item reads Hide Paths.
TEST(ImageWindows, PalettesLeftOpenOpenAgainOnAnotherScreen) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run("menu 'Show Paths' \n menu 'Show Info' \n menu Quit",
                             {"--config", "settings", "--screen", "1024x768"}));
    EXPECT_TRUE(scenario.Run("menu 'Hide Paths' \n menu 'Hide Info'",
                             {"--config", "settings", "--screen", "800x600"}));
}

// Shift with Page Down or Page Up scrolls by ten pixels of the image as the screen shows them, rounded to its
// pixels, so that a reduced view moves at least one of them: 12 rows of the image at 1:4 and 16 at 1:16. The
// readout of the pointer resting on the image tells the row that has come under it.
TEST(ImageWindows, ShiftPageKeysScrollByTenPixelsOfTheImageOrOneOfTheScreen) {
    std::string script = R"(
        menu New
        set colU 1
        set rowU 1
        set cols 200
        set rows 28000
        press ok
        menu "Show Info"
        menu "Info Options"
        set unit 1
        press ok
    )";
    for (const auto& [factor, kind, title, rows] : std::vector<std::tuple<int, int, std::string, int>>{
             {16, 2, "1:16", 16}, {4, 2, "1:4", 12}, {1, 1, "1:1", 10}, {2, 1, "2:1", 10}}) {
        script += "key + ctrl alt \n set fact " + std::to_string(factor) + " \n set kind " +
                  std::to_string(kind) + " \n press ok \n expect title " + title +
                  " \n key home \n hover 160 160 \n" +
                  "key pagedown shift \n expect info \"X:160 Y:" + std::to_string(160 + rows) + " \" \n" +
                  "key pageup shift \n expect info \"X:160 Y:160 \" \n";
    }
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(script)) << scenario.errors;
}

// Two inches at 72 pixels per inch: the readout of a resting pointer follows the size of a point at once
// (Enter leaves the pointer where it rests). Choosing the size clicks in the dialog, so the pointer goes back
// over the pixel first: left on the dialog's place, it is off the image once the dialog closes, and the
// readout, which the next tick clears, showed the new size only where the check came before that tick.
TEST(ImageWindows, TheInfoReadoutInPointsFollowsThePointSize) {
    EXPECT_TRUE(Scenario().Run(kNewImage + R"(
        menu "Show Info"
        menu Units
        set rule 4
        press ok
        hover 144 144
        expect info X:144.0 Y:144.0
        menu Units
        set ptsz 2
        hover 144 144
        key enter
        expect info X:144.5 Y:144.5
    )"));
}

// The status bar tells how the tool works on the front image: closing one of two keeps the hint, and closing
// the last takes it away, as choosing a tool with no image open does. It used to stay behind the last.
TEST(ImageWindows, TheToolsHintGoesWithTheLastImage) {
    const std::string pencil = kNewImage + "tool 12 \n expect hint hard-edged \n";
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + pencil + "menu Close \n expect hint hard-edged")) << scenario.errors;
    EXPECT_FALSE(scenario.Run(pencil + "menu Close \n expect hint hard-edged"));
    EXPECT_NE(scenario.errors.find("but found \"\""), std::string::npos) << scenario.errors;
}

TEST(ImageWindows, ImagesShowOnScreensOfFewColors) {
    for (const char* depth : {"1", "4", "8"})
        EXPECT_TRUE(Scenario().Run(kNewImage + "menu Zoom In \n menu 1002 \n expect screen 9 9 255 255 255",
                                   {"--depth", depth}))
            << depth;
}

// On a screen of two colours the info palette's face is plain white under its texts, as that of the other
// palettes is, where it was the gray of the face dithered into a dot on every fourth row. The band lies
// between the labels and the values of the palette at its first place; only a divider crosses it.
TEST(ImageWindows, TheInfoPalettesFaceIsSolidOnAScreenOfTwoColors) {
    Scenario s;
    ASSERT_TRUE(s.Run("menu Show Info \n shot info.png", {"--depth", "1"})) << s.errors;
    const std::string command = "cd '" + s.Path("") + "' && vips extract_band info.png red.v 0 && " +
                                "vips rawsave red.v red.raw && vipsheader -f width info.png >width.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string red = ReadWholeFile(s.Path("red.raw"));
    const int width = std::stoi(ReadWholeFile(s.Path("width.txt")));
    ASSERT_EQ(width, 1600);

    int rowsWithDots = 0;
    for (int y = 50; y < 200; ++y) {
        bool dotted = false;
        for (int x = 1520; x < 1550; ++x) dotted |= red[size_t(y) * width + x] == 0;
        rowsWithDots += dotted;
    }
    EXPECT_LE(rowsWithDots, 2);
}

// On a screen of two colours each of the info palette's two dividers shows across the palette, where one row
// of the shadow's dither fell on a row of it without a dot and the first divider did not show at all. The
// band is that of the test above.
TEST(ImageWindows, TheInfoPalettesDividersShowOnAScreenOfTwoColors) {
    Scenario s;
    ASSERT_TRUE(s.Run("menu Show Info \n shot info.png", {"--depth", "1"})) << s.errors;
    const std::string command = "cd '" + s.Path("") + "' && vips extract_band info.png red.v 0 && " +
                                "vips rawsave red.v red.raw && vipsheader -f width info.png >width.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string red = ReadWholeFile(s.Path("red.raw"));
    const int width = std::stoi(ReadWholeFile(s.Path("width.txt")));
    ASSERT_EQ(width, 1600);

    std::vector<int> dividers;
    for (int y = 50; y < 200; ++y) {
        int dots = 0;
        for (int x = 1520; x < 1550; ++x) dots += red[size_t(y) * width + x] == 0;
        if (dots >= 10) dividers.push_back(y);
    }
    EXPECT_EQ(dividers.size(), 2u);
}

// On a screen of two colours the ticks and the edge of a ruler are solid black, where the gray of the frame
// came out as a dither of every other pixel that left the short ticks a dot or none. The lines are the pixels
// of that gray below the labels on a screen of full colour, where the ruler stands in the same place.
TEST(ImageWindows, TheRulersLinesShowOnAScreenOfTwoColors) {
    Scenario s;
    const auto redOfShot = [&](const std::vector<std::string>& options) {
        if (!s.Run(kNewImage + "menu 1002 \n shot rulers.png", options)) return std::string();
        const std::string command = "cd '" + s.Path("") + "' && vips extract_band rulers.png red.v 0 && " +
                                    "vips rawsave red.v red.raw";
        return std::system(command.c_str()) == 0 ? ReadWholeFile(s.Path("red.raw")) : std::string();
    };
    const std::string deep = redOfShot({}), twoColors = redOfShot({"--depth", "1"});
    ASSERT_EQ(deep.size(), twoColors.size()) << s.errors;
    ASSERT_EQ(deep.size() % 1600, 0u);
    constexpr size_t kWidth = 1600;
    constexpr size_t kEdgeRow = 67, kLeft = 100, kRight = 590;  // within the ruler of a new image's window
    const char line = deep[kEdgeRow * kWidth + kLeft];
    ASSERT_NE(uint8_t(line), 255) << "the edge is found";
    int lines = 0, lost = 0;
    for (size_t row = kEdgeRow - 6; row <= kEdgeRow; ++row)
        for (size_t column = kLeft; column < kRight; ++column)
            if (deep[row * kWidth + column] == line) {
                ++lines;
                lost += twoColors[row * kWidth + column] != 0;
            }
    EXPECT_GT(lines, 500);
    EXPECT_EQ(lost, 0);
}

// The channels palette's column of eyes and pencils lies on the face, as the palettes around it do: in its
// gray on a screen of colours, and in plain white on a screen of two, where it had come out in the white of
// the list's names on every screen.
TEST(ImageWindows, TheChannelsPalettesEyesLieOnTheFaceAtEveryDepth) {
    for (const std::string depth : {"1", "4", "8", "32"}) {
        Scenario s;
        const std::vector<std::string> options =
            depth == "32" ? std::vector<std::string>{} : std::vector<std::string>{"--depth", depth};
        ASSERT_TRUE(s.Run(kNewImage + "menu Show Channels \n shot channels.png", options)) << s.errors;
        const std::string command =
            "cd '" + s.Path("") + "' && vips extract_band channels.png red.v 0 && " +
            "vips rawsave red.v red.raw && vipsheader -f width channels.png >width.txt";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string red = ReadWholeFile(s.Path("red.raw"));
        const int width = std::stoi(ReadWholeFile(s.Path("width.txt")));
        ASSERT_EQ(width, 1600);
        const auto level = [&](int x, int y) { return int(uint8_t(red[size_t(y) * width + x])); };

        // The tools palette's face below its buttons, and a band across the first row's eye and pencil,
        // above their icons, in the palette at its first place.
        const int face = level(40, 420);
        int other = 0;
        for (int x = 1397; x < 1421; ++x) other += level(x, 256) != face;
        EXPECT_EQ(other, 0) << "at depth " << depth << ", on a face of " << face;
    }
}

// An indexed image shows its own colours on a screen of 256 colours again once a dialog that asked the screen
// for the standard ones has gone, where it went on showing the nearest colours of the standard cube.
TEST(ImageWindows, AnImageGetsItsColorsBackAfterADialogWithOthers) {
    const std::string shown = "expect screen 5 5 20 40 60 \n";
    EXPECT_TRUE(
        Scenario().Run("press frbk 8 8 \n set red 20 \n set gren 40 \n set blue 60 \n press ok \n"
                       "press swap \n menu New \n set fill 2 \n press ok \n menu 'Indexed Color' \n"
                       "press ok \n" +
                           shown + "press frbk 8 8 \n press cncl \n" + shown,
                       {"--depth", "8"}));
}

// What redraws every image, as the undo of a calibration does, leaves the screen with the colours of the
// image in front, where it took those of the image drawn last, behind it.
TEST(ImageWindows, RedrawingAnImageBehindLeavesTheFrontOneItsColors) {
    EXPECT_TRUE(
        Scenario().Run("press frbk 8 8 \n set red 20 \n set gren 40 \n set blue 60 \n press ok \n"
                       "press swap \n menu New \n set fill 2 \n press ok \n menu 'Indexed Color' \n"
                       "press ok \n menu New \n set fill 1 \n press ok \n menu 8448 \n"
                       "menu Monitor Setup \n press cali \n set gray 50 \n press ok \n answer ok \n"
                       "key escape \n menu 101 \n expect screen 5 5 20 40 60",
                       {"--depth", "8"}));
}

// Once the last image has gone, the palettes and the info box show their colours as they did before it came,
// where they kept drawing through the colours of an indexed image that was no longer there. A large image of
// noise has colours enough to take the place of the screen's static ones too.
TEST(ImageWindows, ThePalettesGetTheStandardColorsBackWhenTheLastImageCloses) {
    for (const std::string size : {"", "set colU 1 \n set rowU 1 \n set cols 454 \n set rows 340 \n"}) {
        Scenario scenario;
        ASSERT_TRUE(scenario.Run(
            "press frbk 8 8 \n set red 51 \n set gren 102 \n set blue 153 \n press ok \n"
            "shot before.png \n menu New \n" +
                size +
                "press ok \n menu Add Noise \n set amt 255 \n press ok \n menu 'Indexed Color' \n"
                "press ok \n menu Close \n answer no \n shot after.png",
            {"--depth", "8"}));
        EXPECT_TRUE(ReadWholeFile(scenario.Path("after.png")) == ReadWholeFile(scenario.Path("before.png")))
            << size;
    }
}

}  // namespace
}  // namespace kv
