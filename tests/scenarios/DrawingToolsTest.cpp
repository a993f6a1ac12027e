// The gradient, line and type tools as a user works them: options dialogs, drags, clicks and undo.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "support/Scenario.h"

namespace kv {
namespace {

const std::string kNewImage = R"(
    menu New
    set colU 1
    set rowU 1
    set cols 300
    set rows 160
    set mode 2
    press ok
)";

int CountDark(const PamImage& image) {
    return int(std::ranges::count_if(image.samples, [](int level) { return level < 128; }));
}

TEST(DrawingTools, GradientLineAndTypeEachPaintOnceAndUndo) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(kNewImage + R"(
        tool 8 options
        set type 2
        set offs 50
        press ok
        drag 150 80 150 140
        expect pixel 150 100 0
        expect pixel 150 80 0
        expect pixel 10 10 255
        dump gradient.pam
        menu 101
        expect pixel 150 100 255
        tool 9 options
        set lwid 4
        set aend 1
        set awid 20
        set alen 20
        press ok
        drag 20 80 280 80
        dump line.pam
        menu 101
        tool 19
        click 40 120
        set text "Kelvandor"
        set size 60
        set sizU 2
        press ok
        dump type.pam
        menu 101
        dump undone.pam
    )"));
    const PamImage gradient = scenario.Dump("gradient.pam"), line = scenario.Dump("line.pam");
    EXPECT_GT(gradient.At(150, 135), gradient.At(150, 115));  // lighter outward
    EXPECT_NEAR(CountDark(line), 4 * 250 + 10 * 20, 250);     // the body and the head
    EXPECT_EQ(line.At(275, 80), 0);
    EXPECT_EQ(line.At(275, 70), 255);
    EXPECT_EQ(line.At(262, 72), 0);  // inside the arrowhead's wing
    EXPECT_GT(CountDark(scenario.Dump("type.pam")), 1000);
    EXPECT_EQ(CountDark(scenario.Dump("undone.pam")), 0);
}

// A click paints nothing and leaves Undo to take back the line before it. It posted a fill of no area, which
// failed silently once the line before it had been committed.
TEST(DrawingTools, AClickOfTheLineToolLeavesTheLastLineToUndo) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(kNewImage + R"(
        tool 9
        drag 20 80 280 80
        click 150 40
        dump clicked.pam
        menu 101
        dump undone.pam
    )")) << scenario.errors;
    EXPECT_EQ(CountDark(scenario.Dump("clicked.pam")), 260);
    EXPECT_EQ(CountDark(scenario.Dump("undone.pam")), 0);
}

// So does a line that lies wholly outside the image or the selection, where the fill found no area and failed
// silently after the line before it had been committed.
TEST(DrawingTools, ALineThatMissesTheImageOrTheSelectionLeavesTheLastLineToUndo) {
    const struct {
        const char* name;
        const char* script;
    } cases[] = {
        {"only an arrowhead, beyond the image", R"(
            drag 20 80 280 80
            tool 9 options
            set lwid 0
            set aend 1
            press ok
            drag 150 40 3000 40)"},
        {"outside the selection", R"(
            tool 0
            drag 10 60 290 100
            tool 9
            drag 20 80 280 80
            drag 20 20 280 20)"},
    };
    for (const auto& [name, script] : cases) {
        Scenario scenario;
        ASSERT_TRUE(scenario.Run(kNewImage + "tool 9\n" + script + R"(
            dump missed.pam
            menu 101
            dump undone.pam
        )")) << name
             << ": " << scenario.errors;
        EXPECT_EQ(CountDark(scenario.Dump("missed.pam")), 260) << name;
        EXPECT_EQ(CountDark(scenario.Dump("undone.pam")), 0) << name;
    }
}

// A field that the options' choices empty and dim keeps its last acceptable value when it held a bad entry,
// which no OK could refuse once the field was dimmed. The value was taken as 0: an arrowhead 0 pixels wide
// went into the settings and came back as 1, and a radial offset of 30 became 0.
TEST(DrawingTools, OptionsDimmedOverABadEntryKeepTheirLastValues) {
    const struct {
        const char* name;
        const char* typed;
        const char* expected;
    } cases[] = {
        {"arrowhead", R"(
            tool 9 options
            set aend 1
            set awid 20
            set acon 30
            press ok
            tool 9 options
            set awid 2000
            set acon 30x
            set aend 0
            press ok
            tool 9 options
            set aend 1)",
         "expect item awid 20 \n expect item acon +30"},
        {"radial offset", R"(
            tool 8 options
            set type 2
            set offs 30
            press ok
            tool 8 options
            set offs 150
            set type 1
            press ok
            tool 8 options
            set type 2)",
         "expect item offs 30"},
    };
    for (const auto& [name, typed, expected] : cases) {
        Scenario scenario;
        EXPECT_TRUE(scenario.Run(kNewImage + typed + "\n" + expected)) << name << ": " << scenario.errors;
    }
}

