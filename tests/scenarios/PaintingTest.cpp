// The painting tools as the user meets them: through the palettes, the dialogs and the menus.
#include <algorithm>
#include <iterator>
#include <utility>

#include "scenarios/NoiseTIFF.h"
#include "support/Scenario.h"

namespace kv {
namespace {

const std::string kNewImage = R"(
    menu New
    set colU 1
    set rowU 1
    set cols 200
    set rows 120
    set mode 2
    press ok
)";

TEST(Painting, ThePaletteAndTheDialogsSetTheToolAndOutlastTheRun) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(kNewImage + R"(
        tool 12
        press list 186 16  # 19 pixels
        key 5
        expect item perc 50%
        click 30 30
        expect pixel 38 30 127
        set pop1 3  # Lighten
        click 80 30
        expect pixel 80 30 255
        tool 12 options
        set dist 2
        press back
        set auto 1
        press ok
        drag 5 30 60 30
        expect pixel 38 30 191  # half white by then
        tool 17 options
        set tool 2
        press ok
        expect item stit Pressure:
        tool 12
        menu Close
        answer no
        menu Quit)",
                             {"--config", "settings"}));
    EXPECT_TRUE(scenario.Run(R"(
        expect item perc 50%
        expect item pop1 Lighten
        menu Brush Options
        expect item fixp 19
        press cncl
        tool 12 options
        expect item dist 2
        expect item auto 1)",
                             {"--config", "settings"}));
}

// Started with -t, the program learns that the button is down from the queue, a dialog's queue too.
TEST(Painting, InTabletModeADragInADialogFollowsThePointer) {
    EXPECT_TRUE(Scenario().Run(kNewImage + R"(
        tool 12
        menu New Brush
        press shed 30 30 20 76 shift
        expect item angl -135
        key escape)",
                               {"--file", "-t"}));
}

TEST(Painting, BrushesAreMadeSavedAndLoadedUnderAToolThatUsesThem) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(kNewImage + R"(
        tool 12
        menu Delete Brush
        press list 152 16  # 19 pixels
        menu New Brush
        expect title "New Brush"
        press shed 30 30 20 76 shift
        expect item angl -135
        set angl 90
        press shed 13 51 46 51 shift
        expect item roun 10
        press ok
        click 30 30
        expect pixel 30 38 0
        expect pixel 34 30 255
        menu Save Brushes
        file flat.kbr
        menu Delete Brush
        click 100 60
        expect pixel 140 60 0
        menu Load Brushes
        file flat.kbr
        press list 254 50
        click 170 30
        expect pixel 170 38 0
        expect pixel 174 30 255)"));

    WriteWholeFile(scenario.Path("bad.kbr"), "no brushes");
    EXPECT_TRUE(scenario.Run("menu Append Brushes \n file bad.kbr \n expect alert 'load the brushes'"));
}

