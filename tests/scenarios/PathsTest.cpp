// The paths palette and its commands, as a user goes about them.
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "scenarios/NoiseTIFF.h"
#include "support/Scenario.h"

namespace kv {
namespace {

// White, of 200 x 150 pixels, grayscale, with the paths palette shown.
constexpr char kNewImage[] = R"(
    menu New
    set colU 1
    set rowU 1
    set cols 200
    set rows 150
    set mode 2
    press ok
    menu "Show Paths"
)";

// The first row of the paths palette, on the screen.
constexpr char kFirstPath[] = "screen 1400 438\n";

int CountBlack(const PamImage& image) {
    return int(std::ranges::count(image.samples, 0)) / image.depth;
}

TEST(Paths, ARectangleTracedSavedAndStrokedWithThePencilBlackensItsFrame) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(std::string(kNewImage) + R"(
        drag 20 30 120 90
        menu "Make Work Path"
        press ok
        menu "Save Path"
        press ok
        menu "Save As"
        file traced.kvd
    )"));
    ASSERT_TRUE(scenario.Run(std::string("open traced.kvd \n menu \"Show Paths\" \n") + kFirstPath + R"(
        menu "Stroke Path"
        set tool 1
        press ok
        dump stroked.pam
        menu 101
        dump undone.pam
    )"));
    const PamImage stroked = scenario.Dump("stroked.pam");
    // The path runs along the selection's outer edges: rows 30 and 91, columns 20 and 121.
    EXPECT_EQ(CountBlack(stroked), 2 * 102 + 2 * 60);
    for (const auto& [x, y] : {std::pair{20, 30}, {121, 30}, {121, 91}, {20, 91}, {70, 30}, {121, 60}})
        EXPECT_EQ(stroked.At(x, y), 0) << x << " " << y;
    EXPECT_EQ(stroked.At(70, 60), 255);
    EXPECT_EQ(CountBlack(scenario.Dump("undone.pam")), 0);
}

// Escape as a stroke along the path begins takes back what it had painted and leaves nothing to undo, also
// when the stroke would have gone on with one of the same tool drawn by hand, which stays.
TEST(Paths, AStrokeStoppedWithEscapeLeavesTheImageAsItWas) {
    for (const char* before : {"", "drag 150 120 180 120"}) {
        SCOPED_TRACE(before);
        Scenario scenario;
        EXPECT_FALSE(scenario.Run(std::string(kNewImage) + R"(
            drag 20 30 120 90
            menu "Make Work Path"
            press ok
            tool 12
            )" + before + R"(
            dump before.pam
            interrupt 0
            menu "Stroke Path"
            dump after.pam
            menu 101
        )"));
        EXPECT_NE(scenario.errors.find("the menu item is grayed\n    menu 101"), std::string::npos)
            << scenario.errors;
        EXPECT_TRUE(scenario.Dump("after.pam") == scenario.Dump("before.pam"));
    }
}

TEST(Paths, SavingDeletingAndUndoKeepTheListInStep) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(std::string(kNewImage) + R"(
        drag 10 10 50 50
        menu "Make Work Path"
        press ok
        menu "Save Path"
        set name ""
        press ok
        expect alert name
        answer ok
        set name Outline
        press ok
        drag 100 60 150 100
        menu "Make Work Path"
        press ok
        menu "Save Path"
        set name outline
        press ok
        expect alert Replace
        answer cancel
        press cncl
    )"));

    ASSERT_TRUE(scenario.Run(std::string(kNewImage) + R"(
        drag 10 10 50 50
        menu "Make Work Path"
        press ok
        menu "Save Path"
        press ok
        menu "Delete Path"
        menu 101
        menu "Clipping Path"
        set path 2
        press ok
        menu "Save As"
        file clipped.kvd
    )"));
    ASSERT_TRUE(scenario.Run(std::string("open clipped.kvd \n menu \"Show Paths\" \n") + kFirstPath + R"(
        menu "Delete Path"
        menu 101
        menu "Clipping Path"
        expect item path "Path 1"
        press cncl
    )"));
}

// A saved path saved again over itself, by its own name, changes nothing: the image has nothing new to save,
// and the change before it is still the one to undo, where the path went to the end of the list as a change.
TEST(Paths, APathSavedOverItselfChangesNothing) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(std::string(kNewImage) + R"(
        drag 10 10 50 50
        menu "Make Work Path"
        press ok
        menu "Save Path"
        press ok
        drag 100 60 150 100
        menu "Make Work Path"
        press ok
        menu "Save Path"
        press ok
        menu Save
        file a.kvd
    )" + kFirstPath + R"(
        menu Invert
        menu "Save Path"
        set name "Path 1"
        press ok
        expect alert Replace
        answer ok
        menu 101
        expect pixel 0 0 255
        menu Close
        menu New
        press cncl
    )")) << scenario.errors;
}

// Saved over itself by its name in other letters, as "path 1" for "Path 1", the path takes that name, as it
// would over any other path of it, and Undo gives the old one back; where it kept its old name as though
// saved by that.
TEST(Paths, APathSavedOverItselfByItsNameInOtherLettersIsRenamed) {
    const auto shownName = [](const char* name) {
        return std::string("menu \"Clipping Path\" \n set path 2 \n expect item path '") + name +
               "' \n press cncl \n";
    };
    EXPECT_TRUE(Scenario().Run(std::string(kNewImage) + R"(
        drag 10 10 50 50
        menu "Make Work Path"
        press ok
        menu "Save Path"
        press ok
        menu "Save Path"
        set name "path 1"
        press ok
        expect alert Replace
        answer ok
    )" + shownName("path 1") + "menu 101 \n" +
                               shownName("Path 1")));
}

// A file keeps 255 bytes of a name, which 200 letters of two bytes each pass: the name is cut where the file
// cuts it, so that a second name that differs only beyond that point replaces the first path, rather than
// coming back from the file as a second path of the same name.
TEST(Paths, ANameIsCutToWhatTheFileKeeps) {
    std::string kept;
    for (int letter = 0; letter < 127; ++letter) kept += "\u00e9";
    std::string longer = kept;
    for (int letter = 127; letter < 200; ++letter) longer += "\u00e9";
    const auto traced = [](const std::string& drag, const std::string& name) {
        return "drag " + drag + "\n menu \"Make Work Path\"\n press ok\n menu \"Save Path\"\n set name \"" +
               name + "\"\n press ok\n";
    };
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(kNewImage + traced("10 10 50 50", longer) +
                             traced("100 60 150 100", kept + "\u00e8") +
                             "expect alert Replace\n answer ok\n menu \"Save As\"\n file named.kvd\n"));
    const std::string reopened =
        "open named.kvd \n menu \"Show Paths\" \n menu \"Clipping Path\" \n set path 2 \n";
    EXPECT_TRUE(scenario.Run(reopened + "expect item path \"" + kept + "\" \n"));
    EXPECT_FALSE(scenario.Run(reopened + "set path 3 \n"));
}

