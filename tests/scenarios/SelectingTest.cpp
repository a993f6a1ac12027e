// The tools palette, selecting, floating and moving, as a user goes about it.
#include "support/Scenario.h"

#include <algorithm>

namespace kv {
namespace {

// White, of 200 x 150 pixels. The mode is an item of the New dialog's popup.
std::string NewImage(int mode = 2) {
    return "menu New \n set colU 1 \n set rowU 1 \n set cols 200 \n set rows 150 \n set mode " +
           std::to_string(mode) + "\n press ok \n";
}

constexpr char kFill[] = "key backspace shift \n";

int CountBlack(const PamImage& image) {
    return int(std::ranges::count(image.samples, 0)) / image.depth;
}

TEST(Selecting, KeysCombineTheShapesAndNoOutlineIsLeftBehind) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(NewImage() + R"(
        drag 10 10 80 30 59 59
        drag 50 50 99 69 shift
        drag 20 20 29 29 ctrl
        drag 15 0 199 149 shift ctrl
        click 150 100 shift
        key backspace shift
        dump rectangles.pam
        menu 101
        tool 2
        drag 100 100 180 100 180 140 100 140
        tool 1
        drag 40 100 60 120 alt
        key backspace shift
        dump circle.pam
        menu 101
        click 150 20
        expect screen 10 10 255 255 255
        expect screen 80 20 255 255 255
        expect screen 180 121 255 255 255
        expect screen 20 100 255 255 255
    )"));
    EXPECT_EQ(CountBlack(scenario.Dump("rectangles.pam")), 45 * 50 + 50 * 20 - 100 - 100);
    const PamImage circle = scenario.Dump("circle.pam");
    EXPECT_EQ(std::vector({circle.At(21, 100), circle.At(59, 100), circle.At(22, 82), circle.At(150, 120)}),
              std::vector({0, 0, 255, 255}));
}

TEST(Selecting, LassoAndWand) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(NewImage(3) + R"(
        tool 2 options
        set anti 0
        press ok
        drag 20 20 120 20 120 70 20 70
        key backspace shift
        dump lasso.pam
        tool 3
        click 5 5
        menu Inverse
        key backspace
        dump cleared.pam
        click 150 5
        menu Inverse
        expect alert "No pixels"
        answer ok
    )"));
    const PamImage lasso = scenario.Dump("lasso.pam");
    EXPECT_NEAR(CountBlack(lasso), 4600, 400);  // the pointer is smoothed, which cuts the corners
    EXPECT_TRUE(std::ranges::all_of(lasso.samples, [](int level) { return level % 255 == 0; }));
    EXPECT_EQ(CountBlack(scenario.Dump("cleared.pam")), 0);
}

// Released with Alt held, the lasso goes on with straight sides from corner to corner, and letting go of
// Alt closes it.
TEST(Selecting, TheLassoTakesCornersWhileAltIsHeld) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(NewImage(3) + R"(
        tool 2 options
        set anti 0
        press ok
        drag 20 20 100 20 up 100 80 up 20 80 alt
        key backspace shift
        dump polygon.pam
    )"));
    const PamImage polygon = scenario.Dump("polygon.pam");
    EXPECT_NEAR(CountBlack(polygon), 81 * 61, 81 + 61);
    EXPECT_EQ(std::vector({polygon.At(22, 78), polygon.At(98, 22), polygon.At(60, 85), polygon.At(105, 50)}),
              std::vector({0, 0, 255, 255}));
}

TEST(Selecting, DraggingAndNudgingMoveThePixels) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(NewImage() + "drag 10 10 29 29 \n" + kFill + R"(
        dump start.pam
        drag 20 20 100 100 70 50
        key right
        key down shift
        dump moved.pam
        expect screen 100 100 255 255 255
        menu 101
        dump undone.pam
        drag 20 20 120 20 alt
        drag 120 20 120 120 alt ctrl
        dump copied.pam
        key backspace shift
        expect pixel 110 110 0
    )"));
    const PamImage moved = scenario.Dump("moved.pam");
    EXPECT_EQ(std::vector({CountBlack(moved), moved.At(61, 50), moved.At(80, 69)}), std::vector({400, 0, 0}));
    EXPECT_EQ(scenario.Dump("undone.pam"), scenario.Dump("start.pam"));
    EXPECT_EQ(CountBlack(scenario.Dump("copied.pam")), 800);
}