// Whatever is done in the Brushes palette, a cancelled New Brush and a click on the tip chosen already too,
// the next Shift-click paints a dab of its own and draws no line from the stroke before.
TEST(Painting, ThePalettesCommandsEndTheStrokeThatShiftClickJoins) {
    for (const char* action : {"menu 'Brush Options' \n press cncl", "menu 'New Brush' \n press cncl",
                               "press list 50 16", "press list 16 16"}) {
        EXPECT_TRUE(Scenario().Run(kNewImage + "tool 12 \n press list 16 16 \n click 10 50 \n" + action + R"(
            click 90 50 shift
            expect pixel 90 50 0
            expect pixel 50 50 255)"))
            << action;
    }
}

// The bucket takes no tip, so one chosen for it waits for the next tool that does; a change of the bucket's
// mode lets the palette follow the tool, and the tip is no longer selected. The menu must follow too: a
// Delete Brush still offered would delete the tip before the first.
TEST(Painting, TheBrushesMenuFollowsATipThatTheToolLetGo) {
    Scenario scenario;
    for (const char* command : {"Delete Brush", "Brush Options"}) {
        EXPECT_FALSE(
            scenario.Run(kNewImage + "tool 8 \n press list 50 16 \n set pop1 3 \n menu '" + command + "'"));
        EXPECT_NE(scenario.errors.find("grayed"), std::string::npos) << command << ": " << scenario.errors;
    }
}

// A 3-pixel tip at 400% steps 12 pixels, and on a slant as far along the stroke: 12 times the cosine of 45
// degrees on each axis, in whole pixels with the pencil and in quarters with the paintbrush, whose every
// second dab falls on a pixel again.
TEST(Painting, WideSpacingLeavesSeparateDabsTheSpacingApart) {
    const struct {
        int tool;
        int slantedSteps;  // pixels on each axis from one dab that falls on a pixel to the next
    } cases[] = {{12, 8}, {14, 17}};
    for (const auto& [tool, slantedSteps] : cases) {
        SCOPED_TRACE(tool);
        Scenario scenario;
        ASSERT_TRUE(scenario.Run(kNewImage + "tool " + std::to_string(tool) + R"(
            menu New Brush
            set dcls 3
            set hcls 100
            set scls 400
            press ok
            drag 20 20 140 20
            drag 100 30 185 115
            dump dabs.pam)"));
        const PamImage dabs = scenario.Dump("dabs.pam");
        for (int step = 0; step <= 10; ++step) {
            EXPECT_LT(dabs.At(20 + 12 * step, 20), 128) << step;
            EXPECT_EQ(dabs.At(26 + 12 * step, 20), 255) << step;
        }
        for (int along = 0; along <= 85; along += slantedSteps) {
            EXPECT_LT(dabs.At(100 + along, 30 + along), 128) << along;
            if (along + 4 < 85) {
                EXPECT_EQ(dabs.At(104 + along, 34 + along), 255) << along;
            }
        }
    }
}

// The tip is the line, and the selection it came from is gone, so the paint is not kept inside it.
TEST(Painting, DefineBrushMakesATipOfTheSelection) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + R"(
        tool 12
        drag 10 10 10 20
        tool 0
        drag 5 5 15 25
        menu Define Brush
        tool 12
        click 100 60
        expect pixel 100 55 0
        expect pixel 100 65 0
        expect pixel 100 66 255
        expect pixel 101 60 255)"));
}

// Without a selection in an image or in the colours palette's scratch pad there is nothing to define a tip
// from; once the pad has one, its pixels are the tip.
TEST(Painting, DefineBrushWaitsForASelection) {
    for (const std::string& before : {std::string(), kNewImage, "menu 1046 \n" + kNewImage}) {
        Scenario scenario;
        EXPECT_FALSE(scenario.Run(before + "menu Define Brush"));
        EXPECT_NE(scenario.errors.find("grayed"), std::string::npos) << before << scenario.errors;
    }
    const std::string lineInThePad = R"(
        menu 1046
        tool 12
        press iscr 20 20 20 40
        tool 0
        press iscr 10 10 30 50)";
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(lineInThePad + kNewImage + R"(
        menu Define Brush
        tool 12
        click 100 60
        expect pixel 100 50 0
        expect pixel 100 70 0
        expect pixel 100 71 255
        expect pixel 101 60 255)"));
}

