// Drawing paths with the pen, as a user goes about it: each path is stroked with the one-pixel pencil, so the
// image shows where its segments run.
#include "support/Scenario.h"

namespace kv {
namespace {

// White, of 200 x 200 pixels, grayscale, with the paths palette shown and the pen chosen.
constexpr char kWithPen[] = R"(
    menu New
    set colU 1
    set rowU 1
    set cols 200
    set rows 200
    set mode 2
    press ok
    menu "Show Paths"
    tool 23
)";

// A click of the path arrow off the path drops the selection, so that the whole path is stroked; the pen is
// chosen again afterwards.
std::string Stroked(const std::string& name) {
    return "tool 22\n click 199 199\n menu 1071\n set tool 1\n press ok\n dump " + name + "\n tool 23\n";
}

bool AnyBlackInColumn(const PamImage& image, int x, int top, int bottom) {
    for (int y = top; y <= bottom; ++y)
        if (image.At(x, y) == 0) return true;
    return false;
}

TEST(DrawingPaths, AClickOnTheFirstKnotClosesOnlyWithAlt) {
    Scenario scenario;
    const std::string square =
        std::string(kWithPen) + "click 40 40\n click 160 40\n click 160 120\n click 40 120\n click 40 40\n";
    ASSERT_TRUE(scenario.Run(square + Stroked("open.pam") + "menu 101\n click 40 40 alt\n" +
                             Stroked("closed.pam") + "click 100 180\n" + Stroked("after.pam")));
    const PamImage open = scenario.Dump("open.pam");
    EXPECT_EQ(open.At(100, 40), 0);
    EXPECT_EQ(open.At(160, 80), 0);
    EXPECT_EQ(open.At(100, 120), 0);
    EXPECT_EQ(open.At(40, 80), 255);
    const PamImage closed = scenario.Dump("closed.pam");
    EXPECT_EQ(closed.At(40, 80), 0);
    // Closed, the subpath is no longer the pen's: the next click starts another one.
    const PamImage after = scenario.Dump("after.pam");
    EXPECT_EQ(after.At(70, 150), 255);
    EXPECT_EQ(after.At(100, 180), 0);
}

TEST(DrawingPaths, ADragFromTheFirstKnotClosesTheSubpath) {
    Scenario scenario;
    // Upward from the first knot: its before handle goes down, along the closing segment, which stays
    // straight.
    ASSERT_TRUE(scenario.Run(std::string(kWithPen) +
                             "click 40 40\n click 160 40\n click 160 120\n click 40 120\n" +
                             "drag 40 40 40 20\n click 100 180\n" + Stroked("closed.pam")));
    const PamImage closed = scenario.Dump("closed.pam");
    EXPECT_EQ(closed.At(40, 80), 0);
    EXPECT_EQ(closed.At(100, 40), 0);
    EXPECT_EQ(closed.At(70, 150), 255);
}

// Once the closing drag has ended the subpath is no longer the pen's: the pointer at rest where the button
// came up has the pen's cursor (1028) and hint, where the cursor of closing (1032) and its hint stayed until
// the mouse moved, offering to close what was closed.
TEST(DrawingPaths, AfterTheClosingDragThePointerAtRestNoLongerOffersToClose) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(std::string(kWithPen) + R"(
        click 40 40
        click 160 40
        click 160 120
        hover 40 40
        expect cursor 1032
        expect hint "Drag to close the subpath"
        drag 40 40 40 20
        expect cursor 1028
        expect hint "Click to add a corner point"
    )")) << scenario.errors;
}

TEST(DrawingPaths, ADragPullsOutACurveAndShiftKeepsAClickLevel) {
    Scenario scenario;
    // The second knot's before handle, mirrored through its anchor, bends the segment down below the line.
    // The Shift-click at (150, 170) lands on the line level with (40, 160).
    ASSERT_TRUE(scenario.Run(std::string(kWithPen) + "click 40 100\n drag 150 100 150 40\n tool 23\n" +
                             "click 40 160\n click 150 170 shift\n" + Stroked("drawn.pam")));
    const PamImage drawn = scenario.Dump("drawn.pam");
    EXPECT_EQ(drawn.At(95, 100), 255);
    EXPECT_TRUE(AnyBlackInColumn(drawn, 95, 105, 130));
    EXPECT_EQ(drawn.At(100, 160), 0);
    EXPECT_EQ(drawn.At(150, 170), 255);
}