// An arrow moves the selection by a pixel of the screen, which is several of the image's in a reduced view,
// and Shift by the large step at any magnification. Each run of presses is one move to undo.
TEST(Selecting, AnArrowMovesByAScreenPixelAndShiftByTheLargeStep) {
    const struct {
        const char* zoom;
        const char* keys;
        int step;
    } cases[] = {{"", "", 1},
                 {"menu 1004 \n menu 1004 \n", "", 1},
                 {"menu 1005 \n", "", 2},
                 {"menu 1005 \n menu 1005 \n menu 1005 \n", "", 4},
                 {"menu 1005 \n menu 1005 \n menu 1005 \n", "shift", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom + std::string(c.keys));
        Scenario scenario;
        ASSERT_TRUE(scenario.Run(NewImage() + "drag 10 10 29 29 \n" + kFill + "dump start.pam \n" + c.zoom +
                                 "key right " + c.keys + "\n key right " + c.keys + "\n key down " + c.keys +
                                 "\n dump moved.pam \n menu 101 \n dump undone.pam \n"));
        const PamImage moved = scenario.Dump("moved.pam");
        const int left = 10 + 2 * c.step, top = 10 + c.step;
        EXPECT_EQ(CountBlack(moved), 400);
        EXPECT_EQ(std::vector({moved.At(left, top), moved.At(left + 19, top + 19), moved.At(left - 1, top)}),
                  std::vector({0, 0, 255}));
        EXPECT_EQ(scenario.Dump("undone.pam"), scenario.Dump("start.pam"));
    }
}

// A float keeps what hangs over the image's edge, and a run of nudges is one step to undo. Nudged wholly off,
// it ends the selection, and Undo brings it back to be nudged home.
TEST(Selecting, ANudgedFloatKeepsWhatHangsOverTheEdge) {
    const auto repeat = [](const std::string& line, int times) {
        std::string lines;
        for (int n = 0; n < times; ++n) lines += line + " \n";
        return lines;
    };
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(NewImage(3) + "drag 150 40 199 109 \n" + kFill + R"(
        drag 120 30 190 100
        menu Feather
        set rad 4
        press ok
        dump start.pam
        key right
        key left
        dump home.pam
    )" + repeat("key right shift", 3) +
                             repeat("key right", 4) + "dump over.pam \n" + repeat("key left shift", 3) +
                             repeat("key left", 4) + R"(
        dump back.pam
        menu 101
        dump undone.pam
        menu 101
    )" + repeat("key right shift", 10) +
                             "commands grayed \n menu 101 \n" + repeat("key left shift", 8) +
                             "dump returned.pam \n"));
    EXPECT_EQ(scenario.Dump("back.pam"), scenario.Dump("home.pam"));
    EXPECT_EQ(scenario.Dump("undone.pam"), scenario.Dump("start.pam"));
    EXPECT_EQ(scenario.Dump("returned.pam"), scenario.Dump("home.pam"));
    EXPECT_NE(scenario.Dump("over.pam"), scenario.Dump("home.pam"));
    EXPECT_NE(scenario.output.find("grayed 1003 "), std::string::npos);  // no selection to float
}

// A float dragged partly off the image loses only the notch that the marquee cuts from it with Control, and
// what hangs past the edge comes back with it.
TEST(Selecting, TrimmingAFloatKeepsWhatHangsOverTheEdge) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(NewImage() + "drag 20 20 59 59 \n" + kFill + R"(
        drag 30 30 200 30
        drag 190 25 195 30 ctrl
        drag 190 40 20 40
        dump back.pam
    )"));
    const PamImage back = scenario.Dump("back.pam");
    EXPECT_EQ(CountBlack(back), 40 * 40 - 6 * 6);
    EXPECT_EQ(std::vector({back.At(59, 59), back.At(22, 27), back.At(26, 27)}), std::vector({0, 255, 0}));
}

// The old outline's last column is erased as the pixels land; the screen must show what landed there.
TEST(Selecting, TheScreenShowsWhatADragLandsUnderTheOldOutline) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(NewImage(3) + R"(
        tool 12
        drag 20 100 45 100
        tool 0
        drag 10 90 50 110
        drag 30 100 35 100
        expect pixel 50 100 0 0 0
        expect screen 50 100 0 0 0
        drag 35 100 40 100 alt
        expect screen 55 100 0 0 0
    )"));
}

