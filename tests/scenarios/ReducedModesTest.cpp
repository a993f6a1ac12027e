// Bitmap, indexed colour and duotone images, as a user makes them.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "NoiseTIFF.h"
#include "support/Scenario.h"

namespace kv {
namespace {

// An uncompressed TIFF of 8-bit samples, one strip.
void WriteTIFF(const std::string& path, int width, int channels, const std::vector<uint8_t>& samples) {
    const int size = int(samples.size());
    const std::pair<int, int> tags[] = {{256, width},
                                        {257, size / width / channels},
                                        {258, 8},
                                        {259, 1},
                                        {262, channels == 3 ? 2 : 1},
                                        {273, 8},
                                        {277, channels},
                                        {279, size}};
    std::ofstream file(path, std::ios::binary);
    const auto words = [&](std::initializer_list<int> values) {
        for (const int value : values) file.put(char(value >> 8)).put(char(value));
    };
    words({0x4D4D, 42, 0, 8 + size});
    file.write(reinterpret_cast<const char*>(samples.data()), size);
    words({int(std::size(tags))});
    for (const auto& [tag, value] : tags) words({tag, 3, 0, 1, value, 0});
    words({0, 0});
}

// The lines "NAME SUM" that the script printed.
std::map<std::string, std::string> Checksums(const std::string& output) {
    std::map<std::string, std::string> sums;
    std::istringstream lines(output);
    for (std::string name, sum; lines >> name >> sum;) sums[name] = sum;
    return sums;
}

std::vector<uint8_t> Ramp(int width, int height) {
    std::vector<uint8_t> levels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) levels.push_back(uint8_t(x * 255 / (width - 1)));
    return levels;
}

TEST(ReducedModes, GrayBecomesBitsAtAnotherResolutionUndoesAndComesBack) {
    Scenario s;
    WriteTIFF(s.Path("ramp.tif"), 64, 1, Ramp(64, 48));
    ASSERT_TRUE(s.Run(R"(
        open ramp.tif
        checksum gray
        menu Bitmap
        set res 36
        set meth 1
        press ok
        dump half.pam
        checksum half
        menu 101
        checksum undone
        menu 101
        checksum redone
        menu 101
        menu Bitmap
        expect item res 36
        set res 72
        set meth 3
        press ok
        dump diffused.pam
        menu Grayscale
        set size 4
        press ok
        dump back.pam
    )"));
    const auto sums = Checksums(s.output);
    EXPECT_EQ(sums.at("undone"), sums.at("gray"));
    EXPECT_EQ(sums.at("redone"), sums.at("half"));

    const PamImage half = s.Dump("half.pam");
    ASSERT_EQ(half.width, 32);
    ASSERT_EQ(half.height, 24);
    for (int x = 0; x < 32; ++x)  // the nearest pixel of each pair, 50 % threshold
        EXPECT_EQ(half.At(x, 5), (2 * x + 1) * 255 / 63 < 128 ? 0 : 255) << x;

    const PamImage back = s.Dump("back.pam");
    ASSERT_EQ(back.width, 16);
    EXPECT_EQ(back.At(0, 0), 0);
    EXPECT_EQ(back.At(15, 0), 255);
    for (int x = 1; x < 16; ++x) EXPECT_GE(back.At(x, 6) + 40, back.At(x - 1, 6)) << "the ramp survives";
}

// A file may give a picture a resolution beyond the limits of the output resolution's field, which then shows
// the nearest of them. OK with the field left alone keeps the picture's own resolution, and so its pixels.
TEST(ReducedModes, BitmapLeftAloneKeepsAResolutionBeyondItsField) {
    for (const uint32_t milliPerInch : {25'000'000u, 100u}) {
        SCOPED_TRACE(milliPerInch);
        Scenario s;
        std::ofstream(s.Path("odd.tif"), std::ios::binary) << NoiseTIFF(40, 30, 1, 8, milliPerInch);
        ASSERT_TRUE(s.Run("open odd.tif \n menu Bitmap \n set meth 1 \n press ok \n dump bits.pam"))
            << s.errors;
        const PamImage bits = s.Dump("bits.pam");
        EXPECT_EQ(bits.width, 40);
        EXPECT_EQ(bits.height, 30);
    }
}

TEST(ReducedModes, BitmapsTooLargeAreRefusedAndColourNeedsOneChannel) {
    Scenario s;
    WriteTIFF(s.Path("wide.tif"), 3000, 1, std::vector<uint8_t>(3000, 90));
    WriteTIFF(s.Path("rgb.tif"), 2, 3, {200, 100, 230, 250, 250, 250});
    ASSERT_TRUE(s.Run(R"(
        open wide.tif
        menu Bitmap
        set res 1000
        press ok
        expect alert 30000
        answer ok
        expect title wide
        open rgb.tif
        key 2 ctrl
        menu Bitmap
        expect alert "other channels"
        answer ok
        set res 72
        set meth 1
        press ok
        dump green.pam
    )"));
    const PamImage green = s.Dump("green.pam");
    EXPECT_EQ(green.depth, 1);
    EXPECT_EQ(green.At(0, 0), 0) << "only green is dark";
    EXPECT_EQ(green.At(1, 0), 255);
    EXPECT_FALSE(s.Run("open rgb.tif \n menu Bitmap")) << "only for one channel of a colour image";
}

// 256 colours, none of them black or white.
std::vector<uint8_t> ManyColors() {
    std::vector<uint8_t> samples;
    for (int i = 0; i < 256; ++i)
        for (const int level : {i, (i * 7 + 3) & 255, 100}) samples.push_back(uint8_t(level));
    return samples;
}

TEST(ReducedModes, FewColoursBecomeIndexesExactlyAndComeBackTheSame) {
    Scenario s;
    WriteTIFF(s.Path("many.tif"), 16, 3, ManyColors());
    ASSERT_TRUE(s.Run(R"(
        open many.tif
        dump before.pam
        checksum rgb
        menu "Indexed Color"
        expect item coun 256
        press ok
        checksum indexed
        menu "RGB Color"
        dump after.pam
        menu 101
        menu 101
        checksum undone
        menu 101
        checksum redone
    )"));
    EXPECT_EQ(s.Dump("after.pam"), s.Dump("before.pam"));
    const auto sums = Checksums(s.output);
    EXPECT_EQ(sums.at("undone"), sums.at("rgb"));
    EXPECT_EQ(sums.at("redone"), sums.at("indexed"));
}

// With dot gain for grayscale images, a gray image shows its levels as the black ink prints them, and so does
// the RGB image made from it. Made indexed, it keeps that look, and becomes gray again with its own levels.
TEST(ReducedModes, AGrayImageWithDotGainKeepsItsLookAndItsLevelsThroughIndexedColor) {
    Scenario s;
    WriteTIFF(s.Path("ramp.tif"), 64, 1, Ramp(64, 4));
    ASSERT_TRUE(s.Run(R"(
        menu "Printing Inks Setup"
        set gdot 1
        press ok
        open ramp.tif
        menu "RGB Color"
        dump shown.pam
        menu 101
        menu "Indexed Color"
        menu "RGB Color"
        dump indexed.pam
        menu 101
        menu Grayscale
        answer ok
        dump back.pam
    )")) << s.errors;
    const PamImage shown = s.Dump("shown.pam");
    EXPECT_NE(shown.At(32, 0), Ramp(64, 1)[32]) << "the dot gain shows";
    EXPECT_EQ(s.Dump("indexed.pam"), shown);
    const PamImage back = s.Dump("back.pam");
    for (int x = 0; x < 64; ++x) EXPECT_NEAR(back.At(x, 2), Ramp(64, 1)[size_t(x)], 1) << x;
}

// The ids of the menu bar's grayed items after each "mark NAME" line.
std::map<std::string, std::set<int>> GrayedByMark(const std::string& output) {
    std::map<std::string, std::set<int>> grayed;
    std::istringstream lines(output);
    std::string state;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        int number = 0;
        words >> first >> number;
        if (first == "grayed")
            grayed[state].insert(number);
        else if (words && first != "command")
            grayed[state = first];
    }
    return grayed;
}

// A colour table, and the bits of a bitmap, change their tones only as a whole: with part of the image
// selected, the tone commands are dimmed, and with all of it they can be chosen again.
TEST(ReducedModes, TonesOfAColourTableOrABitmapChangeOnlyAsAWhole) {
    Scenario s;
    WriteTIFF(s.Path("many.tif"), 16, 3, ManyColors());
    ASSERT_TRUE(s.Run(R"(
        open many.tif
        menu "Indexed Color"
        press ok
        tool 0
        drag 2 2 8 8
        mark indexedPart
        commands grayed
        menu All
        mark indexedAll
        commands grayed
        menu None
        menu "RGB Color"
        menu Grayscale
        answer ok
        menu Bitmap
        press ok
        drag 2 2 8 8
        mark bitmapPart
        commands grayed
        menu All
        mark bitmapAll
        commands grayed
        menu Invert
    )"));
    const std::map<std::string, std::set<int>> grayed = GrayedByMark(s.output);
    constexpr int kInvert = 1701, kEqualize = 1702, kThreshold = 1703, kPosterize = 1704, kLevels = 1801,
                  kCurves = 1802, kBrightnessContrast = 1803, kColorBalance = 1804, kHueSaturation = 1805;
    for (const int command : {kInvert, kEqualize, kThreshold, kPosterize, kLevels, kCurves,
                              kBrightnessContrast, kColorBalance, kHueSaturation}) {
        EXPECT_TRUE(grayed.at("indexedPart").contains(command)) << command;
        EXPECT_FALSE(grayed.at("indexedAll").contains(command)) << command;
    }
    EXPECT_TRUE(grayed.at("bitmapPart").contains(kInvert));
    EXPECT_FALSE(grayed.at("bitmapAll").contains(kInvert));
}

TEST(ReducedModes, PalettesAndDithersGiveTheColoursTheySay) {
    Scenario s;
    std::vector<uint8_t> noise;
    for (int i = 0; i < 3 * 64 * 48; ++i) noise.push_back(uint8_t(i * 2654435761u >> 24));
    WriteTIFF(s.Path("noise.tif"), 64, 3, noise);
    WriteTIFF(s.Path("gray.tif"), 64, 1, Ramp(64, 48));
    ASSERT_TRUE(s.Run(R"(
        open noise.tif
        menu "Indexed Color"
        set res 4
        set pltt 2
        set dith 1
        press ok
        menu "RGB Color"
        dump uniform.pam
        menu 101
        menu 101
        menu "Indexed Color"
        set res 1
        set pltt 3
        set dith 3
        press ok
        menu "RGB Color"
        dump adaptive.pam
        open gray.tif
        menu "Indexed Color"
        dump indexes.pam
        menu "Grayscale"
        answer ok
        dump gray.pam
    )"));
    const PamImage uniform = s.Dump("uniform.pam");
    for (const uint16_t level : uniform.samples) EXPECT_EQ(level % 85, 0) << "four levels a channel";
    const PamImage adaptive = s.Dump("adaptive.pam");
    std::set<std::array<int, 3>> colors;
    for (size_t i = 0; i < adaptive.samples.size(); i += 3)
        colors.insert({adaptive.samples[i], adaptive.samples[i + 1], adaptive.samples[i + 2]});
    EXPECT_LE(colors.size(), 8u);
    EXPECT_GE(colors.size(), 4u);
    const PamImage ramp = s.Dump("indexes.pam");
    EXPECT_EQ(ramp.At(63, 0), 255) << "a gray image keeps its levels as indexes";
    EXPECT_EQ(s.Dump("gray.pam"), ramp);
}

// An image of colours that the system palette holds, black and white among them, keeps them through the
// conversion to that palette, without dither and with diffusion: each colour finds its own entry.
TEST(ReducedModes, TheSystemPaletteKeepsItsOwnColoursWithAndWithoutDither) {
    Scenario s;
    std::vector<uint8_t> samples;
    for (int i = 0; i < 16 * 4; ++i) {
        const std::array<uint8_t, 3> colors[] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {51, 102, 153}};
        samples.insert(samples.end(), colors[i % 4].begin(), colors[i % 4].end());
    }
    WriteTIFF(s.Path("own.tif"), 16, 3, samples);
    for (const char* dither : {"1", "3"}) {
        ASSERT_TRUE(
            s.Run("open own.tif \n dump before.pam \n menu 'Indexed Color' \n set res 6 \n set pltt 2"
                  "\n set dith " +
                  std::string(dither) + "\n press ok \n menu 'RGB Color' \n dump after.pam"));
        EXPECT_EQ(s.Dump("after.pam"), s.Dump("before.pam")) << "dither " << dither;
    }
}

// The second palette is the system palette at 256 colours and the uniform one at fewer; its button has room
// for either name.
TEST(ReducedModes, TheSecondPaletteIsNamedForTheColourCountWithinItsButton) {
    EXPECT_TRUE(Scenario().Run(R"(
        menu New
        set mode 3
        press ok
        menu "Indexed Color"
        set res 6
        expect item syst System
        expect fits syst
        set res 2
        expect item syst Uniform
        expect fits syst
        press cncl
    )"));
}

// Preferences that ask for the previous palette but hold none propose the adaptive one, which gives the image
// its colours, rather than a palette that is not there and turns the image black.
TEST(ReducedModes, APreviousPaletteMissingFromThePreferencesIsNotProposed) {
    Scenario s;
    std::vector<uint8_t> noise;
    for (int i = 0; i < 3 * 64 * 48; ++i) noise.push_back(uint8_t(i * 2654435761u >> 24));
    WriteTIFF(s.Path("noise.tif"), 64, 3, noise);
    const std::vector<std::string> options{"--config", "config"};
    ASSERT_TRUE(s.Run(R"(
        open noise.tif
        menu "Indexed Color"
        press ok
        menu 101
        menu "Indexed Color"
        set pltt 5
        press ok
        menu Quit
        answer no
    )",
                      options));
    // The record of the conversions ends with the flag of the previous palette and its 768 bytes.
    const std::string path = s.Path("config/kelvandor/preferences");
    std::string file = ReadWholeFile(path);
    const size_t entry = file.find("vnoc");
    ASSERT_NE(entry, std::string::npos);
    const auto word = [&](size_t at) {
        uint32_t value = 0;
        for (size_t byte = 4; byte-- > 0;) value = value << 8 | uint8_t(file.at(at + byte));
        return value;
    };
    const size_t flag = word(entry + 6) + word(entry + 10) - 769;
    ASSERT_EQ(file.at(flag), 1);
    file[flag] = 0;
    WriteWholeFile(path, file);

    ASSERT_TRUE(s.Run(R"(
        open noise.tif
        menu "Indexed Color"
        expect item pltt Adaptive
        press ok
        menu "RGB Color"
        dump back.pam
    )",
                      options));
    const PamImage back = s.Dump("back.pam");
    EXPECT_NE(std::ranges::count(back.samples, 0), std::ssize(back.samples));
}

// The workers count the colours of an adaptive palette each on its own, within a selection too: the palette,
// and so the indexes, are the same with one worker as with several.
TEST(ReducedModes, AnAdaptivePaletteIsTheSameWhateverTheWorkers) {
    std::set<std::string> sums;
    for (const char* workers : {"WORKERS=1", "WORKERS=8"}) {
        Scenario s;
        ASSERT_TRUE(s.Run(R"(
            menu New
            set colU 1
            set rowU 1
            set cols 640
            set rows 480
            set mode 3
            press ok
            menu Add Noise
            set amt 255
            press ok
            checksum noise
            menu "Indexed Color"
            set pltt 3
            set dith 3
            press ok
            checksum whole
            menu 101
            tool 1
            drag 20 20 400 300
            menu "Indexed Color"
            press ok
            checksum selected
        )",
                          {"--set", workers}));
        const auto found = Checksums(s.output);
        EXPECT_NE(found.at("whole"), found.at("selected"));
        sums.insert(found.at("noise") + " " + found.at("whole") + " " + found.at("selected"));
    }
    EXPECT_EQ(sums.size(), 1U);
}

TEST(ReducedModes, ColourTablesArePickedSavedLoadedAndUndone) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 64, 1, Ramp(64, 48));
    ASSERT_TRUE(s.Run(R"(
        open gray.tif
        menu "Indexed Color"
        menu "Color Table"
        expect item list Grayscale
        set list 5
        expect item list Heat
        press save
        file heat.kct
        expect item list heat.kct
        press ok
        menu "RGB Color"
        dump heat.pam
        menu 101
        menu "Color Table"
        expect item list Heat
        set list 4
        press load
        file heat.kct
        expect item list heat.kct
        press ok
        menu "RGB Color"
        dump loaded.pam
    )"));
    const PamImage heat = s.Dump("heat.pam");
    EXPECT_EQ(heat.At(0, 0, 0), 0);
    EXPECT_EQ(heat.At(63, 0, 2), 255);
    EXPECT_GT(heat.At(32, 0, 0), heat.At(32, 0, 2)) << "red before blue";
    EXPECT_EQ(s.Dump("loaded.pam"), heat);

    std::ofstream(s.Path("short.kct")) << "too short";
    EXPECT_TRUE(
        s.Run("open gray.tif \n menu 'Indexed Color' \n menu 'Color Table' \n press load \n file short.kct"
              "\n expect alert 'color table' \n answer ok \n press cncl"));
}

// The red levels of a shot, a row after another.
std::string RedOfShot(const Scenario& s, const std::string& name) {
    const std::string command =
        "cd '" + s.Path("") + "' && vips extract_band '" + name + "' red.v 0 && vips rawsave red.v red.raw";
    if (std::system(command.c_str()) != 0) return {};
    return ReadWholeFile(s.Path("red.raw"));
}

// The frame of a chosen cell of Color Table is drawn inverted in the gap around the cell, on the face alone,
// and leaves the frame of the table whole.
TEST(ReducedModes, TheFrameOfAChosenCellLeavesTheFrameOfTheTable) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 64, 1, Ramp(64, 48));
    ASSERT_TRUE(s.Run(R"(
        open gray.tif
        menu "Indexed Color"
        menu "Color Table"
        shot plain.png
        key tab
        expect focus plot
        shot framed.png
        press cncl
    )"));
    const std::string plain = RedOfShot(s, "plain.png"), framed = RedOfShot(s, "framed.png");
    ASSERT_EQ(plain.size(), framed.size());
    int inverted = 0;
    std::set<int> under;
    for (size_t i = 0; i < plain.size(); ++i) {
        const int before = uint8_t(plain[i]), after = uint8_t(framed[i]);
        if (before + after != 255) continue;
        ++inverted;
        under.insert(before);
    }
    EXPECT_EQ(inverted, 4 * 14)
        << "the outline of one cell, which an inverting pen draws without its corners";
    EXPECT_EQ(under.size(), 1U) << "all of it on the face";
}

TEST(ReducedModes, DuotoneInksAreChosenCheckedSavedLoadedAndUndone) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 64, 1, Ramp(64, 48));
    ASSERT_TRUE(s.Run(R"(
        open gray.tif
        checksum gray
        menu Duotone
        set type 2
        press ok
        expect alert color
        answer ok
        press pat2
        press pckr
        set red 230
        set gren 40
        set blue 20
        press ok
        press ok
        expect alert "Type one in the field beside"
        answer ok
        set nam2 "Warm Red"
        press save
        file warm.kdt
        press ok
        dump duotone.pam
        expect screen 32 10 154 107 101
        checksum duotone
        menu 101
        checksum undone
        menu 101
        menu Duotone
        expect title "Duotone Options"
        set type 1
        press ok
        expect screen 32 10 155 155 155
        menu Duotone
        press load
        file warm.kdt
        expect item nam2 "Warm Red"
        press ok
        expect screen 32 10 154 107 101
    )"));
    const auto sums = Checksums(s.output);
    EXPECT_EQ(sums.at("undone"), sums.at("gray"));
    EXPECT_EQ(s.Dump("duotone.pam").At(32, 10), 129) << "the levels stay as they were";

    std::ofstream(s.Path("bad.kdt")) << std::string(524, '\x7F');
    EXPECT_TRUE(
        s.Run("open gray.tif \n menu Duotone \n press load \n file bad.kdt \n expect alert 'duotone inks'"
              "\n answer ok \n expect item nam1 Black \n press cncl"));
}

