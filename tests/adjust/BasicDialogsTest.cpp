/*
 * Runs the adjustment dialogs in the whole program by script and judges them by the images dumped
 * on the way. The fixture makes a TIFF of noise, and its Run puts the opening of that file and a
 * dump named before ahead of each script, so results can be compared with the untouched image.
 * Tests that need other images, or none, call the scenario directly.
 */
#include "support/Scenario.h"
#include "support/TileStore.h"

namespace kv {
namespace {

// Opens 300 x 280 pixels of coloured noise, the first of them pure red.
class BasicDialogs : public testing::Test {
protected:
    BasicDialogs() {
        // One pixel short of the full size, as the red pixel is written in front of it; more or
        // fewer bytes would not fit the size in the header.
        const Bytes noise = RandomBytes(3 * (300 * 280 - 1), 1);
        // The braces make a string of three characters, where a literal would end at its first
        // zero.
        const std::string red{'\xFF', 0, 0};
        WriteWholeFile(scenario.Path("noise.ppm"),
                       "P6 300 280 255\n" + red + std::string(noise.begin(), noise.end()));
        EXPECT_EQ(std::system(("ppm2tiff " + ShellWord(scenario.Path("noise.ppm")) + " " +
                               ShellWord(scenario.Path("noise.tif")))
                                  .c_str()),
                  0);
    }

    testing::AssertionResult Run(const std::string& script, const std::vector<std::string>& options = {}) {
        return scenario.Run("open noise.tif \n dump before \n" + script, options);
    }

