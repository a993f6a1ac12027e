/*
 * Checks the filter and resampling routines against slow formulas worked out pixel by pixel. A
 * typical test runs a routine from a source picture into a result, then compares the bytes with
 * those ByRule builds by asking a lambda for the level at each (v, h). Many lambdas read their
 * neighbourhood through WindowAt, which clips nothing, so a source needs a margin as wide as the
 * longest reach under test. The formulas copy the routines' rounding as well. Routines made of
 * several passes are compared with those passes run in turn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>

#include "engine/suites/BlendSuite.h"
#include "engine/suites/FilterSuite.h"
#include "engine/suites/ResampleSuite.h"
#include "engine/suites/SharedTables.h"
#include "platform/base/ScopeGuard.h"
#include "suites/Picture.h"
#include "support/TileStore.h"

namespace kv {
namespace {

using namespace FilterSuite;
using namespace ResampleSuite;

constexpr Point kSize{19, 45};

// Rounds a product over 255 to the nearest: 128 x 100 gives 12927 / 255 = 50. Neither argument may
// be negative, since the division truncates toward zero.
int Times(int a, int b) {
    return (a * b + 127) / 255;
}

// Levels come in reading order, so the offset (v, h) lands at (v + radius.v) * (2 * radius.h + 1)
// + h + radius.h. With a radius of {1, 1} the pixel to the right is 1 * 3 + 2 = 5.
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
        // Share 0 picks the lowest level, 1 the highest and 0.5 the median. Windows hold an odd
        // number of levels, so the median's index is exact: 0.5 x 8 = 4 for radius 1.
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
        // A plan of one box turns the Gaussian pass into a plain mean along one line, so its
        // rounding can be checked exactly. The half added is radius: (sum + 1) / 3 for radius 1.
        GaussianRows(source, result, {{radius}, radius});
        EXPECT_EQ(result.bytes, ByRule(kSmall, [&](int v, int h) {
                      return (Sum(WindowAt(source, {v, h}, {0, radius})) + radius) / side;
                  }));
        GaussianColumns(source, result, {{radius}, radius});
        EXPECT_EQ(result.bytes, ByRule(kSmall, [&](int v, int h) {
                      return (Sum(WindowAt(source, {v, h}, {radius, 0})) + radius) / side;
                  }));
    }
}

TEST(Filter, PlannedBoxesBlurAnEdgeLikeAGaussian) {
    EXPECT_EQ(PlanBoxPasses(0, false).reach, 0);
    const BoxPlan plan = PlanBoxPasses(5 * kFixedOne, false);
    Picture edge({1, 41}, 0, plan.reach), result({1, 41}, 0);
    // ByRule counts from the corner of the margin here, so h - plan.reach is the picture's own
    // column. The step from 0 to 255 lies between columns 20 and 21.
    edge.bytes = ByRule(edge.size + Point{2 * plan.reach, 2 * plan.reach},
                        [&](int, int h) { return h - plan.reach > 20 ? 255 : 0; });
    GaussianBlur(edge, result, plan);
    // A step blurred by a Gaussian follows the error function, centred between the pixels at 20.5:
    // about 117 at column 20 and 138 at column 21. The 3 levels of slack are there because boxes
    // only approximate the bell.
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
    // The weights add up to 8, and adding 7 rather than 4 sends any fraction up: a sum of 1
    // already gives 1.
    EXPECT_EQ(result.bytes, weighted(4, 1, 0, [](int sum) { return (sum + 7) / 8; }));
    SharpenMore3x3(source, result);
    EXPECT_EQ(result.bytes, weighted(12, -1, -1, [](int sum) { return (sum + 2) >> 2; }));
    CustomKernel(source, result,
                 {{{{0, 0}, 70000}, {{0, 1}, -1}, {{0, -1}, -1}, {{1, 0}, -1}, {{-1, 0}, -1}}, 2, -3});
    EXPECT_EQ(result.bytes, weighted(70000, -1, 0, [](int sum) { return (sum >> 1) - 3; }));
    // Sums that a 32-bit product with the factor would wrap, as 200 x 200 x 65536 does; sums past 32 bits.
    const struct {
        int center, side, scale, shift, offset;
    } kernels[] = {{200, 0, 1, 0, 0},         {200, 7, 3, -1, -40}, {-900, 30, -7, -1, 20},
                   {999, -999, 16, 4, 128},   {5, -1, -4, 2, 300},  {300, 1, 0, -1, -70000},
                   {9000000, -1, 9999, -1, 5}};
    for (const auto& [center, side, scale, shift, offset] : kernels) {
        // The divisor as a factor in 65536ths. A shift of 0 or more takes only the sign from
        // scale: 16 with shift 4 makes 4096. A negative shift divides by scale and truncates
        // toward zero, so 3 makes 21845 and -7 makes -9362; a scale of 0 leaves the sum unscaled.
        const int64_t factor = shift >= 0 ? (scale < 0 ? -1 : 1) * (int64_t{65536} >> shift)
                                          : (scale == 0 ? 65536 : 65536 / scale);
        CustomKernel(source, result,
                     {{{{0, 0}, center}, {{0, 1}, side}, {{0, -1}, side}, {{1, 0}, side}, {{-1, 0}, side}},
                      scale,
                      offset,
                      shift});
        EXPECT_EQ(result.bytes,
                  ByRule(kSize,
                         [&](int v, int h) {
                             const std::vector<int> p = WindowAt(source, {v, h}, {1, 1});
                             // The sum itself needs 64 bits: 9000000 x 255 is 2295000000, past the
                             // largest int, and the factor comes on top.
                             const int64_t sum =
                                 int64_t{center} * p[4] + int64_t{side} * (p[1] + p[3] + p[5] + p[7]);
                             return int(std::clamp<int64_t>((sum * factor >> 16) + offset, 0, 255));
                         }))
            << center << " / " << scale;
    }

    // All of the weight on the last tap moves the picture.
    ConvolveSeparable(source, result, std::array{0, 0, 0, 0, 255});
    // Five taps reach two pixels each way, so the last one reads (v + 2, h + 2) after both passes,
    // right up to the source's margin of 2.
    EXPECT_EQ(result.bytes, ByRule(kSize, [&](int v, int h) { return source(v + 2, h + 2); }));
}

// Largest root whose square does not exceed value, so 99 gives 9 and 100 gives 10. The double is a
// first guess that the loops settle in integers. The value must not be negative.
int SquareRoot(int64_t value) {
    int64_t root = int64_t(std::sqrt(double(value)));
    while (root * root > value) --root;
    while ((root + 1) * (root + 1) <= value) ++root;
    return int(root);
}

// The window in reading order: 0 is the pixel above-left, 4 the centre.
TEST(Filter, WindowKernelsAgreeWithTheirFormulas) {
    // With its margin the buffer holds 21 x 47 = 987 bytes, so the loop below ends at i = 985 and
    // i + 1 is the last byte. A size one above a multiple of 5 would make it write past the end.
    Picture source(kSize, 3, 1), result(kSize, 0);
    // Flat stretches too, so that ties and zero gradients occur.
    for (size_t i = 0; i < source.bytes.size(); i += 5) source.bytes[i] = source.bytes[i + 1] = 60;
    LookUpTable strengths;
    for (int i = 0; i < 256; ++i) strengths[i] = uint8_t(255 - i / 2);
    // The gradient's length, as the larger component times sqrt(1 + ratio^2), with the ratio in
    // 256ths and the root in 16384ths. For 30 across and 40 down the ratio is 192, the root 1.25
    // or 20480, and 40 * 20480 / 16384 = 50. A flat window returns early because the ratio would
    // divide by zero.
    const auto magnitude = [](const std::vector<int>& p) {
        const int across = std::abs(2 * (p[5] - p[3]) + p[2] - p[0] + p[8] - p[6]);
        const int down = std::abs(2 * (p[1] - p[7]) + p[0] - p[6] + p[2] - p[8]);
        const int high = std::max(across, down), low = std::min(across, down);
        if (high == 0) return 0;
        const int stretch = int(std::lround(16384 * std::sqrt(1 + std::pow(low * 256 / high / 256.0, 2))));
        return std::min(high * stretch / 16384, 255);
    };
    // Routines are plain function pointers and cannot capture, so the strengths travel as an
    // argument; the rules are std::function because the edge rule does capture.
    const struct {
        void (*routine)(Picture& source, Picture& result, const LookUpTable& strengths);
        std::function<int(const std::vector<int>& p)> rule;
    } cases[] = {
        {[](Picture& s, Picture& r, const LookUpTable&) { BlurMore3x3(s, r); },
         [](const std::vector<int>& p) {
             // The weights add up to 14, and 4681 / 65536 is slightly less than 1 / 14. A real
             // division would not agree: a sum of 7 gives 14 * 4681 = 65534, shifted to 0, where
             // 14 / 14 is 1.
             return (2 * (p[4] + p[1] + p[3] + p[5] + p[7]) + p[0] + p[2] + p[6] + p[8] + 7) * 4681 >> 16;
         }},
        {[](Picture& s, Picture& r, const LookUpTable&) { Sharpen3x3(s, r); },
         [](const std::vector<int>& p) {
             return std::clamp((8 * p[4] - p[1] - p[3] - p[5] - p[7] + 2) >> 2, 0, 255);
         }},
        {[](Picture& s, Picture& r, const LookUpTable&) { Mean3x3(s, r); },
         [](const std::vector<int>& p) { return (Sum(p) + 4) * 7281 >> 16; }},
        {[](Picture& s, Picture& r, const LookUpTable&) { LocalDeviation(s, r); },
         [](const std::vector<int>& p) {
             int squares = 0;
             for (int level : p) squares += level * level;
             // This grows with the variance and is 0 on a flat window. Eight levels of 0 and one
             // of 30 give 8100 - 900 = 7200, then 7200 / 21 = 342 and a root of 18.
             const int v = 9 * squares - Sum(p) * Sum(p);
             return v == 0 ? 0 : SquareRoot(v / 21);
         }},
        {[](Picture& s, Picture& r, const LookUpTable&) { FlattestNeighbourIndex(s, r); },
         [](const std::vector<int>& p) {
             // Only a strictly lower level takes over, so ties go to the centre first and then to
             // whichever index stands earlier in the list. The list's order is part of the rule.
             int best = 4;
             for (const int index : {5, 3, 1, 7, 6, 2, 8, 0})
                 if (p[index] < p[best]) best = index;
             return best;
         }},
        {[](Picture& s, Picture& r, const LookUpTable& t) { EdgeMagnitude(s, r, t); },
         [&](const std::vector<int>& p) { return int(strengths[magnitude(p)]); }},
        {[](Picture& s, Picture& r, const LookUpTable&) {
             TraceContour(s, r, {100, -1, 7, 200});
         },
         [](const std::vector<int>& p) {
             return p[4] >= 100 && std::min({p[1], p[3], p[5], p[7]}) < 100 ? 200 : 7;
         }},
        {[](Picture& s, Picture& r, const LookUpTable&) {
             TraceContour(s, r, {-1, 60, 7, 200});
         },
         [](const std::vector<int>& p) {
             return p[4] <= 60 && std::max({p[1], p[3], p[5], p[7]}) > 60 ? 200 : 7;
         }},
        {[](Picture& s, Picture& r, const LookUpTable&) { MinMax3x3(s, r, Extreme::maximum, false); },
         [](const std::vector<int>& p) {
             // Here false means the five pixels of the cross and true, in the next case, all nine;
             // MinMaxRadius above is given false and still covers the whole square.
             return std::max({p[1], p[3], p[4], p[5], p[7]});
         }},
        {[](Picture& s, Picture& r, const LookUpTable&) { MinMax3x3(s, r, Extreme::minimum, true); },
         [](const std::vector<int>& p) { return *std::ranges::min_element(p); }},
    };
    for (const auto& [routine, rule] : cases) {
        SCOPED_TRACE(&routine - &cases[0].routine);
        routine(source, result, strengths);
        EXPECT_EQ(result.bytes, ByRule(kSize, [&](int v, int h) {
                      return rule(WindowAt(source, {v, h}, {1, 1}));
                  }));
    }

    // Through the edge mask the source comes back where the table says the edge is strong.
    Picture sharpened(kSize, 0), edges(kSize, 0);
    Sharpen3x3(source, sharpened);
    EdgeMagnitude(source, edges, strengths);
    SharpenThroughEdgeMask(source, result, strengths);
    EXPECT_EQ(result.bytes,
              ByRule(kSize, [&](int v, int h) { return Mix(sharpened(v, h), source(v, h), edges(v, h)); }));
    Picture blurred(kSize, 0);
    BlurMore3x3(source, blurred);
    BlurThroughEdgeMask(source, result, strengths);
    EXPECT_EQ(result.bytes,
              ByRule(kSize, [&](int v, int h) { return Mix(blurred(v, h), source(v, h), edges(v, h)); }));

    // Gathering by the indexes of the flattest neighbour.
    Picture indexes(kSize, 0);
    FlattestNeighbourIndex(source, indexes);
    const auto named = [&](int v, int h) { return WindowAt(source, {v, h}, {1, 1})[indexes(v, h)]; };
    for (const auto& [routine, rule] :
         {std::pair(GatherByIndex, std::function([](int n, int) { return n; })),
          {GatherByIndexDarken, [](int n, int c) { return std::min(n, c); }},
          {GatherByIndexLighten, [](int n, int c) { return std::max(n, c); }}}) {
        // These routines work in place: result goes in as indexes and comes out as levels, so it
        // is filled afresh for each one.
        result = indexes;
        routine(source, result);
        EXPECT_EQ(result.bytes, ByRule(kSize, [&](int v, int h) { return rule(named(v, h), source(v, h)); }));
    }
}

TEST(Filter, LinesOfWeightsAndMeansAgreeWithTheirFormulas) {
    Picture source(kSize, 4, 3), result(kSize, 0);
    const std::array weights{10, 40, 155, 40, 10};
    const auto convolved = [&](Point step) {
        return ByRule(kSize, [&](int v, int h) {
            // Half of 255, rounded up. Times adds 127 instead, so a remainder of exactly 127 goes
            // up here and down there.
            int sum = 128;
            for (int i = 0; i < 5; ++i)
                sum += weights[i] * source(v + (i - 2) * step.v, h + (i - 2) * step.h);
            return sum / 255;
        });
    };
    ConvolveRows(source, result, weights);
    EXPECT_EQ(result.bytes, convolved({0, 1}));
    ConvolveColumns(source, result, weights);
    EXPECT_EQ(result.bytes, convolved({1, 0}));
    EXPECT_EQ(GetConvolutionLimits().largestRadius, 21);
    EXPECT_EQ(GetConvolutionLimits().unity, 255);

    // These means run forward from the pixel instead of around it, and drop the fraction. Four
    // columns read up to h + 3, the source's whole margin.
    BoxMeanRows(source, result, 4);
    EXPECT_EQ(result.bytes, ByRule(kSize, [&](int v, int h) {
                  return (source(v, h) + source(v, h + 1) + source(v, h + 2) + source(v, h + 3)) / 4;
              }));
    BoxMeanColumns(source, result, 3);
    EXPECT_EQ(result.bytes, ByRule(kSize, [&](int v, int h) {
                  return (source(v, h) + source(v + 1, h) + source(v + 2, h)) / 3;
              }));

    Picture before(kSize, 5);
    result = before;
    // The second picture is both operand and result: a source of 100 over a former 90 gives 20 +
    // 10 = 30. That is why before is kept and result is refilled ahead of HighPassCombine.
    AddDifference(source, result, 20);
    EXPECT_EQ(result.bytes, ByRule(kSize, [&](int v, int h) {
                  return std::clamp(20 + source(v, h) - before(v, h), 0, 255);
              }));
    result = before;
    HighPassCombine(source, result);
    EXPECT_EQ(result.bytes, ByRule(kSize, [&](int v, int h) {
                  return std::clamp(128 + source(v, h) - before(v, h), 0, 255);
              }));

    Picture cells(Bytes(6 * 9), 9);
    MosaicCells(source, cells, {3, 3});
    EXPECT_EQ(
        cells.bytes, ByRule(cells.size, [&](int v, int h) {
            // v / 3 * 3 + 1 is the middle row of the cell holding v, so a radius of 1 covers just
            // that cell. The reciprocal is cut to 477218588 and a division would not agree: a sum
            // of 5 gives 9 * 477218588 = 4294967292, just under 2^32, hence 0 and not 1.
            const int area = 9;
            return int(int64_t(area / 2 + Sum(WindowAt(source, {v / 3 * 3 + 1, h / 3 * 3 + 1}, {1, 1}))) *
                           ((int64_t{1} << 32) / area) >>
                       32);
        }));
    Mosaic(source, result, 1);
    EXPECT_EQ(result.bytes, ByRule(kSize, source));
}

TEST(Filter, CompositeKernelsAreTheirPassesInTurn) {
    Picture source(kSize, 12, 4), result(kSize, 0), expected(kSize, 0);
    const std::array weights{20, 50, 115, 50, 20};
    const BoxPlan plan = PlanBoxPasses(kFixedOne + kFixedOne / 2, true);
    // The blurs below read as far as the plan's reach, so a reach beyond the margin of 4 has to
    // stop the test here.
    ASSERT_LE(plan.reach, 4);
    const UnsharpSettings settings{150, 3};

    ConvolveSeparable(source, expected, weights);
    // The combining step overwrites the blur in expected, so each comparison below starts by
    // blurring again.
    HighPassCombine(source, expected);
    HighPassSeparable(source, result, weights);
    EXPECT_EQ(result.bytes, expected.bytes);
    ConvolveSeparable(source, expected, weights);
    UnsharpCombine(source, expected, settings);
    UnsharpSeparable(source, result, weights, settings);
    EXPECT_EQ(result.bytes, expected.bytes);
    GaussianBlur(source, expected, plan);
    HighPassCombine(source, expected);
    HighPassGaussian(source, result, plan);
    EXPECT_EQ(result.bytes, expected.bytes);
    GaussianBlur(source, expected, plan);
    UnsharpCombine(source, expected, settings);
    UnsharpGaussian(source, result, plan, settings);
    EXPECT_EQ(result.bytes, expected.bytes);

    // The mean around the neighbour whose own neighbourhood is flattest.
    FlattestNeighbourMean(source, result);
    EXPECT_EQ(
        result.bytes, ByRule(kSize, [&](int v, int h) {
            const auto deviation = [&](int cv, int ch) {
                const std::vector<int> p = WindowAt(source, {cv, ch}, {1, 1});
                int squares = 0;
                for (const int level : p) squares += level * level;
                const int x = 9 * squares - Sum(p) * Sum(p);
                return x == 0 ? 0 : SquareRoot(x / 21);
            };
            int best = 4;
            // index / 3 - 1 and index % 3 - 1 turn an index back into an offset: 5 is (0, 1) and 6
            // is (1, -1). The centre, already in best, keeps ties.
            for (const int index : {4, 5, 3, 1, 7, 6, 2, 8, 0})
                if (deviation(v + index / 3 - 1, h + index % 3 - 1) <
                    deviation(v + best / 3 - 1, h + best % 3 - 1))
                    best = index;
            return (Sum(WindowAt(source, {v + best / 3 - 1, h + best % 3 - 1}, {1, 1})) + 4) * 7281 >> 16;
        }));
}

TEST(Filter, RowsAreGatheredNoisedAndComparedForTrapping) {
    const Bytes bytes = RandomBytes(300, 13);
    // Where each row starts in a run of 300 values. The largest start plus 40 columns makes 290,
    // which must stay within both the bytes and the noise.
    const int16_t offsets[] = {10, 0, 250, 3};
    Picture gathered({4, 40}, 0);
    GatherRows(bytes.data(), offsets, gathered);
    EXPECT_EQ(gathered.bytes, ByRule(gathered.size, [&](int v, int h) { return bytes[offsets[v] + h]; }));

    std::vector<int16_t> noise(300);
    // Wider than the range of levels, so sums are clamped at both ends: i = 0 gives -300 and i =
    // 16 gives 292.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = int16_t(int(i * 37 % 601) - 300);
    Picture source({4, 40}, 14), noisy({4, 40}, 0);
    AddNoiseRows(source, noisy, noise.data(), offsets);
    EXPECT_EQ(noisy.bytes, ByRule(noisy.size, [&](int v, int h) {
                  return std::clamp(source(v, h) + noise[offsets[v] + h], 0, 255);
              }));

    // Within n pixels either way, how much lighter the dominant ink gets and how much heavier the spreading
    // one, the less of the two, at most 255; the amount keeps the largest.
    constexpr int n = 3;
    for (const Point reach : {Point{0, n}, Point{n, 0}}) {
        Picture dominant({6, 12}, 15, n), spreading({6, 12}, 16, n), amounts({6, 12}, 17);
        const Picture before = amounts;
        SpreadCompare(dominant, spreading, amounts, reach);
        EXPECT_EQ(amounts.bytes, ByRule(amounts.size, [&](int v, int h) {
                      int lightest = 0, heaviest = 255;
                      for (int j = -n; j <= n; ++j) {
                          const Point at = reach.v ? Point{v + j, h} : Point{v, h + j};
                          lightest = std::max(lightest, dominant(at.v, at.h));
                          heaviest = std::min(heaviest, spreading(at.v, at.h));
                      }
                      return std::max(before(v, h),
                                      std::min(lightest - dominant(v, h), spreading(v, h) - heaviest));
                  }));
    }
    // A full-strength edge: the spreading ink crosses it by the whole reach, at full strength.
    Picture black(Bytes{0, 0, 0, 0, 0, 255, 255, 255, 255, 255}, 10),
        cyan(Bytes{255, 255, 255, 255, 255, 0, 0, 0, 0, 0}, 10);
    Picture edge(Bytes(6, 0), 6);
    // The parts are columns 2 to 7, which leaves two real pixels on either side for the reach of
    // 2. Output 1 is column 3, whose window runs to column 5 and meets the edge; the window of
    // output 0 stops at column 4, so it stays 0.
    SpreadCompare(Block(black).Part({0, 2, 1, 8}), Block(cyan).Part({0, 2, 1, 8}), edge, {0, 2});
    EXPECT_EQ(edge.bytes, (Bytes{0, 255, 255, 0, 0, 0}));
}

TEST(Filter, NoiseHasTheSpreadAskedFor) {
    const ScopedValue seed(RandomSeed(), 99);
    std::array<uint8_t, 2000> indexes;
    RandomNeighbourIndexes(indexes);
    EXPECT_EQ(std::ranges::count(indexes, 4), 0);
    // Eight equally likely draws give 2000 / 8 = 250 each. Such a count has a standard deviation
    // of about 15, so 60 allows four of them.
    EXPECT_NEAR(std::ranges::count(indexes, 8), 250, 60);  // where 4 was drawn

    std::array<int16_t, 4000> noise;
    for (const auto& [routine, deviation, largest] :
         {std::tuple(UniformNoise, 20 / std::sqrt(3.0), 20), {GaussianNoise, 20.0, 120}}) {
        routine(noise, 20);
        double squares = 0;
        for (const int value : noise) squares += value * value;
        EXPECT_NEAR(std::sqrt(squares / noise.size()), deviation, 1.0);
        EXPECT_LE(*std::ranges::max_element(noise), largest);
    }
    std::array<int16_t, 300> offsets;
    RandomRowOffsets(offsets, 63, 9);
    for (size_t i = 0; i < offsets.size(); ++i) {
        ASSERT_LE(offsets[i], 63);
        ASSERT_GE(std::abs(offsets[i] - (i ? offsets[i - 1] : 0)), 9);
    }
}

TEST(Filter, UnsharpMaskingTakesTheThresholdOffTheCorrection) {
    // With an amount of 100 the difference counts in full once the threshold of 10 is off it: -8
    // is within the threshold and leaves 100, -15 becomes -5, 15 becomes 5, and 50 becomes 40,
    // where 290 is clamped to 255.
    Picture source{100, 100, 100, 250}, blurred{108, 115, 85, 200};
    UnsharpCombine(source, blurred, {100, 10});
    EXPECT_EQ(blurred.bytes, (Bytes{100, 95, 105, 255}));
}

TEST(Filter, MosaicAveragesPartCellsOverTheirOwnSize) {
    // Cells of 2 leave part cells in the last column and row: (50 + 70) / 2 = 60, (10 + 30) / 2 =
    // 20, and 99 alone. Dividing them by 4 would come out too low.
    Picture source(Bytes{0, 8, 50, 4, 4, 70, 10, 30, 99}, 3), result = source;
    Mosaic(source, result, 2);
    EXPECT_EQ(result.bytes, (Bytes{4, 4, 60, 4, 4, 60, 20, 20, 99}));
}

// Linear interpolation, padded to so many taps.
std::vector<int16_t> LinearWeights(int taps) {
    std::vector<int16_t> weights(kKernelPhases * taps);
    for (int phase = 0; phase < kKernelPhases; ++phase) {
        // The two middle taps share the weight and the others stay 0. The next line subtracts the
        // same truncated quotient, so each phase adds up to exactly kKernelUnity.
        weights[phase * taps + taps / 2] = int16_t(phase * kKernelUnity / kKernelPhases);
        weights[phase * taps + taps / 2 - 1] = int16_t(kKernelUnity - phase * kKernelUnity / kKernelPhases);
    }
    return weights;
}

TEST(Resample, RowsAndColumnsPutTheirTapsInTheSamePlace) {
    constexpr Point kSquare{3, 3};
    // Counted from the origin 10 these are pixels 0, 1 and 2, with phases of no, a quarter and
    // half a pixel. That is why h or v alone gives both pixel and fraction in the rules.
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
    // Start and extent count 256 to a pixel. 512 moves the line two pixels right, so the first
    // output reads two pixels before it; -128 falls halfway, (10 + 20) / 2 = 15; a negative extent
    // runs backwards. An extent of 0 gives the third pixel before the line, and an extent of 1
    // overshoots at once and is held at the third pixel after it.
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

TEST(Resample, PickingFollowsTheTables) {
    Picture source(kSize, 5);
    const int rows[] = {12, 10, 28, 10}, columns[] = {20, 21, 64, 20, 40};
    Picture picked({4, 5}, 0);
    PickByTables(source, {10, 20}, picked, rows, columns);
    EXPECT_EQ(picked.bytes,
              ByRule(picked.size, [&](int v, int h) { return source(rows[v] - 10, columns[h] - 20); }));

    const Bytes bits = RandomBytes(kSize.v * 8, 6);
    // Each row starts as 16 set bits and receives 5 from bit 6 on, so bits 5 and 11 show whether a
    // neighbour was touched.
    Bytes out(4 * 2, 0xFF);
    PickBitsByTables({bits.data(), kSize.v, 60, 8, 1, 3}, {10, 20}, {out.data(), 4, 5, 2, 1, 6}, rows,
                     columns);
    for (int v = 0; v < 4; ++v) {
        for (int h = 0; h < 5; ++h)
            ASSERT_EQ(TestBit(&out[2 * v], 6 + h), TestBit(&bits[8 * (rows[v] - 10)], 3 + columns[h] - 20))
                << v << "," << h;
        EXPECT_TRUE(TestBit(&out[2 * v], 5) && TestBit(&out[2 * v], 11));
    }
}

TEST(Resample, ProjectedLinesAndBilinearSamplesAgreeWithTheirArithmetic) {
    // A row of 8 with its margins: 3 before, 4 after.
    Picture padded({2, 15}, 7);
    const ConstBlock source = ConstBlock(padded).Columns(3, 8);
    const std::vector<int16_t> weights = LinearWeights(2);
    const LineProjection lines[] = {{200, -300, 0, 65536 * 10}, {-1000, 9000, 4096, 65536 * 4}};
    for (const int taps : {0, 2}) {
        Picture result({2, 30}, 0);
        SampleAlongPositions2(source, result, lines, {taps, weights.data()});
        for (int v = 0; v < 2; ++v) {
            const LineProjection& line = lines[v];
            const auto at = [&](int i) { return padded(v, i + 3); };
            for (int x = 0; x < 30; ++x) {
                const int64_t numerator = line.numerator + line.numeratorStep * x;
                const int32_t divisor = int32_t((line.denominator + line.denominatorStep * x) >> 16);
                int expected;
                // The divisor's whole part can be 0, which must be caught before the division; it
                // gives the same pixel as a position too far left.
                if (divisor == 0) {
                    expected = at(-2);
                } else {
                    // A pixel is 32 units. Positions up to -64 or from 288 are held at pixels -2
                    // and 9, so even at(i + 1) stays within the margins.
                    const int64_t p = numerator / divisor;
                    if (p <= -64)
                        expected = at(-2);
                    else if (p >= 32 * 9)
                        expected = at(9);
                    else if (taps == 0)
                        expected = at(int((p + 16) >> 5));
                    else {
                        // Shift and mask agree for negative positions too: -20 gives pixel -1 and
                        // phase 12, as -32 + 12 = -20.
                        const int i = int(p >> 5), phase = int(p & 31);
                        const int sum = weights[phase * 2] * at(i) + weights[phase * 2 + 1] * at(i + 1);
                        expected = std::clamp((sum + 8192) >> 14, 0, 255);
                    }
                }
                ASSERT_EQ(result(v, x), expected) << "taps " << taps << ", row " << v << ", output " << x;
            }
        }
    }

    // Four rows of five, a column apart, and a row apart.
    const Picture grid({4, 5}, 8);
    const Fixed positions[] = {0,  0,      98304, 65536 + 32768 + 128, 3 * 65536 + 40000, 4 * 65536 + 90,
                               -5, 9 << 16};
    for (const bool interpolate : {false, true}) {
        Picture result({1, 4}, 0);
        SampleBilinear(positions, grid.bytes.data(), {4, 5}, {5, 1}, result, 1, interpolate);
        for (int x = 0; x < 4; ++x) {
            const auto place = [&](Fixed p, int count) {
                // Half a 256th comes off when interpolating, half a pixel otherwise, and then the
                // clamp. Position 98304, or 1.5, becomes 98176, pixel 1 with fraction 127, or else
                // 65536, pixel 1.
                const int64_t held = std::clamp<int64_t>(int64_t{p} - (interpolate ? 128 : 32768), 0,
                                                         int64_t{count - 1} << 16);
                return std::pair(int(held >> 16), interpolate ? int(held >> 8 & 255) : 0);
            };
            const auto [row, f1] = place(positions[2 * x], 4);
            const auto [column, f2] = place(positions[2 * x + 1], 5);
            const auto toward = [](int a, int b, int f) {
                // Times must not get a negative difference, so the directions are split, and they
                // round alike: 10 to 20 and 20 to 10 at 128 both give 15.
                return f == 0 ? a : b >= a ? a + Times(f, b - a) : a - Times(f, a - b);
            };
            // A position held at the last row or column has a fraction of 0, yet its next pixel is
            // still looked up.
            const auto pixel = [&](int v, int h) { return grid(std::min(v, 3), std::min(h, 4)); };
            const int a = toward(pixel(row, column), pixel(row, column + 1), f2);
            const int b = toward(pixel(row + 1, column), pixel(row + 1, column + 1), f2);
            ASSERT_EQ(result(0, x), toward(a, b, f1)) << x << (interpolate ? " interpolated" : "");
        }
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
