/*
 * Checks the conversions between 8-bit gray, 1-bit and palette-indexed arrays by comparing them,
 * pixel for pixel, with results worked out by plain formulas. Inputs are seeded noise or constant
 * arrays, and outputs are copied into a PlainImage or plain bytes so that they can be compared
 * whole. Rects and points give the vertical coordinate first. The diffusion tests also depend on
 * the shared noise cursor, which they reset or replace before converting. Two of the tests repeat
 * the work under a large budget with one worker and a small one with eight, and require equal
 * results.
 */
#include "color/model/BitmapKernels.h"
#include "engine/suites/SharedTables.h"

#include <gtest/gtest.h>

#include "engine/ArrayOperations.h"
#include "engine/suites/ConversionSuite.h"
#include "engine/suites/DisplaySuite.h"
#include "platform/base/ScopeGuard.h"
#include "support/PlainImage.h"
#include "support/TileStore.h"

namespace kv {
namespace {

constexpr Rect kBounds{0, 0, 300, 333};  // more than one tile each way with a small budget

// Bits as 0 for black and 255 for white.
PlainImage Bits(const TVMArray& bits) {
    return PlainImage::Of(bits);
}

// The whole of the gray array is always the source, so a size other than its bounds makes the
// conversion resize as well. The cell matters to the screen and custom pattern methods, and the
// map is applied to the levels before the method sees them.
Owned<TVMArray> ToBitmap(const TVMArray& gray, const Rect& size, int method, const TVMArray* cell = nullptr,
                         const LookUpTable* map = nullptr) {
    Owned<TVMArray> bits = NewVMArray(size, 1);
    ConvertToBitmap(gray, *bits, gray.Bounds(), method, cell, map);
    return bits;
}

TEST(BitmapKernels, ThresholdPatternAndCellsFollowTheirRulesAnchoredAtTheCorner) {
    // Declared before the arrays, and so destroyed after them.
    const TestTileStore store(1 << 20, 4);
    const Owned<TVMArray> gray = NewNoiseArray(kBounds, 8, 3);
    const PlainImage levels = PlainImage::Of(*gray);
    const Bytes cellLevels = RandomBytes(3 * 5, 9);
    const Owned<TVMArray> cell = NewArrayOfBytes({0, 0, 3, 5}, 8, cellLevels);

    EXPECT_EQ(Bits(*ToBitmap(*gray, kBounds, kBitmapByThreshold)),
              PlainImage(kBounds, [&](Point p) { return levels(p) < 128 ? 0 : 255; }));
    // A pixel turns white only when level and matrix entry add up to more than 255: level 200 is
    // black over an entry of 55 and white over 56. The matrix repeats every 8 pixels from the
    // corner of the image, not of a tile.
    EXPECT_EQ(Bits(*ToBitmap(*gray, kBounds, kBitmapByPattern)), PlainImage(kBounds, [&](Point p) {
                  return levels(p) + kBitDitherMatrix[p.v % 8][p.h % 8] <= 255 ? 0 : 255;
              }));
    for (const int method : {kBitmapByScreen, kBitmapByCustomPattern})
        EXPECT_EQ(Bits(*ToBitmap(*gray, kBounds, method, cell.get())), PlainImage(kBounds, [&](Point p) {
                      // The cell has 3 rows of 5, so the pixel at row 4, column 7 uses byte 1 * 5
                      // + 2 = 7.
                      return levels(p) + cellLevels[size_t(p.v % 3 * 5 + p.h % 5)] <= 255 ? 0 : 255;
                  }));

    // The level map comes first.
    LookUpTable inverting;
    // Level 127 becomes 128 and so white, while 128 becomes 127 and so black, which is why the
    // expected test is turned round to > 127.
    for (int i = 0; i < 256; ++i) inverting[size_t(i)] = uint8_t(255 - i);
    EXPECT_EQ(Bits(*ToBitmap(*gray, kBounds, kBitmapByThreshold, nullptr, &inverting)),
              PlainImage(kBounds, [&](Point p) { return levels(p) > 127 ? 0 : 255; }));
}

TEST(BitmapKernels, ResizingPicksTheNearestSourcePixelNeverAnAverage) {
    const TestTileStore store(1 << 20, 4);
    const Owned<TVMArray> gray = NewNoiseArray(kBounds, 8, 4);
    const PlainImage levels = PlainImage::Of(*gray);
    const Rect half{0, 0, 150, 167};
    const Rect source{0, 0, 300, 334};  // a column past the edge repeats the last one
    Owned<TVMArray> bits = NewVMArray(half, 1);
    ConvertToBitmap(*gray, *bits, source, kBitmapByThreshold);
    // At exactly half size a centre falls between two source pixels, and the later one is taken:
    // column 0 reads column 1. The last column, 166, reads 333, one past the real edge at 332.
    EXPECT_EQ(Bits(*bits), PlainImage(half, [&](Point p) {
                  return levels({2 * p.v + 1, 2 * p.h + 1}) < 128 ? 0 : 255;
              }));

    // Centres are placed in 1/32 pixel and then rounded, as every nearest-neighbour resize does: from 333
    // columns to 1000, column 501 lies at 166.4995 and takes 167.
    const Rect larger{0, 0, 700, 1000};
    // The centre of a pixel is (2 * index + 1) * from / (2 * to); times 32 that gives the 16.
    // Adding to / 2 rounds to a whole 32nd before the division drops the fraction. For column 501,
    // 16 * 333 * 1003 + 500 = 5344484, and divided by 32000 that gives 167.
    const auto nearest = [](int index, int from, int to) {
        return std::min(int((16LL * from * (2 * index + 1) + to / 2) / (32LL * to)), from - 1);
    };
    const PlainImage grown = Bits(*ToBitmap(*gray, larger, kBitmapByThreshold));
    EXPECT_EQ(grown, PlainImage(larger, [&](Point p) {
                  return levels({nearest(p.v, 300, 700), nearest(p.h, 333, 1000)}) < 128 ? 0 : 255;
              }));
}

TEST(BitmapKernels, DiffusionKeepsFlatExtremesCleanKeepsTheToneAndIgnoresWorkers) {
    // Pure black and pure white must come out without a single stray dot, although the threshold
    // is noisy.
    for (const int level : {0, 255}) {
        const TestTileStore store(1 << 20, 4);
        const Owned<TVMArray> flat = NewConstantVMArray(kBounds, 8, level);
        const PlainImage bits = Bits(*ToBitmap(*flat, kBounds, kBitmapByDiffusion));
        EXPECT_EQ(bits, PlainImage(kBounds, [&](Point) { return level; }));
    }

    std::vector<PlainImage> runs;
    for (const auto& [budget, workers] : {std::pair(64 << 20, 1), std::pair(1 << 20, 8)}) {
        const TestTileStore store(budget, workers);
        // Both passes must start at the same place in the noise, or their dots could differ for a
        // reason that has nothing to do with workers or tiles.
        SharedNoise().position = 0;
        const Owned<TVMArray> gray = NewConstantVMArray(kBounds, 8, 64);
        const Owned<TVMArray> ramp = NewNoiseArray(kBounds, 8, 5);
        runs.push_back(Bits(*ToBitmap(*gray, kBounds, kBitmapByDiffusion)));
        // This one resizes too, with more rows and fewer columns than the source.
        runs.push_back(Bits(*ToBitmap(*ramp, {0, 0, 411, 222}, kBitmapByDiffusion)));
    }
    // Each pass adds two images, so the flat gray ones are at 0 and 2 and the noise ones at 1 and
    // 3.
    EXPECT_EQ(runs[0], runs[2]);
    EXPECT_EQ(runs[1], runs[3]);
    const double white = double(std::ranges::count(runs[0].levels, 255)) / double(runs[0].levels.size());
    EXPECT_NEAR(white, 64 / 255.0, 0.02);  // the shares hand on a little more than the error
}

// Without noise the threshold is 128, so where each share of an error goes shows in a few pixels.
TEST(BitmapKernels, DiffusionHandsItsErrorAheadBelowAndBehindAndOnlyWhatTheLevelsHold) {
    const std::vector<uint8_t> silence(kNoiseTableSize, 0);
    // Stands in for the shared noise until the test ends. The table is declared first because the
    // cursor only points into it.
    const ScopedValue quiet(SharedNoise(), NoiseCursor{silence.data(), kNoiseWrapLength, 0});

    struct Case {
        const char* what;
        Bytes gray;  // two rows of three, both travelled left to right
        Bytes bits;
    };
    // In the first case the 100 becomes 145 and passes 128. In the last, 295 is cut to 255;
    // otherwise 40 would be left over, and the same 3/8 share of it, 15, would lift the next 120
    // to 135 and turn it white.
    const Case cases[] = {
        // 120 goes black and hands 45 on to the right, below and below behind.
        {"below behind", {0, 0, 120, 0, 100, 0}, {0, 0, 0, 0, 255, 0}},
        {"not below ahead", {120, 0, 0, 0, 100, 0}, {0, 0, 0, 0, 0, 0}},
        {"below", {0, 120, 0, 0, 90, 0}, {0, 0, 0, 0, 255, 0}},
        // 250 with 45 more is white and no more than white: it has nothing left to hand on.
        {"clamped", {120, 250, 120, 0, 0, 0}, {0, 255, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Bytes levels = c.gray;
        DiffusionErrors errors;
        const Block block = PackedBlock(levels.data(), {2, 3});
        // Source and destination are the same block, so the bits replace the levels in place. The
        // errors are new for each case, so nothing carries over from the one before.
        ConversionSuite::DiffuseGrayToBinary(block, block, 0, errors);
        EXPECT_EQ(levels, c.bits) << c.what;
    }
}

TEST(BitmapKernels, PatternCellSpreadsTheLevelsEvenly) {
    const TestTileStore store(1 << 20, 4);
    const Owned<TVMArray> flat = NewConstantVMArray({0, 0, 7, 9}, 8, 90);
    // Equal levels share one threshold, the middle of the range they cover together; here that is
    // the whole range, hence 128.
    EXPECT_EQ(PlainImage::Of(*MakePatternThresholdCell(*flat)),
              PlainImage({0, 0, 7, 9}, [](Point) { return 128; }));

    // Four levels in equal shares take the middles of the quarters.
    const Owned<TVMArray> steps = NewArrayOfBytes({0, 0, 2, 2}, 8, Bytes{10, 20, 30, 40});
    EXPECT_EQ(PlainImage::Of(*MakePatternThresholdCell(*steps)).levels, (Bytes{32, 96, 160, 224}));
}

TEST(BitmapKernels, BitsBecomeGrayByTheShareOfWhiteInEachSquare) {
    const TestTileStore store(1 << 20, 4);
    const Owned<TVMArray> bits = NewNoiseArray({0, 0, 300, 333}, 1, 6);
    const PlainImage source = PlainImage::Of(*bits);
    for (const int factor : {1, 2, 3}) {
        // The division drops what does not fill a square: at factor 2 the 333 columns give 166,
        // and the last source column goes unused.
        const Rect size{0, 0, 300 / factor, 333 / factor};
        Owned<TVMArray> gray = NewVMArray(size, 8);
        ConvertBitmapToGray(*bits, *gray, factor);
        EXPECT_EQ(PlainImage::Of(*gray),
                  PlainImage(size,
                             [&](Point p) {
                                 int white = 0;
                                 for (int v = 0; v < factor; ++v)
                                     for (int h = 0; h < factor; ++h)
                                         white += source({p.v * factor + v, p.h * factor + h}) / 255;
                                 // Rounded to nearest: one white pixel in a square of four gives
                                 // (255 + 2) / 4 = 64.
                                 return (white * 255 + factor * factor / 2) / (factor * factor);
                             }))
            << "factor " << factor;
    }
}

TEST(BitmapKernels, DiffusionToAPaletteHitsItsOwnColoursAndIgnoresWorkers) {
    DisplayColorTable palette{};
    // The three low bits of the index switch red, green and blue fully on or off, so entry 5 is
    // red with blue.
    for (int i = 0; i < 8; ++i) {
        palette.red[size_t(i)] = i & 4 ? 255 : 0;
        palette.green[size_t(i)] = i & 2 ? 255 : 0;
        palette.blue[size_t(i)] = i & 1 ? 255 : 0;
    }
    std::vector<Bytes> runs;
    for (const auto& [budget, workers] : {std::pair(64 << 20, 1), std::pair(1 << 20, 8)}) {
        const TestTileStore store(budget, workers);
        const Owned<TVMArray> choice = NewNoiseArray(kBounds, 8, 7);
        std::array<Owned<TVMArray>, 3> rgb;
        for (int gun = 0; gun < 3; ++gun) {
            rgb[size_t(gun)] = DuplicateVMArray(*choice);
            LookUpTable bit;
            // Takes the bit of this gun, 4, 2 or 1, from the level modulo 8. Level 13 gives 5, so
            // red and blue are 255 and green is 0, exactly palette entry 5. With no error to
            // spread, the index must be the level modulo 8.
            for (int i = 0; i < 256; ++i) bit[size_t(i)] = i % 8 & (4 >> gun) ? 255 : 0;
            MapChannelThroughTable(*rgb[size_t(gun)], *rgb[size_t(gun)], bit);
        }
        Owned<TVMArray> indexes = NewVMArray(kBounds, 8);
        ConvertToIndexed({rgb[0].get(), rgb[1].get(), rgb[2].get()}, *indexes, palette);
        const PlainImage wanted = PlainImage::Of(*choice);
        EXPECT_EQ(PlainImage::Of(*indexes), PlainImage(kBounds, [&](Point p) { return wanted(p) % 8; }));

        const Owned<TVMArray> noise = NewNoiseArray(kBounds, 8, 8);
        // These colours mostly lie between palette entries, so errors do spread, and a dependence
        // on tiles or workers would show.
        ConvertToIndexed({noise.get(), choice.get(), noise.get()}, *indexes, palette);
        runs.push_back(BytesOfArray(*indexes));
    }
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
}  // namespace kv