TEST(Painting, ALargeSampledTipPaintsAndStaysSoftThroughItsDialog) {
    constexpr int kSpacingByte = 15, kAntiAliasedByte = 16;
    std::string file{0, 1, 0, 1, 0, 2, 0, 0, 0, 74, 0, 0, 0, 0, 0, 25, 1, 0, 0, 0, 0, 0, 1, 0, 40};
    file += std::string{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 40, 0, 8, 0} + std::string(40, 100);
    Scenario scenario;
    WriteWholeFile(scenario.Path("bar.kbr"), file);
    ASSERT_TRUE(scenario.Run(kNewImage + R"(
        tool 14
        menu Load Brushes
        file bar.kbr
        doublepress list 16 16
        expect item alis 0
        set spcb 0
        press ok
        click 50 30
        menu Save Brushes
        file again.kbr
        expect pixel 30 30 155
        expect pixel 29 30 255)"));
    const std::string again = ReadWholeFile(scenario.Path("again.kbr"));
    EXPECT_EQ(again.at(kSpacingByte), 0);
    EXPECT_EQ(again.at(kAntiAliasedByte), 1);
}

TEST(Painting, TheSavedImageComesBackByEraserStampAndFill) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(kNewImage + R"(
        tool 14
        drag 20 20 180 20
        menu "Save As"
        file line.tif
        press ok
        tool 11
        drag 20 60 40 60 60 60 alt
        expect alert "has not changed"
        answer ok
        dump saved.pam
        tool 11 options
        expect alert "entire image"
        answer ok
        expect pixel 50 20 255
        drag 40 20 50 20 60 20 alt
        dump erased.pam
        tool 15 options
        set opt 6
        press ok
        drag 100 20 110 20 120 20
        dump stamped.pam
        menu All
        menu Fill
        set src 3
        press ok
        dump filled.pam)"));
    const PamImage saved = scenario.Dump("saved.pam");
    EXPECT_EQ(scenario.Dump("erased.pam").At(50, 20), saved.At(50, 20));
    EXPECT_EQ(scenario.Dump("erased.pam").At(110, 20), 255);
    EXPECT_NEAR(scenario.Dump("stamped.pam").At(110, 20), saved.At(110, 20), 3);
    EXPECT_EQ(scenario.Dump("filled.pam"), saved);
}

// EPS keeps an indexed color image as RGB, so its saved version is in another mode although the image's mode
// never changed: the refusal says so, and does not blame a change that was not made.
TEST(Painting, ASavedVersionInAnotherModeIsSaidToBeSo) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(kNewImage + R"(
        menu "RGB Color"
        menu "Indexed Color"
        press ok
        menu "Save As"
        file indexed.eps
        press ok
        tool 12
        drag 20 20 180 20
        menu All
        menu Fill
        set src 3
        press ok
        expect alert "because the image was saved in another mode"
        answer ok)"));
}

// Each tool that would change the pixels of a 16-bit image refuses it, and says what it could not do there.
TEST(Painting, EveryToolThatChangesPixelsRefusesSixteenBitsSayingWhat) {
    Scenario scenario;
    WriteWholeFile(scenario.Path("deep.tif"), NoiseTIFF(60, 40, 5, 16));
    const std::pair<int, std::string> tools[] = {
        {0, "make the selection"},    {2, "make the selection"},
        {4, "crop the image"},        {7, "use the paint bucket"},
        {8, "use the gradient tool"}, {9, "draw the line"},
        {11, "use the eraser"},       {12, "use the pencil"},
        {14, "use the paintbrush"},   {15, "clone with the rubber stamp"},
        {16, "use the smudge tool"},  {19, "place the type"},
        {20, "use the dodge tool"},
    };
    std::string script = "open deep.tif \n dump before.pam \n";
    for (const auto& [tool, what] : tools) {
        script += "tool " + std::to_string(tool) + " \n drag 10 10 30 25 \n";
        script +=
            "expect alert \"Could not " + what + " because it does not work on grayscale images with 16\" \n";
        script += "answer ok \n";
    }
    ASSERT_TRUE(scenario.Run(script + "dump after.pam"));
    EXPECT_EQ(scenario.Dump("after.pam"), scenario.Dump("before.pam"));
}

// Many desktops keep Alt and a click for moving windows, so the alert of a stamp with no source names the key
// that serves there as well.
TEST(Painting, AStampWithNoSourceSaysHowToChooseOneWhereTheDesktopKeepsAlt) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(kNewImage + R"(
        tool 15
        drag 20 20 60 40
        expect alert "Alt-click in an image to choose it, or click with the logo key held"
        answer ok)"));
}