TEST(DrawingTools, ShiftKeepsAGradientLevelOrUpright) {
    // Each drag leans a little; with Shift the blend runs straight across or straight down.
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(kNewImage + R"(
        tool 8
        drag 50 50 150 60 shift
        expect pixel 100 0 128
        expect pixel 100 159 128
        drag 150 30 158 130 shift
        expect pixel 0 80 128
        expect pixel 299 80 128
    )"));
}

// While something is selected a click of the type tool only deselects, and its hint says so. It offered to
// place the type, or with Alt to pick up a color, and the click then did neither.
TEST(DrawingTools, TheTypeToolsHintTellsThatAClickDeselects) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + R"(
        drag 20 20 60 60
        tool 19
        hover 200 100
        expect hint "Click to deselect"
        click 200 100 alt
        hover 200 101
        expect hint "Click where the type is to start"
        click 200 100
        expect item text ""
        press cncl
    )")) << scenario.errors;
}

// Long work shows the busy cursor; once it is over, the pointer shows the tool's again (1000, the marquee's)
// without waiting for a move, where it kept the busy cursor until the mouse moved.
TEST(DrawingTools, TheToolsCursorComesBackWhenWorkIsOver) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 3000
        set rows 3000
        set mode 2
        press ok
        hover 100 100
        expect cursor 1000
        menu Invert
        expect cursor 1000
    )")) << scenario.errors;
}

// Alt, held over the image with the zoom tool, shows its cursor for zooming out (1007), and Control with it
// the arrow of the paths. Let go in another program's window, as when the desktop takes the keyboard away
// with them down, they send no message: the pointer kept that cursor until the mouse moved, while a click
// zoomed in. With Shift, Control and Alt all held the hint of the keys is that of none.
TEST(DrawingTools, TheToolsCursorFollowsAKeyLetGoElsewhere) {
    for (const auto& [held, cursor] : {std::pair{"alt", "1007"}, {"shift ctrl alt", "0"}}) {
        const std::string holding = std::string("hold ") + held + "\nexpect cursor " + cursor + "\n";
        Scenario scenario;
        EXPECT_TRUE(scenario.Run(R"(
            menu New
            set colU 1
            set rowU 1
            set cols 300
            set rows 200
            press ok
            tool 6
            hover 100 100
            expect cursor 1006
        )" + holding + R"(
            elsewhere
            expect cursor 1006
        )")) << held
             << ": " << scenario.errors;
    }
}

// Alt opens the File menu and is let go while it is open, where it reaches the program only as the state of
// the keys. The box that Close brings up for the changed image holds back the idle time, and the hint kept
// the Alt form, to draw from the center, until the box was answered.
TEST(DrawingTools, TheHintFollowsAltLetGoInAMenuWhileTheCommandsBoxIsUp) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + R"(
        drag 20 20 100 100
        key backspace
        menu None
        hover 10 10
        key f alt
        key c
        expect alert
        expect hint "rectangle. Shift adds"
    )")) << scenario.errors;
}

