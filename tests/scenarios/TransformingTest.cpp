// Flipping, rotating and cropping, as a user goes about them.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "NoiseTIFF.h"
#include "support/Scenario.h"

namespace kv {
namespace {

TEST(Transforming, ArbitraryAngleRemembersItsEntriesAndCancelChangesNothing) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(R"(
        menu New
        press ok
        menu Arbitrary
        expect item angl 0.00
        set angl 30
        set way 2
        press ok
        expect pixel 0 0 255 255 255
        menu Arbitrary
        expect item angl 30.00
        expect item way Counterclockwise
        set angl 400
        press ok
        expect alert
        answer ok
        press cncl
        key z ctrl
        menu "Horizontal"
        menu "90° Clockwise"
    )"));
}

// A white 500 x 400 pixel image.
const std::string kNewImage = R"(
    menu New
    set colU 1
    set cols 500
    set rowU 1
    set rows 400
    press ok
)";

TEST(Transforming, TheCropToolCropsOnEnterOrAClickInsideAndNotOnEscape) {
    Scenario scenario;
    EXPECT_FALSE(scenario.Run(kNewImage + R"(
        tool 4
        drag 40 30 300 200
        menu Invert
    )"));
    EXPECT_NE(scenario.errors.find("grayed"), std::string::npos) << scenario.errors;
    EXPECT_TRUE(scenario.Run(kNewImage + R"(
        tool 4
        drag 40 30 300 200
        key escape
        dump kept.pam
        drag 40 30 300 200
        key enter
        dump entered.pam
        drag 10 10 100 60
        hover 50 40
        click 50 40
        dump clicked.pam
    )"));
    EXPECT_EQ(scenario.Dump("kept.pam").width, 500);
    EXPECT_EQ(scenario.Dump("entered.pam").width, 261);
    EXPECT_EQ(scenario.Dump("entered.pam").height, 171);
    EXPECT_EQ(scenario.Dump("clicked.pam").width, 91);
}

// The first outline of the crop tool takes the keys of the rectangular marquee: Shift makes it square, Alt
// centres it on the press, and both together do both. It took no notice of them.
TEST(Transforming, ShiftAndAltShapeTheFirstCropOutlineAsTheyDoAMarquee) {
    const std::pair<const char*, std::pair<int, int>> cases[] = {
        {"", {21, 41}}, {"shift", {41, 41}}, {"alt", {41, 81}}, {"shift alt", {81, 81}}};
    for (const auto& [keys, size] : cases) {
        Scenario scenario;
        EXPECT_TRUE(scenario.Run(kNewImage + "tool 4 \n drag 200 200 210 210 220 240 " + keys +
                                 " \n key enter \n dump cropped.pam"));
        const PamImage cropped = scenario.Dump("cropped.pam");
        EXPECT_EQ(std::pair(cropped.width, cropped.height), size) << keys;
    }
}

// With its size fixed, the crop tool's first outline keeps the ratio inside the image. It went past the
// right edge, and the crop stretched the image's last column over the rest.
TEST(Transforming, AFixedCropOutlineStopsAtTheEdgeOfTheImage) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + R"(
        drag 400 0 499 399
        menu Fill
        press ok
        key d ctrl
        tool 4 options
        set colU 1
        set cols 100
        set rowU 1
        set rows 50
        press ok
        drag 20 20 200 390
        key enter
        expect pixel 60 25 255 255 255
        expect pixel 90 25 0 0 0
        dump cropped.pam
    )")) << scenario.errors;
    EXPECT_EQ(scenario.Dump("cropped.pam").width, 100);
}

// Options that ask for more than 30000 pixels on a side are refused when the crop is made, and the outline
// stays. The crop was cut to 30000 x 30000, another shape than the outline's.
TEST(Transforming, ACropLargerThanAnImageCanBeIsRefused) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + R"(
        dump before.pam
        tool 4 options
        set colU 2
        set cols 400
        set resU 1
        set res 300
        press ok
        drag 20 20 200 150
        key enter
        expect alert "more than 30000 pixels"
        answer ok
        key escape
        dump after.pam
    )")) << scenario.errors;
    EXPECT_EQ(scenario.Dump("after.pam"), scenario.Dump("before.pam"));
}