// Escape during a drag leaves the selection where it was, whether the drag would make a move of its own or
// carry the last one on, and the float can be dragged again.
TEST(Selecting, EscapeDuringADragOfTheSelectionMovesNothing) {
    for (const char* before : {"", "drag 20 20 26 20 \n", "menu Float \n"}) {
        SCOPED_TRACE(before);
        Scenario scenario;
        ASSERT_TRUE(scenario.Run(NewImage() + "drag 10 10 29 29 \n" + kFill + before + R"(
            dump before.pam
            interrupt 1
            drag 25 20 35 30 45 40 55 50 65 60 75 70 85 80 95 90 105 100
            dump after.pam
            expect screen 105 100 255 255 255
            drag 25 20 105 100
            dump moved.pam
        )"));
        EXPECT_EQ(scenario.Dump("after.pam"), scenario.Dump("before.pam"));
        EXPECT_NE(scenario.Dump("moved.pam"), scenario.Dump("before.pam"));
    }
}

// With a selection, Control turns the type tool into a lasso with hard edges, which subtracts from the
// selection; what it cuts off a float stays in the image.
TEST(Selecting, ControlLendsTheTypeToolALassoThatDropsWhatItCuts) {
    Scenario scenario;
    constexpr char kRightHalf[] = "drag 80 0 199 0 199 149 80 149 80 0 ctrl \n";
    ASSERT_TRUE(scenario.Run(NewImage() + "drag 10 10 99 59 \n tool 19 \n" + kRightHalf + "tool 0 \n" +
                             kFill + "dump selection.pam \n menu New \n press ok \n drag 10 10 99 59 \n" +
                             kFill + "drag 20 20 40 20 \n tool 19 \n" + kRightHalf +
                             "key backspace \n dump float.pam \n"));
    const PamImage selection = scenario.Dump("selection.pam");
    EXPECT_NEAR(CountBlack(selection), 70 * 50, 5 * 50);  // the pointer is smoothed
    EXPECT_TRUE(std::ranges::all_of(selection.samples, [](int level) { return level % 255 == 0; }));
    EXPECT_EQ(std::vector({selection.At(20, 30), selection.At(95, 30)}), std::vector({0, 255}));
    const PamImage floated = scenario.Dump("float.pam");
    EXPECT_NEAR(CountBlack(floated), 40 * 50, 5 * 50);
    EXPECT_EQ(std::vector({floated.At(20, 30), floated.At(50, 30), floated.At(110, 30)}),
              std::vector({255, 255, 0}));
}

TEST(Selecting, FloatCompositeAndDefloatCanEachBeUndone) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(NewImage(3) + R"(
        drag 10 10 59 59
        menu Float
        menu 101
        menu Float
        key backspace shift
        menu 1020
        set opac 20
        press cncl
        expect pixel 30 30 0 0 0
        menu 1020
        set opac 60
        press ok
        expect pixel 30 30 102 102 102
        menu 101
        expect pixel 30 30 0 0 0
        menu 101
        menu Defloat
        expect pixel 30 30 102 102 102
        menu 101
        drag 30 30 130 30
        expect pixel 30 30 255 255 255
        expect pixel 130 30 102 102 102
    )"));
}

// Alt on the mask button turns what the mask's colour marks. A float of the mask has pixels of its own and
// keeps those it covers: they turn too, so that moving it, a filter on it and undo show the same mask.
TEST(Selecting, TurningTheMaskColorsAboutTurnsAFloatOfTheMaskToo) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(NewImage() + R"(
        drag 10 10 59 59
        press mask
        drag 20 20 79 39
        menu Float
        expect pixel 30 30 255 255
        expect pixel 70 30 255 0
        press mask alt
        expect pixel 30 30 255 0
        expect pixel 70 30 255 255
        key right
        key left
        expect pixel 30 30 255 0
        expect pixel 70 30 255 255
        menu Invert
        expect pixel 30 30 255 255
        expect pixel 70 30 255 0
        menu 101
        expect pixel 30 30 255 0
        expect pixel 70 30 255 255
    )"));
}