// Control+W brings up the box for the changed image while Control is still down, and the box takes the keys
// for let go. The hint kept the Control form, to subtract from the selection, until the box was answered.
TEST(DrawingTools, TheHintLetsGoOfTheKeysOfTheShortcutThatBroughtUpABox) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + R"(
        drag 20 20 100 100
        key backspace
        menu None
        hover 10 10
        key w ctrl
        expect alert
        expect hint "rectangle. Shift adds"
    )")) << scenario.errors;
}

// Behind a dialog that edits a preview the image stays live, and the eyedropper (1017) that the dialog makes
// current shows over it; behind any other dialog, and under a message box, the image takes no input and the
// desktop's arrow shows. The arrow was on the screen there, but the cursor the program held for shown was
// still the eyedropper's.
TEST(DrawingTools, TheImageBehindADialogShowsTheEyedropperOnlyWhereItSamples) {
    for (const auto& [dialog, cursor] : {std::pair{"menu Image Size", "0"},
                                         {"menu Canvas Size", "0"},
                                         {"menu New", "0"},
                                         {"menu Levels", "1017"},
                                         {"menu Curves", "1017"}}) {
        Scenario scenario;
        EXPECT_TRUE(scenario.Run(kNewImage + R"(
            tool 10
            hover 100 100
            expect cursor 1017
        )" + dialog + R"(
            hover 120 110
            expect cursor )" + cursor +
                                 R"(
            press cncl
            hover 100 100
            expect cursor 1017
            key i ctrl
            key w ctrl
            expect alert
            expect cursor 0
            answer cancel
        )")) << dialog
             << ": " << scenario.errors;
    }
}

// The arrow comes over the blocked image as the dialog opens, also under a pointer at rest, as after the Type
// tool's click (1027 is its I-beam) or a dialog chosen while the pointer stays over the image; the tool's
// cursor comes back as Escape closes it. The cursor of the tool stayed until the mouse moved.
TEST(DrawingTools, ADialogThatBlocksTheImageShowsTheArrowUnderAPointerAtRest) {
    for (const auto& [tool, toolCursor, dialog] :
         {std::tuple{"19", "1027", "click 100 100"}, {"10", "1017", "menu Image Size"}}) {
        Scenario scenario;
        EXPECT_TRUE(scenario.Run(kNewImage + "tool " + tool + "\n hover 100 100 \n expect cursor " +
                                 toolCursor + "\n" + dialog + "\n expect cursor 0" +
                                 "\n key escape \n expect cursor " + toolCursor + "\n"))
            << dialog << ": " << scenario.errors;
    }
}

// A dialog that samples the image, opened while the pointer rests over it, shows the eyedropper (1017) there
// at once, and the Type tool's I-beam (1027) comes back as it goes. The busy cursor of the work that brought
// the dialog up, as reading the histogram, stayed over the image until the mouse moved.
TEST(DrawingTools, ADialogThatSamplesTheImageShowsTheEyedropperUnderAPointerAtRest) {
    for (const std::string dialog : {"Levels", "Curves", "Brightness/Contrast"}) {
        Scenario scenario;
        EXPECT_TRUE(scenario.Run(kNewImage + "tool 19 \n hover 100 100 \n menu " + dialog +
                                 "\n expect cursor 1017 \n key escape \n expect cursor 1027"))
            << dialog << ": " << scenario.errors;
    }
}

