/*
 * Drives the Levels, Curves and Histogram dialogs through text scripts and checks the screen, the
 * image pixels and dumped copies of the image. The fixture makes a noise image, converts it with
 * ppm2tiff and puts an open and a dump named "before" ahead of each script. Dumps are read back by
 * name after the run, so several runs of one scenario can be compared with each other. The tests
 * outside the fixture build their own images. Many expected values follow from the first pixel:
 * the negative of (60, 100, 140) is (195, 155, 115).
 */
#include <algorithm>
#include <cstdlib>

#include "support/Scenario.h"
#include "support/TileStore.h"

namespace kv {
namespace {

// Opens 900 x 700 pixels of noise from 40 to 199, whose first pixel is (60, 100, 140).
class ToneDialogs : public testing::Test {
protected:
    ToneDialogs() {
        Bytes noise = RandomBytes(3 * 900 * 700, 1);
        // The product is computed as int, so it does not overflow: 255 * 160 / 256 is 159, which
        // gives 199. The Auto test expects exactly these ends, 40 and 199.
        for (uint8_t& level : noise) level = uint8_t(40 + level * 160 / 256);
        std::ranges::copy(Bytes{60, 100, 140}, noise.begin());
        // The string is built from a pair of iterators, so its length comes from the noise and not
        // from a terminator.
        WriteWholeFile(scenario.Path("noise.ppm"),
                       "P6 900 700 255\n" + std::string(noise.begin(), noise.end()));
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(std::system(("ppm2tiff " + ShellWord(scenario.Path("noise.ppm")) + " " +
                               ShellWord(scenario.Path("noise.tif")))
                                  .c_str()),
                  0);
    }

    // The script starts from the untouched file, and "before" is dumped anew on each call, so a
    // later comparison uses the copy from the latest run.
    testing::AssertionResult Run(const std::string& script, const std::vector<std::string>& options = {}) {
        return scenario.Run("open noise.tif \n dump before \n" + script, options);
    }

