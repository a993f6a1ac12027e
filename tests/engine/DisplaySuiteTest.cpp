#include "engine/suites/DisplaySuite.h"

#include <gtest/gtest.h>

#include <bit>
#include <numeric>

#include "engine/suites/VideoSuite.h"

namespace kv {
namespace {

TEST(DisplaySuite, GrayBecomesAsManyWhiteBitsAsItIsLight) {
    for (const auto& [level, white] : {std::pair{0, 0}, {128, 32}, {255, 64}}) {
        const Bytes gray(16, level);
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
        dither(PackedBlock(pixels.data(), kSize, 32), PackedBlock(pixels.data(), kSize), {});

        double mean[3] = {};
        for (const int index : std::span(pixels).first(kSize.v * kSize.h)) {
            const int cell = index - kFirstCubeIndex;
            const int levels[] = {cell / 36, cell / 6 % 6, cell % 6};
            for (int gun = 0; gun < 3; ++gun) mean[gun] += levels[gun] * 51.0 / (kSize.v * kSize.h);
        }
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
    EXPECT_EQ(word, 0x7FE0);

    Bytes planes(4, 0xFF);
    DisplaySuite::DitherRGBToPlanes(PackedBlock(yellow.data(), {1, 1}, 32), {planes.data(), 1, 1, 4, 4}, {});
    EXPECT_EQ(planes, (Bytes{0x80, 0x80, 0, 0x80}));
}

TEST(DisplaySuite, TintMovesEachGunByTheWeightOfTheFirstByte) {
    LookUpTable weights;
    std::iota(weights.begin(), weights.end(), 0);
    Bytes pixels{0, 10, 200, 90, 255, 10, 200, 90, 128, 10, 200, 90};
    DisplaySuite::TintPixels(PackedBlock(pixels.data(), {1, 3}, 32), weights, {250, 0, 90});
    EXPECT_EQ(pixels, (Bytes{0, 250, 0, 90, 0, 10, 200, 90, 0, 130, 100, 90}));
}

TEST(VideoSuite, ComposesATableWithTheRampsOfAnExtension) {
    static ColorRamps written;
    VideoTables tables{};
    tables[1][7] = 200;
    ASSERT_EQ(VideoSuite::BeginVideoTable(), VideoMethod::none);
    EXPECT_FALSE(VideoSuite::SetVideoTables8(tables));

    VideoSuite::HasRampDevice.Replace([] { return true; });
    VideoSuite::WriteRamps.Replace([](const ColorRamps& ramps) { written = ramps; });
    EXPECT_EQ(VideoSuite::BeginVideoTable(), VideoMethod::deviceRamps);
    EXPECT_TRUE(VideoSuite::SetVideoTables8(tables));
    EXPECT_EQ(written[1][7], 200 * 257);
    VideoSuite::ApplyVideoTable();
    EXPECT_EQ(written[1][7], 7 * 257);

    VideoSuite::HasRampDevice.Replace(VideoSuite::builtin::HasRampDevice);
    VideoSuite::WriteRamps.Replace(VideoSuite::builtin::WriteRamps);
}

}  // namespace
}  // namespace kv