    Scenario scenario;
};

// Every case sets the dialog up twice: once to dump the preview and cancel, once to accept and
// then undo. Accepting must give the previewed pixels, while cancel and undo must give back the
// original.
TEST_F(BasicDialogs, WhatIsPreviewedIsAppliedAndCancelLeavesNoTrace) {
    // The first pixel is pure red, so its result can be worked out: its brightness of about 76
    // passes a threshold of 70, and a brightness of 20 lifts its two zeros to 20. In Color Balance
    // it stays red, since neither setting moves the ends of the scale, and the change has to show
    // in the noise; the steps between the ranges check that each keeps its own numbers.
    const std::pair<std::string, std::string> cases[] = {
        {"menu Threshold \n set levl 70", "255 255 255"},
        {"menu Posterize \n set coun 3", "255 0 0"},
        {"menu Brightness/Contrast \n set btxt 20 \n set ctxt 0", "255 20 20"},
        {"menu Color Balance \n set txt2 -30 \n set rang 3 \n expect item txt2 0 \n set txt1 5 \n set rang 2 "
         "\n "
         "expect item txt2 -30",
         "255 0 0"},
        {"menu Hue/Saturation \n set band 2 \n expect item left Magenta \n set htxt 60", "255 255 0"},
        {"menu Hue/Saturation \n set colo 1 \n expect item stxt 100 \n set htxt -180", "0 255 255"},
    };
    for (const auto& [settings, firstPixel] : cases) {
        // The wait gives the preview time to be drawn before it is dumped.
        ASSERT_TRUE(Run(settings + "\n wait 300 \n dump previewed \n press cncl \n dump cancelled \n" +
                        settings + "\n press ok \n dump applied \n expect pixel 0 0 " + firstPixel +
                        "\n menu 101 \n dump undone"))
            << settings;
        EXPECT_NE(scenario.Dump("applied"), scenario.Dump("before")) << settings;
        EXPECT_EQ(scenario.Dump("applied"), scenario.Dump("previewed")) << settings;
        EXPECT_EQ(scenario.Dump("cancelled"), scenario.Dump("before")) << settings;
        EXPECT_EQ(scenario.Dump("undone"), scenario.Dump("before")) << settings;
    }
}

TEST_F(BasicDialogs, PosterizeShowsABadCountAsNoChangeAndRemembersAGoodOne) {
    // Both runs name the same settings file, which is how the count gets from the first to the
    // second.
    const std::vector<std::string> options{"--config", scenario.Path("settings")};
    // A count of 1 previews as the unchanged image but is refused by an alert on OK. The dialog
    // stays open for the 6 that is then accepted and remembered.
    ASSERT_TRUE(Run(R"(
        menu Posterize
        set coun 1
        wait 300
        dump one
        press ok
        expect alert 255
        answer ok
        set coun 6
        press ok
        menu Quit
        answer no)",
                    options));
    EXPECT_EQ(scenario.Dump("one"), scenario.Dump("before"));
    // Cancel with the alt key resets the dialog without closing it: the 9 gives way to the 6 it
    // opened with.
    EXPECT_TRUE(Run("menu Posterize \n set coun 9 \n press cncl alt \n expect item coun 6", options));
}

// Choosing what the fields stand for, with a number in one of them that its limits refuse, tells the range
// and leaves both as they were, where the field gave way and its value was what the digits before the last
// made.
TEST_F(BasicDialogs, ANumberOutOfRangeStaysWhenTheFieldsAreToStandForSomethingElse) {
    // Each row opens a dialog, types a number too large for the field, makes a choice that gives
    // the fields another meaning, and names the limits the alert has to tell. Levels is tried by
    // both the control and its key.
    const struct {
        const char *open, *field, *number, *choose, *range;
    } kCases[] = {
        {"menu Levels", "lev0", "300", "set band 2", "from 0 to 253"},
        {"menu Levels", "lev0", "300", "key 2 ctrl", "from 0 to 253"},
        {"menu Hue/Saturation", "htxt", "500", "set band 2", "from -180 to 180"},
        {"menu Hue/Saturation", "htxt", "500", "set colo 1", "from -180 to 180"},
        {"menu Color Balance", "txt1", "150", "set rang 1", "from -100 to 100"},
        {"menu Monitor Setup \n press cali \n set what 1", "red", "300", "set what 3", "from 0 to 255"},
    };
    for (const auto& [open, field, number, choose, range] : kCases) {
        SCOPED_TRACE(choose);
        const std::string set = std::string("set ") + field + " ";
        EXPECT_TRUE(Run(std::string(open) + "\n" + set + number + "\n" + choose + "\n expect alert '" +
                        range + "' \n answer ok \n expect item " + field + " " + number + "\n press cncl"))
            << scenario.errors;
    }
}

TEST_F(BasicDialogs, HueSettingsGoThroughAFile) {
    // A file that holds no settings must raise the alert and leave colorizing on. Loading the good
    // file afterwards turns it off again and brings back +180, which makes the red first pixel
    // cyan.
    WriteWholeFile(scenario.Path("bad.khu"), "no settings");
    EXPECT_TRUE(Run(R"(
        menu Hue/Saturation
        set htxt 180
        press save
        file turn.khu
        press cncl alt
        expect item htxt 0
        set colo 1
        press load
        file bad.khu
        expect alert 'load the hue and saturation settings'
        answer ok
        expect item colo 1
        press load
        file turn.khu
        expect item colo 0
        expect item htxt +180
        press ok
        expect pixel 0 0 0 255 255)"));
}

TEST_F(BasicDialogs, EqualizeNeedsTwoLevelsAndAsksAboutASelection) {
    // A new image has a single level, so there is nothing to spread.
    EXPECT_TRUE(scenario.Run("menu New \n press ok \n menu 1702 \n expect alert 'only one level'"));
    // Halving the contrast first leaves room at both ends of the scale, so that equalizing visibly
    // stretches the levels.
    const std::string start =
        "menu Brightness/Contrast \n set ctxt -50 \n press ok \n tool 0 \n drag 100 100 200 200 \n dump dull "
        "\n";
    // Accepted as it opens, the dialog maps the whole image; with whol set to 1 it maps the
    // selection alone. The pixel at 150, 150 lies inside the selection and agrees in both, so the
    // same table was used.
    ASSERT_TRUE(Run(
        start +
        "menu 1702 \n press ok \n dump all \n menu 101 \n menu 1702 \n set whol 1 \n press ok \n dump part"));
    const PamImage all = scenario.Dump("all"), part = scenario.Dump("part");
    EXPECT_EQ(all.At(0, 0), 255);
    EXPECT_EQ(part.At(0, 0), scenario.Dump("dull").At(0, 0));
    EXPECT_EQ(part.At(150, 150), all.At(150, 150));
}

// From the menu of the program itself: an image of one level is refused with an alert, after which work goes
// on, and two levels of odd counts become black and white, to be taken back.
TEST_F(BasicDialogs, EqualizeAtTheTopLevelEndsThereOrMapsOddCounts) {
    // Writes a gray image and converts it to TIFF; the result is the converter's exit status, 0
    // for success.
    const auto gray = [&](const std::string& name, int width, int height, const std::string& levels) {
        WriteWholeFile(scenario.Path(name + ".pgm"),
                       "P5 " + std::to_string(width) + " " + std::to_string(height) + " 255\n" + levels);
        return std::system(("ppm2tiff " + ShellWord(scenario.Path(name + ".pgm")) + " " +
                            ShellWord(scenario.Path(name + ".tif")))
                               .c_str());
    };
    ASSERT_EQ(gray("flat", 2, 2, std::string(4, '\x5A')), 0);
    // Five pixels of level 10 and three of 200, row by row in a width of 4, so the lower level
    // runs on into the second row.
    ASSERT_EQ(gray("odd", 4, 2, "\x0A\x0A\x0A\x0A\x0A\xC8\xC8\xC8"), 0);
    ASSERT_TRUE(scenario.Run(
        "open flat.tif \n menu 1702 \n expect alert 'only one level' \n answer ok \n menu Invert "
        "\n dump flat \n"
        "open odd.tif \n menu 1702 \n dump equalized \n menu 101 \n dump undone"));
    // The invert after the alert has worked, so the refused command left the program and the image
    // usable.
    EXPECT_EQ(scenario.Dump("flat").At(1, 1), 255 - 0x5A);
    const PamImage equalized = scenario.Dump("equalized"), undone = scenario.Dump("undone");
    EXPECT_EQ((std::vector{equalized.At(0, 0), equalized.At(0, 1), equalized.At(3, 1)}),
              (std::vector{0, 0, 255}));
    EXPECT_EQ((std::vector{undone.At(0, 0), undone.At(3, 1)}), (std::vector{10, 200}));
}

}  // namespace
}  // namespace kv