// A curved path, saved with the image in each format that keeps paths, strokes the same pixels once the file
// is opened again.
TEST(Paths, ACurvedPathComesBackFromEachFormatThatKeepsIt) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(std::string(kNewImage) + R"(
        tool 23
        click 40 20
        drag 160 20 190 60
        click 100 140
        click 40 20 alt
        menu "Save Path"
        press ok
        tool 22
        click 199 149
        menu 1071
        set tool 1
        press ok
        dump stroked.pam
        menu 101
        menu "Save As"
        file p.kvd
        menu "Save As"
        file p.tif
        press ok
        menu "Save As"
        file p.eps
        press ok
    )"));
    const PamImage stroked = scenario.Dump("stroked.pam");
    EXPECT_GT(CountBlack(stroked), 300);
    for (const std::string name : {"p.kvd", "p.tif", "p.eps"}) {
        ASSERT_TRUE(scenario.Run("open " + name + "\n menu \"Show Paths\" \n" + kFirstPath +
                                 "menu 1071 \n set tool 1 \n press ok \n dump reopened.pam \n"))
            << name;
        EXPECT_EQ(scenario.Dump("reopened.pam").samples, stroked.samples) << name;
    }
}

// A whole saved path pasted where a path of its name exists: the question is answered yes or no, for either
// way changes the image, and no Cancel may stand for replacing the saved path.
TEST(Paths, PastingOverASavedNameAsksWhichOfTwoThingsToDo) {
    const std::string pasted = std::string(kNewImage) + R"(
        drag 20 30 120 90
        menu "Make Work Path"
        press ok
        menu "Save Path"
        press ok
        menu Copy
        screen 1403 438  # the shown path's mark, which hides it
        menu Paste
        expect alert "already exists"
    )";
    Scenario scenario;
    // Yes: into the work path, which can then be saved beside the first.
    ASSERT_TRUE(scenario.Run(pasted + R"(
        answer yes
        menu "Save Path"
        press ok
        menu "Clipping Path"
        set path 3
        press cncl
    )"));
    // No: the pasted path takes the saved one's place, and is shown.
    ASSERT_TRUE(scenario.Run(pasted + R"(
        answer no
        menu "Delete Path"
        menu 101
        menu "Clipping Path"
        set path 2
        press cncl
    )"));
    // Still only the one saved path.
    EXPECT_FALSE(scenario.Run(pasted + "answer no \n menu \"Clipping Path\" \n set path 3 \n"));
}

int CountSelected(const PamImage& withMask) {
    int count = 0;
    for (int y = 0; y < withMask.height; ++y)
        for (int x = 0; x < withMask.width; ++x) count += withMask.At(x, y, 1) == 255;
    return count;
}

// Two rectangles with a rectangular hole in each, traced at the finest tolerance, give back exactly their
// pixels as a hard selection: outer outlines and holes alike.
TEST(Paths, ASelectionWithHolesComesBackFromItsWorkPath) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(std::string(kNewImage) + R"(
        drag 20 30 120 90
        drag 50 50 80 70 ctrl
        drag 130 20 190 140 shift
        drag 150 60 170 100 ctrl
        menu "Make Work Path"
        set tolr 0.5
        press ok
        menu "Make Selection"
        set anti 0
        set rad 0
        press ok
        menu "Save Selection"
        dump traced.pam
    )"));
    const PamImage traced = scenario.Dump("traced.pam");
    EXPECT_EQ(CountSelected(traced), 101 * 61 - 31 * 21 + 61 * 121 - 21 * 41);
    for (const auto& [x, y, selected] : {std::tuple{20, 30, true},
                                         {120, 90, true},
                                         {65, 60, false},
                                         {50, 50, false},
                                         {49, 49, true},
                                         {125, 60, false},
                                         {160, 80, false},
                                         {190, 140, true},
                                         {130, 20, true}})
        EXPECT_EQ(traced.At(x, y, 1) == 255, selected) << x << " " << y;
}

