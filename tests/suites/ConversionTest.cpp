/*
 * Checks the pixel and plane conversions, selection masks, printing helpers and span rasterizing
 * of kv against plain scalar formulas written out here, or against results worked out by hand. The
 * usual path is to fill pictures from a numbered seed, install the lookup tables, run the routine
 * on a whole picture, and compare its output with a rule evaluated pixel by pixel. The
 * table-driven conversions read what the Set functions installed last, so a test must install its
 * tables before it converts. The helpers for interpolation and Lab repeat the integer rounding of
 * the routines exactly, since nearly all comparisons are for equality and not for closeness.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <set>

#include "engine/suites/ConversionSuite.h"
#include "engine/suites/DisplaySuite.h"
#include "engine/suites/Luminosity.h"
#include "engine/suites/PrintSuite.h"
#include "engine/suites/RasterizeSuite.h"
#include "engine/suites/SelectionSuite.h"
#include "suites/Picture.h"
#include "support/TileStore.h"

namespace kv {
namespace {

using namespace ConversionSuite;
using namespace SelectionSuite;

// Points hold rows first and columns second, so this is 7 rows of 300 pixels.
constexpr Point kSize{7, 300};

// Three of the four grids are the same noise, so the three outputs that share the plane ink
// receive equal values and may overwrite each other. The packed route through the display grid,
// given the same nodes, must then yield that value too.
TEST(Conversion, PlanesAndPackedPixelsInterpolateAGridAlike) {
    Picture grid(Point{1, kGrid33Nodes}, 9), first(kSize, 1), second(kSize, 2), third(kSize, 3),
        ink(kSize, 0), other = ink;
    // The node number is 1089 * i + 33 * j + k, so this expression takes out j and gives 4 * j.
    // Nodes lie 8 levels apart, hence the grid halves its second input.
    const Bytes middleAxis = ByRule({1, kGrid33Nodes}, [](int, int node) { return node / 33 % 33 * 4; });
    const uint8_t* noisy = grid.bytes.data();
    SetGrid33Tables({noisy, noisy, noisy, middleAxis.data()});
    SetDisplayGrid({noisy, noisy, noisy});
    PlanesThroughGrid33({first, second, third}, {ink, ink, ink, other}, false);

    // Halving rounds upwards: level 7 lies 7/8 of the way from node value 0 to 4, which is 3.5 and
    // becomes 4, as (7 + 1) / 2 does. Level 255 sits on the last node, 32 * 4 = 128.
    EXPECT_EQ(other.bytes, ByRule(kSize, [&](int v, int h) { return (second(v, h) + 1) / 2; }));
    EXPECT_EQ(ink.bytes, ByRule(kSize, [&](int v, int h) {
                  uint8_t pixel[] = {0, uint8_t(first(v, h)), uint8_t(second(v, h)), uint8_t(third(v, h))};
                  MapPixelsThroughGrid(pixel, 1);
                  return pixel[1];
              }));
}

// Product of two levels where 255 counts as one, rounded to the nearest. Times(255, x) is x, and
// Times(128, 128) is (16384 + 127) / 255 = 64. No tie can arise, because 255 is odd.
int Times(int a, int b) {
    return (a * b + 127) / 255;
}

// One step of a grid's interpolation, rounded half away from the first node.
int Toward(int a, int b, int fraction, int spacing) {
    // Working on the absolute difference makes the rounding depend on direction: halfway between 7
    // and 10 at a spacing of 8 gives 9 when starting from 7, but 8 when starting from 10. Ties
    // need an even spacing, so they occur for 8 and not for 17.
    const int step = (std::abs(b - a) * fraction * 2 + spacing) / (2 * spacing);
    return b >= a ? a + step : a - step;
}

// Reads a grid of 16 nodes an axis, 17 levels apart, so that 15 * 17 = 255 falls on the last node.
// It interpolates along the third axis, then the second, then the first, and rounds after each;
// another order could give results that differ by one.
int InGrid16(const uint8_t* grid, int c1, int c2, int c3) {
    int cell[3], fraction[3];
    for (int axis = 0; const int v : {c1, c2, c3}) {
        // The cap at 14 leaves room for the node at cell + 1. Level 255 thus becomes cell 14 with
        // the full fraction 17, which lands on node 15 and not past the grid.
        cell[axis] = std::min(v / 17, 14);
        fraction[axis] = v - 17 * cell[axis];
        ++axis;
    }
    const auto node = [&](int i, int j, int k) {
        return int(grid[256 * (cell[0] + i) + 16 * (cell[1] + j) + cell[2] + k]);
    };
    const auto line = [&](int i, int j) { return Toward(node(i, j, 0), node(i, j, 1), fraction[2], 17); };
    const auto plane = [&](int i) { return Toward(line(i, 0), line(i, 1), fraction[1], 17); };
    return Toward(plane(0), plane(1), fraction[0], 17);
}

TEST(Conversion, PackedPixelsAgreeWithTheirFormulas) {
    // The first block holds three grids, one for each output channel, followed by 256 levels for
    // black. The second holds six tables of 65536 bytes, two for each channel.
    const Bytes grid = RandomBytes(3 * kGrid16Nodes + 256, 11), coarse = RandomBytes(6 << 16, 12);
    SetGrid16(grid.data());
    SetCoarseCMYKTables(coarse.data());
    LookUpTable bytes;
    // The products wrap at 256, which is harmless because a table only has to be distinctive, not
    // monotonic.
    for (int i = 0; i < 256; ++i) bytes[i] = uint8_t(i * 5 + 1);
    SetPixelByteTable(bytes);

    Bytes pixels = RandomBytes(4 * 300, 13);
    // Random pixels hardly ever repeat, so the second pixel is made equal to the first to have
    // neighbours of the same colour in the data. The copy must come before the snapshot below,
    // from which the expected values are computed.
    std::copy_n(pixels.begin(), 4, pixels.begin() + 4);  // a run of two
    const Bytes before = pixels;
    // Applies a rule for one pixel to the untouched input, four bytes at a time, and collects the
    // expected bytes. It reads the snapshot and not pixels, which the conversions overwrite in
    // place.
    const auto each = [&](auto rule) {
        Bytes expected;
        for (size_t i = 0; i < before.size(); i += 4) {
            const std::array<int, 4> p = rule(before[i], before[i + 1], before[i + 2], before[i + 3]);
            expected.insert(expected.end(), p.begin(), p.end());
        }
        return expected;
    };
    // Black scales each channel by its level from the 256 bytes behind the three grids. The coarse
    // conversion uses the same levels, so it too depends on the SetGrid16 call above.
    const auto blacked = [&](int k, int value) { return Times(grid[3 * kGrid16Nodes + k], value); };

    // Pixels come in as cyan, magenta, yellow, black and leave as a zero byte followed by the
    // three channels, so the results sit one byte further on than the inks they replace.
    CMYKPixelsToRGB(pixels.data(), 300);
    EXPECT_EQ(pixels, each([&](int c, int m, int y, int k) {
                  return std::array{0, blacked(k, InGrid16(&grid[0], c, m, y)),
                                    blacked(k, InGrid16(&grid[kGrid16Nodes], c, m, y)),
                                    blacked(k, InGrid16(&grid[2 * kGrid16Nodes], c, m, y))};
              }));
    pixels = before;
    CMYKPixelsToRGBCoarse(pixels.data(), 300);
    EXPECT_EQ(pixels, each([&](int c, int m, int y, int k) {
                  // The index packs five bits of c, six of m and five of y into 16 bits, and the
                  // top bit of c picks one of the two tables of a channel. For c = 200, m = 100, y
                  // = 50 it is 72 * 512 + 100 * 8 + 6 = 37670 in the second table.
                  const int index = (c & 124) * 512 + (m & 252) * 8 + y / 8, half = c >= 128;
                  return std::array{0, blacked(k, coarse[(half + 0) * 65536 + index]),
                                    blacked(k, coarse[(half + 2) * 65536 + index]),
                                    blacked(k, coarse[(half + 4) * 65536 + index])};
              }));
    pixels = before;
    MapPixelBytes(pixels.data(), 300);
    EXPECT_EQ(pixels, each([&](int a, int b, int c, int d) {
                  return std::array<int, 4>{bytes[a], bytes[b], bytes[c], bytes[d]};
              }));
    pixels = before;
    // The fourth byte multiplies the other three, which also move one place on behind a zero byte.
    MultiplyPixelsByFourth(pixels.data(), 300);
    EXPECT_EQ(pixels, each([&](int a, int b, int c, int k) {
                  return std::array{0, Times(k, a), Times(k, b), Times(k, c)};
              }));

    Bytes screens(768);
    for (int i = 0; i < 768; ++i) screens[i] = uint8_t(i * 7 / 3);
    // The display tables are shared by the whole process, so they are copied here by value and put
    // back right after the mapping. Without that the screens set below would stay in force for
    // whatever runs later.
    const DisplayLookUps saved = SharedDisplayLookUps();
    SetScreenTables(screens.data());
    pixels = before;
    MapPixelsThroughTables(pixels.data(), 300);
    SharedDisplayLookUps() = saved;
    // The 768 bytes are three tables of 256, for red, green and blue in turn. The first byte of a
    // pixel passes through unchanged.
    EXPECT_EQ(pixels, each([&](int x, int r, int g, int b) {
                  return std::array<int, 4>{x, screens[r], screens[256 + g], screens[512 + b]};
              }));
}

TEST(Conversion, PlanesOfGrayLightnessAndBitsAgreeWithTheirFormulas) {
    Picture r(kSize, 14), g(kSize, 15), b(kSize, 16), k(kSize, 17),
        out[] = {{kSize, 0}, {kSize, 0}, {kSize, 0}, {kSize, 0}};
    // The masked variant must equal this luminosity multiplied by the fourth plane, so both checks
    // share it.
    const auto lum = [&](int v, int h) { return Luminosity(r(v, h), g(v, h), b(v, h)); };
    RGBPlanesToGrayWeighted({r, g, b}, out[0]);
    EXPECT_EQ(out[0].bytes, ByRule(kSize, lum));
    RGBPlanesToGrayMasked({r, g, b, k}, out[0]);
    EXPECT_EQ(out[0].bytes, ByRule(kSize, [&](int v, int h) { return Times(lum(v, h), k(v, h)); }));

    std::array<LookUpTable, 4> tables;
    // Each table has its own slope and offset, so an output that took a neighbour's table would
    // show.
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 256; ++i) tables[t][i] = uint8_t(i * (t + 2) + t);
    // Lightness is the mean of the largest and smallest channel, rounded down: 200, 10 and 51 give
    // (200 + 10) / 2 = 105, whatever the middle value is.
    const auto lightness = [&](int v, int h) {
        return (std::max({r(v, h), g(v, h), b(v, h)}) + std::min({r(v, h), g(v, h), b(v, h)})) / 2;
    };
    RGBPlanesLightnessTables({r, g, b}, {out[0], out[1], out[2]}, std::span(tables).first<3>());
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(out[t].bytes, ByRule(kSize, [&](int v, int h) { return tables[t][lightness(v, h)]; })) << t;
    // With four planes the lightness is first multiplied by the fourth and only then looked up.
    // The order matters, as the tables wrap and are not linear.
    FourPlanesLightnessTables({r, g, b, k}, {out[0], out[1], out[2], out[3]}, tables);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(out[t].bytes,
                  ByRule(kSize, [&](int v, int h) { return tables[t][Times(k(v, h), lightness(v, h))]; }))
            << t;

    // Cells of 3 x 3 bits, from bit 2 of each row.
    const Bytes bits = RandomBytes(6 * 8, 18);
    Picture gray({2, 5}, 0);
    // The source is 6 rows of 15 bits, 8 bytes to a row, starting at bit 2. Cells of 3 x 3 make
    // that 2 x 5 gray pixels.
    BitmapToGray({bits.data(), 6, 15, 8, 1, 2}, gray, 3);
    EXPECT_EQ(gray.bytes, ByRule(gray.size, [&](int v, int h) {
                  // Clear bits count as light, so a cell without set bits gives 255. Adding 4
                  // before the division by 9 rounds to the nearest: 4 clear bits give 1024 / 9 =
                  // 113.
                  int clear = 0;
                  for (int i = 0; i < 9; ++i)
                      clear += !TestBit(&bits[(3 * v + i / 3) * 8], 2 + 3 * h + i % 3);
                  return (clear * 255 + 4) / 9;
              }));

    // A screen of 2 rows and 3 columns, whose thresholds include 0, where a bit is set for any
    // gray, even 255.
    const Picture cell(Bytes{10, 200, 130, 60, 250, 0}, 3);
    for (const bool byPattern : {true, false}) {
        // The buffer starts with all bits set, so that a write to the bits ahead of the
        // destination can be noticed. A row needs 3 + 300 bits, which fit in its 40 bytes.
        Bytes out(kSize.v * 40, 0xFF);
        const Block destination{out.data(), kSize.v, kSize.h, 40, 1, 3};
        if (byPattern)
            GrayToBitsByPattern(r, destination, {5, 6});
        else
            GrayToBitsByScreen(r, Picture(cell), destination, {5, 7});
        for (int v = 0; v < kSize.v; ++v) {
            for (int h = 0; h < kSize.h; ++h) {
                // The origin shifts the pattern and is reduced by the pattern's own size on each
                // axis. With the screen, pixel (0, 0) uses row 5 % 2 = 1 and column 7 % 3 = 1,
                // which is 250.
                const int threshold =
                    byPattern ? kBitDitherMatrix[(v + 5) % 8][(h + 6) % 8] : cell((v + 5) % 2, (h + 7) % 3);
                // A set bit means dark: gray plus threshold must stay below 256. With threshold
                // 250 only grays up to 5 set the bit.
                ASSERT_EQ(TestBit(&out[v * 40], 3 + h), r(v, h) + threshold < 256)
                    << byPattern << " " << v << "," << h;
            }
            // Output begins at bit 3, in the middle of a byte, so the bit just before it must
            // survive.
            ASSERT_TRUE(TestBit(&out[v * 40], 2));
        }
    }
}

TEST(Conversion, CubeMarginalsSumTheBox) {
    const auto counts = std::make_unique<CubeCounts>();
    // Since 7 divides none of 1, 32 and 1024, the steps between neighbours along the three axes, a
    // box that is off by one cell picks up different counts.
    for (int cell = 0; cell < kCubeCells; ++cell) (*counts)[cell] = cell % 7;
    // Both corners belong to the box, as the loops below run up to and including the upper one.
    // Green spans its full range of 32 levels.
    const CubeBox box{{3, 0, 10}, {5, 31, 12}};
    CubeMarginals expected{};
    for (int red = 3; red <= 5; ++red)
        for (int green = 0; green <= 31; ++green)
            for (int blue = 10; blue <= 12; ++blue) {
                // A cell number holds five bits for each channel, red highest. Each count is added
                // to one entry for each axis, so the three marginals have the same total, and
                // entries outside the box stay zero.
                const int64_t count = (*counts)[red << 10 | green << 5 | blue];
                expected[0][red] += count, expected[1][green] += count, expected[2][blue] += count;
            }
    EXPECT_EQ(CubeBoxMarginals(box, *counts), expected);
}

// The colour of the monitor's light, as laid down step by step.
struct LabTables {
    // Builds fixed-point tables in which 4096 is full linear light and 4080 = 16 * 255 is full
    // lightness, so that lightness carries four extra bits. The curve f is a plain cube root,
    // without the straight piece that standard Lab has near black.
    LabTables() {
        for (int i = 0; i < 256; ++i) linear[i] = uint16_t(std::lround(4096 * std::pow(i / 255.0, 2.2)));
        for (int i = 0; i <= 4096; ++i) output[i] = uint8_t(std::lround(255 * std::pow(i / 4096.0, 1 / 2.2)));
        // This table runs on past 4080 because a strong a or b can push X or Z above the light of
        // white. The factor 1.0 only turns the rounded integer into a double, so that both
        // arguments of std::min have one type.
        for (int i = 0; i <= 5200; ++i)
            inverseF[i] = uint16_t(std::min(65535.0, std::lround(4096 * std::pow(i / 4080.0, 3)) * 1.0));
        for (int i = 0; i <= 4096; ++i) f[i] = uint16_t(std::lround(4080 * std::cbrt(i / 4096.0)));
        // 0x4000 is one in 14-bit fixed point. The tables change value at 2000 so that both the
        // path that leaves the light alone and the one that scales it are exercised.
        for (int i = 0; i <= 4096; ++i)
            white[i] = i < 2000 ? 0x4000 : 0x3F00, inverseWhite[i] = i < 2000 ? 0x4000 : 0x4100;
    }
    std::array<uint16_t, 256> linear;
    std::array<uint8_t, 4097> output;
    std::array<uint16_t, 5201> inverseF;
    std::array<uint16_t, 4097> f;
    std::array<int32_t, 4097> white, inverseWhite;
    ColorMatrix matrix{7127, 5859, 2958, 3484, 11718, 1183, 317, 1953, 14581};
    ColorMatrix inverse{12796, -6068, -1977, -3824, 7702, 164, 233, -847, 4709};
};

// Installs the tables for both directions at once: Lab from RGB needs linear, matrix, white and f,
// and the way back needs their counterparts.
void InstallLabTables(const LabTables& tables) {
    SetLinearTables(tables.linear.data(), tables.output.data());
    SetMatrixTables(&tables.matrix, &tables.inverse, tables.white.data(), tables.inverseWhite.data());
    SetLabTables(tables.inverseF.data(), tables.f.data());
}

// Expected Lab of one colour: linear light, matrix, correction for white, cube root, then
// differences. The right shifts round negative values downwards, so replacing them by divisions
// would change results: fx - fy = 100 gives a = 139, while -100 gives 117.
std::array<int, 3> LabOf(const LabTables& t, int red, int green, int blue) {
    const int l[] = {t.linear[red], t.linear[green], t.linear[blue]};
    int xyz[3];
    for (int row = 0; row < 3; ++row)
        xyz[row] =
            (t.matrix[3 * row] * l[0] + t.matrix[3 * row + 1] * l[1] + t.matrix[3 * row + 2] * l[2] + 8192) >>
            14;
    // The correction is chosen by Y before it is scaled. Y is clamped for this lookup, and all
    // three values are clamped again after scaling, because they index f, which ends at 4096; full
    // white has a Z of 4213 before the correction.
    const int w = t.white[std::clamp(xyz[1], 0, 4096)];
    for (int& c : xyz) c = std::clamp(w == 0x4000 ? c : (c * w + 8192) >> 14, 0, 4096);
    const int fx = t.f[xyz[0]], fy = t.f[xyz[1]], fz = t.f[xyz[2]];
    return std::array{(fy + 8) >> 4, std::clamp(((((fx - fy) * 27694 >> 16) + 2) >> 2) + 128, 0, 255),
                      std::clamp(((((fy - fz) * 22156 >> 16) + 4) >> 3) + 128, 0, 255)};
}

TEST(Conversion, LabAgreesWithItsArithmetic) {
    const auto tables = std::make_unique<LabTables>();
    InstallLabTables(*tables);
    const auto& t = *tables;
    const auto toLab = [&](int red, int green, int blue) { return LabOf(t, red, green, blue); };
    // Expected RGB of one Lab colour, the reverse of LabOf. The factors are reciprocals of those
    // there: 19386 / 2048 is about 9.466, and 27694 / 65536 / 4 is about 1 / 9.466.
    const auto toRGB = [&](int lightness, int a, int b) {
        const int iy = 16 * lightness;
        // The clamp to 5200 keeps the index in inverseF. It does take effect: lightness 255 with a
        // = 255 would reach 5282.
        const int ix = std::clamp(iy + (((a - 128) * 19386 + 1024) >> 11), 0, 5200);
        const int iz = std::clamp(iy - (((b - 128) * 24232 + 512) >> 10), 0, 5200);
        int xyz[] = {t.inverseF[ix], t.inverseF[iy], t.inverseF[iz]};
        // When X or Z exceeds full light, all three are scaled down together, which keeps their
        // proportions. Y cannot exceed 4096 by itself, since its index stops at 4080, so it is a
        // valid index for the lookup that follows.
        if (const int m = std::max(xyz[0], xyz[2]); m > 4096)
            for (int& c : xyz) c = c * 4096 / m;
        const int w = t.inverseWhite[xyz[1]];
        if (w != 0x4000)
            for (int& c : xyz) c = (c * w + 8192) >> 14;
        int rgb[3];
        for (int row = 0; row < 3; ++row)
            rgb[row] = (t.inverse[3 * row] * xyz[0] + t.inverse[3 * row + 1] * xyz[1] +
                        t.inverse[3 * row + 2] * xyz[2] + 2048) >>
                       12;
        // The extremes are taken before the loop, as it overwrites the channels they come from.
        const int lo = std::min({rgb[0], rgb[1], rgb[2]}), hi = std::max({rgb[0], rgb[1], rgb[2]});
        // Brings a colour back into 0 to 4096 by squeezing the channels together, not by clipping
        // each. An extreme that is already in range stays, and the other moves to its limit:
        // -1000, 1000, 3000 become 0, 1500, 3000, and 1096, 2096, 5096 become 1096, 1846, 4096.
        // The order of the cases matters, as the later ones rely on the earlier ones having
        // failed.
        for (int& c : rgb) {
            if (lo >= 0 && hi <= 4096) break;
            if (hi <= 0)
                c = 0;
            else if (lo >= 4096)
                c = 4096;
            else if (lo >= 0)
                c = lo + (c - lo) * (4096 - lo) / (hi - lo);
            else if (hi <= 4096)
                c = hi + (c - hi) * hi / (hi - lo);
            else
                c = (c - lo) * 4096 / (hi - lo);
        }
        return std::array<int, 3>{t.output[rgb[0]], t.output[rgb[1]], t.output[rgb[2]]};
    };
    Picture r(kSize, 19), g(kSize, 20), b(kSize, 21), x(kSize, 0), y(kSize, 0), z(kSize, 0);
    RGBPlanesToLab({r, g, b}, {x, y, z});
    for (int v = 0; v < kSize.v; ++v)
        for (int h = 0; h < kSize.h; ++h)
            ASSERT_EQ((std::array<int, 3>{x(v, h), y(v, h), z(v, h)}), toLab(r(v, h), g(v, h), b(v, h)))
                << v << "," << h;
    // Any Lab, so that the gamut is left on every side.
    LabPlanesToRGB({r, g, b}, {x, y, z});
    for (int v = 0; v < kSize.v; ++v)
        for (int h = 0; h < kSize.h; ++h)
            ASSERT_EQ((std::array<int, 3>{x(v, h), y(v, h), z(v, h)}), toRGB(r(v, h), g(v, h), b(v, h)))
                << v << "," << h;
}

// A 33-grid's last node stands for 255, so 255 lies on it.
int InGrid33(const uint8_t* grid, int c1, int c2, int c3) {
    int cell[3], fraction[3];
    for (int axis = 0; const int level : {c1, c2, c3}) {
        // Level 255 is moved to 256, which gives cell 31 with fraction 8, exactly node 32. Level
        // 254 stays in the same cell with fraction 6, so the last step is twice as long as the
        // others.
        const int v = level + (level == 255);
        cell[axis] = std::min(v / 8, 31);
        fraction[axis] = v - 8 * cell[axis];
        ++axis;
    }
    const auto node = [&](int i, int j, int k) {
        return int(grid[1089 * (cell[0] + i) + 33 * (cell[1] + j) + cell[2] + k]);
    };
    const auto line = [&](int i, int j) { return Toward(node(i, j, 0), node(i, j, 1), fraction[2], 8); };
    const auto plane = [&](int i) { return Toward(line(i, 0), line(i, 1), fraction[1], 8); };
    return Toward(plane(0), plane(1), fraction[0], 8);
}

TEST(Conversion, InksBecomeLabThroughTheirGridsAndTheLightOfBlack) {
    const Bytes grids[] = {RandomBytes(kGrid33Nodes, 40), RandomBytes(kGrid33Nodes, 41),
                           RandomBytes(kGrid33Nodes, 42)};
    Bytes black = RandomBytes(256, 43);
    for (int i = 0; i < 256; i += 3) black[i] = 255;  // inks that add no black
    LookUpTable inkValues;
    // Maps inks to 255 down to 128, so that skipping the mapping, for black as well as for the
    // colours, would change the results.
    for (int i = 0; i < 256; ++i) inkValues[i] = uint8_t(255 - i / 2);
    std::vector<uint16_t> inverseF(kLastInverseF + 1), f(kLinearOne + 1);
    for (int i = 0; i <= kLastInverseF; ++i)
        inverseF[i] = uint16_t(std::lround(4096 * std::pow(i / 4080.0, 3)));
    for (int i = 0; i <= kLinearOne; ++i) f[i] = uint16_t(std::lround(4080 * std::cbrt(i / 4096.0)));
    SetInkLabGrids({grids[0].data(), grids[1].data(), grids[2].data()}, black.data());
    SetInkValueTable(inkValues.data());
    SetLabTables(inverseF.data(), f.data());

    Picture c(kSize, 44), m(kSize, 45), y(kSize, 46), k(kSize, 47), l(kSize, 0), a(kSize, 0), b(kSize, 0),
        lightness(kSize, 0);
    // Puts the first pixel on the last node of all three axes in the pass without mapping.
    c.bytes[0] = m.bytes[0] = y.bytes[0] = 255;
    for (const bool mapped : {false, true}) {
        CMYKPlanesToLab({c, m, y, k}, {l, a, b}, mapped);
        CMYKPlanesToLightness({c, m, y, k}, lightness, mapped);
        for (int v = 0; v < kSize.v; ++v) {
            for (int h = 0; h < kSize.h; ++h) {
                const auto ink = [&](const Picture& plane) {
                    return mapped ? inkValues[plane(v, h)] : plane(v, h);
                };
                int lab[3];
                for (int axis = 0; axis < 3; ++axis)
                    lab[axis] = InGrid33(grids[axis].data(), ink(c), ink(m), ink(y));
                int expected[3] = {lab[0], lab[1], lab[2]}, expectedLightness = lab[0];
                // Level 255 leaves the grid's Lab as it is, and the shortcut is not just for
                // speed. Going through linear light would lose dark tones: lightness 5 has index
                // 80, whose light rounds to 0, and would come back as 0.
                if (const int level = black[ink(k)]; level != 255) {
                    // Black acts as a factor on linear light, so its level is read as a lightness.
                    // Level 128 gives 518 of 4096, and lightness 255 under it becomes f[518] =
                    // 2048, which is 128 again.
                    const int factor = inverseF[16 * level];
                    const int iy = 16 * lab[0];
                    // The limit here is 4080 and not the table's end. Light therefore stays at or
                    // below 4096, and so does its product with the factor, which indexes f.
                    const int ix = std::clamp(iy + (((lab[1] - 128) * 19386 + 1024) >> 11), 0, 4080);
                    const int iz = std::clamp(iy - (((lab[2] - 128) * 24232 + 512) >> 10), 0, 4080);
                    const auto scaled = [&](int i) { return int(f[(inverseF[i] * factor + 2048) >> 12]); };
                    const int fx = scaled(ix), fy = scaled(iy), fz = scaled(iz);
                    expected[0] = (fy + 8) >> 4;
                    expected[1] = std::clamp(((((fx - fy) * 27694 >> 16) + 2) >> 2) + 128, 0, 255);
                    expected[2] = std::clamp(((((fy - fz) * 22156 >> 16) + 4) >> 3) + 128, 0, 255);
                    // The conversion that yields lightness alone must agree with the first channel
                    // of the full one.
                    expectedLightness = (f[(inverseF[16 * lab[0]] * factor + 2048) >> 12] + 8) >> 4;
                }
                ASSERT_EQ((std::array<int, 3>{l(v, h), a(v, h), b(v, h)}),
                          (std::array<int, 3>{expected[0], expected[1], expected[2]}))
                    << v << "," << h << (mapped ? " mapped" : "");
                ASSERT_EQ(lightness(v, h), expectedLightness) << v << "," << h;
            }
        }
    }
}

// Every colour, a plane of 256 x 256 for each level of the first axis, so that a vectorised step that goes
// wrong for one combination of levels and fractions shows.
TEST(Conversion, EveryColourBecomesLabAndInksAsTheFormulasSay) {
    const auto tables = std::make_unique<LabTables>();
    InstallLabTables(*tables);
    const Bytes grids[] = {RandomBytes(kGrid33Nodes, 51), RandomBytes(kGrid33Nodes, 52),
                           RandomBytes(kGrid33Nodes, 53), RandomBytes(kGrid33Nodes, 54)};
    SetGrid33Tables({grids[0].data(), grids[1].data(), grids[2].data(), grids[3].data()});

    constexpr Point kSquare{256, 256};
    // Rows give the second axis and columns the third, so one pair of planes serves all levels of
    // the first.
    Picture second(ByRule(kSquare, [](int v, int) { return v; }), 256),
        third(ByRule(kSquare, [](int, int h) { return h; }), 256),
        lab[] = {{kSquare, 0}, {kSquare, 0}, {kSquare, 0}},
        inks[] = {{kSquare, 0}, {kSquare, 0}, {kSquare, 0}, {kSquare, 0}};
    // Covers 256 * 256 * 256 colours. The assertions stop at the first mismatch, which keeps a
    // general failure from printing millions of lines.
    for (int level = 0; level < 256; ++level) {
        Picture first(Bytes(kSquare.v * kSquare.h, uint8_t(level)), 256);
        RGBPlanesToLab({first, second, third}, {lab[0], lab[1], lab[2]});
        PlanesThroughGrid33({first, second, third}, {inks[0], inks[1], inks[2], inks[3]}, false);
        for (int v = 0; v < kSquare.v; ++v) {
            for (int h = 0; h < kSquare.h; ++h) {
                ASSERT_EQ((std::array<int, 3>{lab[0](v, h), lab[1](v, h), lab[2](v, h)}),
                          LabOf(*tables, level, v, h))
                    << level << "," << v << "," << h;
                for (int ink = 0; ink < 4; ++ink)
                    ASSERT_EQ(inks[ink](v, h), InGrid33(grids[ink].data(), level, v, h))
                        << "ink " << ink << " at " << level << "," << v << "," << h;
            }
        }
    }
}

// The direct route from planes to indexes must equal the one in two steps, through packed 32-bit
// pixels. Both get the same dither origin {3, 5}; with different origins the patterns would not
// line up.
TEST(Conversion, PlanesDitherToTheColourCube) {
    Picture r(kSize, 48), g(kSize, 49), b(kSize, 50), indexes(kSize, 0);
    PlanesToColorCube({r, g, b}, indexes, {3, 5});
    Bytes pixels(4 * kSize.v * kSize.h);
    DisplaySuite::PlanesToPixels(r, g, b, PackedBlock(pixels.data(), kSize, 32), 1);
    Bytes expected(kSize.v * kSize.h);
    DisplaySuite::DitherToColorCube(PackedBlock(pixels.data(), kSize, 32),
                                    PackedBlock(expected.data(), kSize), {{3, 5}});
    EXPECT_EQ(indexes.bytes, expected);
}

TEST(Conversion, HueGivesThePrimaries) {
    // The first byte of each pixel is 9 to show that it is ignored and comes back as 0. Hues 0, 85
    // and 171 stand for red, green and blue; without saturation the hue 77 has no effect and the
    // pixel is gray.
    Bytes hsb{9, 77, 0, 200, 9, 0, 255, 255, 9, 85, 255, 255}, hsl{9, 171, 255, 127, 9, 0, 255, 128};
    HSBPixelsToRGB(hsb.data(), 3);
    HSLPixelsToRGB(hsl.data(), 2);
    EXPECT_EQ(hsb, (Bytes{0, 200, 200, 200, 0, 255, 0, 0, 0, 0, 255, 0}));
    EXPECT_EQ(hsl, (Bytes{0, 0, 0, 255, 0, 255, 0, 0}));
}

TEST(Conversion, TurningTheHueByAThirdMovesTheChannelsOn) {
    HueTablesRGB tables{IdentityByteTable};
    // Adding 512 steps and wrapping at the end of the circle turns each hue by a third, so red
    // takes the old blue, green the old red and blue the old green.
    for (int hue = 0; hue < kHueSteps; ++hue) tables.hue[hue] = int16_t((hue + 512) % kHueSteps);
    tables.saturation.fill(256);
    const Picture red(kSize, 1), green(kSize, 2), blue(kSize, 3);
    // The adjustment works in place, so it gets copies and the originals remain for the
    // comparison.
    Picture r = red, g = green, b = blue;
    AdjustHueSaturationRGB({r, g, b}, tables);
    EXPECT_EQ(std::tie(r.bytes, g.bytes, b.bytes), std::tie(blue.bytes, red.bytes, green.bytes));
}

TEST(Conversion, LabChromaIsClampedInPlaceOfWrapping) {
    HueTablesLab tables{.value = IdentityByteTable, .radiusIndex = IdentityByteTable};
    std::iota(tables.position.begin(), tables.position.end(), 0);
    tables.chroma.fill(128);
    // Both a and b lie 72 above the neutral 128. The tables push them beyond a byte's range, where
    // a wrapped result would be a small number and not 255.
    Picture lightness{50}, a{200}, b{200};
    AdjustHueSaturationLab({lightness, a, b}, tables);
    EXPECT_EQ(std::pair(a.bytes[0], b.bytes[0]), (std::pair<uint8_t, uint8_t>(255, 255)));
}

TEST(Conversion, ExactPalettesLoseNothingOrSayTheyOverflow) {
    Picture red({1, 254}, 1), green({1, 254}, 2), blue({1, 254}, 3), indexes = red, more{1};
    ExactPalette palette;
    BeginExactPalette(palette);
    // 254 pixels can add at most 254 colours, so a count of 256 means that the palette already
    // holds two when it begins and that the pixels are all different.
    EXPECT_EQ(CollectExactColors({red, green, blue}, palette), 256);
    // One more colour does not fit and is reported as -1. The steps below still use the palette,
    // so the failed call must leave its 256 entries intact.
    EXPECT_EQ(CollectExactColors({more, more, more}, palette), -1);
    std::array<uint8_t, 768> entries;
    ExactPaletteToTable(palette, entries);
    MapToExactPalette({red, green, blue}, indexes, palette);
    // The table holds 256 reds, then 256 greens, then 256 blues, so the offset 256 reads the green
    // of an index. Getting the exact green back shows that no colour was merged.
    EXPECT_EQ(ByRule(red.size, [&](int, int h) { return entries[256 + indexes(0, h)]; }), green.bytes);
}

TEST(Conversion, AdaptivePaletteFindsTheColorsAndDiffusionKeepsTheMean) {
    // Four pixels: one blue, one green and two red. Red, the most frequent, is expected at index
    // 1, ahead of green and blue.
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
    // An even gray of 128 on 64 x 64 pixels should come out about half dark, so index 0 is
    // expected for some 2048 of the 4096 pixels.
    Picture gray(Bytes(64 * 64, 128), 64), dithered = gray;
    // Diffusion carries its errors from row to row in these objects, so each run starts with its
    // own.
    DiffusionErrors errors, binaryErrors;
    DiffuseToPalette({gray, gray, gray}, dithered, 0, errors, palette, nearest);
    EXPECT_NEAR(std::ranges::count(dithered.bytes, 0), 2048, 100);
    DiffuseGrayToBinary(gray, dithered, 0, binaryErrors);
    EXPECT_NEAR(std::ranges::count(dithered.bytes, 0), 2048, 100);
}

// Rows go by pairs, which a band may split: it gives the same indexes in bands of any height as all at once.
TEST(Conversion, DiffusionToAPaletteIsTheSameInBandsOfAnyHeight) {
    for (const Point size : {Point{11, 37}, Point{7, 1}, Point{6, 2}}) {
        Picture red(size, 1), green(size, 2), blue(size, 3), whole(size, 0), banded(size, 0);
        const auto counts = std::make_unique<CubeCounts>();
        CountColorCube({red, green, blue}, {}, *counts, 1);
        std::array<uint8_t, 768> palette;
        BuildAdaptivePalette(palette, 16, *counts);
        InverseColorTable nearest;
        BuildInverseTable(palette, nearest);
        DiffusionErrors errors;
        DiffuseToPalette({red, green, blue}, whole, 0, errors, palette, nearest);

        // The errors left by the run over the whole picture must go, or the first band would start
        // from them.
        errors.clear();
        // Bands grow by one row each time, since top advances by the old height before it is
        // raised. For 11 rows they start at 0, 1, 3, 6 and 10, so some begin on odd rows and split
        // a pair.
        for (int top = 0, height = 1; top < size.v; top += height++) {
            const Rect band{top, 0, std::min(top + height, size.v), size.h};
            const auto part = [&](Picture& picture) { return Block(picture).Part(band); };
            // The band's first row is passed along with the errors of the band before, which
            // together let the routine go on where it stopped.
            DiffuseToPalette({part(red), part(green), part(blue)}, part(banded), top, errors, palette,
                             nearest);
        }
        EXPECT_EQ(banded.bytes, whole.bytes) << size.v << " x " << size.h;
        // Guards against an empty success: two flat pictures would be equal as well.
        EXPECT_GT(std::set(whole.bytes.begin(), whole.bytes.end()).size(), 2U);
    }
}

TEST(Selection, RangeMasksTestEveryMeasureThatStatisticsCount) {
    Picture first{10, 10}, second{20, 20}, third{30, 31}, mask{255, 127}, result = mask;
    ColorStatistics statistics{};
    CountColorStatistics3({first, second, third}, {mask}, statistics);
    MembershipTables tables{};
    // The last three values equal 128 plus half the differences first - second, second - third and
    // third - first: 123, 123 and 138. The value 10 occurs in both pixels but counts once, because
    // the second has a mask of only 127.
    for (int measure = 0; int value : {10, 20, 30, 123, 123, 138}) {
        EXPECT_EQ(statistics[measure][value], 1) << measure;
        tables[measure][value] = uint8_t(200 - measure);
        ++measure;
    }
    RangeMask3({first, second, third}, result, tables);
    // The result is the smallest membership among the six measures, 200 - 5 = 195. The second
    // pixel has 31 in its third plane, where the table holds 0, and so drops out.
    EXPECT_EQ(result.bytes, (Bytes{195, 0}));
}

TEST(Selection, TracingFollowsBendsButNotDiagonals) {
    constexpr uint8_t o = kWandCandidate, T = kWandTraced;
    // Tracing starts at the taken mark in the first row, goes down, left along the second row and
    // up to the first column. The candidate in the last row touches the path only at a corner and
    // stays as it is.
    Picture marks(Bytes{o, 0, kWandTaken, 0, o, o, o, 0, 0, 0, 0, o}, 4);
    Rect bounds;
    EXPECT_TRUE(TraceMarks(marks, bounds));
    EXPECT_EQ(marks.bytes, (Bytes{T, 0, T, 0, T, T, T, 0, 0, 0, 0, o}));
    // Bottom and right are exclusive, so the box covers rows 0 and 1 and columns 0 to 2.
    EXPECT_EQ(bounds, (Rect{0, 0, 2, 3}));
    // The first call turned the taken mark into a traced one, so there is nothing left to start
    // from.
    EXPECT_FALSE(TraceMarks(marks, bounds));
}

TEST(Selection, MasksAreClassifiedSpreadAndMarked) {
    // Low and high part between 127 and 128, while blocks entirely at 0 or at 255 have classes of
    // their own.
    for (auto [mask, expected] : {std::pair(Picture{0, 0}, kMaskEmpty),
                                  {Picture{0, 127}, kMaskAllLow},
                                  {Picture{127, 128}, kMaskMixed},
                                  {Picture{128, 255}, kMaskAllHigh},
                                  {Picture{255}, kMaskFull}})
        EXPECT_EQ(ClassifyMaskBlock(mask), expected);
    Picture spread{200, 0, 0, 90, 0}, edges{0, 200, 5, 6, 7};
    // Each step away costs 60: 200 gives 140 and then 80. The next would be 20, but the 90 already
    // there is larger and stays, and it passes on 30.
    SpreadWithFalloff(spread, 1, 60);
    EXPECT_EQ(spread.bytes, (Bytes{200, 140, 80, 90, 30}));
    // The neighbours of the 200 get 128 added, so 0 becomes 128 and 5 becomes 133. The 200 itself
    // and the pixels further off keep their values.
    MarkEdgesHorizontal(edges);
    EXPECT_EQ(edges.bytes, (Bytes{128, 200, 133, 6, 7}));
}

TEST(Selection, AnEllipseHasItsAreaAndIsTheSameInPieces) {
    Picture whole({40, 61}, 0), piece({9, 20}, 0);
    EllipseMask(whole, whole.size, {});
    EllipseMask(piece, whole.size, {3, 40});
    // Partly covered pixels count by their fraction, so the sum over 255 approximates the area of
    // an ellipse with half axes 20 and 30.5.
    EXPECT_NEAR(std::accumulate(whole.bytes.begin(), whole.bytes.end(), 0) / 255.0, M_PI * 20 * 30.5, 3);
    EXPECT_EQ(piece.bytes, ByRule(piece.size, [&](int v, int h) { return whole(v + 3, h + 40); }));
}

TEST(Print, HexadecimalComesBackAcrossAnyCut) {
    const Bytes bytes = Picture({1, 40}, 1).bytes;
    std::string text;
    PrintSuite::BytesToHex(bytes, text, true, true);
    // 40 bytes make 80 digits; the other six characters are not digits, and decoding has to skip
    // them.
    EXPECT_EQ(text.size(), 86u);

    const Bytes characters(text.begin(), text.end());
    Bytes decoded(40);
    // The cut falls inside a byte: of the first four characters three are digits, which fill one
    // byte and half of the next.
    EXPECT_EQ(PrintSuite::HexToBytes(ByteSpan(characters).first(4), decoded.data(), 80, false).digits, 3);
    // Decoding goes on at the half-filled byte, hence the offset 1, the 77 digits that remain of
    // 80, and the flag for a start in mid-byte.
    PrintSuite::HexToBytes(ByteSpan(characters).subspan(4), decoded.data() + 1, 77, true);
    EXPECT_EQ(decoded, bytes);
}

TEST(Print, GraysOfPlanesAndOfMaskedPlanes) {
    Picture r(kSize, 22), g(kSize, 23), b(kSize, 24), mask(kSize, 25), gray(kSize, 0);
    PrintSuite::RGBPlanesToGray({r, g, b}, gray);
    EXPECT_EQ(gray.bytes, ByRule(kSize, [&](int v, int h) { return Luminosity(r(v, h), g(v, h), b(v, h)); }));
    PrintSuite::RGBPlanesToGrayMasked({r, g, b, mask}, gray);
    EXPECT_EQ(gray.bytes, ByRule(kSize, [&](int v, int h) {
                  // Both luminosity and mask are inverted before they are multiplied, so white, or
                  // a mask of 255, gives 0.
                  return Times(255 - Luminosity(r(v, h), g(v, h), b(v, h)), 255 - mask(v, h));
              }));
}

TEST(Rasterize, FourByteCellsAverageEachChannel) {
    // Cells of 2 x 2 samples of four bytes: one unpainted sample, and one painted 255 in all but one byte.
    Bytes samples{255, 255, 255, 255, 10, 20, 30, 40, 200, 255, 255, 255, 1, 2, 3, 4};
    Bytes pixels(4), coverage(1);
    RasterizeSuite::CellsToCoverage4({samples.data(), 2, 2, 8, 32}, {pixels.data(), 1, 1, 4, 32},
                                     {coverage.data(), 1, 1, 1}, 2);
    // Three of the four samples are painted, which gives 191. A sample counts as unpainted only if
    // all four of its bytes are 255, so the third one still counts.
    EXPECT_EQ(coverage[0], 255 * 3 / 4);
    // Levels above 128 that are painted are stretched by one, so that 254 can reach 255.
    const auto painted = [](int level) { return level > 128 && level < 255 ? level + 1 : level; };
    // The averages divide by the three painted samples and not by four, and the added 1 rounds to
    // the nearest. The first channel is (10 + 201 + 1 + 1) / 3 = 71.
    EXPECT_EQ(pixels, (Bytes{uint8_t((10 + painted(200) + 1 + 1) / 3), uint8_t((20 + 255 + 2 + 1) / 3),
                             uint8_t((30 + 255 + 3 + 1) / 3), uint8_t((40 + 255 + 4 + 1) / 3)}));
}

TEST(Rasterize, SpansAreClippedAndCellsAverageWhatWasPainted) {
    Picture samples(Bytes(8, 255), 4), pixels{0, 0}, coverage = pixels;
    RasterizeSuite::SetSpanTarget(samples);
    RasterizeSuite::SetSpanPaint({{200}});
    // The rows reach far beyond the picture on both sides, and the shift by -2 moves the span to
    // columns -2 up to but not including 1. After clipping, only column 0 of the two rows is
    // painted.
    RasterizeSuite::PaintSpans(-5, 99, -2, std::array{PaintedSpan{0, 3}});
    RasterizeSuite::CellsToCoverage(samples, pixels, coverage, 2);
    // Two of the four samples in the first cell are painted, hence coverage 255 * 2 / 4 = 127, and
    // their level 200 is stretched to 201. The second cell has none, so it stays at 255 with
    // coverage 0.
    EXPECT_EQ(std::pair(pixels.bytes, coverage.bytes), std::pair(Bytes{201, 255}, Bytes{127, 0}));
}

}  // namespace
}  // namespace kv