// A message box, the Open dialog or a menu worked with the keys that goes gives the image under a pointer at
// rest the tool's cursor again, as the desktop does. The driver left the pointer that Qt knew of at the
// screen's corner, which the frame took for the pointer's place when the box went, and its arrow stayed; and
// the key that closed the menu came up in the frame before the frame had heard that the pointer was back.
TEST(DrawingTools, TheToolsCursorComesBackUnderAPointerAtRestOnceABoxOrAMenuHasGone) {
    for (const std::string box : {"key w ctrl \n expect alert \n answer cancel", "menu Open \n answer cancel",
                                  "key f alt \n key escape", "key e alt \n type u"}) {
        Scenario scenario;
        EXPECT_TRUE(scenario.Run(kNewImage + R"(
            key i ctrl
            tool 10
            hover 100 100
        )" + box + R"(
            expect cursor 1017
        )")) << box
             << ": " << scenario.errors;
    }
}

// While the menu that Alt and a letter opened is up, the keys choose in it and no click reaches the image:
// the hint is the type tool's own, where it stayed the Alt form, to pick up the foreground colour, until the
// menu closed.
TEST(DrawingTools, TheHintIsTheToolsOwnWhileAMenuIsOpen) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + R"(
        tool 19
        hover 50 50
        key i alt
        expect hint "Click where the type is to start"
        key escape
        key escape
        hold alt
        expect hint "pick up the foreground color"
    )")) << scenario.errors;
}

// A shortcut sets the menus up as a menu that opens does, but shows none, so the hint goes on following the
// keys held: Shift's form for the pencil after Control+N, where the hint kept the form without keys until a
// menu had been opened and closed.
TEST(DrawingTools, TheHintFollowsTheKeysHeldAfterAShortcut) {
    for (const char* shortcut : {"key n ctrl \n press ok", "key i ctrl", "key = ctrl"}) {
        Scenario scenario;
        EXPECT_TRUE(scenario.Run(kNewImage + "tool 12 \n" + shortcut + R"(
            hover 50 50
            hold shift
            expect hint "straight line from the last stroke"
            elsewhere
            hold alt
            expect hint "pick up the foreground color"
        )")) << shortcut
             << ": " << scenario.errors;
    }
}

// A menu that a click opens, on the menu bar or on a palette's menu button, marks no item until the pointer
// reaches one, but is open from the start: the hint is the tool's own while Shift is held, where it kept
// Shift's form for as long as the pointer stayed off the menu's items.
TEST(DrawingTools, TheHintIsTheToolsOwnWhileAMenuThatAClickOpenedIsUp) {
    for (const char* opening : {"screen 12 -12", "screen 248 749"}) {
        Scenario scenario;
        EXPECT_TRUE(scenario.Run(kNewImage + "tool 12 \n hover 50 50 \n hold shift \n" + opening + R"(
            expect hint "Drag to draw a hard-edged line"
            key escape
            elsewhere
            hold shift
            expect hint "straight line from the last stroke"
        )")) << opening
             << ": " << scenario.errors;
    }
}

// A command that changes the selection under a pointer at rest, from the menu or by its key, gives the
// pointer the cursor and the hint of what now lies there (1004 moves the selection, 1000 selects), where
// they stayed those of before until the mouse moved, so that after Select None the hint still offered to
// drag the selected pixels.
TEST(DrawingTools, TheToolsCursorAndHintFollowACommandUnderAPointerAtRest) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + R"(
        drag 20 20 100 100
        hover 50 50
        expect cursor 1004
        menu None
        expect cursor 1000
        expect hint "Drag to select a rectangle"
        key z ctrl
        expect cursor 1004
        expect hint "Drag to move the selected pixels"
        menu Inverse
        expect cursor 1000
        menu Inverse
        expect cursor 1004
        menu None
        menu All
        expect cursor 1004
    )")) << scenario.errors;
}

// Tiling the windows, or bringing another to the front from the Window menu, moves what lies under a pointer
// at rest: over the gray around the tiled image the marquee selects (1000), and over the selection of the
// window brought forward it moves the pixels (1004). The pointer kept the cursor and the hint of before.
TEST(DrawingTools, TheToolsCursorAndHintFollowTheWindowsMovedUnderAPointerAtRest) {
    const std::string selected = kNewImage + "drag 0 0 60 60 \n";
    for (const std::string& moving : {selected + R"(
                hover 20 20
                menu Tile
                expect cursor 1000
                expect hint "Drag to select a rectangle"
             )",
                                      selected + kNewImage + R"(
                hover 20 20
                expect cursor 1000
                menu 8448
                expect title Untitled-1
                expect cursor 1004
                expect hint "Drag to move the selected pixels"
             )"}) {
        Scenario scenario;
        EXPECT_TRUE(scenario.Run(moving)) << scenario.errors;
    }
}

