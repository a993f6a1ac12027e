/*
 * Compares the selection routines with per-pixel rules written out here, or with short rows whose
 * results can be worked out by hand. Most inputs are seeded noise held in Picture, which turns
 * into the blocks the routines take, and ByRule builds the expected bytes. Result pictures also
 * start as noise, so a pixel that a routine fails to write shows up as a difference.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "engine/suites/Luminosity.h"
#include "engine/suites/SelectionSuite.h"
#include "engine/suites/SharedTables.h"
#include "suites/Picture.h"

namespace kv {
namespace {

using namespace SelectionSuite;

// Neither side is a multiple of 2, so a routine that handles pixels in groups has to deal with a
// remainder.
constexpr Point kSize{13, 29};

int Times(int a, int b) {
    return (a * b + 127) / 255;
}

// The six measures of a colour of one, two or three channels.
std::array<int, kColorMeasures> Measures(std::vector<int> c) {
    // A -1 marks a measure that this number of channels does not have; the callers skip it but
    // still count its place.
    std::array<int, kColorMeasures> m{-1, -1, -1, -1, -1, -1};
    for (size_t i = 0; i < c.size(); ++i) m[i] = c[i];
    if (c.size() == 2) {
        // Adding 256 before halving maps differences from -255 to 255 onto 0 to 255, with equal
        // channels at 128.
        m[3] = (c[0] - c[1] + 256) / 2;
        // With two channels this place holds their mean, but with three it holds a second
        // difference, so a table for measure 4 depends on the channel count.
        m[4] = (c[0] + c[1]) / 2;
    } else if (c.size() == 3) {
        m[3] = (c[0] - c[1] + 256) / 2;
        m[4] = (c[1] - c[2] + 256) / 2;
        m[5] = (c[2] - c[0] + 256) / 2;
    }
    return m;
}

TEST(Selection, StatisticsAndRangeMasksOfEveryWidthAgreeWithTheMeasures) {
    Picture planes[] = {{kSize, 1}, {kSize, 2}, {kSize, 3}, {kSize, 4}};
    Picture mask(kSize, 5);
    MembershipTables tables;
    // The tables differ from measure to measure, so a routine that mixes up two of them is
    // noticed. Level 100 of measure 1 gives (400 + 40) % 256 = 184.
    for (int measure = 0; measure < kColorMeasures; ++measure)
        for (int i = 0; i < 256; ++i) tables[measure][i] = uint8_t((i * (measure + 3) + 40 * measure) % 256);

    // Pairs a counting routine with the range routine of the same layout. In the weighted layouts
    // planes[3] comes last, whatever the number of channels.
    const struct {
        int channels;
        bool weighted;
        std::function<void(CountedPixels, ColorStatistics&)> count;
        std::function<void(Block)> range;
    } cases[] = {
        {3, true,
         [&](CountedPixels w, ColorStatistics& s) {
             CountColorStatistics3W({planes[0], planes[1], planes[2], planes[3]}, w, s);
         },
         [&](Block d) {
             RangeMask3W({planes[0], planes[1], planes[2], planes[3]}, d, tables);
         }},
        {3, false,
         [&](CountedPixels w, ColorStatistics& s) {
             CountColorStatistics3({planes[0], planes[1], planes[2]}, w, s);
         },
         [&](Block d) {
             RangeMask3({planes[0], planes[1], planes[2]}, d, tables);
         }},
        {2, true,
         [&](CountedPixels w, ColorStatistics& s) {
             CountColorStatistics2W({planes[0], planes[1], planes[3]}, w, s);
         },
         [&](Block d) {
             RangeMask2W({planes[0], planes[1], planes[3]}, d, tables);
         }},
        {2, false,
         [&](CountedPixels w, ColorStatistics& s) {
             CountColorStatistics2({planes[0], planes[1]}, w, s);
         },
         [&](Block d) {
             RangeMask2({planes[0], planes[1]}, d, tables);
         }},
        {1, true,
         [&](CountedPixels w, ColorStatistics& s) {
             CountColorStatistics1W({planes[0], planes[3]}, w, s);
         },
         [&](Block d) {
             RangeMask1W({planes[0], planes[3]}, d, tables);
         }},
        {1, false, [&](CountedPixels w, ColorStatistics& s) { CountColorStatistics1({planes[0]}, w, s); },
         [&](Block d) { RangeMask1({planes[0]}, d, tables); }},
    };
    for (const auto& [channels, weighted, count, range] : cases) {
        SCOPED_TRACE(testing::Message() << channels << (weighted ? " weighted" : ""));
        // The weight is applied to the channels before the measures are taken. Weighting the
        // measures instead would shift the 128 that stands for no difference.
        const auto measuresAt = [&](int v, int h) {
            std::vector<int> c;
            for (int i = 0; i < channels; ++i)
                c.push_back(weighted ? Times(planes[i](v, h), planes[3](v, h)) : planes[i](v, h));
            return Measures(c);
        };
        ColorStatistics expected{}, counted{};
        for (int v = 0; v < kSize.v; ++v)
            for (int h = 0; h < kSize.h; ++h)
                if (mask(v, h) > 60)
                    for (int measure = 0; const int value : measuresAt(v, h)) {
                        // A pixel counts only if its mask is strictly above 60. The index goes up
                        // even for an unused measure, so that later ones keep their place.
                        if (value >= 0) ++expected[measure][value];
                        ++measure;
                    }
        count({mask, 60}, counted);
        EXPECT_EQ(counted, expected);

        Picture result(kSize, 0);
        range(result);
        EXPECT_EQ(result.bytes, ByRule(kSize, [&](int v, int h) {
                      // A pixel is selected only as far as its worst measure allows, so the least
                      // table entry wins.
                      int least = 255;
                      for (int measure = 0; const int value : measuresAt(v, h)) {
                          if (value >= 0) least = std::min<int>(least, tables[measure][value]);
                          ++measure;
                      }
                      return least;
                  }));
    }
    Picture result(kSize, 0);
    MapThroughRangeTable(planes[0], result, tables[2]);
    EXPECT_EQ(result.bytes, ByRule(kSize, [&](int v, int h) { return tables[2][planes[0](v, h)]; }));
}

TEST(Selection, HistogramsCountUnderTheMask) {
    Picture red(kSize, 6), green(kSize, 7), blue(kSize, 8), weight(kSize, 9), mask(kSize, 10);
    LevelCounts plain{}, luminance{}, weighted{}, strided{};
    LevelCounts expectPlain{}, expectLuminance{}, expectWeighted{}, expectStrided{};
    for (int v = 0; v < kSize.v; ++v) {
        for (int h = 0; h < kSize.h; ++h) {
            // Nine samples three columns apart take columns 0, 3 and so on up to 24, and leave the
            // last four columns out.
            if (h % 3 == 0 && h / 3 < 9) ++expectStrided[red(v, h)];
            // With no threshold given, a mask value has to be above 127 to count.
            if (mask(v, h) <= 127) continue;
            ++expectPlain[red(v, h)];
            ++expectLuminance[Luminosity(red(v, h), green(v, h), blue(v, h))];
            const int w = weight(v, h);
            ++expectWeighted[Luminosity(Times(red(v, h), w), Times(green(v, h), w), Times(blue(v, h), w))];
        }
    }
    CountHistogram(red, {mask}, plain);
    CountLuminanceHistogram({red, green, blue}, {mask}, luminance);
    CountLuminanceHistogramW({red, green, blue, weight}, {mask}, weighted);
    CountHistogramStrided(ConstBlock(red).Columns(0, 9), 3, strided);
    EXPECT_EQ(plain, expectPlain);
    EXPECT_EQ(luminance, expectLuminance);
    EXPECT_EQ(weighted, expectWeighted);
    EXPECT_EQ(strided, expectStrided);

    LevelCounts all{};
    // Without a mask block the whole picture counts, 13 * 29 = 377 pixels.
    CountHistogram(red, {}, all);
    EXPECT_EQ(std::accumulate(all.begin(), all.end(), int64_t{0}), kSize.v * kSize.h);

    LevelCounts indexes{}, fromPalette{}, expected{};
    LookUpTable r, g, b;
    for (int i = 0; i < 256; ++i) {
        indexes[i] = i * 3;
        r[i] = uint8_t(i), g[i] = uint8_t(255 - i), b[i] = uint8_t(i * 7);
        // Several palette entries can share a luminosity, so their counts are added up, not
        // assigned.
        expected[Luminosity(r[i], g[i], b[i])] += i * 3;
    }
    AddPaletteToLuminanceHistogram(indexes, r, g, b, fromPalette);
    EXPECT_EQ(fromPalette, expected);
}

TEST(Selection, EdgesAreCountedAndMarkedOnTheValuesBefore) {
    Picture block(kSize, 11);
    // An edge pixel is below 128 and has a neighbour of 128 or more along the chosen direction.
    // Places outside the picture do not count as high.
    const auto edge = [&](int v, int h, bool vertical) {
        if (block(v, h) >= 128) return false;
        const Point a = vertical ? Point{v - 1, h} : Point{v, h - 1},
                    b = vertical ? Point{v + 1, h} : Point{v, h + 1};
        const auto high = [&](Point p) {
            return p.v >= 0 && p.h >= 0 && p.v < kSize.v && p.h < kSize.h && block(p.v, p.h) >= 128;
        };
        return high(a) || high(b);
    };
    for (const bool vertical : {true, false}) {
        LevelCounts counts{}, expected{};
        for (int v = 0; v < kSize.v; ++v)
            for (int h = 0; h < kSize.h; ++h)
                if (edge(v, h, vertical)) ++expected[block(v, h)];
        (vertical ? CountEdgesVertical : CountEdgesHorizontal)(block, counts);
        EXPECT_EQ(counts, expected);
        Picture marked = block;
        (vertical ? MarkEdgesVertical : MarkEdgesHorizontal)(marked);
        // Marking adds 128, which makes the pixel itself look high. The neighbours must still be
        // judged by the old values: in 200, 10, 20 the 10 becomes 138, but the 20 stays.
        EXPECT_EQ(marked.bytes, ByRule(kSize, [&](int v, int h) {
                      return block(v, h) + (edge(v, h, vertical) ? 128 : 0);
                  }));
    }
}

TEST(Selection, TheWandGrowsIntoCandidatesAndMarksTheEdgesOfRuns) {
    constexpr uint8_t o = kWandCandidate, X = kWandTaken;
    // Above the threshold: a candidate is taken; else the first candidate right, left, below or above.
    Picture values(Bytes{200, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 200}, 4);
    Picture marks(Bytes{o, o, 0, 0, 0, o, o, o, 0, 0, 0, 0}, 4);
    // The 200 at the top left takes itself, the one below it takes the candidate to its right, and
    // the one in the last row takes the candidate above.
    EXPECT_TRUE(GrowWandMarks(values, marks, 100));
    EXPECT_EQ(marks.bytes, (Bytes{X, o, 0, 0, 0, X, o, X, 0, 0, 0, 0}));
    // The top left pixel is already taken, so it now takes its right neighbour. A caller can
    // repeat the pass until it returns false, as the next one does.
    EXPECT_TRUE(GrowWandMarks(values, marks, 100));
    EXPECT_EQ(marks.bytes, (Bytes{X, X, 0, 0, 0, X, o, X, 0, 0, 0, 0}));
    EXPECT_FALSE(GrowWandMarks(values, marks, 100));
    Picture none(Bytes(12, 0), 4);
    EXPECT_FALSE(GrowWandMarks(values, none, 100));

    uint8_t line[] = {o, 0, o, 5, o, 0, o, 0};
    const uint8_t bits[] = {0b1110'0000};
    // With a step of 2 only the bytes at 0, 2, 4 and 6 are visited, so the 5 in between stays. The
    // fourth bit is 0 and leaves its candidate as it was.
    MarkFromBits(line, bits, 4, 2);
    EXPECT_EQ(Bytes(line, line + 8), (Bytes{X, 0, X, 5, X, 0, o, 0}));

    const uint8_t traced[] = {255, 255, 0, 255, 255, 255, 0, 255};
    const uint8_t reference[] = {0b0100'0000};
    uint8_t output[] = {0b0000'0100};
    EXPECT_TRUE(MarkRunEdges(traced, reference, output, 8, 1));
    // Columns 3, 4 and 7 are added to column 5, which was set before. The run in columns 0 and 1,
    // where the reference has a bit, adds nothing.
    EXPECT_EQ(output[0], 0b0001'1101);
    uint8_t again[] = {0b1111'1111};
    // The result tells whether a bit was added; here they were all set already.
    EXPECT_FALSE(MarkRunEdges(traced, reference, again, 8, 1));
}

TEST(Selection, MasksSpreadSubtractTileAndBecomeBits) {
    Picture strengths{5, 3, 1, 0, 4, 9, 1}, values{10, 20, 30, 40, 50, 60, 70};
    // Copied before the first call, so that the second starts from the same strengths whatever the
    // first does to them.
    Picture carried = strengths;
    SpreadValuesAlongRows(strengths, values, 1, false);
    // The strength 5 drops by 1 per pixel and carries the 10 along while it beats the strength
    // found there: 4 beats 3, 3 beats 1, 2 beats 0, but 1 loses to 4. Nothing spreads to the left.
    EXPECT_EQ(values.bytes, (Bytes{10, 10, 10, 10, 50, 60, 60}));
    values.bytes = {10, 20, 30, 40, 50, 60, 70};
    SpreadValuesAlongRows(carried, values, 1, true);
    EXPECT_EQ(carried.bytes, (Bytes{5, 4, 3, 2, 4, 9, 8}));

    Picture source{100, 155, 155, 0}, destination{60, 60, 200, 9};
    Picture inverted = destination;
    SubtractMaskBlock(source, destination, false);
    // Differences below zero stop at 0: 60 - 100 gives 0 and 200 - 155 gives 45.
    EXPECT_EQ(destination.bytes, (Bytes{0, 0, 45, 9}));
    SubtractMaskBlock(source, inverted, true);
    // The inverted source is 155, 100, 100, 255, so the third pixel becomes 200 - 100 and the last
    // one falls to 0.
    EXPECT_EQ(inverted.bytes, (Bytes{0, 0, 100, 0}));

    Picture pattern(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}, 3), tiled({4, 5}, 0);
    TileFromPattern(pattern, tiled, {2, 1});
    EXPECT_EQ(tiled.bytes,
              ByRule(tiled.size, [&](int v, int h) { return pattern((v + 2) % 3, (h + 1) % 3); }));

    // A border of one pixel all round, as outlining needs.
    Picture mask(Bytes{0, 0, 0, 0, 0, 0, 200, 200, 200, 0, 0, 200, 200, 60, 0, 0, 0, 0, 0, 0}, 5);
    // The bytes stay as they are; only the view shrinks to the inner 2 by 3 pixels. The zeros
    // around them remain readable, so looking at a neighbour never leaves the memory.
    mask.margin = 1;
    mask.size = {2, 3};
    uint8_t outline[2] = {0xE0, 0xE0};
    OutlineBits(mask, {outline, 2, 3, 1, 1}, false);
    // The buffer began with these bits set, so the pixel of 60 shows that bits are cleared as well
    // as set.
    EXPECT_EQ(Bytes(outline, outline + 2), (Bytes{0b1110'0000, 0b1100'0000}));
    OutlineBits(mask, {outline, 2, 3, 1, 1}, true);
    EXPECT_EQ(Bytes(outline, outline + 2), (Bytes{0b1110'0000, 0b1110'0000}));

    uint8_t bits[4] = {0x0F, 0x0F, 0x0F, 0x0F};
    Picture small{200, 0};
    MaskToBits(small, {bits, 2, 4, 2, 1, 3}, false, false, 2);
    // Scaled by 2, a mask pixel covers two bits in each of two rows, from bit 3 on. Bits 3 and 4
    // are set and 5 and 6 cleared; the bits around them and the second byte of each row keep their
    // values.
    EXPECT_EQ(Bytes(bits, bits + 4), (Bytes{0b0001'1001, 0x0F, 0b0001'1001, 0x0F}));
    MaskToBits(small, {bits, 2, 4, 2, 1, 3}, false, true, 2);
    EXPECT_EQ(bits[0], 0b0000'0111);
}

}  // namespace
}  // namespace kv
