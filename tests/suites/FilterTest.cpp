#include <gtest/gtest.h>

#include <numeric>

#include "engine/suites/FilterSuite.h"
#include "engine/suites/ResampleSuite.h"
#include "suites/Picture.h"

namespace kv {
namespace {

using namespace FilterSuite;
using namespace ResampleSuite;

constexpr Point kSize{19, 45};

std::vector<int> WindowAt(const Picture& picture, Point center, Point radius) {
    std::vector<int> levels;
    for (int v = -radius.v; v <= radius.v; ++v)
        for (int h = -radius.h; h <= radius.h; ++h) levels.push_back(picture(center.v + v, center.h + h));
    return levels;
}

int Sum(const std::vector<int>& levels) {
    return std::accumulate(levels.begin(), levels.end(), 0);
}

TEST(Filter, RankFiltersAgreeWithSorting) {
    for (int radius : {1, 2, 5}) {
        Picture source(kSize, radius, radius), result(kSize, 0);
        const auto ranked = [&](double share) {
            return ByRule(kSize, [&](int v, int h) {
                std::vector<int> levels = WindowAt(source, {v, h}, {radius, radius});
                std::ranges::sort(levels);
                return levels[size_t(share * double(levels.size() - 1))];
            });
        };
        radius == 1 ? Median3x3(source, result) : MedianRadius(source, result, radius);
        EXPECT_EQ(result.bytes, ranked(0.5));
        MinMaxRadius(source, result, Extreme::minimum, radius, false);
        EXPECT_EQ(result.bytes, ranked(0));
        MinMaxRadius(source, result, Extreme::maximum, radius, false);
        EXPECT_EQ(result.bytes, ranked(1));
    }
}

TEST(Filter, BoxesRoundExactlyUpToTheLargest) {
    for (int radius : {1, 7, 127}) {
        constexpr Point kSmall{3, 9};
        Picture source(kSmall, radius, radius), result(kSmall, 0);
        const int side = 2 * radius + 1;
        BoxBlur(source, result, radius);
        EXPECT_EQ(
            result.bytes, ByRule(kSmall, [&](int v, int h) {
                return (Sum(WindowAt(source, {v, h}, {radius, radius})) + side * side / 2) / (side * side);
            }));
        GaussianRows(source, result, {{radius}, radius});
        EXPECT_EQ(result.bytes, ByRule(kSmall, [&](int v, int h) {
                      return Sum(WindowAt(source, {v, h}, {0, radius})) / side;
                  }));
        GaussianColumns(source, result, {{radius}, radius});
        EXPECT_EQ(result.bytes, ByRule(kSmall, [&](int v, int h) {
                      return Sum(WindowAt(source, {v, h}, {radius, 0})) / side;
                  }));
    }
}

TEST(Filter, PlannedBoxesBlurAnEdgeLikeAGaussian) {
    EXPECT_EQ(PlanBoxPasses(0, false).reach, 0);
    const BoxPlan plan = PlanBoxPasses(5 * kFixedOne, false);
    Picture edge({1, 41}, 0, plan.reach), result({1, 41}, 0);
    edge.bytes = ByRule(edge.size + Point{2 * plan.reach, 2 * plan.reach},
                        [&](int, int h) { return h - plan.reach > 20 ? 255 : 0; });
    GaussianBlur(edge, result, plan);
    for (int h = 0; h < 41; ++h)
        EXPECT_NEAR(result(0, h), 127.5 * std::erfc((20.5 - h) / 5 / std::sqrt(2)), 3) << h;
}

TEST(Filter, SmallKernelsAgreeWithTheirWeights) {
    Picture source(kSize, 1, 2), result(kSize, 0);
    const auto weighted = [&](int center, int side, int corner, auto finish) {
        return ByRule(kSize, [&](int v, int h) {
            const std::vector<int> p = WindowAt(source, {v, h}, {1, 1});
            return std::clamp(finish(center * p[4] + side * (p[1] + p[3] + p[5] + p[7]) +
                                     corner * (p[0] + p[2] + p[6] + p[8])),
                              0, 255);
        });
    };
    Blur3x3(source, result);
    EXPECT_EQ(result.bytes, weighted(4, 1, 0, [](int sum) { return (sum + 7) / 8; }));
    SharpenMore3x3(source, result);
    EXPECT_EQ(result.bytes, weighted(12, -1, -1, [](int sum) { return (sum + 2) >> 2; }));
    CustomKernel(source, result,
                 {{{{0, 0}, 70000}, {{0, 1}, -1}, {{0, -1}, -1}, {{1, 0}, -1}, {{-1, 0}, -1}}, 2, -3});
    EXPECT_EQ(result.bytes, weighted(70000, -1, 0, [](int sum) { return (sum >> 1) - 3; }));

    // All of the weight on the last tap moves the picture.
    ConvolveSeparable(source, result, std::array{0, 0, 0, 0, 255});
    EXPECT_EQ(result.bytes, ByRule(kSize, [&](int v, int h) { return source(v + 2, h + 2); }));
}

TEST(Filter, UnsharpMaskingTakesTheThresholdOffTheCorrection) {
    Picture source{100, 100, 100, 250}, blurred{108, 115, 85, 200};
    UnsharpCombine(source, blurred, {100, 10});
    EXPECT_EQ(blurred.bytes, (Bytes{100, 95, 105, 255}));
}

TEST(Filter, MosaicAveragesPartCellsOverTheirOwnSize) {
    Picture source(Bytes{0, 8, 50, 4, 4, 70, 10, 30, 99}, 3), result = source;
    Mosaic(source, result, 2);
    EXPECT_EQ(result.bytes, (Bytes{4, 4, 60, 4, 4, 60, 20, 20, 99}));
}

// Linear interpolation, padded to so many taps.
std::vector<int16_t> LinearWeights(int taps) {
    std::vector<int16_t> weights(kKernelPhases * taps);
    for (int phase = 0; phase < kKernelPhases; ++phase) {
        weights[phase * taps + taps / 2] = int16_t(phase * kKernelUnity / kKernelPhases);
        weights[phase * taps + taps / 2 - 1] = int16_t(kKernelUnity - phase * kKernelUnity / kKernelPhases);
    }
    return weights;
}

TEST(Resample, RowsAndColumnsPutTheirTapsInTheSamePlace) {
    constexpr Point kSquare{3, 3};
    const int positions[] = {10, 11, 12};
    const uint8_t phases[] = {0, 8, 16};
    for (int taps : {2, 4, 6, 8}) {
        const std::vector<int16_t> weights = LinearWeights(taps);
        Picture source(kSquare, taps, taps / 2), result(kSquare, 0);
        FilterAlongRows(source, 10, result, positions, phases, {taps, weights.data()});
        EXPECT_EQ(result.bytes, ByRule(kSquare, [&](int v, int h) {
                      return ((4 - h) * source(v, h) + h * source(v, h + 1) + 2) / 4;
                  }));
        FilterAlongColumns(source, 10, result, positions, phases, {taps, weights.data()});
        EXPECT_EQ(result.bytes, ByRule(kSquare, [&](int v, int h) {
                      return ((4 - v) * source(v, h) + v * source(v + 1, h) + 2) / 4;
                  }));
    }
}

TEST(Resample, APlacedLineMovesTheWayItsStartSays) {
    Picture padded{1, 2, 3, 10, 20, 30, 40, 4, 5, 6, 7};
    const ConstBlock source = ConstBlock(padded).Columns(3, 4);
    const std::vector<int16_t> weights = LinearWeights(2);
    struct Case {
        LinePlacement line;
        int taps;
        Bytes expected;
    };
    for (const Case& each : {Case{{512, 1024}, 0, {2, 3, 10, 20}},
                             {{64, 1024}, 0, {10, 20, 30, 40}},
                             {{-128, 1024}, 2, {15, 25, 35, 22}},
                             {{768, -1024}, 2, {40, 30, 20, 10}},
                             {{0, 0}, 2, {1, 1, 1, 1}},
                             {{0, 1}, 2, {10, 6, 6, 6}}}) {
        Picture result{0, 0, 0, 0};
        SampleAlongPositions(source, result, &each.line, {each.taps, weights.data()});
        EXPECT_EQ(result.bytes, each.expected) << each.line.start << " " << each.line.extent;
    }
}

TEST(Resample, AveragesRoundAndPointSamplesStayInside) {
    Picture row{1, 2, 4, 9}, column(row.bytes, 1), across{0, 0}, down(across.bytes, 1);
    const int runs[] = {3, 1};
    AverageAlongRows(row, across, runs);
    AverageAlongColumns(column, down, runs);
    EXPECT_EQ(std::pair(across.bytes, down.bytes), std::pair(Bytes{2, 9}, Bytes{2, 9}));

    Picture pair{100, 200}, samples{0, 0, 0};
    const Fixed positions[] = {-kFixedOne, kFixedOne / 2, 9 * kFixedOne};
    SampleRowLinear(positions, pair, {2}, samples, 1, true);
    EXPECT_EQ(samples.bytes, (Bytes{100, 150, 200}));
}

}  // namespace
}  // namespace kv
