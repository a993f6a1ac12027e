/*
 * Holds the minimum, maximum, median and contour routines to slow, plain models of the same
 * results. Pixels travel from a tiled array through the routine into a second array, which is read
 * back as a PlainImage and compared with the model. The first test does this on noise under two
 * pairs of memory budget and worker count, and the later ones use small images whose answers are
 * formulas in row and column. What lies outside the image changes the results near its edge, so
 * the calls state whether it repeats the nearest pixel or has a constant level.
 */
#include "engine/RankFilters.h"

#include <gtest/gtest.h>

#include "engine/ArrayOperations.h"
#include "support/PlainImage.h"
#include "support/TileStore.h"

namespace kv {
namespace {

const Rect kBounds{-3, 5, 150, 333};

// The level of the given rank in the square around each pixel of the area; outside the image the nearest
// pixel, or the constant level `edges`.
PlainImage Ranked(const PlainImage& image, const Rect& area, int radius, int edges, double share) {
    return {area, [&](Point p) {
                std::vector<int> levels;
                for (int v = -radius; v <= radius; ++v) {
                    for (int h = -radius; h <= radius; ++h) {
                        const Point q = p + Point{v, h};
                        // A negative `edges` selects the repeated pixel, so a constant level of 0
                        // still counts as a constant.
                        levels.push_back(edges >= 0 && !image.bounds.Contains(q) ? edges : image(q));
                    }
                }
                // The square holds an odd number of levels, so a share of 0.5 falls exactly on the
                // middle one: radius 1 gives 9 levels and index 4, the fifth smallest. Shares 0
                // and 1 give the first and last index, which are the minimum and the maximum.
                const auto nth = levels.begin() + std::ptrdiff_t(share * double(levels.size() - 1));
                std::ranges::nth_element(levels, nth);
                return *nth;
            }};
}

TEST(RankFilters, AreRanksOfTheSquareAroundEachPixelWithAnyTilesAndWorkers) {
    const struct {
        int radius;
        Rect area;
        int edges;
    } cases[] = {{1, kBounds, kRepeatEdges},
                 {2, kBounds, kRepeatEdges},
                 {5, {20, 40, 90, 333}, kRepeatEdges},
                 {10, kBounds, 0},
                 {16, {100, 5, 150, 60}, kRepeatEdges},
                 {3, {-3, 200, 40, 333}, 255}};
    // The expected image does not depend on budget or workers, so a seam between tiles or between
    // workers' shares would show as a difference in one of the runs.
    for (const auto& [budget, workers] : {std::pair(1 << 20, 8), std::pair(64 << 20, 1)}) {
        const TestTileStore store(budget, workers);
        const Owned<TVMArray> source = NewNoiseArray(kBounds, 8, 3);
        FillArrayRect(*source, {30, 100, 90, 180}, 77);  // ties, and a flat patch that must stay flat
        const PlainImage plain = PlainImage::Of(*source);
        for (const auto& [radius, area, edges] : cases) {
            const Owned<TVMArray> result = NewVMArray(kBounds, 8);
            // The case of radius 16 goes through the median alone.
            if (radius <= 10) {
                RunMinimum(*source, *result, area, radius, edges, false);
                EXPECT_EQ(PlainImage::Of(*result, area), Ranked(plain, area, radius, edges, 0)) << radius;
                RunMaximum(*source, *result, area, radius, edges, false);
                EXPECT_EQ(PlainImage::Of(*result, area), Ranked(plain, area, radius, edges, 1)) << radius;
            }
            RunMedian(*source, *result, area, radius, edges);
            EXPECT_EQ(PlainImage::Of(*result, area), Ranked(plain, area, radius, edges, 0.5)) << radius;
        }
    }
}

// The whole result is read back, so the filter has to write each pixel of the image's bounds and
// not just the part it changes.
PlainImage Filtered(const PlainImage& image, const std::function<void(const TVMArray&, TVMArray&)>& filter) {
    const Owned<TVMArray> source = NewArrayOfBytes(image.bounds, 8, image.levels);
    const Owned<TVMArray> result = NewVMArray(image.bounds, 8);
    filter(*source, *result);
    return PlainImage::Of(*result);
}

TEST(RankFilters, TakingTurnsGrowsAnOctagonAndZeroEdgesShrinkAMaskFromTheImageEdge) {
    const Rect bounds{0, 0, 9, 9};
    const PlainImage dot(bounds, [](Point p) { return p == Point{4, 4} ? 255 : 0; });
    const PlainImage grown = Filtered(dot, [&](const TVMArray& from, TVMArray& to) {
        RunMaximum(from, to, bounds, 2, kRepeatEdges, true);
    });
    // Radius 2 gives the square of 5 by 5 around the dot without its four corners, 21 pixels in
    // all: (6, 5) is set and (6, 6) is not.
    EXPECT_EQ(grown, PlainImage(bounds, [](Point p) {
                  const int v = std::abs(p.v - 4), h = std::abs(p.h - 4);
                  return v <= 2 && h <= 2 && !(v == 2 && h == 2) ? 255 : 0;
              }));
    // Zero edges shrink a full mask from the image's edge; repeated ones leave it whole.
    const PlainImage all(bounds, [](Point) { return 255; });
    const PlainImage shrunk =
        Filtered(all, [&](const TVMArray& from, TVMArray& to) { RunMinimum(from, to, bounds, 2, 0, true); });
    // The distance to the nearest edge decides: rows and columns 0, 1, 7 and 8 reach a zero
    // outside within two steps, which leaves the 5 by 5 pixels from 2 to 6.
    EXPECT_EQ(shrunk, PlainImage(bounds, [](Point p) {
                  const int v = std::min(p.v, 8 - p.v), h = std::min(p.h, 8 - p.h);
                  return v >= 2 && h >= 2 ? 255 : 0;
              }));
    EXPECT_EQ(Filtered(all, [&](const TVMArray& from,
                                TVMArray& to) { RunMinimum(from, to, bounds, 2, kRepeatEdges, true); }),
              all);
    // Radius 0 must be a plain copy, even with a constant outside.
    EXPECT_EQ(
        Filtered(dot, [&](const TVMArray& from, TVMArray& to) { RunMaximum(from, to, bounds, 0, 0, true); }),
        dot);
}

TEST(RankFilters, TheContourLiesOnTheChosenSideOfTheLevel) {
    const Rect bounds{0, 0, 4, 8};
    const PlainImage step(bounds, [](Point p) { return p.h < 4 ? 100 : 200; });
    const auto traced = [&](const PlainImage& image, ContourSettings settings, int edges) {
        return Filtered(image, [&](const TVMArray& from, TVMArray& to) {
            RunTraceContour(from, to, bounds, settings, edges);
        });
    };
    // Default settings draw a line of 0 on 255. No column is numbered -1, so that argument
    // describes an image without a line.
    const auto column = [&](int marked) {
        return PlainImage(bounds, [=](Point p) { return p.h == marked ? 0 : 255; });
    };
    // The step lies between columns 3 and 4. A rising level marks the first pixel on the bright
    // side, a falling level the last one on the dark side.
    EXPECT_EQ(traced(step, {.risingLevel = 128}, kRepeatEdges), column(4));
    EXPECT_EQ(traced(step, {.fallingLevel = 128}, kRepeatEdges), column(3));
    // No level is below 0 and none is above 255, so these two limits have nothing to separate and
    // draw no line.
    EXPECT_EQ(traced(step, {.risingLevel = 0}, kRepeatEdges), column(-1));
    EXPECT_EQ(traced(step, {.fallingLevel = 255}, kRepeatEdges), column(-1));
    // A mask's outline, with what lies outside unselected: every pixel of a full mask touches it.
    const PlainImage full(bounds, [](Point) { return 255; });
    EXPECT_EQ(
        traced(full, {.risingLevel = 128, .background = 0, .line = 255}, 0),
        PlainImage(bounds, [](Point p) { return p.v == 0 || p.h == 0 || p.v == 3 || p.h == 7 ? 255 : 0; }));
}

}  // namespace
}  // namespace kv