// The mask button tells what the next mask will mark also when that changes with no mask being edited: with
// no image, or in the standard mode, whose button opens the same options.
TEST(Selecting, TheMaskButtonShowsWhatTheNextMaskWillMark) {
    const std::string masked = "expect item mask paint/icons/edit-mask.svg \n";
    const std::string selected = "expect item mask paint/icons/edit-mask-selected.svg \n";
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(masked + "press mask alt \n" + selected + NewImage() +
                             "doublepress sele \n set kind 1 \n press ok \n" + masked +
                             "press mask \n press mask alt \n" + selected + "press sele \n" + selected));
}

// Stopping reads the mask as its own colour shows it, though the next mask will mark the other: a mask begun
// with no selection and left white selects nothing of its own, and gives back no selection.
TEST(Selecting, StoppingReadsTheMaskAsItsColorShowsItAfterItsOptionsAreUndone) {
    const std::string script = NewImage() + R"(
        press mask
        menu 1021
        menu "Mask Options"
        set kind 2
        press ok
        menu 101
        expect item mask paint/icons/edit-mask.svg
        press sele
    )";
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(script));
    EXPECT_FALSE(scenario.Run(script + "menu 'Save Selection'"));
    EXPECT_NE(scenario.errors.find("grayed"), std::string::npos) << scenario.errors;
}

TEST(Selecting, OnlyTheEyedropperLeavesAWindowInactive) {
    const std::string twoWindows =
        NewImage() + "drag 0 0 199 149 \n" + kFill + "press swap \n" + NewImage() + "screen 200 20 420 20 \n";
    // The first is black, the foreground colour is white, and the second has been dragged aside.
    constexpr char kClickTheFirst[] = "screen 150 100 \n";
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(twoWindows + "tool 10 \n" + kClickTheFirst +
                             "expect title Untitled-2 \n menu All \n" + kFill + "expect pixel 5 5 0"));
    EXPECT_TRUE(scenario.Run(twoWindows + "tool 12 \n" + kClickTheFirst +
                             "expect title Untitled-1 \n dump first.pam"));
    EXPECT_EQ(CountBlack(scenario.Dump("first.pam")), 200 * 150 - 1);
}

TEST(Selecting, TheViewingToolsZoom) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(NewImage() + R"(
        tool 6
        click 50 50
        expect title 2:1
        click 50 50 alt
        click 50 50 alt
        expect title 1:2
        tool 5 options
        expect title 6:1
        tool 6 options
        expect title 1:1
    )"));
}

// At 4:1 the black line around the image and the gray beside it lie a screen pixel or three from its first
// pixel, and are still not that pixel. The image lies at 126, 40 of the screen.
TEST(Selecting, TheMarginBesideAnEnlargedImageIsNotItsFirstPixel) {
    Scenario scenario;
    const std::string image =
        "menu New \n set colU 1 \n set rowU 1 \n set cols 10 \n set rows 10 \n press ok \n"
        "menu Zoom In \n menu Zoom In \n menu Zoom In \n expect title 4:1 \n tool 3 \n";
    for (const char* besideIt : {"125 39", "123 40", "126 37"}) {
        ASSERT_TRUE(scenario.Run(image + "screen " + besideIt + "\n" + kFill + "dump beside.pam"))
            << besideIt;
        EXPECT_EQ(CountBlack(scenario.Dump("beside.pam")), 0) << besideIt;
    }
    ASSERT_TRUE(scenario.Run(image + "screen 126 40 \n" + kFill + "dump inside.pam"));
    EXPECT_EQ(CountBlack(scenario.Dump("inside.pam")), 100);
}

TEST(Selecting, TheToolAndItsOptionsOutlastARun) {
    Scenario scenario;
    const std::vector<std::string> options{"--config", scenario.Path("settings")};
    ASSERT_TRUE(
        scenario.Run("tool 1 options \n set fixH 30 \n set fixV 20 \n press ok \n menu Quit", options));
    ASSERT_TRUE(scenario.Run(NewImage() + "click 100 100 \n" + kFill + "dump ellipse.pam", options));
    const PamImage image = scenario.Dump("ellipse.pam");
    EXPECT_EQ(std::vector({image.At(101, 110), image.At(128, 110), image.At(100, 100), image.At(115, 121)}),
              std::vector({0, 0, 255, 255}));
}

}  // namespace
}  // namespace kv