// Where both inks print in full, a green overprint colour shows; choosing the type that the popup already
// shows keeps it.
TEST(ReducedModes, AnOverprintColourOutlivesChoosingTheSameType) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 64, 1, Ramp(64, 48));
    EXPECT_TRUE(s.Run(R"(
        open gray.tif
        menu Duotone
        set type 2
        press pat2
        press pckr
        set red 230
        set gren 40
        set blue 20
        press ok
        set nam2 Rust
        press over
        press patA
        set red 0
        set gren 200
        set blue 0
        press ok
        press ok
        set type 2
        press ok
        expect screen 0 10 0 200 11
    )"));
}

// The printer finds a custom ink's plate by its name, case and all, so a name typed again in other capitals
// is a change to the inks, which Undo takes back.
TEST(ReducedModes, AnInkNameTypedInOtherCapitalsIsKept) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 64, 1, Ramp(64, 48));
    EXPECT_TRUE(s.Run(R"(
        open gray.tif
        menu Duotone
        set type 2
        press pat2
        press pckr
        set red 230
        set gren 40
        set blue 20
        press ok
        set nam2 "pms rust"
        press ok
        menu Duotone
        set nam2 "PMS Rust"
        press ok
        menu Duotone
        expect item nam2 "PMS Rust"
        press cncl
        menu 101
        menu Duotone
        expect item nam2 "pms rust"
        press cncl
    )"));
}

