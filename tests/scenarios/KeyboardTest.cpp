// Working the program from the keyboard.
#include "support/Scenario.h"

namespace kv {
namespace {

// Each field is typed over, not added to: the green one starts at 7, which "100" behind it would make
// out of range.
TEST(Keyboard, TabGoesRoundThePaletteFieldsBothWays) {
    EXPECT_TRUE(Scenario().Run(R"(
        menu 1046
        set gamt 7
        set ramt 200
        key tab
        expect focus gamt
        type 100
        key tab
        type 50
        expect item gamt 100
        expect item bamt 50
        key tab
        expect focus ramt
        key tab shift
        expect focus bamt
    )"));
}

// Ctrl+Tab brings the image at the back forward; with Shift it steps back, also past the first and the last.
TEST(Keyboard, CtrlTabStepsThroughTheImagesBothWays) {
    EXPECT_TRUE(Scenario().Run(R"(
        menu New
        press ok
        menu New
        press ok
        menu New
        press ok
        key tab ctrl
        expect title Untitled-1
        key tab ctrl
        expect title Untitled-2
        key tab ctrl shift
        expect title Untitled-1
        key tab ctrl shift
        expect title Untitled-3
        key tab ctrl shift
        expect title Untitled-2
        key tab ctrl
        expect title Untitled-3
    )"));
}

// The picker's radio buttons each have a field beside them, and are one cluster all the same: Tab stops at
// the marked one only, and the arrows go on to the next button past the field between.
TEST(Keyboard, ArrowsGoThroughTheRadioButtonsOfTheColorPicker) {
    EXPECT_TRUE(Scenario().Run(R"(
        menu 1046
        press frbk 8 8
        expect item clst Hue:
        key tab
        key tab
        key tab
        key tab
        key tab
        key tab
        key tab
        expect focus pikt
        key tab
        expect focus hrad
        key tab
        expect focus hue
        key tab shift
        key down
        expect focus srad
        expect item clst Saturation:
        key down
        key down
        expect item clst Red:
        key tab shift
        expect focus brit
        press cncl
    )"));
}

// Memory and Scratch Disks opens with the focus on the first volume, and Calibrate Monitor on its marked
// radio button, so that the arrows choose another at once.
TEST(Keyboard, TheMemoryAndCalibrationDialogsOpenWithTheFocusOnTheirFirstChoice) {
    EXPECT_TRUE(Scenario().Run(R"(
        menu Memory and Scratch Disks
        expect focus priV
        key escape
        menu Monitor Setup
        press cali
        key right
        expect item what White point
        key escape
        key escape
    )"));
}

// Ctrl+Shift+Z typed in a palette's field redoes what was typed there, and leaves the image's undone step
// undone.
TEST(Keyboard, RedoTypedInAPaletteFieldLeavesTheImageAlone) {
    EXPECT_TRUE(Scenario().Run(R"(
        menu 1046
        menu New
        set colU 1
        set rowU 1
        set cols 8
        set rows 8
        set mode 2
        press ok
        menu Invert
        menu 101
        set ramt 7
        key z ctrl
        expect item ramt 100
        key z ctrl shift
        expect item ramt 7
        expect pixel 1 1 255
    )"));
}

// Alt+E and the letter of Undo undo; once the item reads Redo, its letter redoes, with Crop enabled too.
TEST(Keyboard, TheUnderlinedLetterOfTheEditMenuUndoesAndRedoes) {
    EXPECT_TRUE(Scenario().Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 8
        set rows 8
        set mode 2
        press ok
        menu All
        menu Invert
        key e alt
        key u
        expect pixel 1 1 255
        key e alt
        key r
        expect pixel 1 1 0
    )"));
}

// The keypad's digits are the digits: with Ctrl they choose a channel in Levels, as they do over the image.
TEST(Keyboard, TheKeypadsDigitsWithCtrlChooseTheChannelInLevels) {
    EXPECT_TRUE(Scenario().Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 4
        set rows 4
        press ok
        menu Levels
        key kp2 ctrl
        expect item band Green
        set lev4 100
        press ok
        expect pixel 1 1 255 100 255
    )"));
}

// The inks' curves and swatches in Duotone Options, and the swatches of Overprint Colors, which the program
// draws itself, are reached with Tab in their order, those of an ink not in use passed over, and the space
// bar opens them as a click does.
TEST(Keyboard, TabAndTheSpaceBarWorkTheSwatchesAndCurvesOfTheDuotoneInks) {
    EXPECT_TRUE(Scenario().Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 8
        set rows 8
        set mode 2
        press ok
        menu Duotone
        expect focus nam1
        key tab shift
        expect focus pat1
        key tab shift
        expect focus cur1
        key tab shift
        expect focus type
        key down
        expect item type Duotone
        key tab
        key tab
        key tab
        key tab
        key tab
        expect focus pat2
        key space
        expect title "Color Books"
        key enter
        expect item nam2 "KV 100 C"
        key tab shift
        key tab shift
        expect focus cur2
        key space
        expect title "Duotone Curve"
        key escape
        key tab
        key tab
        key tab
        expect focus over
        key space
        expect title "Overprint Colors"
        expect focus patA
        key space
        expect title "Color Picker"
        key escape
        key escape
        key escape
    )"));
}

// Tab reaches the placement of Canvas Size, and the arrows move the image's place among its cells, no
// further than the edge: up and to the right, the old black pixels lie at the top right of the new canvas.
TEST(Keyboard, TheArrowsChooseThePlacementInCanvasSize) {
    EXPECT_TRUE(Scenario().Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 4
        set rows 4
        set mode 2
        press ok
        menu Invert
        menu Canvas Size
        set colU 2
        set rowU 2
        set cols 6
        set rows 6
        key tab
        key tab
        expect focus plac
        key left
        key up
        key up
        key right
        key right
        key right
        key enter
        expect pixel 0 0 255
        expect pixel 1 3 255
        expect pixel 2 0 0
        expect pixel 5 3 0
        expect pixel 5 4 255
    )"));
}

// In Color Table the arrows frame a cell, or with Shift a range, and the space bar asks for its colours, as a
// click or a drag does: the last cell, which the white pixels show, takes the colour typed.
TEST(Keyboard, TheArrowsAndTheSpaceBarChooseTheCellsOfTheColorTable) {
    std::string toLastCell;
    for (int step = 0; step < 16; ++step) toLastCell += "key down \n key right \n";
    EXPECT_TRUE(Scenario().Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 4
        set rows 4
        set mode 2
        press ok
        menu "Indexed Color"
        menu "Color Table"
        key tab
        expect focus plot
        key down
        key right shift
        key space
        expect item prmt "Select the first color of the range:"
        key escape
        expect title "Color Table"
    )" + toLastCell + R"(
        key space
        expect item prmt "Select the color of the cell:"
        expect focus cyan
        key tab shift
        key tab shift
        key tab shift
        key tab shift
        type 0
        key tab shift
        type 128
        key tab shift
        type 255
        key enter
        expect title "Color Table"
        key enter
        menu "RGB Color"
        expect pixel 0 0 255 128 0
    )"));
}

// The swatch of the nearest printable colour, which the picker shows beside a colour that cannot be
// printed, is reached with Shift+Tab from the marked radio button, and the space bar takes its colour as a
// click does, with the focus in the first field of the inks.
TEST(Keyboard, TheSpaceBarTakesThePrintableColourOfThePicker) {
    EXPECT_TRUE(Scenario().Run(R"(
        menu 1046
        press frbk 8 8
        set red 0
        set gren 255
        set blue 0
        key tab shift
        key tab shift
        key tab shift
        key tab shift
        key tab shift
        key tab shift
        expect focus hrad
        key tab shift
        expect focus gswt
        key space
        expect item gren 178
        expect focus cyan
        press cncl
    )"));
}

// The new and the starting colour of the picker are reached with Shift+Tab from the marked radio button, and
// the space bar takes the starting colour back as a click on its half does.
TEST(Keyboard, TheSpaceBarTakesTheStartingColourOfThePickerBack) {
    EXPECT_TRUE(Scenario().Run(R"(
        menu 1046
        press frbk 8 8
        set red 100
        set gren 100
        set blue 100
        key tab shift
        key tab shift
        key tab shift
        key tab shift
        key tab shift
        key tab shift
        expect focus hrad
        key tab shift
        expect focus pikt
        key space
        expect item red 0
        expect item blue 0
        press cncl
    )"));
}

// The Blend If tracks of Composite Controls, whose values have no fields, are reached with Tab: Down chooses
// the next thumb and the arrows along the track move it, the joined pair together and with Alt apart. White
// floating pixels above the range then leave the black ones under them.
TEST(Keyboard, TheArrowsMoveTheBlendIfThumbsOfCompositeControls) {
    std::string toTwoHundred;
    for (int step = 0; step < 5; ++step) toTwoHundred += "key left shift \n key left \n";
    EXPECT_TRUE(Scenario().Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 4
        set rows 4
        set mode 2
        press ok
        menu All
        menu Copy
        menu Invert
        menu Paste
        menu "Composite Controls"
        key tab
        key tab
        key tab
        expect focus ssld
        key down
        key down
    )" + toTwoHundred + R"(
        key left alt
        expect item src3 199
        expect item src4 200
        key enter
        expect pixel 1 1 0
    )"));
}

}  // namespace
}  // namespace kv