// A path's area joins the selection in each of the four ways the dialog offers.
TEST(Paths, MakeSelectionCombinesThePathWithTheSelection) {
    const int path = 121 * 71, selection = 101 * 61, both = 61 * 31;
    for (const auto& [operation, expected] :
         {std::pair{1, path}, {2, path + selection - both}, {3, selection - both}, {4, both}}) {
        Scenario scenario;
        ASSERT_TRUE(scenario.Run(std::string(kNewImage) + R"(
            drag 60 60 180 130
            menu "Make Work Path"
            set tolr 0.5
            press ok
            drag 20 30 120 90
            tool 22
            click 60 100
            menu "Make Selection"
            set anti 0
            set rad 0
            set oper )" + std::to_string(operation) +
                                 R"(
            press ok
            menu "Save Selection"
            dump combined.pam
        )")) << operation;
        EXPECT_EQ(CountSelected(scenario.Dump("combined.pam")), expected) << operation;
    }
}

// A bitmap made gray drops the bits beyond the last whole square of the ratio. The paths shrink by the ratio,
// as the squares do, where they shrank as the sides did and ended a pixel before the pixels they went around.
TEST(Paths, APathStaysAroundItsPixelsWhenABitmapBecomesGray) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 1615
        set rows 40
        set mode 1
        press ok
        menu "Show Paths"
        drag 1584 0 1600 40
        menu Fill
        press ok
        menu "Make Work Path"
        press ok
        menu Grayscale
        set size 16
        press ok
        menu "Make Selection"
        set anti 0
        set rad 0
        press ok
        menu "Save Selection"
        dump gray.pam
    )"));
    const PamImage gray = scenario.Dump("gray.pam");
    ASSERT_EQ(gray.width, 100);
    EXPECT_EQ(gray.At(99, 0), 0);
    for (int y = 0; y < gray.height; ++y)
        for (int x = 0; x < gray.width; ++x)
            EXPECT_EQ(gray.At(x, y, 1) == 255, gray.At(x, y) == 0) << x << " " << y;
}