// A file may give a picture a resolution beyond the limits of Image Size's field, which then shows the
// nearest of them. OK with the field left alone keeps the picture's own resolution, and so its printed size.
TEST(Transforming, ImageSizeLeftAloneKeepsAResolutionBeyondItsField) {
    const std::pair<uint32_t, std::string> kCases[] = {{25'000'000, "25000 pixels/inch"},
                                                       {100, "0.1 pixels/inch"}};
    Scenario scenario;
    for (const auto& [milliPerInch, shown] : kCases) {
        SCOPED_TRACE(shown);
        std::ofstream(scenario.Path("odd.tif"), std::ios::binary) << NoiseTIFF(40, 30, 1, 8, milliPerInch);
        EXPECT_TRUE(
            scenario.Run("open odd.tif \n menu 'Image Size' \n press ok \n menu 'Image Size' \n"
                         "expect item cres '" +
                         shown + "'"))
            << scenario.errors;
    }
}

// Close All from another window closes the window of a crop under way, and the crop ends with it. It used to
// go on without its window: its click filter refused every other image, and a click inside where its outline
// had been crashed.
TEST(Transforming, ACropEndsWithItsWindow) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + "menu Invert \n menu New \n press ok" + R"(
        menu 8448
        tool 4
        drag 40 30 300 200
        hover 150 100
        menu 8449
        menu "Close All"
        answer no
    )" + kNewImage + R"(
        drag 10 10 100 60
        key enter
        dump cropped.pam
    )")) << scenario.errors;
    EXPECT_EQ(scenario.Dump("cropped.pam").width, 91);
}

// A crop under way ends when another window of its image gives the image another size, depth or resolution.
// Enter then cropped by corners that lay outside the smaller image, into a field of its corner pixel, a
// turned outline on an image made a bitmap met an unexpected error, and the crop set the resolution back to
// the one that the image had when the outline was drawn.
TEST(Transforming, ACropEndsWhenAnotherWindowChangesItsImagesSizeDepthOrResolution) {
    Scenario scenario;
    const std::string crop = kNewImage + R"(
        menu New Window
        tool 4
        drag 100 80 300 220
        drag 300 220 330 160 alt
        menu 8448
    )";
    const std::string resize = "menu Image Size \n set fsiz 0 \n set colU 1 \n set cols 10 \n press ok \n";
    const std::string bitmap = "menu Grayscale \n answer ok \n menu Bitmap \n press ok \n";
    const std::string resolution = "menu Image Size \n set fsiz 1 \n set res 300 \n press ok \n";
    for (const std::string& change : {resize, bitmap, resolution}) {
        ASSERT_TRUE(
            scenario.Run(crop + change + "dump changed.pam \n menu 8449 \n key enter \n dump out.pam"))
            << change << scenario.errors;
        EXPECT_EQ(scenario.Dump("out.pam"), scenario.Dump("changed.pam")) << change;
    }
}

// Before there is an outline, Control lends the crop tool the path arrow, as it does the painting tools: the
// drag moves the path's first knot and crops nothing.
TEST(Transforming, ControlLendsTheCropToolThePathArrow) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + R"(
        menu "Show Paths"
        tool 23
        click 40 40
        click 160 40
        tool 4
        drag 40 40 40 100 ctrl
        key escape
        tool 22
        click 199 199
        menu 1071
        set tool 1
        press ok
        dump stroked.pam
    )")) << scenario.errors;
    const PamImage stroked = scenario.Dump("stroked.pam");
    EXPECT_EQ(stroked.width, 500);
    EXPECT_EQ(stroked.At(40, 100), 0);
    EXPECT_EQ(stroked.At(100, 40), 255);
}

// The info palette gives the output's size in the rulers' unit (inches at 72 pixels per inch here), at any
// magnification and however the outline is turned.
TEST(Transforming, TheInfoPaletteMeasuresTheCropInTheRulersUnit) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + R"(
        menu "Show Info"
        tool 4
        drag 20 20 120 90
        hover 60 50
        expect info W:1.403 H:0.986
        menu "Zoom In"
        hover 60 50
        expect info W:1.403 H:0.986
        hover 120 90
        drag 120 90 160 140 alt
        hover 60 50
        expect info A:-8.3° W:1.403 H:0.986
    )")) << scenario.errors;
}

