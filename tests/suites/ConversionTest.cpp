#include <gtest/gtest.h>

#include <numeric>

#include "engine/suites/ConversionSuite.h"
#include "engine/suites/PrintSuite.h"
#include "engine/suites/RasterizeSuite.h"
#include "engine/suites/SelectionSuite.h"
#include "suites/Picture.h"

namespace kv {
namespace {

using namespace ConversionSuite;
using namespace SelectionSuite;

constexpr Point kSize{7, 300};

TEST(Conversion, PlanesAndPackedPixelsInterpolateAGridAlike) {
    Picture grid(Point{1, kGrid33Nodes}, 9), first(kSize, 1), second(kSize, 2), third(kSize, 3),
        ink(kSize, 0), other = ink;
    const Bytes middleAxis = ByRule({1, kGrid33Nodes}, [](int, int node) { return node / 33 % 33 * 4; });
    const uint8_t* noisy = grid.bytes.data();
    SetGrid33Tables({noisy, noisy, noisy, middleAxis.data()});
    SetDisplayGrid({noisy, noisy, noisy});
    PlanesThroughGrid33({first, second, third}, {ink, ink, ink, other}, false);

    EXPECT_EQ(other.bytes, ByRule(kSize, [&](int v, int h) { return (second(v, h) + 1) / 2; }));
    EXPECT_EQ(ink.bytes, ByRule(kSize, [&](int v, int h) {
                  uint8_t pixel[] = {0, uint8_t(first(v, h)), uint8_t(second(v, h)), uint8_t(third(v, h))};
                  MapPixelsThroughGrid(pixel, 1);
                  return pixel[1];
              }));
}

TEST(Conversion, HueGivesThePrimaries) {
    Bytes hsb{9, 77, 0, 200, 9, 0, 255, 255, 9, 85, 255, 255}, hsl{9, 171, 255, 127, 9, 0, 255, 128};
    HSBPixelsToRGB(hsb.data(), 3);
    HSLPixelsToRGB(hsl.data(), 2);
    EXPECT_EQ(hsb, (Bytes{0, 200, 200, 200, 0, 255, 0, 0, 0, 0, 255, 0}));
    EXPECT_EQ(hsl, (Bytes{0, 0, 0, 255, 0, 255, 0, 0}));
}

TEST(Conversion, TurningTheHueByAThirdMovesTheChannelsOn) {
    HueTablesRGB tables{IdentityByteTable};
    for (int hue = 0; hue < kHueSteps; ++hue) tables.hue[hue] = int16_t((hue + 512) % kHueSteps);
    tables.saturation.fill(256);
    const Picture red(kSize, 1), green(kSize, 2), blue(kSize, 3);
    Picture r = red, g = green, b = blue;
    AdjustHueSaturationRGB({r, g, b}, tables);
    EXPECT_EQ(std::tie(r.bytes, g.bytes, b.bytes), std::tie(blue.bytes, red.bytes, green.bytes));
}

TEST(Conversion, LabChromaIsClampedInPlaceOfWrapping) {
    HueTablesLab tables{.value = IdentityByteTable, .radiusIndex = IdentityByteTable};
    std::iota(tables.position.begin(), tables.position.end(), 0);
    tables.chroma.fill(128);
    Picture lightness{50}, a{200}, b{200};
    AdjustHueSaturationLab({lightness, a, b}, tables);
    EXPECT_EQ(std::pair(a.bytes[0], b.bytes[0]), (std::pair<uint8_t, uint8_t>(255, 255)));
}

TEST(Conversion, ExactPalettesLoseNothingOrSayTheyOverflow) {
    Picture red({1, 254}, 1), green({1, 254}, 2), blue({1, 254}, 3), indexes = red, more{1};
    ExactPalette palette;
    BeginExactPalette(palette);
    EXPECT_EQ(CollectExactColors({red, green, blue}, palette), 256);
    EXPECT_EQ(CollectExactColors({more, more, more}, palette), -1);
    std::array<uint8_t, 768> entries;
    ExactPaletteToTable(palette, entries);
    MapToExactPalette({red, green, blue}, indexes, palette);
    EXPECT_EQ(ByRule(red.size, [&](int, int h) { return entries[256 + indexes(0, h)]; }), green.bytes);
}

TEST(Conversion, AdaptivePaletteFindsTheColorsAndDiffusionKeepsTheMean) {
    Picture red{0, 0, 255, 255}, green{0, 255, 0, 0}, blue{255, 0, 0, 0}, indexes = red;
    const auto counts = std::make_unique<CubeCounts>();
    CountColorCube({red, green, blue}, {}, *counts, 1);
    std::array<uint8_t, 768> palette;
    BuildAdaptivePalette(palette, 16, *counts);
    InverseColorTable nearest;
    BuildInverseTable(palette, nearest);
    MapToInverseTable({red, green, blue}, indexes, nearest);
    EXPECT_EQ(indexes.bytes, (Bytes{3, 2, 1, 1}));

    BuildAdaptivePalette(palette, 2, *counts);
    BuildInverseTable(palette, nearest);
    Picture gray(Bytes(64 * 64, 128), 64), dithered = gray;
    DiffusionErrors errors, binaryErrors;
    DiffuseToPalette({gray, gray, gray}, dithered, 0, errors, palette, nearest);
    EXPECT_NEAR(std::ranges::count(dithered.bytes, 0), 2048, 100);
    DiffuseGrayToBinary(gray, dithered, 0, binaryErrors);
    EXPECT_NEAR(std::ranges::count(dithered.bytes, 0), 2048, 100);
}

TEST(Selection, RangeMasksTestEveryMeasureThatStatisticsCount) {
    Picture first{10, 10}, second{20, 20}, third{30, 31}, mask{255, 127}, result = mask;
    ColorStatistics statistics{};
    CountColorStatistics3({first, second, third}, {mask}, statistics);
    MembershipTables tables{};
    for (int measure = 0; int value : {10, 20, 30, 123, 123, 138}) {
        EXPECT_EQ(statistics[measure][value], 1) << measure;
        tables[measure][value] = uint8_t(200 - measure);
        ++measure;
    }
    RangeMask3({first, second, third}, result, tables);
    EXPECT_EQ(result.bytes, (Bytes{195, 0}));
}

TEST(Selection, TracingFollowsBendsButNotDiagonals) {
    constexpr uint8_t o = kWandCandidate, T = kWandTraced;
    Picture marks(Bytes{o, 0, kWandTaken, 0, o, o, o, 0, 0, 0, 0, o}, 4);
    Rect bounds;
    EXPECT_TRUE(TraceMarks(marks, bounds));
    EXPECT_EQ(marks.bytes, (Bytes{T, 0, T, 0, T, T, T, 0, 0, 0, 0, o}));
    EXPECT_EQ(bounds, (Rect{0, 0, 2, 3}));
    EXPECT_FALSE(TraceMarks(marks, bounds));
}

TEST(Selection, MasksAreClassifiedSpreadAndMarked) {
    for (auto [mask, expected] : {std::pair(Picture{0, 0}, kMaskEmpty),
                                  {Picture{0, 127}, kMaskAllLow},
                                  {Picture{127, 128}, kMaskMixed},
                                  {Picture{128, 255}, kMaskAllHigh},
                                  {Picture{255}, kMaskFull}})
        EXPECT_EQ(ClassifyMaskBlock(mask), expected);
    Picture spread{200, 0, 0, 90, 0}, edges{0, 200, 5, 6, 7};
    SpreadWithFalloff(spread, 1, 60);
    EXPECT_EQ(spread.bytes, (Bytes{200, 140, 80, 90, 30}));
    MarkEdgesHorizontal(edges);
    EXPECT_EQ(edges.bytes, (Bytes{128, 200, 133, 6, 7}));
}

TEST(Selection, AnEllipseHasItsAreaAndIsTheSameInPieces) {
    Picture whole({40, 61}, 0), piece({9, 20}, 0);
    EllipseMask(whole, whole.size, {});
    EllipseMask(piece, whole.size, {3, 40});
    EXPECT_NEAR(std::accumulate(whole.bytes.begin(), whole.bytes.end(), 0) / 255.0, M_PI * 20 * 30.5, 3);
    EXPECT_EQ(piece.bytes, ByRule(piece.size, [&](int v, int h) { return whole(v + 3, h + 40); }));
}

TEST(Print, HexadecimalComesBackAcrossAnyCut) {
    const Bytes bytes = Picture({1, 40}, 1).bytes;
    std::string text;
    PrintSuite::BytesToHex(bytes, text, true, true);
    EXPECT_EQ(text.size(), 86u);

    const Bytes characters(text.begin(), text.end());
    Bytes decoded(40);
    EXPECT_EQ(PrintSuite::HexToBytes(ByteSpan(characters).first(4), decoded.data(), 80, false).digits, 3);
    PrintSuite::HexToBytes(ByteSpan(characters).subspan(4), decoded.data() + 1, 77, true);
    EXPECT_EQ(decoded, bytes);
}

TEST(Rasterize, SpansAreClippedAndCellsAverageWhatWasPainted) {
    Picture samples(Bytes(8, 255), 4), pixels{0, 0}, coverage = pixels;
    RasterizeSuite::SetSpanTarget(samples);
    RasterizeSuite::SetSpanPaint({{200}});
    RasterizeSuite::PaintSpans(-5, 99, -2, std::array{PaintedSpan{0, 3}});
    RasterizeSuite::CellsToCoverage(samples, pixels, coverage, 2);
    EXPECT_EQ(std::pair(pixels.bytes, coverage.bytes), std::pair(Bytes{201, 255}, Bytes{127, 0}));
}

}  // namespace
}  // namespace kv