// Closing the image under a pointer at rest leaves it over the gray of the empty frame, where a move shows
// the arrow (0); the marquee's cursor (1000) stayed until the mouse moved, and so it did when Control came
// up before the key of the shortcut.
TEST(DrawingTools, ThePointerLeftOverNoImageShowsTheArrow) {
    for (const char* closing :
         {"menu Close", "menu Close All", "key f4 ctrl", "quickkey f4 ctrl", "quickkey w ctrl"}) {
        Scenario scenario;
        EXPECT_TRUE(scenario.Run(kNewImage + R"(
            hover 20 20
            expect cursor 1000
        )" + closing + R"(
            expect cursor 0
        )")) << closing
             << ": " << scenario.errors;
    }
}

// What Is This? (26000 its cursor) left with Escape over the gray of the frame gives the pointer the arrow
// that a move there gives, where it brought back the marquee's cursor (1000) of the image that the pointer
// had left before.
TEST(DrawingTools, LeavingWhatIsThisOverNoImageShowsTheArrow) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage + R"(
        hover 20 20
        expect cursor 1000
        hover 1000 600
        key f1 shift
        expect cursor 26000
        key escape
        expect cursor 0
    )")) << scenario.errors;
}

// A menu opened with the keys takes the pointer, which may go on to the gray of the frame; the menu left
// with Escape gives it back there without a move, and it shows the arrow, where the eyedropper (1017) of the
// image it had left stayed until the mouse moved. A pointer left at rest over the image keeps the tool's.
TEST(DrawingTools, AMenuLeftWithEscapeShowsTheCursorOfWhatLiesUnderThePointer) {
    for (const auto& [where, cursor] : {std::pair{"1000 600", "0"}, {"100 100", "1017"}}) {
        Scenario scenario;
        EXPECT_TRUE(scenario.Run(kNewImage + R"(
            tool 10
            hover 100 100
            expect cursor 1017
            key f alt
            hover )" + std::string(where) +
                                 R"(
            key escape
            key escape
            expect cursor )" + cursor +
                                 R"(
        )")) << where
             << ": " << scenario.errors;
    }
}

TEST(DrawingTools, TypeKeepsTextLongerThanAFieldHolds) {
    // The only ink lies after 300 blanks, so a text cut short places nothing at all.
    const std::string text = std::string(300, ' ') + "I";
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 3000
        set rows 40
        set mode 2
        press ok
        tool 19
        click 0 30
        set size 12
        set sizU 2
        set text ")" + text + R"("
        press ok
        dump type.pam
    )"));
    EXPECT_GT(CountDark(scenario.Dump("type.pam")), 10);
}

// Type of blanks alone marks nothing: it places nothing, and the change before it is still the one to undo,
// where it was taken from Undo by a float of nothing. Underlined, the blanks are a line that is placed.
TEST(DrawingTools, TypeOfBlanksLeavesTheChangeBeforeItToUndo) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(kNewImage + R"(
        menu Invert
        tool 19
        click 20 80
        set text "   "
        set size 40
        set sizU 2
        press ok
        menu 101
        expect pixel 20 80 255
        click 20 80
        set undr 1
        press ok
        dump underlined.pam
    )")) << scenario.errors;
    EXPECT_GT(CountDark(scenario.Dump("underlined.pam")), 10);
}