// A copy of a duotone keeps its inks, which show through the printing inks of the paste, as the image's own
// conversion shows them, and not through those of the copy.
TEST(ReducedModes, ADuotonePastedIntoRGBShowsItsInksThroughThePrintingInksOfThePaste) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 64, 1, Ramp(64, 48));
    ASSERT_TRUE(s.Run(R"(
        open gray.tif
        menu Duotone
        set type 2
        press pat2
        press pckr
        set cyan 0
        set mgnt 80
        set yelo 90
        set blak 0
        press ok
        set nam2 Rust
        press ok
        menu All
        menu Copy
        menu Printing Inks Setup
        set gain 35
        press ok
        menu "RGB Color"
        dump converted.pam
        menu New
        set mode 3
        press ok
        menu Paste
        dump pasted.pam
    )"));
    EXPECT_EQ(s.Dump("pasted.pam"), s.Dump("converted.pam"));
}

TEST(ReducedModes, ALongInkNameIsCutBetweenCharactersWhereverItIsKept) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 64, 1, Ramp(64, 48));
    std::string typed, kept;
    for (int letter = 0; letter < 40; ++letter) typed += "\u00e9";  // two bytes each
    for (int letter = 0; letter < 31; ++letter) kept += "\u00e9";
    ASSERT_TRUE(s.Run("open gray.tif \n menu Duotone \n set nam1 '" + typed +
                      "' \n press save \n file long.kdt" +
                      "\n press ok \n menu Duotone \n expect item nam1 '" + kept + "' \n press cncl"));
    std::ifstream file(s.Path("long.kdt"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    ASSERT_EQ(bytes.size(), 524u);
    EXPECT_EQ(bytes.substr(44, 1 + kept.size()), char(kept.size()) + kept) << "the first ink's name field";
}

TEST(ReducedModes, BookColoursAreTypedSwitchedToThePickerAndBackAndKeptInInkFiles) {
    Scenario s;
    WriteTIFF(s.Path("gray.tif"), 64, 1, Ramp(64, 48));
    ASSERT_TRUE(s.Run(R"(
        open gray.tif
        menu Duotone
        set type 2
        press pat2
        expect title "Color Books"
        set "key " 0154
        expect item cyan 0
        expect item yelo 100
        press pckr
        expect title "Color Picker"
        press cust
        expect item "key " 154
        set book 3
        expect item "key " T049
        set book 1
        set "key " 402
        press ok
        expect item nam2 "KV Neutral Gray 3 C"
        press save
        file gray3.kdt
        press cncl
        menu Duotone
        press load
        file gray3.kdt
        expect item nam2 "KV Neutral Gray 3 C"
        press ok
    )"));
}

}  // namespace
}  // namespace kv