TEST(Transforming, AltTurnsTheCropOutlineAndTheOutputKeepsItsSize) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + R"(
        tool 0
        drag 150 120 220 170
        menu Fill
        press ok
        key d ctrl
        tool 4
        drag 100 100 300 200
        key enter
        dump straight.pam
        key z ctrl
        drag 100 100 300 200
        hover 300 200
        drag 300 200 320 240 alt
        key enter
        dump turned.pam
    )"));
    const PamImage straight = scenario.Dump("straight.pam"), turned = scenario.Dump("turned.pam");
    EXPECT_EQ(std::pair(turned.width, turned.height), std::pair(201, 101));
    EXPECT_EQ(std::pair(straight.width, straight.height), std::pair(201, 101));
    EXPECT_NE(turned, straight);
}

// A black square of 101 x 81 pixels, selected, at (60, 60) of a white image.
const std::string kSelectedSquare = kNewImage + R"(
    tool 0
    drag 60 60 160 140
    menu Fill
    press ok
)";

TEST(Transforming, EffectsShowAPreviewApplyOnEnterOrAClickInsideAndUndo) {
    Scenario scenario;
    EXPECT_FALSE(scenario.Run(kSelectedSquare + R"(
        menu Scale
        menu Invert
    )"));
    EXPECT_NE(scenario.errors.find("grayed"), std::string::npos) << scenario.errors;
    EXPECT_TRUE(scenario.Run(kSelectedSquare + R"(
        dump before.pam
        menu Scale
        hover 160 140
        drag 160 140 220 200
        expect pixel 200 180 0 0 0
        key enter
        expect pixel 200 180 0 0 0
        expect pixel 70 70 0 0 0
        dump scaled.pam
        key z ctrl
        dump undone.pam
        menu Scale
        hover 160 140
        drag 160 140 220 200
        key escape
        dump cancelled.pam
        menu Free
        hover 160 140
        drag 160 140 200 110
        click 110 100
        dump turned.pam
        key z ctrl
        menu Perspective
        hover 160 60
        drag 160 60 160 90
        key enter
        expect pixel 158 62 255 255 255
        expect pixel 158 100 0 0 0
        expect pixel 62 62 0 0 0
        key z ctrl
        menu Distort
        hover 160 140
        drag 160 140 240 230
        key enter
        expect pixel 200 180 0 0 0
        expect pixel 158 62 0 0 0
    )"));
    EXPECT_EQ(scenario.Dump("undone.pam"), scenario.Dump("before.pam"));
    EXPECT_EQ(scenario.Dump("cancelled.pam"), scenario.Dump("before.pam"));
    EXPECT_NE(scenario.Dump("scaled.pam"), scenario.Dump("before.pam"));
    EXPECT_NE(scenario.Dump("turned.pam"), scenario.Dump("before.pam"));
}

// Pasted into a selection, the pixels stay inside it when an effect then makes them larger.
TEST(Transforming, AnEffectOnAFloatPastedIntoASelectionKeepsItInside) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kSelectedSquare + R"(
        menu Copy
        drag 200 50 320 170
        menu "Paste Into"
        expect pixel 210 70 0 0 0
        menu Scale
        hover 310 150
        drag 310 150 360 200
        key enter
        expect pixel 300 160 0 0 0
        expect pixel 340 180 255 255 255
        expect pixel 300 190 255 255 255
    )")) << scenario.errors;
}

// The channel keys wait for an effect, as the channels palette does: the effect applies to the channels that
// its preview shows. Control and 1 chose the red channel under it, and Enter then scaled that one alone.
TEST(Transforming, AnEffectKeepsTheChannelsThatItShows) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kSelectedSquare + R"script(
        menu Scale
        hover 160 140
        drag 160 140 220 200
        key 1 ctrl
        key enter
        expect pixel 200 180 0 0 0
        expect title "Untitled-1 (RGB, 1:1)"
    )script"))
        << scenario.errors;
}