// The clipping path's flatness and fill rule come back into its dialog, so that a look at them and OK keeps
// them for the EPS file; without a path they are cleared, and come back with it.
TEST(Paths, TheClippingDialogShowsTheFlatnessItKeeps) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(std::string(kNewImage) + R"(
        drag 20 30 120 90
        menu "Make Work Path"
        press ok
        menu "Save Path"
        press ok
        menu "Clipping Path"
        set path 2
        set flat 3
        set clip 2
        press ok
        menu "Clipping Path"
        expect item flat 3.0
        set path 1
        expect item flat ""
        set path 2
        expect item flat 3.0
        press ok
        menu "Save As"
        file clipped.eps
        press ok
    )"));
    const std::string eps = ReadWholeFile(scenario.Path("clipped.eps"));
    EXPECT_NE(eps.find("3 setflat"), std::string::npos);
    EXPECT_NE(eps.find("flattenpath clip"), std::string::npos);
}

// A bad flatness cleared with the path gives way to the one before it when the path is chosen again, where it
// came back as 0.2, which OK then kept.
TEST(Paths, ABadFlatnessClearedWithThePathComesBackAsTheOneBefore) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(std::string(kNewImage) + R"(
        drag 20 30 120 90
        menu "Make Work Path"
        press ok
        menu "Save Path"
        press ok
        menu "Clipping Path"
        set path 2
        set flat 4
        press ok
        menu "Clipping Path"
        set flat 4x
        set path 1
        set path 2
        expect item flat 4.0
        press ok
    )")) << scenario.errors;
}

TEST(Paths, AClosingWindowAsksForItsWorkPath) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(std::string(kNewImage) + R"(
        drag 10 10 50 50
        menu "Make Work Path"
        press ok
        menu Close
        expect alert "work path"
        answer cancel
        expect title Untitled
    )"));
}

// Closed by its close box, the palette takes the path's outline away with it, as when it is hidden from the
// menu; shown again, the outline comes back.
TEST(Paths, ThePaletteClosedByItsBoxHidesTheOutline) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(std::string(kNewImage) + R"(
        drag 20 30 120 90
        menu "Make Work Path"
        press ok
        expect screen 70 30 0 0 0
        screen 1582 379
        expect screen 70 30 255 255 255
        menu "Show Paths"
        expect screen 70 30 0 0 0
    )"));
}

// A click below the rows leaves the work path, which Undo brings back, but a saved path stays shown: only its
// row's mark hides it.
TEST(Paths, AClickBelowTheRowsHidesTheWorkPathButNoSavedOne) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(std::string(kNewImage) + R"(
        drag 20 30 120 90
        menu "Make Work Path"
        press ok
        expect screen 70 30 0 0 0
        screen 1450 522
        expect screen 70 30 255 255 255
        menu 101
        expect screen 70 30 0 0 0
        menu "Save Path"
        press ok
        screen 1450 522
        expect screen 70 30 0 0 0
        screen 1403 438
        expect screen 70 30 255 255 255
    )"));
}