// Reading the saved image takes long enough for a press to be let go, which ends it; a stroke along a path
// has no press, and paints as soon as the file has been read.
TEST(Painting, TheStampStrokesAPathFromTheSavedImageOnItsFirstAttempt) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(kNewImage + R"(
        tool 12
        drag 20 20 180 20
        menu "Save As"
        file line.tif
        press ok)"));
    for (const char* option : {"6  # From Saved", "7  # Impressionist"}) {
        SCOPED_TRACE(option);
        EXPECT_TRUE(scenario.Run(std::string(R"(
            open line.tif
            menu Invert
            menu "Show Paths"
            tool 0
            drag 20 20 180 60
            menu "Make Work Path"
            press ok
            tool 15 options
            set opt )") + option +
                                 R"(
            press ok
            press list 186 16  # 19 pixels
            menu "Stroke Path"
            expect pixel 100 20 0
            expect pixel 100 40 0)"));
    }
}

// A path is stroked as a path is, also when it goes on from the last stroke of the tool: the smudge tool
// without finger painting, and the pencil without erasing where that stroke has blackened the path's start.
TEST(Painting, AStrokedPathLeavesOutWhatOnlyAPressChooses) {
    const struct {
        const char* tool;
        const char* stroke;
        const char* pixel;
    } cases[] = {{"tool 16 options \n set fing 1 \n press ok \n key 0", "170 115 190 115", "20 60 255"},
                 {"tool 12 options \n set auto 1 \n press ok", "10 20 30 20", "20 60 0"}};
    for (const auto& [tool, stroke, pixel] : cases) {
        SCOPED_TRACE(tool);
        Scenario scenario;
        EXPECT_TRUE(scenario.Run(kNewImage + R"(
            menu "Show Paths"
            tool 0
            drag 20 20 150 100
            menu "Make Work Path"
            press ok
            )" + tool + R"(
            press list 186 16  # 19 pixels
            drag )" + stroke + R"(
            menu "Stroke Path"
            expect pixel )" + pixel));
    }
}

// A stroke of the smudge tool that goes on from its stroke of a path paints with the finger when the options
// say so: only the path was smudged without it.
TEST(Painting, ASmudgeAfterAStrokedPathStillPaintsWithTheFinger) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + R"(
        menu "Show Paths"
        tool 0
        drag 20 20 150 100
        menu "Make Work Path"
        press ok
        tool 16 options
        set fing 1
        press ok
        key 0
        press list 186 16  # 19 pixels
        menu "Stroke Path"
        expect pixel 20 60 255
        drag 170 60 190 60
        expect pixel 175 60 0
        drag 170 90 190 90 alt
        expect pixel 175 90 255)"));
}

// So too the pencil's Auto Erase: a stroke begun on the foreground colour of its stroked path erases.
TEST(Painting, APencilStrokeAfterAStrokedPathStillErasesAutomatically) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + R"(
        menu "Show Paths"
        tool 0
        drag 20 20 150 100
        menu "Make Work Path"
        press ok
        tool 12 options
        set auto 1
        press ok
        press list 186 16  # 19 pixels
        menu "Stroke Path"
        expect pixel 60 20 0
        drag 80 20 100 20
        expect pixel 90 20 255
        expect pixel 60 20 0)"))
        << scenario.errors;
}

// A tip chosen while the marquee, which takes none, is the current tool is the one that the tool chosen in
// Stroke Path strokes with, as the palette shows it selected.
TEST(Painting, AStrokedPathTakesTheTipThatWaitsInThePalette) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + R"(
        menu "Show Paths"
        tool 0
        drag 20 20 150 100
        menu "Make Work Path"
        press ok
        press list 186 16  # 19 pixels
        menu "Stroke Path"
        set tool 2
        press ok
        expect pixel 80 27 0
        tool 14
        drag 20 60 150 60
        expect pixel 80 67 0)"))
        << scenario.errors;
}

// A stroke that goes on with the last one of its tool is what Undo takes back, and so what it is named after.
TEST(Painting, UndoIsNamedAfterTheStrokeThatItTakesBack) {
    const std::string path = R"(
        menu "Show Paths"
        tool 0
        drag 20 20 150 100
        menu "Make Work Path"
        press ok
        tool 12
    )";
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + path + R"(
        drag 10 60 40 60
        menu "Stroke Path"
        menu "Undo Stroke Path"
        expect pixel 80 20 255
        expect pixel 12 60 0)"));
    EXPECT_TRUE(scenario.Run(kNewImage + path + R"(
        menu "Stroke Path"
        drag 10 60 40 60
        menu "Undo Pencil"
        expect pixel 80 20 0
        expect pixel 12 60 255)"));
}