    // Built anew with the fixture for each test. The runs within one test share it, which lets a
    // dump of the first run be compared after the second.
    Scenario scenario;
};

// Setting the output ends to 255 and 0 makes a negative, so a missing or doubled preview shows at
// once in the first pixel. The preview is checked at the first zoom and again after zooming out,
// where the image itself must stay unchanged until OK. Cancel with alt resets the fields and keeps
// the dialog open, so the settings are typed again before OK.
TEST_F(ToneDialogs, ThePreviewFollowsTheZoomAndCancelLeavesNoTrace) {
    ASSERT_TRUE(Run(R"(
        menu Levels
        set lev3 255
        set lev4 0
        wait 300
        expect screen 0 0 195 155 115
        dump previewed
        set prev 0
        expect screen 0 0 60 100 140
        set prev 1
        menu Zoom Out
        wait 200
        expect screen 0 0 195 155 115
        press cncl alt
        wait 300
        expect item lev3 0
        expect screen 0 0 60 100 140
        set lev3 255
        set lev4 0
        wait 300
        expect screen 0 0 195 155 115
        expect pixel 0 0 60 100 140    # only the reduced copy has changed
        press ok
        expect screen 0 0 195 155 115
        dump applied
        menu Zoom In
        menu Curves
        press plot 130 130 130 40
        wait 300
        dump curved
        key escape
        expect screen 0 0 195 155 115
        dump cancelled)"));
    // The first dump was taken from the preview before zooming out, the second after OK in the
    // reduced view; both must hold the same pixels.
    EXPECT_EQ(scenario.Dump("previewed"), scenario.Dump("applied"));
    // Shows that the dragged curve did reach the preview; otherwise the check after Escape would
    // prove nothing.
    EXPECT_NE(scenario.Dump("curved"), scenario.Dump("applied"));
    EXPECT_EQ(scenario.Dump("cancelled"), scenario.Dump("applied"));
}

// Runs the same adjustment twice, the second time with little memory and one worker, and wants
// identical pixels. The preview runs on a zoomed-out view first, so the result must not come from
// the reduced copy either.
TEST_F(ToneDialogs, TheResultDoesNotDependOnMemoryOrWorkers) {
    const std::string script =
        "menu Zoom Out \n menu Levels \n press auto \n set lev1 1.7 \n wait 300 \n press ok \n dump ";
    ASSERT_TRUE(Run(script + "roomy"));
    // Command 101 is Undo. It runs under the same tight memory, so restoring the pixels is tested
    // there too.
    ASSERT_TRUE(Run(script + "tight \n menu 101 \n dump undone",
                    {"--set", "APPLICATIONMEMORY=6000", "--set", "WORKERS=1"}));
    EXPECT_EQ(scenario.Dump("tight"), scenario.Dump("roomy"));
    EXPECT_EQ(scenario.Dump("undone"), scenario.Dump("before"));
}

// After the first click the preview shows the pixel as black. A second click that sampled the
// preview would take (0, 0, 0) as the black point and so lose the adjustment; the pixel stays
// black only if (60, 100, 140) is sampled again. The undo then gives the gray eyedropper the
// original colour.
TEST_F(ToneDialogs, TheEyedroppersSampleTheUnchangedImage) {
    for (const std::string dialog : {"menu Levels \n", "menu Curves \n"}) {
        EXPECT_TRUE(Run(dialog + R"(
            press sltA
            click 0 0
            wait 300
            expect pixel 0 0 0 0 0
            click 0 0
            press ok
            expect pixel 0 0 0 0 0
            menu 101
        )" + dialog + R"(
            press sltB
            click 0 0
            press ok
            dump gray)"))
            << dialog;
        // The gray eyedropper need not make the channels equal, only bring red and blue within 20
        // levels of each other.
        const PamImage gray = scenario.Dump("gray");
        EXPECT_NEAR(gray.At(0, 0, 0), gray.At(0, 0, 2), 20) << dialog;  // they were 80 apart
    }
}

// A channel's own level, and not the gray of the colour, becomes its black or white point: in a Lab image,
// and in the black of a CMYK image, which the composite's points leave out.
TEST_F(ToneDialogs, TheEyedroppersTakeTheLevelOfTheChannel) {
    for (const std::string dialog : {"menu Levels \n", "menu Curves \n"}) {
        // The black eyedropper is used on the first two channels and the white one on the third,
        // so the sampled pixel must end as 0, 0 and 255. Each ctrl key moves the dialog to another
        // channel before the next click.
        EXPECT_TRUE(Run("menu Lab Color \n" + dialog + R"(
            press sltA
            click 0 0
            key 2 ctrl
            press sltA
            click 0 0
            key 3 ctrl
            press sltC
            click 0 0
            press ok
            expect pixel 0 0 0 0 255)"))
            << dialog;
        ASSERT_TRUE(Run("menu CMYK Color \n dump separated \n" + dialog +
                        "key 4 ctrl \n press sltA \n click 0 0 \n press ok \n dump blackened"))
            << dialog;
        // The black sample must not be 0 already, or the check after it would pass without any
        // adjustment.
        EXPECT_NE(scenario.Dump("separated").At(0, 0, 3), 0) << dialog;
        EXPECT_EQ(scenario.Dump("blackened").At(0, 0, 3), 0) << dialog;
    }
}

// With both clipping shares at 0, Auto must find the true ends of the noise, 40 and 199, in the
// green channel. In Curves a point is dragged first, so that the preview differs from the image
// when Auto counts; the result must still match that of Levels.
TEST_F(ToneDialogs, AutoCountsTheUnchangedImage) {
    ASSERT_TRUE(Run(R"(
        menu Levels
        press auto alt
        set blak 0
        set whit 0
        press ok
        press auto
        key 2 ctrl
        expect item band Green
        expect item lev0 40
        expect item lev2 199
        press ok
        dump levels
        menu 101
        menu Curves
        press plot 130 130 130 20
        wait 300
        press auto
        press ok
        dump curves)"));
    const PamImage levels = scenario.Dump("levels");
    const PamImage curves = scenario.Dump("curves");
    // Compares the red samples of the first row. One level of difference is allowed between the
    // Levels result and the Curves result.
    for (int x = 0; x < 900; ++x) ASSERT_NEAR(levels.At(x, 0), curves.At(x, 0), 1);
}

// The middle thumb is dragged to about a quarter of the range, where a gamma of 2.01 gives a half:
// 0.25 to the power 1 / 2.01 is about 0.5. Dragging it to the very end stops at 9.99. The black
// thumb stops at 98, two below the white level of 100. Typed fields are not held back in this way:
// 98 with a white level of 50 is accepted until OK, which raises the alert.
TEST_F(ToneDialogs, TheInputThumbsAndFieldsKeepTheirOrder) {
    EXPECT_TRUE(Run(R"(
        menu Levels
        press isld 133 5 69 5
        expect item lev1 2.01
        press isld 69 5 0 5
        expect item lev1 9.99
        set lev1 1
        set lev2 100
        press isld 5 5 200 5
        expect item lev0 98
        set lev2 50
        press ok
        expect alert)"));
}

TEST_F(ToneDialogs, PointsAreAddedAndDraggedOffAndTheFilesBringSettingsBack) {
    // The length is passed because the text starts with a zero byte, which would otherwise end it
    // at once. The file stops in the middle of its first record.
    WriteWholeFile(scenario.Path("short.klv"), std::string("\0\2\0", 3));
    // A plot position is the input level plus 2 across and 257 minus the output level down, so a
    // press at 62, 100 reads 60 and 157. The point at 150 is dragged above the plot and so removed
    // before saving. The pencil then draws a negative, which smoothing leaves straight. Levels
    // makes a second negative, which brings back the original pixel; the failed load of the short
    // file must leave those settings in force.
    EXPECT_TRUE(Run(R"(
        menu Curves
        press plot 62 100
        expect item inp 60
        expect item outp 157
        press plot 150 20
        press plot 150 20 150 -20
        press save
        file points.kcv
        press tol2
        press plot 2 2
        press plot 257 257 shift
        press save
        file tables.kmp
        press ramp
        press plot 2 2
        expect item inp 0%
        press load
        file points.kcv
        wait 300
        dump curved
        press load
        file tables.kmp
        press smoo
        press ok
        expect pixel 0 0 195 155 115
        menu Levels
        set lev3 255
        set lev4 0
        press save
        file negative.klv
        press cncl alt
        press load
        file negative.klv
        press load
        file short.klv
        expect alert "load the levels"
        answer ok
        press ok
        expect pixel 0 0 60 100 140)"));
    // The point added at input 60 is the red level of the first pixel, so the loaded curve must
    // give exactly its output, 157.
    EXPECT_EQ(scenario.Dump("curved").At(0, 0), 157);
    // Byte 5 is the low byte of the first curve's point count: the two ends and the added point,
    // without the one dragged off.
    EXPECT_EQ(ReadWholeFile(scenario.Path("points.kcv"))[5], 3);
}

// A straight stroke of the pencil gives the same straight table whichever way it slopes and is drawn.
TEST_F(ToneDialogs, AFreehandLineIsStraightWhicheverWayItIsDrawn) {
    std::string ramp = "P5 256 1 255\n";
    // The pixel at x has level x, so after OK the image row is the drawn table itself.
    for (int level = 0; level < 256; ++level) ramp += char(level);
    WriteWholeFile(scenario.Path("ramp.pgm"), ramp);
    ASSERT_EQ(std::system(("ppm2tiff " + ShellWord(scenario.Path("ramp.pgm")) + " " +
                           ShellWord(scenario.Path("ramp.tif")))
                              .c_str()),
              0);
    // The position 2, 257 is input 0 with output 0, and 257, 2 is 255 with 255, so a line between
    // them is the identity. The other two corners give the negative. The second press holds shift,
    // which joins it to the first by a straight line.
    const struct {
        const char* from;
        const char* to;
        bool falling;
    } strokes[] = {{"2 257", "257 2", false},
                   {"257 2", "2 257", false},
                   {"2 2", "257 257", true},
                   {"257 257", "2 2", true}};
    for (const auto& [from, to, falling] : strokes) {
        ASSERT_TRUE(scenario.Run("open ramp.tif \n menu Curves \n press tol2 \n press plot " +
                                 std::string(from) + "\n press plot " + to +
                                 " shift \n press ok \n dump line"));
        const PamImage line = scenario.Dump("line");
        int wrong = 0;
        for (int level = 0; level < 256; ++level)
            wrong += line.At(level, 0) != (falling ? 255 - level : level);
        EXPECT_EQ(wrong, 0) << "from " << from << " to " << to;
    }
}

// Back at the curve tool after drawing, the plot shows the curve through nine entries of the drawn table: the
// image then gets that curve, which Save writes and Load gives back.
TEST_F(ToneDialogs, TheCurveToolAppliesTheCurveItShowsAfterDrawing) {
    // The undo before the load matters: the saved curve has to act on the same pixels as the
    // applied one, not on the result.
    ASSERT_TRUE(Run(R"(
        menu Curves
        press tol2
        press plot 40 200 60 30 80 200 100 30
        press tol1
        wait 300
        dump previewed
        press save
        file drawn.kcv
        press ok
        dump applied
        menu 101
        menu Curves
        press load
        file drawn.kcv
        press ok
        dump loaded)"));
    // Guards the two equalities below, which would also hold if no adjustment were made.
    EXPECT_NE(scenario.Dump("applied"), scenario.Dump("before"));
    EXPECT_EQ(scenario.Dump("previewed"), scenario.Dump("applied"));
    EXPECT_EQ(scenario.Dump("loaded"), scenario.Dump("applied"));
}

// Runs at 8 bits of screen depth with the preview off. Inputs 70 to 255 go to 100 to 120: 60 lies
// below and gives 100, 100 gives 100 + 30 * 20 / 185 = 103, and 140 gives 108. The alt drag moves
// the black thumb by one level, so lev0 is set back to 70 before OK.
TEST_F(ToneDialogs, TheVideoTableLeavesTheResultAlone) {
    const std::string script =
        "menu Levels \n set prev 0 \n set lev3 100 \n set lev4 120 \n set lev0 70 \n click 0 0 \n"
        "press isld 75 5 76 5 alt \n set lev0 70 \n press ok \n expect pixel 0 0 100 103 108";
    EXPECT_TRUE(Run(script, {"--depth", "8"}));
}

// With the preview off, a screen of 256 colours shows the adjustment through its table. What a zoom draws
// while that table is loaded shows the image as it is once the dialog is cancelled. A colour of the screen's
// own cube is drawn as it is, without dithering.
TEST(ToneDialogsOnAPaletteScreen, CancelShowsTheImageAsItIs) {
    Scenario scenario;
    std::string flat = "P6 300 200 255\n";
    // The appended literal ends at the first zero byte, so a colour with a zero sample would need
    // another way of adding it.
    for (int i = 0; i < 300 * 200; ++i) flat += "\x33\x66\x99";
    WriteWholeFile(scenario.Path("flat.ppm"), flat);
    ASSERT_EQ(std::system(("ppm2tiff " + ShellWord(scenario.Path("flat.ppm")) + " " +
                           ShellWord(scenario.Path("flat.tif")))
                              .c_str()),
              0);
    const std::string shown = "expect screen 5 5 51 102 153 \n";
    // A black level of 80 would turn the red of 51 into 0, so a zoom drawn through the adjustment
    // would show after Cancel. Both directions are tried, each on a freshly opened file.
    for (const std::string zoom : {"menu Zoom Out", "menu Zoom In"}) {
        EXPECT_TRUE(scenario.Run("open flat.tif \n" + shown +
                                     "menu Levels \n set prev 0 \n set lev0 80 \n wait 300 \n" + zoom +
                                     "\n wait 300 \n press cncl \n" + shown,
                                 {"--depth", "8"}))
            << zoom;
    }
}

// The caption of a single channel has room for the name of a channel the user made only in part: a long
// name ends in an ellipsis where the caption would have cut it off.
TEST(ToneDialogsOfOneChannel, ShowALongChannelNameWithinTheCaption) {
    Scenario scenario;
    const std::string name = "Mask for the left half of the second spread, kept for the proofs";
    // The name contains spaces, so the script has it in single quotes.
    const std::string newChannel =
        "menu New \n set mode 2 \n press ok \n menu Show Channels \n menu 1022 \n"
        "set name '" +
        name + "' \n press ok \n";
    for (const std::string command : {"Levels", "Curves", "Histogram"}) {
        EXPECT_TRUE(scenario.Run(newChannel + "menu " + command + "\n expect fits chan \n press cncl"))
            << command;
    }
}

// Cancel drops the adjustment, so any difference from "before" could come only from the click made
// while the dialog was open.
TEST_F(ToneDialogs, TheImageCannotBeEditedUnderTheDialog) {
    ASSERT_TRUE(Run("menu Levels \n tool 12 \n click 5 5 \n press cncl \n dump after"));
    EXPECT_EQ(scenario.Dump("after"), scenario.Dump("before"));
}

// At 16 bits each sample goes the part of the way between two entries of the 8-bit table that it lies
// between, whatever the memory, and Undo gives back the very samples.
TEST(ToneDialogsAtSixteenBits, FollowTheTablesBetweenTheirEntriesAndUndo) {
    Scenario scenario;
    // Takes the level as a function of pixel index and channel, so one writer serves both ramps.
    // It has to return void, since ASSERT_EQ leaves it by a plain return.
    const auto writeRamp = [&](const std::string& name, int rows, int maximum, auto level) {
        std::string pixels;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < 256; ++x)
                for (int channel = 0; channel < 3; ++channel) {
                    const int value = level(256 * y + x, channel);
                    // A PPM whose maximum is above 255 stores two bytes for each sample, the high
                    // one first.
                    if (maximum > 255) pixels += char(value >> 8);
                    pixels += char(value);
                }
        const std::string header = "P6 256 " + std::to_string(rows) + " " + std::to_string(maximum) + "\n";
        WriteWholeFile(scenario.Path(name + ".ppm"), header + pixels);
        ASSERT_EQ(std::system(("ppm2tiff " + ShellWord(scenario.Path(name + ".ppm")) + " " +
                               ShellWord(scenario.Path(name + ".tif")))
                                  .c_str()),
                  0);
    };
    // Every level in each channel, the channels a third of the range apart; and the 256 of 8 bits.
    writeRamp("deep", 256, 65535, [](int i, int channel) { return (i + 21845 * channel) % 65536; });
    writeRamp("ramp", 1, 255, [](int i, int) { return i; });

    // Each adjustment also changes a second band, so the tables are compared channel by channel
    // further down.
    const std::string adjustments[] = {
        "menu Levels \n set lev0 12 \n set lev1 1.7 \n set lev4 240 \n set band 4 \n set lev2 200 \n press "
        "ok",
        "menu Curves \n press plot 130 130 130 40 \n set band 3 \n press plot 3 255 60 200 \n press ok",
    };
    for (const std::string& adjust : adjustments) {
        SCOPED_TRACE(adjust);
        // The 8-bit ramp has level x at pixel x, so its adjusted copy holds the tables that the
        // 16-bit result is checked against.
        ASSERT_TRUE(scenario.Run("open ramp.tif \n" + adjust +
                                 "\n dump tables \n open deep.tif \n dump before \n" + adjust +
                                 "\n dump roomy"));
        ASSERT_TRUE(scenario.Run("open deep.tif \n" + adjust + "\n dump tight \n menu 101 \n dump undone",
                                 {"--set", "APPLICATIONMEMORY=6000", "--set", "WORKERS=1"}));
        const PamImage tables = scenario.Dump("tables"), before = scenario.Dump("before");
        const PamImage roomy = scenario.Dump("roomy");
        ASSERT_EQ(roomy.maxValue, 65535);
        int wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                for (int channel = 0; channel < 3; ++channel) {
                    // An 8-bit level L stands for 257 * L, as 255 * 257 = 65535. A sample of 1000
                    // lies 229 past entry 3; with entries 10 and 12 there the result is 10 * 257 +
                    // 2 * 229 = 3028.
                    const int sample = before.At(x, y, channel), entry = sample / 257;
                    const int low = tables.At(entry, 0, channel);
                    // Only the sample 65535 reaches entry 255, which has no next entry. Its
                    // remainder is 0, so the clamped value adds nothing.
                    const int high = tables.At(std::min(entry + 1, 255), 0, channel);
                    wrong += roomy.At(x, y, channel) != low * 257 + (high - low) * (sample - 257 * entry);
                }
        EXPECT_EQ(wrong, 0);
        EXPECT_NE(roomy, before);
        EXPECT_EQ(scenario.Dump("tight"), roomy);
        EXPECT_EQ(scenario.Dump("undone"), before);
    }
}

}  // namespace
}  // namespace kv