// A press of the pen in the saved path just chosen, cancelled with Escape, adds nothing and changes nothing
// that is shown, so that Undo still shows the work path that was shown before, whole.
TEST(Paths, ACancelledPenPressInTheSavedPathJustShownKeepsTheWorkPathForUndo) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(std::string(kNewImage) + R"(
        drag 20 30 120 90
        menu "Make Work Path"
        press ok
        menu "Save Path"
        press ok
        key d ctrl
        drag 50 50 150 120
        menu "Make Work Path"
        press ok
        key d ctrl
    )" + kFirstPath + R"(
        tool 23
        interrupt 0
        drag 60 20 100 20 140 20
        menu 101
        tool 22
        click 199 149
        menu "Stroke Path"
        set tool 1
        press ok
        dump stroked.pam
    )"));
    const PamImage stroked = scenario.Dump("stroked.pam");
    EXPECT_EQ(stroked.At(100, 50), 0);
    EXPECT_EQ(stroked.At(50, 80), 0);
    EXPECT_EQ(stroked.At(70, 30), 255);
    EXPECT_EQ(stroked.At(100, 20), 255);
}

// A press of the pen while no path is shown begins a new work path: the hidden one goes for good even when
// the press is cancelled with Escape, and Undo, which would show the work path empty, is no longer offered.
TEST(Paths, APenPressWhileTheWorkPathIsHiddenLetsGoOfItEvenWhenCancelled) {
    Scenario scenario;
    const std::string hidden = std::string(kNewImage) + R"(
        drag 20 30 120 90
        menu "Make Work Path"
        press ok
        key d ctrl
        screen 1450 522
    )";
    EXPECT_TRUE(scenario.Run(hidden + "menu 101 \n menu \"Stroke Path\" \n press cncl"));
    EXPECT_FALSE(scenario.Run(hidden + "tool 23 \n interrupt 0 \n drag 60 20 100 20 140 20 \n menu 101"));
    EXPECT_NE(scenario.errors.find("grayed"), std::string::npos) << scenario.errors;
}

// With the palette hidden the path's keys wait, as its commands do: Enter makes no selection of the path
// that cannot be seen, and Backspace does not delete it.
TEST(Paths, AHiddenPathTakesNoKeys) {
    for (const char* key : {"enter", "backspace"}) {
        Scenario scenario;
        EXPECT_TRUE(scenario.Run(std::string(kNewImage) + R"(
            drag 20 30 120 90
            menu "Make Work Path"
            press ok
            key d ctrl
            menu "Hide Paths"
            key )" + key + R"(
            menu "Show Paths"
            menu "Make Selection"
            press ok
        )")) << key
             << scenario.errors;
    }
}

// What a path enabled in one image stays grayed in a 16-bit one, which takes no selection, fill or stroke.
TEST(Paths, ASixteenBitImageOffersNoCommandThatChangesPixels) {
    Scenario scenario;
    WriteWholeFile(scenario.Path("deep.tif"), NoiseTIFF(40, 30, 1, 16));
    ASSERT_TRUE(scenario.Run(std::string(kNewImage) + R"(
        drag 20 30 120 90
        menu "Make Work Path"
        press ok
        choices
        open deep.tif
        choices
    )"));
    // Each item of the palette's menu, as it was with the path, then in the 16-bit image.
    std::map<int, std::vector<std::string>> states;
    std::istringstream lines(scenario.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind, window, state;
        int id = 0;
        if (words >> kind >> window >> id >> state && kind == "menu" && window == "Paths")
            states[id].push_back(state);
    }
    for (const int command : {1069, 1070, 1071}) {
        ASSERT_EQ(states[command].size(), 2u) << command;
        EXPECT_EQ(states[command][0], "on") << command;
        EXPECT_EQ(states[command][1], "off") << command;
    }
}

// A path that lies wholly outside the snapshot has nothing to be filled from it, and leaves the stroke before
// it to undo.
TEST(Paths, AFillFromTheSnapshotOutsideItLeavesTheCommandBeforeItToUndo) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(std::string(kNewImage) + R"(
        drag 0 0 19 19
        menu "Take Snapshot"
        drag 100 50 150 100
        menu "Make Work Path"
        press ok
        tool 12
        drag 10 120 180 120
        dump stroked.pam
        menu "Fill Path"
        set src 4
        press ok
        dump filled.pam
        menu 101
        dump undone.pam
    )"));
    EXPECT_EQ(scenario.Dump("filled.pam"), scenario.Dump("stroked.pam"));
    EXPECT_EQ(CountBlack(scenario.Dump("undone.pam")), 0);
}

}  // namespace
}  // namespace kv