// The screen after the script, a byte of gray a pixel, rows of 1600; empty when the script failed.
std::string GrayShot(Scenario& scenario, const std::string& script, const std::vector<std::string>& options) {
    if (!scenario.Run(script + "\n shot screen.png", options)) return std::string();
    const std::string command =
        "cd " + ShellWord(scenario.Path("")) +
        " && vips colourspace screen.png screen.v b-w && vips rawsave screen.v screen.raw";
    return std::system(command.c_str()) == 0 ? ReadWholeFile(scenario.Path("screen.raw")) : std::string();
}

// On a screen of two colours every line between the tips of the Brushes palette shows, where the shadow's
// dither left whole columns without a dot and every other line was lost. The lines are found on a screen
// of full colour, where the palette stands in the same place.
TEST(Painting, TheLinesBetweenTheTipsShowOnAScreenOfTwoColors) {
    Scenario scenario;
    const std::string deep = GrayShot(scenario, "", {}), twoColors = GrayShot(scenario, "", {"--depth", "1"});
    ASSERT_EQ(deep.size(), twoColors.size()) << scenario.errors;
    constexpr size_t kWidth = 1600;
    constexpr char kShadow = char(176);
    int lines = 0;
    for (size_t column = 0; column < 400; ++column) {
        int shadow = 0, black = 0;
        for (size_t row = 700; row < deep.size() / kWidth; ++row)
            if (deep[row * kWidth + column] == kShadow) {
                ++shadow;
                black += twoColors[row * kWidth + column] == 0;
            }
        if (shadow < 40) continue;
        ++lines;
        EXPECT_GE(black, shadow / 3) << "the line at " << column;
    }
    EXPECT_GE(lines, 5);
}

// On a screen of two colours the ellipse of a tip shows in its dialog by its outline, where its light gray
// came out white and left only the axes. The ellipse is found on a screen of full colour, where the dialog
// stands in the same place: at each of its rows a dot of the outline lies within four pixels of either end,
// the width of the tip's soft edge and of the line beside it.
TEST(Painting, TheShapeOfATipShowsOnAScreenOfTwoColors) {
    Scenario scenario;
    const std::string script = "menu 'New Brush' \n set angl 30 \n set roun 40 \n wait 300";
    const std::string deep = GrayShot(scenario, script, {}),
                      twoColors = GrayShot(scenario, script, {"--depth", "1"});
    ASSERT_EQ(deep.size(), twoColors.size()) << scenario.errors;
    constexpr int kWidth = 1600;
    constexpr uint8_t kEllipse = 192;  // a quarter of black
    const int height = int(deep.size()) / kWidth;
    const auto at = [&](const std::string& shot, int row, int column) {
        return uint8_t(shot[size_t(row) * kWidth + size_t(column)]);
    };
    // The ellipse's gray, in the columns that hold much of it: the dialog's other grays are dots of text.
    std::vector<int> columns;
    for (int column = 0; column < kWidth; ++column) {
        int gray = 0;
        for (int row = 0; row < height; ++row) gray += at(deep, row, column) == kEllipse;
        if (gray >= 5) columns.push_back(column);
    }
    const auto black = [&](int row, int column) {
        for (int h = std::max(column - 4, 0); h <= std::min(column + 4, kWidth - 1); ++h)
            if (at(twoColors, row, h) == 0) return true;
        return false;
    };
    int rows = 0;
    for (int row = 0; row < height; ++row) {
        std::vector<int> gray;
        std::ranges::copy_if(columns, std::back_inserter(gray),
                             [&](int h) { return at(deep, row, h) == kEllipse; });
        if (gray.size() < 10) continue;
        ++rows;
        EXPECT_TRUE(black(row, gray.front())) << "the left end of row " << row;
        EXPECT_TRUE(black(row, gray.back())) << "the right end of row " << row;
    }
    EXPECT_GE(rows, 30);
}

}  // namespace
}  // namespace kv
