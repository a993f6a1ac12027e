/*
 * Runs the routines that turn samples into screen pixels, gray levels, color indexes or bit
 * planes, and compares them with rules written out for a single pixel. Pixels take 4 bytes, with
 * the three guns in bytes 1 to 3. The sources are seeded random bytes, or colors whose result is
 * known. The video tests replace device hooks with functions that record what is written, and go
 * through BeginVideoTable, SetVideoTables8 and ApplyVideoTable in that order. The look-up tables
 * and the hooks are shared state, so tests that change them put them back.
 */
#include "engine/suites/DisplaySuite.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <numeric>

#include "engine/suites/Luminosity.h"
#include "engine/suites/VideoSuite.h"
#include "platform/toolbox/Calibration.h"
#include "suites/Picture.h"
#include "support/TileStore.h"

namespace kv {
namespace {

// Samples of 3 rows, read every second byte, and 4-byte pixels.
TEST(DisplaySuite, SamplesBecomePixelsAsLaidDown) {
    constexpr Point kSize{3, 6};
    constexpr int kStep = 2;
    const Bytes planes[] = {RandomBytes(3 * 12, 1), RandomBytes(3 * 12, 2), RandomBytes(3 * 12, 3),
                            RandomBytes(3 * 12, 4)};
    const auto source = [&](int plane) { return ConstBlock{planes[plane].data(), kSize.v, kSize.h, 12}; };
    const auto sample = [&](int plane, int v, int h) { return planes[plane][v * 12 + h * kStep]; };
    const Bytes before = RandomBytes(kSize.v * kSize.h * 4, 5);
    const auto pixelsOf = [&](Bytes& bytes) { return PackedBlock(bytes.data(), kSize, 32); };

    DisplayLookUps& lookUps = SharedDisplayLookUps();
    const DisplayLookUps saved = lookUps;
    // The two tables differ so that the order of look-ups shows: level 10 becomes 8 and then 247,
    // but the other way round it would become 245 and then 125.
    for (int i = 0; i < 256; ++i) {
        lookUps.grayToScreen[i] = uint8_t(i / 2 + 3);
        lookUps.screen[0][i] = uint8_t(255 - i);
    }
    PalettePlanes palette;
    for (int i = 0; i < 256; ++i)
        palette[0][i] = uint8_t(i * 3), palette[1][i] = uint8_t(i + 1), palette[2][i] = uint8_t(~i);

    // A rule gives the four bytes expected at a pixel, from its old bytes where the routine keeps
    // some. The channel routines change just the byte whose index they are given, and gray keeps
    // byte 0, while indexed and the three planes set byte 0 to 0.
    const struct {
        const char* name;
        std::function<void(Block pixels)> routine;
        std::function<std::array<int, 4>(int v, int h, const uint8_t* old)> rule;
    } cases[] = {
        {"channel", [&](Block p) { DisplaySuite::ChannelIntoPixels(source(0), p, kStep, 2); },
         [&](int v, int h, const uint8_t* old) {
             return std::array<int, 4>{old[0], old[1], sample(0, v, h), old[3]};
         }},
        {"mapped channel", [&](Block p) { DisplaySuite::MappedChannelIntoPixels(source(0), p, kStep, 3); },
         [&](int v, int h, const uint8_t* old) {
             return std::array<int, 4>{old[0], old[1], old[2], lookUps.grayToScreen[sample(0, v, h)]};
         }},
        {"gray", [&](Block p) { DisplaySuite::GrayToPixels(source(0), p, kStep); },
         [&](int v, int h, const uint8_t* old) {
             const int g = lookUps.grayToScreen[sample(0, v, h)];
             return std::array<int, 4>{old[0], g, g, g};
         }},
        {"indexed", [&](Block p) { DisplaySuite::IndexedToPixels(source(1), p, kStep, palette); },
         [&](int v, int h, const uint8_t*) {
             const int i = sample(1, v, h);
             return std::array<int, 4>{0, palette[0][i], palette[1][i], palette[2][i]};
         }},
        {"planes", [&](Block p) { DisplaySuite::PlanesToPixels(source(0), source(1), source(2), p, kStep); },
         [&](int v, int h, const uint8_t*) {
             return std::array<int, 4>{0, sample(0, v, h), sample(1, v, h), sample(2, v, h)};
         }},
        {"four planes",
         [&](Block p) {
             DisplaySuite::FourPlanesToPixels(source(0), source(1), source(2), source(3), p, kStep);
         },
         [&](int v, int h, const uint8_t*) {
             return std::array<int, 4>{sample(0, v, h), sample(1, v, h), sample(2, v, h), sample(3, v, h)};
         }},
    };
    for (const auto& [name, routine, rule] : cases) {
        // Each routine starts from the same random pixels, so a byte that it should have left
        // alone shows up as changed.
        Bytes pixels = before;
        routine(pixelsOf(pixels));
        for (int v = 0; v < kSize.v; ++v)
            for (int h = 0; h < kSize.h; ++h)
                for (int byte = 0; byte < 4; ++byte) {
                    const int at = (v * kSize.h + h) * 4;
                    ASSERT_EQ(pixels[at + byte], rule(v, h, &before[at])[byte])
                        << name << " " << v << "," << h << " byte " << byte;
                }
    }

    // These routines write one byte for each sample. The two gray ones share a rule: first
    // grayToScreen, then the first screen table.
    const struct {
        const char* name;
        std::function<void(Block bytes)> routine;
        std::function<int(int level)> rule;
    } maps[] = {
        {"gather", [&](Block b) { DisplaySuite::GatherBlock(source(0), b, kStep); },
         [](int level) { return level; }},
        {"gray for display", [&](Block b) { DisplaySuite::MapGrayForDisplay(source(0), b, kStep); },
         [&](int level) { return int(lookUps.screen[0][lookUps.grayToScreen[level]]); }},
        {"gray for display 2", [&](Block b) { DisplaySuite::MapGrayForDisplay2(source(0), b, kStep); },
         [&](int level) { return int(lookUps.screen[0][lookUps.grayToScreen[level]]); }},
        {"screen", [&](Block b) { DisplaySuite::MapBlockThroughScreenTable(source(0), b, kStep); },
         [&](int level) { return int(lookUps.screen[0][level]); }},
        {"index", [&](Block b) { DisplaySuite::MapBlockThroughIndexTable(source(0), b, kStep, palette[0]); },
         [&](int level) { return int(palette[0][level]); }},
    };
    for (const auto& [name, routine, rule] : maps) {
        Bytes bytes(kSize.v * kSize.h);
        routine(PackedBlock(bytes.data(), kSize));
        for (int i = 0; i < std::ssize(bytes); ++i)
            ASSERT_EQ(bytes[i], rule(sample(0, i / kSize.h, i % kSize.h))) << name << " " << i;
    }
    lookUps = saved;

    Bytes gray(kSize.v * kSize.h);
    DisplaySuite::RGBPixelsToGrayDisplay(PackedBlock(before.data(), kSize, 32),
                                         PackedBlock(gray.data(), kSize));
    // Byte 0 of a pixel plays no part in its gray level.
    for (int i = 0; i < std::ssize(gray); ++i)
        ASSERT_EQ(gray[i], Luminosity(before[4 * i + 1], before[4 * i + 2], before[4 * i + 3])) << i;
    EXPECT_EQ(DisplaySuite::LimitBlockSize(), 4096);
}

TEST(DisplaySuite, BitsAreAlignedAndMaskedByThePattern) {
    const Bytes bits = RandomBytes(3 * 4, 6);
    Bytes aligned(3 * 2, 0);
    // After the data, a bit block gives rows, columns, bytes per row, depth and first bit. The
    // source starts at bit 5 of each row, and its bits must move to bit 0.
    DisplaySuite::AlignBitBlock({bits.data(), 3, 11, 4, 1, 5}, {aligned.data(), 3, 11, 2, 1}, 1);
    for (int v = 0; v < 3; ++v)
        for (int h = 0; h < 11; ++h)
            ASSERT_EQ(TestBit(&aligned[2 * v], h), TestBit(&bits[4 * v], 5 + h)) << v << "," << h;
    // Every third bit is taken from bit 2 on; the last is 2 + 3 * 8 = 26, still inside the row of
    // 32.
    DisplaySuite::AlignBitBlock({bits.data(), 3, 9, 4, 1, 2}, {aligned.data(), 3, 9, 2, 1}, 3);
    for (int v = 0; v < 3; ++v)
        for (int h = 0; h < 9 && 2 + 3 * h < 32; ++h)
            ASSERT_EQ(TestBit(&aligned[2 * v], h), TestBit(&bits[4 * v], 2 + 3 * h)) << v << "," << h;

    const Pattern pattern{0x81, 0x42, 0x24, 0x18, 0xF0, 0x0F, 0xAA, 0x55};
    Bytes masked(3 * 2);
    // The place {6, 3} starts at row 6 of the pattern, wraps after row 7 and turns each row left
    // by 3 bits, so the three rows are masked with 0x55, 0xAA and 0x0C.
    DisplaySuite::MaskRowsWithPattern({bits.data(), 3, 16, 4, 1}, {masked.data(), 3, 16, 2, 1}, {6, 3},
                                      pattern);
    for (int v = 0; v < 3; ++v)
        for (int byte = 0; byte < 2; ++byte)
            ASSERT_EQ(masked[2 * v + byte], bits[4 * v + byte] & std::rotl(pattern[(6 + v) % 8], 3)) << v;
}

TEST(DisplaySuite, OrderedDithersAddTheirMatrix) {
    constexpr Point kSize{9, 10};
    const Bytes gray = RandomBytes(kSize.v * kSize.h, 7);
    const Bytes pixels = RandomBytes(kSize.v * kSize.h * 4, 8);
    // The output is twice the source in both directions, so at and gun halve the coordinates. The
    // matrix is not enlarged: entry runs over output pixels, shifted by 3 rows and 5 columns.
    const DitherPlace place{{3, 5}, 2};
    const auto at = [&](int v, int h) { return gray[v / 2 * kSize.h + h / 2]; };
    const auto gun = [&](int v, int h, int channel) {
        return pixels[(v / 2 * kSize.h + h / 2) * 4 + 1 + channel];
    };
    const auto entry = [](std::initializer_list<int> matrix, int v, int h) {
        return std::data(matrix)[(v + 3) % 8 * 8 + (h + 5) % 8];
    };
    // Entries from 0 to 16 go with a division by 17, which holds both ends: 0 + 16 is still level
    // 0, and 255 gives 15 with the smallest entry as with the largest.
    const std::initializer_list<int> sixteen = {0, 8,  2, 10, 0, 9,  2, 11, 12, 4, 14, 6, 13, 4, 15, 7,
                                                3, 11, 1, 9,  3, 12, 1, 10, 15, 7, 13, 5, 16, 8, 14, 6,
                                                1, 9,  3, 11, 0, 8,  2, 10, 13, 5, 15, 7, 13, 4, 15, 6,
                                                4, 12, 2, 10, 3, 12, 1, 9,  16, 8, 14, 6, 16, 7, 14, 5};
    // Entries run from 1 to 83 and the divisor is 85. Black with 83 stays at level 0, and white
    // with 1 makes 256, which just reaches level 3.
    const std::initializer_list<int> four = {1,  43, 11, 53, 3,  45, 14, 56, 64, 22, 74, 32, 66, 24, 77, 35,
                                             17, 58, 6,  48, 19, 61, 9,  51, 79, 37, 69, 27, 82, 40, 71, 30,
                                             5,  47, 15, 57, 2,  44, 13, 54, 68, 26, 78, 36, 65, 23, 75, 34,
                                             20, 62, 10, 52, 18, 60, 7,  49, 83, 41, 73, 31, 81, 39, 70, 28};
    // Entries run from 0 to 50 and the divisor is 51, so a gun at 0 stays at level 0 and one at
    // 255 at level 5.
    const std::initializer_list<int> cube = {0,  25, 7, 32, 2,  27, 8, 33, 38, 13, 44, 19, 40, 14, 46, 21,
                                             10, 35, 3, 29, 11, 36, 5, 30, 47, 22, 41, 16, 49, 24, 43, 18,
                                             3,  28, 9, 34, 1,  26, 7, 32, 40, 15, 47, 21, 39, 14, 45, 20,
                                             12, 37, 6, 31, 10, 36, 4, 29, 50, 25, 43, 18, 48, 23, 42, 17};
    const std::initializer_list<int> fiveBit = {
        0, 4, 1, 5, 0, 4, 1, 5, 6, 2, 7, 3, 6, 2, 7, 3, 1, 5, 0, 4, 1, 5, 0, 4, 7, 3, 6, 2, 7, 3, 6, 2,
        0, 4, 1, 5, 0, 4, 1, 5, 6, 2, 7, 3, 6, 2, 7, 3, 1, 5, 0, 4, 1, 5, 0, 4, 7, 3, 6, 2, 7, 3, 6, 2};
    constexpr Point kZoomed{18, 20};

    Bytes levels(kZoomed.v * kZoomed.h);
    DisplaySuite::DitherGrayTo16Levels(PackedBlock(gray.data(), kSize), PackedBlock(levels.data(), kZoomed),
                                       place);
    EXPECT_EQ(levels, ByRule(kZoomed, [&](int v, int h) { return (at(v, h) + entry(sixteen, v, h)) / 17; }));

    Bytes indexes(kZoomed.v * kZoomed.h);
    DisplaySuite::DitherToColorCube(PackedBlock(pixels.data(), kSize, 32),
                                    PackedBlock(indexes.data(), kZoomed), place);
    EXPECT_EQ(indexes, ByRule(kZoomed, [&](int v, int h) {
                  const int m = entry(cube, v, h);
                  // Six levels for each gun make 216 indexes from 10 on; the largest is 10 + 36 *
                  // 5 + 6 * 5 + 5 = 225.
                  return 10 + 36 * ((gun(v, h, 0) + m) / 51) + 6 * ((gun(v, h, 1) + m) / 51) +
                         (gun(v, h, 2) + m) / 51;
              }));

    std::vector<uint16_t> words(kZoomed.v * kZoomed.h);
    DisplaySuite::DitherTo15Bit(PackedBlock(pixels.data(), kSize, 32),
                                PackedBlock(reinterpret_cast<uint8_t*>(words.data()), kZoomed, 16), place);
    for (int v = 0; v < kZoomed.v; ++v) {
        for (int h = 0; h < kZoomed.h; ++h) {
            const auto level = [&](int channel) {
                // Black with the largest entry, 7, gives 32 / 33 = 0, and white with entry 0 gives
                // 1024 / 33 = 31, so full colors keep their ends.
                return (4 * (gun(v, h, channel) + entry(fiveBit, v, h)) + 4) / 33;
            };
            ASSERT_EQ(words[v * kZoomed.h + h], (level(0) * 32 + level(1)) * 32 + level(2)) << v << "," << h;
        }
    }

    // Four planes a row, each of 3 bytes.
    Bytes planes(kZoomed.v * 12, 0x5A);
    DisplaySuite::DitherGrayToPlanes(PackedBlock(gray.data(), kSize),
                                     {planes.data(), kZoomed.v, kZoomed.h, 12}, place);
    for (int v = 0; v < kZoomed.v; ++v) {
        for (int h = 0; h < kZoomed.h; ++h) {
            // Each bit of the color goes to a plane of its own: level 2 is color 8, which sets
            // plane 3 alone, and level 1 is color 7, which sets the other three.
            const int color = std::array{0, 7, 8, 15}[(at(v, h) + entry(four, v, h)) / 85];
            for (int plane = 0; plane < 4; ++plane)
                ASSERT_EQ(TestBit(&planes[v * 12 + plane * 3], h), bool(color >> plane & 1)) << v << "," << h;
        }
        for (int plane = 0; plane < 4; ++plane)
            EXPECT_FALSE(TestBit(&planes[v * 12 + plane * 3], 23)) << "cleared first";
    }
}

TEST(DisplaySuite, GrayBecomesAsManyWhiteBitsAsItIsLight) {
    for (const auto& [level, white] : {std::pair{0, 0}, {128, 32}, {255, 64}}) {
        const Bytes gray(16, level);
        // The bits begin with 32 of 64 set, so the counts 0 and 64 show that every dot has been
        // written.
        Bytes bits(8, 0x55);
        DisplaySuite::DitherGrayToBits(PackedBlock(gray.data(), {4, 4}), PackedBlock(bits.data(), {8, 8}, 1),
                                       {{3, 5}, 2});
        EXPECT_EQ(std::popcount(LoadBigEndian32(&bits[0])) + std::popcount(LoadBigEndian32(&bits[4])), white);
    }
}

TEST(DisplaySuite, CubeDithersKeepTheMeanColorAlsoInPlace) {
    constexpr Point kSize{64, 64};
    for (const auto& dither : {DisplaySuite::DitherToColorCube, DisplaySuite::DiffuseRGBToIndexes}) {
        Bytes pixels;
        for (int i = 0; i < kSize.v * kSize.h; ++i) pixels.insert(pixels.end(), {0, 255, 77, 10});
        // Source and result share their memory. Index i goes to byte i while pixel i starts at
        // byte 4 * i, so a routine that works forward overwrites only what it has already read.
        dither(PackedBlock(pixels.data(), kSize, 32), PackedBlock(pixels.data(), kSize), {});

        double mean[3] = {};
        // The indexes take the first 4096 of 16384 bytes; what follows is left over from the
        // pixels.
        for (const int index : std::span(pixels).first(kSize.v * kSize.h)) {
            const int cell = index - kFirstCubeIndex;
            // This undoes 36 * first + 6 * second + third, and a level stands for 51 steps of a
            // gun.
            const int levels[] = {cell / 36, cell / 6 % 6, cell % 6};
            for (int gun = 0; gun < 3; ++gun) mean[gun] += levels[gun] * 51.0 / (kSize.v * kSize.h);
        }
        // A gun at 255 must give level 5 at every pixel. The comparison can be exact because 255 /
        // 4096 has an exact binary form, and so do its sums.
        EXPECT_EQ(mean[0], 255);
        EXPECT_NEAR(mean[1], 77, 1);
        EXPECT_NEAR(mean[2], 10, 1);
    }
}

TEST(DisplaySuite, FullColorsSurviveTheOtherDithers) {
    const Bytes yellow{0, 255, 255, 0};
    uint16_t word = 0;
    DisplaySuite::DitherTo15Bit(PackedBlock(yellow.data(), {1, 1}, 32),
                                PackedBlock(reinterpret_cast<uint8_t*>(&word), {1, 1}, 16), {{1, 2}});
    // Two guns at 31 and the last at 0: 31 * 1024 + 31 * 32 = 0x7FE0.
    EXPECT_EQ(word, 0x7FE0);

    Bytes planes(4, 0xFF);
    DisplaySuite::DitherRGBToPlanes(PackedBlock(yellow.data(), {1, 1}, 32), {planes.data(), 1, 1, 4, 4}, {});
    // Each plane has one byte here, with the only pixel in its top bit. The other seven bits began
    // as 1 and must be cleared.
    EXPECT_EQ(planes, (Bytes{0x80, 0x80, 0, 0x80}));
}

TEST(DisplaySuite, TintMovesEachGunByTheWeightOfTheFirstByte) {
    LookUpTable weights;
    std::iota(weights.begin(), weights.end(), 0);
    Bytes pixels{0, 10, 200, 90, 255, 10, 200, 90, 128, 10, 200, 90};
    DisplaySuite::TintPixels(PackedBlock(pixels.data(), {1, 3}, 32), weights, {250, 0, 90});
    // A weight w keeps w / 255 of the old gun and takes the rest from the color: at 128 the gun 10
    // moves towards 250 and becomes 130, and 200 moves towards 0 and becomes 100. Weight 0 gives
    // the color itself, 255 the old guns, and byte 0 ends as 0 in all three pixels.
    EXPECT_EQ(pixels, (Bytes{0, 250, 0, 90, 0, 10, 200, 90, 0, 130, 100, 90}));
}

TEST(VideoSuite, ComposesATableWithTheRampsOfAnExtension) {
    // Static, so that the replacement below can write to it without a capture.
    static ColorRamps written;
    VideoTables tables{};
    tables[1][7] = 200;
    ASSERT_EQ(VideoSuite::BeginVideoTable(), VideoMethod::none);
    EXPECT_FALSE(VideoSuite::SetVideoTables8(tables));

    VideoSuite::HasRampDevice.Replace([] { return true; });
    VideoSuite::WriteRamps.Replace([](const ColorRamps& ramps) { written = ramps; });
    EXPECT_EQ(VideoSuite::BeginVideoTable(), VideoMethod::deviceRamps);
    EXPECT_TRUE(VideoSuite::SetVideoTables8(tables));
    // A byte widens to 16 bits by repeating itself: 200 * 257 is 0xC8C8.
    EXPECT_EQ(written[1][7], 200 * 257);
    VideoSuite::ApplyVideoTable();
    // Applying writes once more and leaves the plain ramp, in which entry 7 is 7 * 257.
    EXPECT_EQ(written[1][7], 7 * 257);

    // Hooks outlast a test, and the next one starts by relying on the built-in ones.
    VideoSuite::HasRampDevice.Replace(VideoSuite::builtin::HasRampDevice);
    VideoSuite::WriteRamps.Replace(VideoSuite::builtin::WriteRamps);
}

TEST(VideoSuite, ATableDeviceTakesTheTablesAsTheyAreAndGetsIdentitiesBack) {
    static VideoTables written;
    ColorRamps ramps;
    // With no device, the ramps still have 256 entries and read as the identity.
    EXPECT_EQ(VideoSuite::ReadRamps(ramps), 256);
    EXPECT_EQ(ramps[2][3], 3 * 257);
    EXPECT_EQ(VideoSuite::DefaultMonitorValue(), kDefaultTargetGamma);

    VideoSuite::HasTableDevice.Replace([] { return true; });
    VideoSuite::WriteTable.Replace([](const VideoTables& tables) { written = tables; });
    EXPECT_EQ(VideoSuite::BeginVideoTable(), VideoMethod::deviceTable);
    VideoTables tables{};
    tables[0][9] = 77;
    EXPECT_TRUE(VideoSuite::SetVideoTables8(tables));
    EXPECT_EQ(written[0][9], 77);
    VideoSuite::GetVideoTables8(tables);
    // Reading gives the identity at entry 9, whereas the device was just sent tables with another
    // value elsewhere in the flow: 77 went out and 9 comes back.
    EXPECT_EQ(tables[0][9], 9);
    VideoSuite::ApplyVideoTable();
    EXPECT_EQ(written[0][9], 9);
    VideoSuite::HasTableDevice.Replace(VideoSuite::builtin::HasTableDevice);
    VideoSuite::WriteTable.Replace(VideoSuite::builtin::WriteTable);
    // The method is chosen anew by each BeginVideoTable, from the hooks in place at that moment.
    EXPECT_EQ(VideoSuite::BeginVideoTable(), VideoMethod::none);
}

}  // namespace
}  // namespace kv
