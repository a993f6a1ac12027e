// Editing paths with the path arrow, as a user goes about it.
#include <tuple>

#include "support/Scenario.h"

namespace kv {
namespace {

// White, of 200 x 150 pixels, grayscale, with the paths palette shown and a work path round a rectangle.
constexpr char kRectanglePath[] = R"(
    menu New
    set colU 1
    set rowU 1
    set cols 200
    set rows 150
    set mode 2
    press ok
    menu "Show Paths"
    drag 20 30 120 90
    menu "Make Work Path"
    press ok
    tool 22
)";

constexpr char kStrokeWithPencil[] = R"(
    menu 1071
    set tool 1
    press ok
)";

TEST(PathEditing, DraggedSegmentsAndNudgedKnotsMoveTheStroke) {
    Scenario scenario;
    // The top side goes up by 20 pixels, then its right corner 10 down with Shift and an arrow key.
    ASSERT_TRUE(scenario.Run(std::string(kRectanglePath) + "drag 70 30 70 10\n" + kStrokeWithPencil +
                             "dump moved.pam\n menu 101\n click 121 10\n key down shift\n" +
                             kStrokeWithPencil + "dump nudged.pam\n"));
    const PamImage moved = scenario.Dump("moved.pam");
    EXPECT_EQ(moved.At(70, 10), 0);
    EXPECT_EQ(moved.At(70, 30), 255);
    EXPECT_EQ(moved.At(20, 20), 0);
    const PamImage nudged = scenario.Dump("nudged.pam");
    EXPECT_EQ(nudged.At(121, 20), 0);
    EXPECT_EQ(nudged.At(121, 15), 255);
    EXPECT_EQ(nudged.At(121, 60), 0);
}

// An arrow key nudges the selected knots by a pixel of the screen: two of the image at 1:2, half of one at
// 2:1.
TEST(PathEditing, AnArrowKeyNudgesKnotsByAPixelOfTheScreen) {
    for (const auto& [zoom, keys, corner] : {std::tuple{"Zoom Out", 1, 123}, {"Zoom In", 2, 122}}) {
        Scenario scenario;
        std::string nudged =
            std::string(kRectanglePath) + "menu \"" + zoom + "\"\n click 70 30\n click 121 30\n";
        for (int key = 0; key < keys; ++key) nudged += "key right\n";
        ASSERT_TRUE(scenario.Run(nudged + kStrokeWithPencil + "dump nudged.pam\n")) << zoom;
        const PamImage image = scenario.Dump("nudged.pam");
        EXPECT_EQ(image.At(corner, 30), 0) << zoom;
        EXPECT_EQ(image.At(corner + 1, 30), 255) << zoom;
    }
}

TEST(PathEditing, UndoAndRedoOfADragPutTheKnotsBackExactly) {
    Scenario scenario;
    const std::string dragged = std::string(kRectanglePath) + "drag 20 30 45 50\n menu 101\n";
    ASSERT_TRUE(scenario.Run(dragged + kStrokeWithPencil + "dump undone.pam\n"));
    ASSERT_TRUE(scenario.Run(dragged + "menu 101\n" + kStrokeWithPencil + "dump redone.pam\n"));
    const PamImage undone = scenario.Dump("undone.pam");
    EXPECT_EQ(undone.At(20, 30), 0);
    EXPECT_EQ(undone.At(20, 60), 0);
    EXPECT_EQ(undone.At(45, 50), 255);
    const PamImage redone = scenario.Dump("redone.pam");
    EXPECT_EQ(redone.At(45, 50), 0);
    EXPECT_EQ(redone.At(20, 30), 255);
    EXPECT_EQ(redone.At(20, 91), 0);
}

// An Alt drag leaves the copy selected and the original not, so that the next stroke, fill or selection
// takes the copy alone; undone, the copy goes and nothing of the original is selected.
TEST(PathEditing, AnAltDragSelectsTheCopyInsteadOfTheOriginal) {
    Scenario scenario;
    const std::string copied = std::string(kRectanglePath) + "click 70 30\n drag 70 30 70 60 alt\n";
    ASSERT_TRUE(scenario.Run(copied + "choices\n" + kStrokeWithPencil + "dump copy.pam\n"));
    EXPECT_NE(scenario.output.find("Stro&ke Subpath..."), std::string::npos) << scenario.output;
    const PamImage copy = scenario.Dump("copy.pam");
    EXPECT_EQ(copy.At(70, 60), 0);
    EXPECT_EQ(copy.At(70, 121), 0);
    EXPECT_EQ(copy.At(70, 30), 255);
    EXPECT_EQ(copy.At(70, 91), 255);
    ASSERT_TRUE(scenario.Run(copied + "menu 101\n" + kStrokeWithPencil + "dump undone.pam\n"));
    const PamImage undone = scenario.Dump("undone.pam");
    EXPECT_EQ(undone.At(70, 30), 0);
    EXPECT_EQ(undone.At(70, 60), 255);
}

TEST(PathEditing, ARectangleDragSelectsTheKnotsInsideIt) {
    Scenario scenario;
    // Both right corners, dragged left by 50 pixels together.
    ASSERT_TRUE(scenario.Run(std::string(kRectanglePath) + "drag 110 20 140 100\n drag 121 30 71 30\n" +
                             kStrokeWithPencil + "dump narrowed.pam\n"));
    const PamImage narrowed = scenario.Dump("narrowed.pam");
    EXPECT_EQ(narrowed.At(71, 60), 0);
    EXPECT_EQ(narrowed.At(121, 60), 255);
    EXPECT_EQ(narrowed.At(20, 60), 0);
}

TEST(PathEditing, TheKnotToolsAddAndDeleteKnots) {
    Scenario scenario;
    // A knot added to the top side and pulled up; or the top right corner deleted.
    const std::string shown = std::string(kRectanglePath) + "click 70 30\n";
    ASSERT_TRUE(scenario.Run(shown + "tool 24\n click 70 30\n tool 22\n drag 70 30 70 10\n" +
                             kStrokeWithPencil + "dump peak.pam\n"));
    ASSERT_TRUE(scenario.Run(shown + "tool 25\n click 121 30\n" + kStrokeWithPencil + "dump cut.pam\n"));
    const PamImage peak = scenario.Dump("peak.pam");
    EXPECT_EQ(peak.At(70, 10), 0);
    EXPECT_EQ(peak.At(70, 30), 255);
    EXPECT_EQ(peak.At(20, 60), 0);
    // The corner's segments become one, straight because the knots have no handles.
    const PamImage cut = scenario.Dump("cut.pam");
    EXPECT_EQ(cut.At(120, 30), 255);
    EXPECT_EQ(cut.At(70, 30), 255);
    EXPECT_EQ(std::min({cut.At(69, 60), cut.At(70, 60), cut.At(71, 60)}), 0);
    EXPECT_EQ(cut.At(20, 60), 0);
}

TEST(PathEditing, ControlAndAltGiveThePathArrowTheAddAndDeleteKnotTools) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(std::string(kRectanglePath) + "click 70 90\n click 70 90 ctrl alt\n" +
                             "drag 70 90 70 110\n" + kStrokeWithPencil + "dump added.pam\n"));
    const PamImage added = scenario.Dump("added.pam");
    EXPECT_EQ(added.At(70, 110), 0);
    EXPECT_EQ(added.At(70, 90), 255);
}

}  // namespace
}  // namespace kv