// Type that falls wholly outside the image, as a line that ends at the left edge or stands on the top one,
// places nothing, and the change before it is still the one to undo, where a float of nothing inside the
// image took that change from Undo. The same type that reaches into the image is placed.
TEST(DrawingTools, TypeOutsideTheImageLeavesTheChangeBeforeItToUndo) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"click 0 80", "set algn 3", "set algn 1"},
        {"click 150 0", "set text HAMMEL", "set text Hamburg"},
        {"click 299 80", "set text \" HAMMEL\"", "set algn 3"},
    };
    for (const auto& [where, outside, inside] : cases) {
        const std::string type = std::string("tool 19 \n ") + where + R"(
            set text HAMMEL
            set size 40
            set sizU 2
            set algn 1
            )";
        Scenario scenario;
        ASSERT_TRUE(scenario.Run(kNewImage + "menu Invert \n" + type + outside + R"(
            press ok
            menu 101
            expect pixel 20 80 255
        )")) << outside
             << ": " << scenario.errors;
        ASSERT_TRUE(scenario.Run(kNewImage + type + inside + " \n press ok \n dump type.pam"))
            << inside << ": " << scenario.errors;
        EXPECT_GT(CountDark(scenario.Dump("type.pam")), 0) << inside;
    }
}

TEST(DrawingTools, TypeSpacingAtAHighResolutionStopsAtItsLargest) {
    // 999.9 points at 9999 pixels per inch are far more than the 3200 pixels that the spacing may reach.
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(R"(
        menu New
        set colU 1
        set rowU 1
        set resU 1
        set cols 3600
        set rows 700
        set res 9999
        set mode 2
        press ok
        tool 19
        click 10 650
        set text "II"
        set size 4
        set sizU 1
        set spac 999.9
        press ok
        dump type.pam
    )"));
    const PamImage type = scenario.Dump("type.pam");
    int farthest = 0;
    for (int y = 0; y < type.height; ++y)
        for (int x = 0; x < type.width; ++x)
            if (type.At(x, y) < 128) farthest = std::max(farthest, x);
    EXPECT_GT(farthest, 3200);  // the second letter, and not both at the click
}

// A file may hold a resolution finer than the New and Image Size dialogs allow. At 30000 pixels an inch the
// largest size, that of 1000 pixels, falls below the smallest, 4 points: the field offers 4 and the type is
// set, where the last size was clamped between those limits taken in the wrong order, which the checked
// standard library stops at.
TEST(DrawingTools, TypeAtAResolutionFinerThanTheDialogsAllowTakesTheSmallestSize) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(kNewImage + "menu 'Save As' \n file fine.tif \n press ok"));
    ASSERT_EQ(std::system(("cd '" + scenario.Path() +
                           "' && tiffset -s 282 30000 fine.tif && tiffset -s 283 30000 fine.tif 2>/dev/null")
                              .c_str()),
              0);
    ASSERT_TRUE(scenario.Run(R"(
        open fine.tif
        tool 19
        click 10 150
        expect item size 4
        set text I
        press ok
        dump type.pam
    )")) << scenario.errors;
    EXPECT_GT(CountDark(scenario.Dump("type.pam")), 4 * 300);  // 4 points are some 1667 pixels
}

// Zoomed in, a click within a pixel sets anti-aliased type where it fell: half a pixel to the right moves the
// letters by half a pixel, where the click was taken as the pixel's corner and the type did not move.
TEST(DrawingTools, TypeClickedWithinAPixelZoomedInStartsWhereTheClickFell) {
    const auto inkColumn = [](const PamImage& image) {  // the mean column of the ink
        double ink = 0, moment = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                ink += 255 - image.At(x, y);
                moment += (255 - image.At(x, y)) * double(x);
            }
        return moment / ink;
    };
    std::vector<double> columns;
    for (const std::string at : {"20 12", "20.5 12"}) {
        Scenario scenario;
        ASSERT_TRUE(scenario.Run(R"(
            menu New
            set colU 1
            set rowU 1
            set cols 60
            set rows 40
            set mode 2
            press ok
            menu "Zoom In"
            menu "Zoom In"
            menu "Zoom In"
            expect title 4:1
            tool 19
            click )" + at + R"(
            set text "Hi"
            set size 16
            set sizU 2
            set anti 1
            press ok
            dump type.pam
        )")) << scenario.errors;
        columns.push_back(inkColumn(scenario.Dump("type.pam")));
    }
    EXPECT_NEAR(columns[1] - columns[0], 0.5, 0.1);
}

}  // namespace
}  // namespace kv
