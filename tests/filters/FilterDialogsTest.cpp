// The filters with dialogs of their own, as a user works them.
#include <cmath>
#include <functional>

#include "support/Scenario.h"
#include "support/TileStore.h"

namespace kv {
namespace {

class FilterDialogs : public testing::Test {
protected:
    // A gray image: a flat part of level 200 at the top left, noise below.
    FilterDialogs() {
        Bytes pixels = RandomBytes(60 * 40, 5);
        std::fill_n(pixels.begin(), 60 * 10, uint8_t{200});
        WriteWholeFile(scenario.Path("gray.pgm"),
                       "P5 60 40 255\n" + std::string(pixels.begin(), pixels.end()));
        EXPECT_EQ(std::system(("ppm2tiff " + ShellWord(scenario.Path("gray.pgm")) + " " +
                               ShellWord(scenario.Path("gray.tif")))
                                  .c_str()),
                  0);
    }

    PamImage Filtered(const std::string& settings) {
        EXPECT_TRUE(scenario.Run("open gray.tif \n" + settings + "\n dump after"));
        return scenario.Dump("after");
    }

    Scenario scenario;
};

// All weights blank but the centre one.
std::string CustomKernel(int centre, int scale, int offset) {
    std::string script = "menu Custom";
    for (const char* key : {"w23", "w32", "w34", "w43"}) script += std::string("\n set ") + key + " ''";
    return script + "\n set w33 " + std::to_string(centre) + "\n set scal " + std::to_string(scale) +
           "\n set ofst " + std::to_string(offset);
}

TEST_F(FilterDialogs, ACustomKernelScalesItsSumWithoutWrappingAndAnEmptyOneFillsWithTheOffset) {
    EXPECT_TRUE(scenario.Run("open gray.tif \n dump before"));
    const PamImage before = scenario.Dump("before");
    EXPECT_EQ(Filtered(CustomKernel(1, 1, 0) + "\n press ok"), before);
    // 200 x 200 x 65536 is beyond 32 bits.
    const PamImage bright = Filtered(CustomKernel(200, 1, 0) + "\n press ok");
    EXPECT_EQ(bright.At(5, 5), 255);
    EXPECT_EQ(Filtered(CustomKernel(3, 4, -20) + "\n press ok").At(5, 5), 130);
    const PamImage filled = Filtered(CustomKernel(0, 1, 300) + "\n press ok");
    EXPECT_EQ(std::ranges::count(filled.samples, 255), filled.width * filled.height);
}

// The grid is read row by row from the top left, so a weight off the diagonals tells rows from columns; a
// scale that is no power of two divides through its 16.16 reciprocal, which rounds down.
TEST_F(FilterDialogs, EachWeightOfTheCustomGridTakesThePixelAtItsOwnPlace) {
    EXPECT_TRUE(scenario.Run("open gray.tif \n dump before"));
    const PamImage before = scenario.Dump("before");
    const auto source = [&](int x, int y) {
        return before.At(std::clamp(x, 0, before.width - 1), std::clamp(y, 0, before.height - 1));
    };
    const struct {
        const char* key;
        Point place;
    } cases[] = {{"w12", {-2, -1}}, {"w45", {1, 2}}, {"w51", {2, -2}}};
    for (const auto& [key, place] : cases) {
        const PamImage filtered = Filtered(CustomKernel(0, 3, 10) + "\n set " + key + " 7 \n press ok");
        int wrong = 0;
        for (int y = 0; y < filtered.height; ++y) {
            for (int x = 0; x < filtered.width; ++x) {
                const int sum = 7 * source(x + place.h, y + place.v);
                wrong += filtered.At(x, y) != std::min(255, (sum * (65536 / 3) >> 16) + 10);
            }
        }
        EXPECT_EQ(wrong, 0) << key;
    }
}

TEST_F(FilterDialogs, AKernelFileKeepsTheValuesAndADamagedOneIsRefusedWithTheDialogKept) {
    ASSERT_TRUE(scenario.Run("open gray.tif \n" + CustomKernel(7, 3, -9) +
                             "\n set w11 -999 \n press save \n file k.kcf \n press cncl"));
    std::string file = ReadWholeFile(scenario.Path("k.kcf"));
    ASSERT_EQ(file.size(), 54u);
    EXPECT_EQ(file.substr(0, 2), "\xFC\x19");                 // -999, high byte first
    EXPECT_EQ(file.substr(50, 2), std::string("\0\x03", 2));  // the scale
    EXPECT_TRUE(
        scenario.Run("open gray.tif \n menu Custom \n press load \n file k.kcf \n expect item w11 -999 \n "
                     "expect item w33 7 \n expect item w23 '' \n expect item scal 3 \n expect item ofst -9"));

    file[50] = file[51] = 0;  // a scale of 0
    WriteWholeFile(scenario.Path("bad.kcf"), file);
    WriteWholeFile(scenario.Path("short.kcf"), "\x01\x02");
    for (const char* name : {"bad.kcf", "short.kcf"}) {
        EXPECT_TRUE(scenario.Run(std::string("open gray.tif \n menu Custom \n press load \n file ") + name +
                                 "\n expect alert custom \n answer ok \n expect item w33 5"))
            << name;
    }
}

// Each box of a wide blur averages an odd number of pixels, so a mean rounded to the nearest level comes out
// the same for the negative: blurring it gives the negative of the blur. Means rounded down took a level
// off at each box, and so darkened a picture by some 5 levels at a radius of 13 pixels and by 17 at 250.
TEST_F(FilterDialogs, AWideGaussianBlurKeepsTheBrightnessOfThePicture) {
    for (const char* radius : {"13", "40", "250"}) {
        const std::string blur = std::string("menu 'Gaussian Blur' \n set rad ") + radius + "\n press ok";
        EXPECT_EQ(Filtered("menu Invert \n" + blur + "\n menu Invert"), Filtered(blur)) << radius;
    }
}

TEST_F(FilterDialogs, EmbossTurnsFlatAreasGrayAndAHeightOfOneStillMeetsItsNeighbours) {
    for (const char* angle : {"135", "30", "-90"}) {
        const PamImage embossed = Filtered(std::string("menu Emboss \n set angl ") + angle +
                                           "\n set ht 1 \n set amt 250 \n press ok");
        EXPECT_EQ(embossed.At(5, 5), 128);
        EXPECT_GT(std::ranges::count_if(embossed.samples, [](int level) { return level != 128; }), 1000)
            << angle;
    }
}

// Their dialog is the one that Median takes, whose radius goes to 16; theirs stops at 10. On a single row the
// square of a radius r is the run of 2r + 1 pixels, with the ends of the row repeated.
TEST_F(FilterDialogs, MaximumAndMinimumReachTheirRadiusAlongARowAndNoFurtherThanTen) {
    std::string row(25, '\0');
    row[3] = char(255);
    WriteWholeFile(scenario.Path("row.pgm"), "P5 25 1 255\n" + row);
    ASSERT_EQ(std::system(("ppm2tiff " + ShellWord(scenario.Path("row.pgm")) + " " +
                           ShellWord(scenario.Path("row.tif")))
                              .c_str()),
              0);
    const auto run = [&](const std::string& filter, int radius, bool invert) {
        const std::string inverted = invert ? "\n menu Invert \n" : "\n";
        EXPECT_TRUE(scenario.Run("open row.tif" + inverted + "menu " + filter +
                                 "\n set rad 11 \n press ok \n expect alert \n answer ok \n set rad " +
                                 std::to_string(radius) + "\n press ok" + inverted + "dump after"))
            << filter;
        const PamImage after = scenario.Dump("after");
        std::string white;
        for (int x = 0; x < 25; ++x) white += after.At(x, 0) == 255 ? '#' : '.';
        return white;
    };
    EXPECT_EQ(run("Maximum", 10, false), "##############...........");
    EXPECT_EQ(run("Maximum", 1, false), "..###....................");
    // The inverted row is black at one pixel: Minimum spreads it as Maximum spreads white.
    EXPECT_EQ(run("Minimum", 10, true), "##############...........");
    EXPECT_EQ(run("Minimum", 2, true), ".#####...................");
}

TEST_F(FilterDialogs, OffsetFillsWhatItUncoversWithTheBackgroundTheEdgesOrWhatLeftOnTheOtherSide) {
    EXPECT_TRUE(scenario.Run("open gray.tif \n dump before"));
    const PamImage before = scenario.Dump("before");
    const auto source = [&](int x, int y) {
        return before.At(std::clamp(x, 0, before.width - 1), std::clamp(y, 0, before.height - 1));
    };
    const struct {
        int down, right, mode;
        std::function<int(int, int)> expected;
    } cases[] = {
        {-7, 13, 1,
         [&](int x, int y) { return x < 13 || y >= before.height - 7 ? 255 : source(x - 13, y + 7); }},
        {-7, 13, 2, [&](int x, int y) { return source(x - 13, y + 7); }},
        // Moved right off the image, or up off it: nothing of the picture is left.
        {0, 60, 1, [](int, int) { return 255; }},
        {-40, -1, 1, [](int, int) { return 255; }},
        {30000, 0, 1, [](int, int) { return 255; }},
        {0, -30000, 2, [&](int, int y) { return source(before.width - 1, y); }},
        {45, 70, 3, [&](int x, int y) { return before.At((x + 50) % 60, (y + 35) % 40); }},
        {-1, -61, 3, [&](int x, int y) { return before.At((x + 1) % 60, (y + 1) % 40); }},
    };
    for (const auto& [down, right, mode, expected] : cases) {
        const PamImage moved =
            Filtered("menu Offset \n set horz " + std::to_string(right) + "\n set vert " +
                     std::to_string(down) + "\n set mode " + std::to_string(mode) + "\n press ok");
        int wrong = 0;
        for (int y = 0; y < moved.height; ++y)
            for (int x = 0; x < moved.width; ++x) wrong += moved.At(x, y) != expected(x, y);
        EXPECT_EQ(wrong, 0) << down << ", " << right << " in mode " << mode;
    }
    // Nothing to move: nothing to undo either.
    EXPECT_FALSE(
        scenario.Run("open gray.tif \n menu Offset \n set horz 0 \n set vert 0 \n press ok \n menu 101"));
    EXPECT_NE(scenario.errors.find("grayed"), std::string::npos) << scenario.errors;
    // Nor does it become the move that Last Filter repeats, which would take away the Undo of the one before.
    ASSERT_TRUE(scenario.Run(R"(
        open gray.tif
        menu Offset
        set horz 13
        set vert 0
        set mode 3
        press ok
        dump once
        key f ctrl alt
        set horz 0
        set vert 0
        press ok
        menu 1019
        dump twice
        menu 101
        dump undone)"));
    const PamImage twice = scenario.Dump("twice");
    int wrong = 0;
    for (int y = 0; y < twice.height; ++y)
        for (int x = 0; x < twice.width; ++x) wrong += twice.At(x, y) != before.At((x + 34) % 60, y);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(scenario.Dump("undone"), scenario.Dump("once"));
}

// Within a selection the picture moves in from around it, and wraps round the whole image, not the selection.
TEST_F(FilterDialogs, OffsetInASelectionBringsInThePictureAroundIt) {
    EXPECT_TRUE(scenario.Run("open gray.tif \n dump before"));
    const PamImage before = scenario.Dump("before");
    const Rect selected{9, 17, 34, 50};
    const auto inside = [&](int x, int y) {
        return x >= 0 && x < before.width && y >= 0 && y < before.height;
    };
    const auto clamped = [&](int x, int y) {
        return before.At(std::clamp(x, 0, before.width - 1), std::clamp(y, 0, before.height - 1));
    };
    const struct {
        int mode;
        std::function<int(int, int)> moved;  // the level at a pixel of the selection, from where it came
    } cases[] = {
        {1, [&](int x, int y) { return inside(x, y) ? before.At(x, y) : 255; }},
        {2, clamped},
        {3, [&](int x, int y) { return before.At((x + 60) % 60, (y + 40) % 40); }},
    };
    for (const auto& [mode, moved] : cases) {
        const PamImage result = Filtered(
            "drag 17 9 49 33 \n menu Offset \n set horz 21 \n set vert -11 \n"
            " set mode " +
            std::to_string(mode) + "\n press ok");
        int wrong = 0;
        for (int y = 0; y < result.height; ++y) {
            for (int x = 0; x < result.width; ++x) {
                const int expected = selected.Contains(Point{y, x}) ? moved(x - 21, y + 11) : before.At(x, y);
                wrong += result.At(x, y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << "mode " << mode;
    }
}

// An image tall enough to be worked in several pieces: those that the moved picture misses are background
// too.
TEST_F(FilterDialogs, OffsetFillsEveryRowThatItUncoversOfATallImage) {
    constexpr int kWidth = 200, kHeight = 1000, kDown = 700;
    const Bytes pixels = RandomBytes(kWidth * kHeight, 9);
    WriteWholeFile(scenario.Path("tall.pgm"),
                   "P5 200 1000 255\n" + std::string(pixels.begin(), pixels.end()));
    ASSERT_EQ(std::system(("ppm2tiff " + ShellWord(scenario.Path("tall.pgm")) + " " +
                           ShellWord(scenario.Path("tall.tif")))
                              .c_str()),
              0);
    ASSERT_TRUE(
        scenario.Run("open tall.tif \n menu Offset \n set horz 0 \n set vert 700 \n set mode 1 \n"
                     " press ok \n dump after"));
    const PamImage moved = scenario.Dump("after");
    std::vector<int> wrongRows;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int expected = y < kDown ? 255 : pixels[size_t(y - kDown) * kWidth + x];
            if (moved.At(x, y) != expected) {
                wrongRows.push_back(y);
                break;
            }
        }
    }
    EXPECT_EQ(wrongRows, std::vector<int>{});
}

// The filters without options weigh the 3 x 3 pixels around each one, the image's edge pixels repeated.
// Despeckle keeps the pixel where the edge is strong and blurs where it is weak; Sharpen Edges the other way
// round. Both fade between edge strengths of 64 and 255.
TEST_F(FilterDialogs, TheFixedBlursAndSharpensWeighTheirNeighboursAndTheEdgeStrength) {
    EXPECT_TRUE(scenario.Run("open gray.tif \n dump before"));
    const PamImage before = scenario.Dump("before");
    struct Window {
        int center, sides, corners, strength;
    };
    const auto window = [&](int x, int y) {
        const auto p = [&](int dx, int dy) {
            return before.At(std::clamp(x + dx, 0, before.width - 1),
                             std::clamp(y + dy, 0, before.height - 1));
        };
        const int across = std::abs(2 * (p(1, 0) - p(-1, 0)) + p(1, -1) - p(-1, -1) + p(1, 1) - p(-1, 1));
        const int down = std::abs(2 * (p(0, -1) - p(0, 1)) + p(-1, -1) - p(-1, 1) + p(1, -1) - p(1, 1));
        const int high = std::max(across, down), low = std::min(across, down);
        const int strength =
            high == 0
                ? 0
                : int(std::min<long>(
                      high * std::lround(16384 * std::hypot(1.0, low * 256 / high / 256.0)) >> 14, 255));
        return Window{p(0, 0), p(0, -1) + p(0, 1) + p(-1, 0) + p(1, 0),
                      p(-1, -1) + p(1, -1) + p(-1, 1) + p(1, 1), strength};
    };
    // From d toward v by m / 255, the step rounded to the nearest level.
    const auto mix = [](int d, int v, int m) {
        return v >= d ? d + (m * (v - d) + 127) / 255 : d - (m * (d - v) + 127) / 255;
    };
    const auto kept = [](int strength) { return strength <= 64 ? 0 : 255 * (strength - 64) / 191; };
    const auto blurMore = [](Window p) { return (2 * (p.center + p.sides) + p.corners + 7) * 4681 >> 16; };
    const auto sharpen = [](Window p) { return std::clamp((8 * p.center - p.sides + 2) >> 2, 0, 255); };
    const std::vector<std::pair<std::string, std::function<int(Window)>>> cases{
        {"Blur", [](Window p) { return (4 * p.center + p.sides + 7) >> 3; }},
        {"'Blur More'", blurMore},
        {"Sharpen", sharpen},
        {"'Sharpen More'",
         [](Window p) { return std::clamp((12 * p.center - p.sides - p.corners + 2) >> 2, 0, 255); }},
        {"Despeckle", [&](Window p) { return mix(blurMore(p), p.center, kept(p.strength)); }},
        {"'Sharpen Edges'", [&](Window p) { return mix(sharpen(p), p.center, 255 - kept(p.strength)); }},
    };
    std::string script = "open gray.tif";
    for (size_t i = 0; i < cases.size(); ++i)
        script += "\n menu " + cases[i].first + "\n dump after" + std::to_string(i) + "\n menu 101";
    ASSERT_TRUE(scenario.Run(script));
    for (size_t i = 0; i < cases.size(); ++i) {
        const PamImage after = scenario.Dump("after" + std::to_string(i));
        int wrong = 0;
        for (int y = 0; y < before.height; ++y)
            for (int x = 0; x < before.width; ++x) wrong += after.At(x, y) != cases[i].second(window(x, y));
        EXPECT_EQ(wrong, 0) << cases[i].first;
    }
}

TEST_F(FilterDialogs, MosaicCellsStartAtTheAreaAndNoiseStaysWithinItsAmount) {
    EXPECT_TRUE(scenario.Run("open gray.tif \n dump before"));
    const PamImage before = scenario.Dump("before");
    const PamImage mosaic = Filtered("menu Mosaic \n set cell 7 \n press ok");
    for (const auto& [x, y] : {std::pair(0, 14), std::pair(55, 35), std::pair(59, 39)}) {
        const int left = x / 7 * 7, top = y / 7 * 7, right = std::min(left + 7, 60),
                  bottom = std::min(top + 7, 40);
        int64_t sum = 0;
        for (int v = top; v < bottom; ++v)
            for (int h = left; h < right; ++h) sum += before.At(h, v);
        const int64_t n = (right - left) * (bottom - top);
        EXPECT_EQ(mosaic.At(x, y), (sum + n / 2) * ((int64_t{1} << 32) / n) >> 32) << x << ", " << y;
    }
    const PamImage noisy = Filtered("menu 'Add Noise' \n set amt 1 \n set kind 1 \n press ok");
    int changed = 0;
    for (size_t i = 0; i < noisy.samples.size(); ++i) {
        EXPECT_LE(std::abs(noisy.samples[i] - before.samples[i]), 1);
        changed += noisy.samples[i] != before.samples[i];
    }
    EXPECT_GT(changed, 600);
}

TEST_F(FilterDialogs, MotionBlurAveragesALineOfPixelsThroughEachOne) {
    EXPECT_TRUE(scenario.Run("open gray.tif \n dump before"));
    const PamImage before = scenario.Dump("before");
    const auto source = [&](int x, int y) {
        return before.At(std::clamp(x, 0, before.width - 1), std::clamp(y, 0, before.height - 1));
    };
    const struct {
        int angle, distance;
        int steps;   // the pixels averaged, less one
        Point from;  // the first of them, from the pixel itself
        Point step;
    } cases[] = {{0, 10, 10, {0, -5}, {0, 1}},
                 {90, 9, 9, {-4, 0}, {1, 0}},
                 {-90, 9, 9, {-4, 0}, {1, 0}},
                 {0, 1, 1, {0, 0}, {0, 1}},
                 // Straightened and put back without resampling: 10 x sin 45 = 7 pixels across and 7 up.
                 {45, 10, 7, {3, -3}, {-1, 1}},
                 {-45, 10, 7, {-3, -3}, {1, 1}},
                 {45, 3, 2, {1, -1}, {-1, 1}}};
    for (const auto& [angle, distance, steps, from, step] : cases) {
        const PamImage blurred = Filtered("menu 'Motion Blur' \n set angl " + std::to_string(angle) +
                                          "\n set dist " + std::to_string(distance) + "\n press ok");
        int wrong = 0;
        for (int y = 0; y < blurred.height; ++y) {
            for (int x = 0; x < blurred.width; ++x) {
                int sum = 0;
                for (int i = 0; i <= steps; ++i)
                    sum += source(x + from.h + i * step.h, y + from.v + i * step.v);
                wrong += blurred.At(x, y) != sum / (steps + 1);
            }
        }
        EXPECT_EQ(wrong, 0) << angle << " degrees, " << distance << " pixels";
    }
}

// A float is filtered as the picture that it would be once cropped out: its own edges are repeated, the cells
// of Mosaic, the wrapping of Offset and the passes of the blurs go by its bounds, and the image around it is
// left alone.
TEST_F(FilterDialogs, EveryFilterTreatsAFloatAsAnImageOfItsOwn) {
    // No run follows one of the same name, which would choose Last Filter instead.
    const std::vector<std::string> runs{
        "Blur",
        "'Blur More'",
        "Sharpen",
        "'Sharpen More'",
        "'Sharpen Edges'",
        "Despeckle",
        "'Find Edges'",
        "Facet",
        "Fragment",
        "'Unsharp Mask' \n set rad 3 \n set amt 200 \n set thrs 2 \n press ok",
        "'High Pass' \n set rad 12 \n press ok",
        "Median \n set rad 3 \n press ok",
        "Minimum \n set rad 2 \n press ok",
        "Maximum \n set rad 2 \n press ok",
        "'Trace Contour' \n press ok",
        "Emboss \n set ht 5 \n press ok",
        "Custom \n press ok",
        "Mosaic \n set cell 7 \n press ok",
        "'Gaussian Blur' \n set rad 0.5 \n press ok",
        "Offset \n set horz -5 \n set vert 9 \n set mode 3 \n press ok",
        "'Motion Blur' \n set angl 0 \n set dist 12 \n press ok",
        "'Gaussian Blur' \n set rad 4 \n press ok",
        "Offset \n set horz 7 \n set vert -3 \n set mode 2 \n press ok",
        "'Motion Blur' \n set angl 30 \n set dist 12 \n press ok",
        "'Gaussian Blur' \n set rad 30 \n press ok",
        "Offset \n set horz 7 \n set vert -3 \n set mode 1 \n press ok",
        "'Motion Blur' \n set angl -80 \n set dist 9 \n press ok",
    };
    const Rect bounds{9, 17, 34, 50};
    const std::string selected = "open gray.tif \n dump before \n drag 17 9 49 33 \n";
    std::string floating = selected + "menu Float", cropped = selected + "menu Crop \n dump cropped";
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string number = std::to_string(i);
        floating += "\n menu " + runs[i] + "\n dump float" + number + "\n menu 101";
        cropped += "\n menu " + runs[i] + "\n dump alone" + number + "\n menu 101";
    }
    ASSERT_TRUE(scenario.Run(floating));
    ASSERT_TRUE(scenario.Run(cropped));

    const PamImage before = scenario.Dump("before"), unfiltered = scenario.Dump("cropped");
    ASSERT_EQ(unfiltered.width, bounds.Width());
    ASSERT_EQ(unfiltered.height, bounds.Height());
    for (size_t i = 0; i < runs.size(); ++i) {
        const PamImage inPlace = scenario.Dump("float" + std::to_string(i)),
                       alone = scenario.Dump("alone" + std::to_string(i));
        EXPECT_NE(alone, unfiltered) << runs[i];
        int wrong = 0;
        for (int y = 0; y < before.height; ++y) {
            for (int x = 0; x < before.width; ++x) {
                const int expected = bounds.Contains(Point{y, x}) ? alone.At(x - bounds.left, y - bounds.top)
                                                                  : before.At(x, y);
                wrong += inPlace.At(x, y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << runs[i];
    }
}

TEST(MotionBlur, ASlantedBlurDrawsADotOutAlongItsDirection) {
    Scenario scenario;
    std::string pixels(61 * 61, '\0');
    pixels[30 * 61 + 30] = char(255);
    WriteWholeFile(scenario.Path("dot.pgm"), "P5 61 61 255\n" + pixels);
    ASSERT_EQ(std::system(("ppm2tiff " + ShellWord(scenario.Path("dot.pgm")) + " " +
                           ShellWord(scenario.Path("dot.tif")))
                              .c_str()),
              0);
    for (const int angle : {45, 20, 70, -60}) {
        ASSERT_TRUE(scenario.Run("open dot.tif \n menu 'Motion Blur' \n set angl " + std::to_string(angle) +
                                 "\n set dist 20 \n press ok \n dump after"));
        const PamImage blurred = scenario.Dump("after");
        const double radians = angle * 3.14159265 / 180;
        int along = 0, elsewhere = 0;
        for (int y = 0; y < 61; ++y) {
            for (int x = 0; x < 61; ++x) {
                // The distance from the line through the dot.
                const double off = std::abs((x - 30) * std::sin(radians) + (y - 30) * std::cos(radians));
                (off < 1.5 ? along : elsewhere) += blurred.At(x, y);
            }
        }
        EXPECT_GT(along, 150) << angle;
        EXPECT_LT(elsewhere, along / 4) << angle;
        EXPECT_GT(blurred.At(30 + int(std::lround(6 * std::cos(radians))),
                             30 - int(std::lround(6 * std::sin(radians)))),
                  0)
            << angle;
    }
}

// A slanted segment through a pixel near the selection's edge reaches outside it, across the blur as well as
// along it: the lines of a cross just outside the selection are drawn into it as they are over the whole
// image, and not the selection's edge repeated.
TEST(MotionBlur, ASlantedBlurInASelectionReadsThePictureAroundIt) {
    Scenario scenario;
    constexpr int kWidth = 60, kHeight = 50;
    std::string pixels(kWidth * kHeight, char(255));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (x == 20 || y == 20) pixels[size_t(y * kWidth + x)] = 0;
    WriteWholeFile(scenario.Path("cross.pgm"), "P5 60 50 255\n" + pixels);
    ASSERT_EQ(std::system(("ppm2tiff " + ShellWord(scenario.Path("cross.pgm")) + " " +
                           ShellWord(scenario.Path("cross.tif")))
                              .c_str()),
              0);
    const Rect selected{23, 23, 45, 55};
    for (const auto& [angle, distance] :
         {std::pair(45, 20), std::pair(30, 20), std::pair(-60, 20), std::pair(80, 20), std::pair(10, 30)}) {
        const std::string blur = "menu 'Motion Blur' \n set angl " + std::to_string(angle) + "\n set dist " +
                                 std::to_string(distance) + "\n press ok \n dump ";
        ASSERT_TRUE(scenario.Run("open cross.tif \n" + blur + "whole"));
        ASSERT_TRUE(scenario.Run("open cross.tif \n drag 23 23 54 44 \n" + blur + "part"));
        const PamImage whole = scenario.Dump("whole"), part = scenario.Dump("part");
        int largest = 0;
        for (int y = selected.top; y < selected.bottom; ++y)
            for (int x = selected.left; x < selected.right; ++x)
                largest = std::max(largest, std::abs(part.At(x, y) - whole.At(x, y)));
        // Only the resampling's phase differs.
        EXPECT_LE(largest, 8) << angle << " degrees, " << distance << " pixels";
    }
}

}  // namespace
}  // namespace kv