// The pointer shows what a click will do: inside the outline it applies a change, and before any change, or
// outside, it abandons the effect. It showed the same everywhere but on the handles.
TEST(Transforming, ThePointerTellsWhetherAClickAppliesOrAbandonsAnEffect) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kSelectedSquare + R"(
        menu Free
        hover 100 100
        expect hint "A click here, or Escape, leaves the selection as it was."
        hover 160 140
        expect hint "Drag the corner"
        drag 160 140 200 110
        hover 110 100
        expect hint "Click inside the outline, or press Enter, to apply the change."
        hover 300 300
        expect hint "A click here, or Escape, leaves the selection as it was."
    )")) << scenario.errors;
}

// Close All abandons the effect first, and its question stands over the image as it is then. It stood over
// the preview, which the image no longer held.
TEST(Transforming, ClosingAllAbandonsAnEffectAndAsksOverTheImageWithoutIt) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kSelectedSquare + R"(
        menu Distort
        hover 160 140
        drag 160 140 240 230
        expect screen 200 180 0 0 0
        menu "Close All"
        expect alert
        expect screen 200 180 255 255 255
        answer cancel
        expect pixel 200 180 255 255 255
        menu Invert
    )")) << scenario.errors;
}

// "." is the other key that abandons an interactive operation.
TEST(Transforming, APeriodAbandonsAnEffectOrACropAsEscapeDoes) {
    for (const char* start :
         {"menu Scale \n hover 160 140 \n drag 160 140 220 200", "tool 4 \n drag 40 30 300 200"}) {
        Scenario scenario;
        EXPECT_TRUE(scenario.Run(kSelectedSquare + "dump before.pam \n" + start + R"(
            key .
            dump after.pam
            menu Invert
        )")) << start
             << "\n"
             << scenario.errors;
        EXPECT_EQ(scenario.Dump("after.pam"), scenario.Dump("before.pam")) << start;
    }
}

// Scale shows the outline's size and its scales against the selection; a free rotation shows its angle.
TEST(Transforming, TheInfoPaletteFollowsTheScaleAndTheTurnOfASelection) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kSelectedSquare + R"(
        menu "Show Info"
        menu Scale
        hover 100 100
        expect info W:1.403 H:1.125 W:100.0% H:100.0%
        hover 160 140
        drag 160 140 210 180
        hover 100 100
        expect info W:2.097 H:1.681 W:149.5% H:149.4%
        key escape
        menu Free
        hover 160 140
        drag 160 140 200 110
        hover 100 100
        expect info A:-32.5°
        key escape
        menu Free
        hover 160 140
        drag 160 140 200 110 shift
        hover 100 100
        expect info A:-30.0°
    )")) << scenario.errors;
}

// A selection whose turn would leave nothing of it on the image is cleared, and Redo clears it again.
TEST(Transforming, ASelectionTurnedOffTheImageIsClearedAgainOnRedo) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(R"(
        menu New
        set colU 1
        set cols 200
        set rowU 1
        set rows 150
        set mode 4
        press ok
        drag 9 8 -14 14 -9 -15 20 43 alt
        press mask
        menu 180°
        drag 6 16 -14 47 -11 14 9 35 shift alt
        menu Invert
        press sele
        menu Invert
        checksum before
        menu "90° Counterclockwise"
        checksum turned
        menu 101
        checksum undone
        menu 101
        checksum redone
    )"));
    std::map<std::string, std::string> sums;
    std::istringstream lines(scenario.output);
    for (std::string name, sum; lines >> name >> sum;) sums[name] = sum;
    EXPECT_NE(sums["turned"], sums["before"]);
    EXPECT_EQ(sums["undone"], sums["before"]);
    EXPECT_EQ(sums["redone"], sums["turned"]);
}