TEST(DrawingPaths, AnOpenSubpathIsContinuedAndWeldedToAnother) {
    Scenario scenario;
    // Two level lines; the pen takes up the first by its left end, goes down, and welds to the second's left
    // end with an Alt-click.
    const std::string two =
        std::string(kWithPen) +
        "click 40 40\n click 100 40\n tool 23\n click 40 120\n click 100 120\n tool 23\n" +
        "click 40 40\n click 40 80\n click 40 120 alt\n";
    ASSERT_TRUE(scenario.Run(two + Stroked("welded.pam")));
    const PamImage welded = scenario.Dump("welded.pam");
    for (const auto& [x, y] : {std::pair{70, 40}, {40, 60}, {40, 100}, {70, 120}})
        EXPECT_EQ(welded.At(x, y), 0) << x << "," << y;

    // Undone, the two are apart again and the pen goes on from where it was before the weld.
    ASSERT_TRUE(scenario.Run(two + "menu 101\n click 80 80\n" + Stroked("undone.pam")));
    const PamImage undone = scenario.Dump("undone.pam");
    EXPECT_EQ(undone.At(40, 100), 255);
    EXPECT_EQ(undone.At(60, 80), 0);
    EXPECT_EQ(undone.At(40, 60), 0);
}

TEST(DrawingPaths, UndoingAKnotKeepsThePenOnItsSubpath) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(std::string(kWithPen) +
                             "click 40 40\n click 160 40\n click 160 160\n menu 101\n" + "click 40 160\n" +
                             Stroked("redrawn.pam")));
    const PamImage redrawn = scenario.Dump("redrawn.pam");
    EXPECT_EQ(redrawn.At(160, 100), 255);
    EXPECT_EQ(redrawn.At(100, 40), 0);
    EXPECT_TRUE(AnyBlackInColumn(redrawn, 100, 99, 101));  // on the diagonal from (160, 40) to (40, 160)
}

// An EPS preview is masked with a copy of the clipping path, which is no business of the pen's.
TEST(DrawingPaths, SavingAPreviewOfTheClippingPathKeepsThePenOnItsSubpath) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(std::string(kWithPen) + R"(
        click 20 20
        click 60 20
        menu "Save Path"
        press ok
        menu "Clipping Path"
        set path 2
        press ok
        click 40 100
        click 100 100
        menu "Save As"
        file clipped.eps
        set prev 3
        press ok
        click 160 100
    )" + Stroked("drawn.pam")));
    const PamImage drawn = scenario.Dump("drawn.pam");
    EXPECT_EQ(drawn.At(130, 100), 0);
    EXPECT_EQ(drawn.At(40, 20), 0);
}

// The pen drew in a saved path that was then deleted and let go of with the next command; undoing that
// command gives the pen back no subpath of the path that is gone, and the rubber band has none to follow.
TEST(DrawingPaths, UndoAfterADeletedPathIsLetGoOfLeavesThePenNoSubpath) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(std::string(kWithPen) + R"(
        tool 23 options
        set rubr 1
        press ok
        click 40 40
        click 160 40
        menu "Save Path"
        press ok
        click 40 100
        click 160 100
        menu "Delete Path"
        click 100 180
        menu 101
        hover 140 120
        wait 100
        click 40 160
        click 160 160
    )" + Stroked("drawn.pam")));
    const PamImage drawn = scenario.Dump("drawn.pam");
    EXPECT_EQ(drawn.At(100, 160), 0);
    EXPECT_EQ(drawn.At(100, 100), 255);
    EXPECT_EQ(drawn.At(120, 140), 255);
}

// A lone knot encloses nothing: Make Selection only says so, and Fill Path does nothing, so that Undo still
// takes back the line drawn before them.
TEST(DrawingPaths, MakingASelectionOrFillingALoneKnotLeavesTheLineBeforeToUndo) {
    for (const char* command :
         {"menu 1069\n press ok\n expect alert selected\n answer ok\n", "menu 1070\n press ok\n"}) {
        Scenario scenario;
        EXPECT_TRUE(scenario.Run(std::string(kWithPen) + "click 100 100\n tool 9\n drag 20 40 180 40\n" +
                                 "expect pixel 100 40 0\n" + command +
                                 "menu 101\n expect pixel 100 40 255\n"))
            << command;
    }
}

TEST(DrawingPaths, ThePenRefusesTheScratchPad) {
    Scenario scenario;
    // The colours palette's scratch pad, in its place at the right of the screen.
    ASSERT_TRUE(
        scenario.Run(std::string(kWithPen) +
                     "menu \"Show Colors\"\n screen 1480 696\n expect alert \"scratch pad\"\n answer ok\n"));
}

}  // namespace
}  // namespace kv
