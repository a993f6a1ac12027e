// Separation Setup and Separation Tables, as a user meets them.
#include <cstdlib>
#include <fstream>

#include "support/Scenario.h"

namespace kv {
namespace {

// A middle gray and a light brown, in an uncompressed RGB TIFF.
struct SeparationScenario : Scenario {
    SeparationScenario() {
        const std::string samples = "\x80\x80\x80\xe0\xac\x8c";
        const std::pair<int, int> tags[] = {{256, 2}, {257, 1}, {258, 8}, {259, 1},
                                            {262, 2}, {273, 8}, {277, 3}, {279, 6}};
        std::ofstream file(Path("rgb.tif"), std::ios::binary);
        const auto words = [&](std::initializer_list<int> values) {
            for (const int value : values) file.put(char(value >> 8)).put(char(value));
        };
        words({0x4D4D, 42, 0, 8 + 6});
        file << samples;
        words({int(std::size(tags))});
        for (const auto& [tag, value] : tags) words({tag, 3, 0, 1, value, 0});
        words({0, 0});
    }

    std::array<int, 4> GrayInks(std::string_view dump) const {
        const PamImage image = Dump(dump);
        return {image.At(0, 0, 0), image.At(0, 0, 1), image.At(0, 0, 2), image.At(0, 0, 3)};
    }
};

constexpr char kToCMYK[] = "open rgb.tif \n menu 1011 \n";

TEST(Separations, TheSetupDecidesTheBlackAndIsSavedLoadedAndUndone) {
    SeparationScenario s;
    ASSERT_TRUE(s.Run(std::string(kToCMYK) + R"(
        dump medium.pam
        menu 101
        menu "Separation Setup"
        set kgen 3
        expect item klim 0
        set tlim ""
        press save
        file none.ksp
        press ok
        menu 101
        menu 1011
        dump undone.pam
        menu 101
        menu "Separation Setup"
        press load
        file none.ksp
        expect item klim 0
        expect item tlim ""
        expect item kgen None
        press ok
        menu 1011
        dump none.pam
        menu 101
        menu "Separation Setup"
        set type 2
        press ok
        menu 1011
        dump ucr.pam
    )"));
    EXPECT_LT(s.GrayInks("medium.pam")[3], 240) << "medium black generation puts black into a gray";
    EXPECT_EQ(s.Dump("undone.pam"), s.Dump("medium.pam")) << "undo brings the old setup back";
    EXPECT_EQ(s.GrayInks("none.pam")[3], 255)
        << "a setup saved with a blank total limit loads, and has no black";
    EXPECT_LT(s.GrayInks("none.pam")[0], s.GrayInks("medium.pam")[0]) << "and gives more cyan instead";
    EXPECT_EQ(s.GrayInks("ucr.pam")[3], 255) << "a middle gray is no shadow, and UCR gives it no black";
}

TEST(Separations, UCRAndBackKeepsTheUndercolorAddition) {
    SeparationScenario s;
    ASSERT_TRUE(s.Run(std::string(kToCMYK) + R"(
        dump gcr.pam
        menu 101
        menu "Separation Setup"
        set uca 20
        set type 2
        expect item uca ""
        set type 1
        expect item uca 20
        set uca 0
        press ok
        menu 1011
        dump again.pam
        menu 101
        menu "Separation Setup"
        set type 2
        press ok
        menu "Separation Setup"
        set type 1
        expect item uca 0
        press ok
    )")) << s.errors;
    EXPECT_EQ(s.Dump("again.pam"), s.Dump("gcr.pam"));
}

// A curve loaded alone leaves the limits, and a limit that holds a bad entry keeps the value before it: it
// was taken as 0, a black limit of none and a total limit left blank, which no OK could refuse once shown.
TEST(Separations, ACurveLoadedOverABadEntryKeepsTheLimitsBefore) {
    SeparationScenario s;
    ASSERT_TRUE(s.Run(std::string(kToCMYK) + R"(
        menu Curves
        press save
        file curve.kcv
        press cncl
        menu "Separation Setup"
        set tlim 320
        set uca 20
        press ok
        menu "Separation Setup"
        set klim 1x
        set tlim 2x
        set uca 200
        press load
        file curve.kcv
        expect item klim 100
        expect item tlim 320
        expect item uca 20
        press ok
        menu "Separation Setup"
        expect item klim 100
        expect item tlim 320
        expect item uca 20
        press cncl
    )")) << s.errors;
}

TEST(Separations, ADamagedSetupFileIsRefusedAndChangesNothing) {
    SeparationScenario s;
    for (const auto& [name, bytes] : {std::pair{"old.ksp", std::string("\x01\x2b\x01", 3)},
                                      {"wide.ksp", std::string("\x01\x2c\x01\x00\x65\x01\x2c\x00\x00\x00\x02"
                                                               "\x00\x00\x00\x00\x00\xff\x00\xff",
                                                               19)}})
        std::ofstream(s.Path(name), std::ios::binary) << bytes;
    ASSERT_TRUE(s.Run(R"(
        menu "Separation Setup"
        press load
        file old.ksp
        expect alert "load the separation setup"
        answer ok
        press load
        file wide.ksp
        expect alert "load the separation setup"
        answer ok
        expect item klim 100
        expect item kgen Medium
        press cncl
    )"));
}

TEST(Separations, TablesFromAFileTakeThePlaceOfTheSetup) {
    SeparationScenario s;
    ASSERT_TRUE(s.Run(std::string(kToCMYK) + R"(
        dump medium.pam
        menu 101
        menu "Separation Tables"
        press save
        file medium.kst
        press cncl
        menu "Separation Setup"
        set kgen 3
        press ok
        menu "Separation Tables"
        press load
        file medium.kst
        expect item nam1 medium.kst
        press ok
        menu 1011
        dump table.pam
        commands grayed
    )"));
    EXPECT_EQ(s.Dump("table.pam"), s.Dump("medium.pam")) << "the table, not the setup, separates";
    EXPECT_NE(s.output.find("grayed 1107"), std::string::npos) << "and Separation Setup is grayed";

    // A bare grid, and the warning when only one direction comes from a file.
    const std::string table = ReadWholeFile(s.Path("medium.kst"));
    WriteWholeFile(s.Path("bare.kst"), table.substr(4, 143748));
    ASSERT_TRUE(s.Run(R"(
        menu "Separation Tables"
        press load
        file bare.kst
        expect item nam1 bare.kst
        press ok
        expect alert "Printing Inks Setup"
        answer ok
        commands grayed
        menu 101
        commands
    )"));
    EXPECT_NE(s.output.find("grayed 1107"), std::string::npos);
    EXPECT_NE(s.output.find("command 1107"), std::string::npos) << "undo gives the setup back";
}

// The black generation curve shows ink on both axes, so the ramp under it has to run from paper on the
// left to full black on the right, as the one of Separation Setup does. A ramp is the only long run of
// pixels on the screen that keeps changing in one direction.
TEST(Separations, TheRampUnderTheBlackGenerationCurveRunsFromPaperToBlack) {
    Scenario s;
    ASSERT_TRUE(s.Run(R"(
        menu "Separation Setup"
        set kgen 1
        shot curve.png
        press cncl
        press cncl
    )"));
    ASSERT_EQ(std::system(("cd '" + s.Path("") +
                           "' && vips extract_band curve.png red.v 0 && vips rawsave red.v red.raw")
                              .c_str()),
              0);
    const std::string red = ReadWholeFile(s.Path("red.raw"));
    constexpr int kWidth = 1600, kLeastSteps = 200;
    ASSERT_EQ(std::ssize(red) % kWidth, 0);
    int darkening = 0, lightening = 0;  // ramps found
    for (int row = 0; row < std::ssize(red) / kWidth; ++row) {
        const auto level = [&](int column) { return uint8_t(red[size_t(row) * kWidth + column]); };
        int down = 0, up = 0;  // steps of the runs that end here
        for (int column = 1; column < kWidth; ++column) {
            const int step = level(column) - level(column - 1);
            down = step > 0 ? 0 : down + (step < 0);
            up = step < 0 ? 0 : up + (step > 0);
            if (down == kLeastSteps) ++darkening;
            if (up == kLeastSteps) ++lightening;
        }
    }
    EXPECT_GT(darkening, 0) << "the ramp is there";
    EXPECT_EQ(lightening, 0) << "and none runs from black to paper";
}

// A screen of two colours shows the inks only as dithers, of which the lightest is mostly white and the grid
// a row of dots among the curves; there the plot draws every curve in black and no grid. The pixels are found
// on a screen of full colour, where the dialog stands in the same place.
TEST(Separations, OnAScreenOfTwoColorsThePlotDrawsEveryInkInBlackWithoutTheGrid) {
    Scenario s;
    const auto bandsOfShot = [&](const std::vector<std::string>& options, int bands) {
        std::vector<std::string> read;
        if (!s.Run("menu 'Separation Setup' \n shot plot.png \n press cncl", options)) return read;
        for (int band = 0; band < bands; ++band) {
            const std::string command = "cd '" + s.Path("") + "' && vips extract_band plot.png band.v " +
                                        std::to_string(band) + " && vips rawsave band.v band.raw";
            if (std::system(command.c_str()) != 0) return std::vector<std::string>{};
            read.push_back(ReadWholeFile(s.Path("band.raw")));
        }
        return read;
    };
    const std::vector<std::string> deep = bandsOfShot({}, 3);  // red, green and blue
    const std::vector<std::string> twoColors = bandsOfShot({"--depth", "1"}, 1);
    ASSERT_EQ(deep.size(), 3u) << s.errors;
    ASSERT_EQ(twoColors.size(), 1u) << s.errors;
    const std::string& flat = twoColors[0];
    const auto has = [&](size_t pixel, int red, int green, int blue) {
        return uint8_t(deep[0][pixel]) == red && uint8_t(deep[1][pixel]) == green &&
               uint8_t(deep[2][pixel]) == blue;
    };
    // The plot is the square over the curves, which start from its bottom edge; the gray of its grid also
    // smooths the letters of the dialog.
    constexpr size_t kWidth = 1600;
    size_t left = kWidth, right = 0, bottom = 0;
    for (size_t pixel = 0; pixel < flat.size(); ++pixel)
        if (has(pixel, 0, 0x99, 0xCC) || has(pixel, 0xFF, 0, 0x66) || has(pixel, 0xFF, 0xCC, 0)) {
            left = std::min(left, pixel % kWidth);
            right = std::max(right, pixel % kWidth);
            bottom = std::max(bottom, pixel / kWidth);
        }
    ASSERT_GT(right - left, 100u) << "the curves are found";
    right = left + 127;  // black may hide the others at an end
    int yellow = 0, yellowNotBlack = 0, grid = 0, gridNotWhite = 0;
    for (size_t row = bottom - 127; row <= bottom; ++row)
        for (size_t pixel = row * kWidth + left; pixel <= row * kWidth + right; ++pixel) {
            if (has(pixel, 0xFF, 0xCC, 0)) {
                ++yellow;
                yellowNotBlack += uint8_t(flat[pixel]) != 0;
            } else if (has(pixel, 0xBB, 0xBB, 0xBB)) {
                ++grid;
                gridNotWhite += uint8_t(flat[pixel]) != 0xFF;
            }
        }
    ASSERT_GT(yellow, 50);
    ASSERT_GT(grid, 500);
    EXPECT_EQ(yellowNotBlack, 0);
    EXPECT_EQ(gridNotWhite, 0);
}

}  // namespace
}  // namespace kv