// Printing waits for an effect, as it does for a crop, and is offered again once the effect is over. A page
// set-up made meanwhile would have become the last command over a preview that no command held.
TEST(Transforming, PrintingWaitsForAnEffect) {
    Scenario scenario;
    EXPECT_FALSE(scenario.Run(kSelectedSquare + R"(
        menu Scale
        drag 160 140 220 200
        menu "Page Setup"
    )"));
    EXPECT_NE(scenario.errors.find("grayed"), std::string::npos) << scenario.errors;
    EXPECT_TRUE(scenario.Run(kSelectedSquare + R"(
        menu Scale
        drag 160 140 220 200
        key escape
        menu "Page Setup"
        press cncl
        menu Skew
        drag 160 140 220 200
        key enter
        menu Print
        press cncl
    )")) << scenario.errors;
}

// While an effect is under way only its own keys, zooming and the selection menus are at hand.
// Delete, like Backspace, clears nothing while an effect or a crop is under way: Escape then leaves the image
// as it was, and Undo brings back no preview.
TEST(Transforming, DeleteClearsNothingUnderAnEffectOrACrop) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kSelectedSquare + R"(
        dump before.pam
        menu Distort
        hover 160 140
        drag 160 140 240 230
        dump preview.pam
        key delete
        dump deleted.pam
        key escape
        key z ctrl
        dump undone.pam
        key d ctrl
        tool 4
        drag 40 30 300 200
        key delete
        key escape
        dump cropping.pam
    )")) << scenario.errors;
    EXPECT_EQ(scenario.Dump("deleted.pam"), scenario.Dump("preview.pam"));
    EXPECT_EQ(scenario.Dump("undone.pam"), scenario.Dump("before.pam"));
    EXPECT_EQ(scenario.Dump("cropping.pam"), scenario.Dump("before.pam"));
}

// The preview of an effect on the mask lies in the mask's channel: the mask buttons, which would delete that
// channel or turn it, wait until the effect is over.
TEST(Transforming, TheMaskButtonsWaitForAnEffectOnTheMask) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + R"script(
        tool 0
        drag 60 60 160 140
        press mask
        drag 80 80 140 120
        dump before.pam
        menu Skew
        drag 140 120 180 150
        dump preview.pam
        press sele
        press mask alt
        expect title "Untitled-1 (Mask, 1:1)"
        drag 80 80 60 60
        key escape
        dump cancelled.pam
    )script"))
        << scenario.errors;
    EXPECT_NE(scenario.Dump("preview.pam"), scenario.Dump("before.pam"));
    EXPECT_EQ(scenario.Dump("cancelled.pam"), scenario.Dump("before.pam"));
}

// While an effect or a crop is under way, the menus offer nothing that would change the image under its
// preview: only zooming, Hide Edges, the windows and palettes, help and Quit.
TEST(Transforming, TheMenusOfferNothingThatChangesTheImageUnderAnEffectOrACrop) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kSelectedSquare + R"(
        menu Copy
        menu Scale
        drag 160 140 220 200
        commands
        key enter
        key d ctrl
        tool 4
        drag 40 30 300 200
        commands
        key escape
    )")) << scenario.errors;
    constexpr int kQuit = 36, kZoomIn = 1004, kZoomOut = 1005, kToggleEdges = 1015,
                  kFirstWindowCommand = 8195, kLastWindowCommand = 8198, kFirstHelpItem = 8960,
                  kLastHelpItem = 8966, kTogglePalettes = 9984, kToggleStatusBar = 9986, kWhatIsThis = 10256,
                  kHelpContents = 10258, kFirstListedWindow = 8448, kLastListedWindow = 8703;
    const auto atHand = [](int command) {
        return command == kQuit || command == kZoomIn || command == kZoomOut || command == kToggleEdges ||
               command == kTogglePalettes || command == kToggleStatusBar || command == kWhatIsThis ||
               command == kHelpContents ||
               (command >= kFirstWindowCommand && command <= kLastWindowCommand) ||
               (command >= kFirstHelpItem && command <= kLastHelpItem) ||
               (command >= kFirstListedWindow && command <= kLastListedWindow);
    };
    std::istringstream lines(scenario.output);
    int offered = 0;
    for (std::string word; lines >> word;) {
        std::string rest;
        if (word != "command") {
            std::getline(lines, rest);
            continue;
        }
        int command = 0;
        lines >> command;
        std::getline(lines, rest);
        EXPECT_TRUE(atHand(command)) << command << rest;
        offered += command == kZoomIn;  // once in each
    }
    EXPECT_EQ(offered, 2);
}

TEST(Transforming, NothingCanBePastedOverAnEffectInProgress) {
    Scenario scenario;
    scenario.Run(kNewImage + R"(
        drag 10 10 60 60
        menu Copy
        menu Perspective
        menu Paste
    )");
    EXPECT_EQ(scenario.status, 1);
    EXPECT_NE(scenario.errors.find("the menu item is grayed\n    menu Paste"), std::string::npos)
        << scenario.errors;
}

}  // namespace
}  // namespace kv
