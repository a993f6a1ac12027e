/*
 * Holds a second, plain implementation of resizing and demands that the engine's result equal it
 * byte for byte. Resize treats one axis after the other through ResizeAlong, which picks, averages
 * or weighs pixels by method and ratio. The tests run this against ResampleArrayRect with
 * different memory budgets and numbers of workers, none of which may change a byte. Flips and
 * turns are checked the same way against a formula for each pixel.
 */
#include "transform/Resample.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/geometry/ResampleKernels.h"
#include "framework/application/Preferences.h"
#include "platform/base/ScopeGuard.h"
#include "support/PlainImage.h"
#include "support/TileStore.h"
#include "transform/Flip.h"

namespace kv {
namespace {

// The stronger the reduction, the wider the kernel: 270 / 300 = 0.9 takes ReduceKernel84, 170 /
// 300 = 0.57 takes ReduceKernel59. Enlargements use the cubic one. Ratios below a half do not get
// here, since ResizeAlong averages first.
ResampleKernel KernelFor(int method, double ratio) {
    if (method == kBilinear) return LinearKernel2();
    return ratio >= 0.917   ? CubicKernel4()
           : ratio >= 0.771 ? ReduceKernel84()
           : ratio >= 0.648 ? ReduceKernel71()
           : ratio >= 0.545 ? ReduceKernel59()
                            : ReduceKernel50();
}

// Resizes the rectangle of the image along one axis; the result lies at the origin.
PlainImage ResizeAlong(Axis axis, const PlainImage& image, const Rect& rect, int to, int method) {
    const int from = rect.Extent(axis);
    const auto sized = [&](int count) {
        Point size = rect.Size();
        size[axis] = count;
        return Rect::At({}, size);
    };
    // The index is not limited to the rectangle, so a tap beyond the edge of an inner one reads
    // the image's pixels around it.
    const auto at = [&](Point p, int index) {
        p[axis] = index;
        return image(p + rect.TopLeft());
    };
    // The source position of an output pixel's centre, in 32nds of a pixel and relative to the
    // centre of source pixel 0. From 4 to 2 pixels, pixel 0 gives 65 / 2 - 16 = 16, halfway
    // between the first two. It is negative near the start of an enlargement.
    const auto place = [&](Point p) { return int((16LL * from * (2 * p[axis] + 1) + to / 2) / to) - 16; };

    // Adding 16 measures from the pixel's edge again. Rounding can carry the last position past
    // the end, hence the limit: from 1 to 100, pixel 99 gives 3234 / 100 = 32, which is index 1.
    if (method == kNearestNeighbor || from == 1 || from == to)
        return {sized(to), [&](Point p) { return at(p, std::min((place(p) + 16) >> 5, from - 1)); }};

    // Below a half, whole cells are averaged first, to the final size or, for the bicubic method,
    // to twice that. The second call then meets equal sizes or a ratio of exactly a half, so it
    // goes no deeper.
    if (to == 1 || 2 * to < from) {
        const int middle = to == 1 || method == kBilinear ? to : 2 * to;
        const PlainImage averaged(sized(middle), [&](Point p) {
            // Each cell ends where the next begins, so no pixel is skipped or counted twice. From
            // 400 to 240 the first cells hold 1 and 2 pixels.
            const int first = p[axis] * from / middle, count = (p[axis] + 1) * from / middle - first;
            int sum = count / 2;
            for (int i = 0; i < count; ++i) sum += at(p, first + i);
            return sum / count;
        });
        return ResizeAlong(axis, averaged, averaged.bounds, to, method);
    }

    const auto [taps, weights] = KernelFor(method, double(to) / from);
    return {sized(to), [&](Point p) {
                // The weights of one position add up to 16384, so 8192 rounds and the shift by 14
                // divides. Negative weights can overshoot, which the clamp catches.
                int sum = 8192;
                // The low five bits choose one of 32 rows of weights, the rest is the whole pixel.
                // Four taps read from one pixel before it to two after.
                for (int tap = 0; tap < taps; ++tap)
                    sum +=
                        weights[(place(p) & 31) * taps + tap] * at(p, (place(p) >> 5) + tap + 1 - taps / 2);
                return std::clamp(sum >> 14, 0, 255);
            }};
}

PlainImage Resize(const PlainImage& image, const Rect& rect, Point size, int method) {
    // The axis that shrinks more goes first, compared crosswise to avoid fractions; on a tie it is
    // the width. The order shows in the bytes, because the first pass already rounds to whole
    // levels.
    const bool heightFirst =
        size.v != rect.Height() && (size.h == rect.Width() || size.v * rect.Width() < rect.Height() * size.h);
    const Axis first = heightFirst ? kVertical : kHorizontal, second = heightFirst ? kHorizontal : kVertical;
    const PlainImage half = ResizeAlong(first, image, rect, size[first], method);
    return ResizeAlong(second, half, half.bounds, size[second], method);
}

TEST(Resample, KernelsHaveTheirKnownWeights) {
    using Row = std::vector<int>;
    const std::tuple<ResampleKernel, Row, Row> cases[] = {
        {LinearKernel2(), {16384, 0}, {8192, 8192}},
        {CubicKernel4(), {0, 16384, 0, 0}, {-1536, 9728, 9728, -1536}},
        {ReduceKernel84(), {-706, 2077, 13642, 2077, -706, 0}, {0, -1489, 9681, 9681, -1489, 0}},
        {ReduceKernel71(), {-1229, 3655, 11532, 3655, -1229, 0}, {-362, -468, 9022, 9022, -468, -362}},
        {ReduceKernel59(),
         {-266, -903, 4522, 9678, 4522, -903, -266, 0},
         {0, -944, 952, 8184, 8184, 952, -944, 0}},
        {ReduceKernel50(),
         {-768, 0, 4864, 8192, 4864, 0, -768, 0},
         {-288, -864, 2144, 7200, 7200, 2144, -864, -288}},
    };
    for (const auto& [kernel, onPixel, halfway] : cases) {
        EXPECT_EQ(Row(kernel.weights, kernel.weights + kernel.taps), onPixel);
        // Row 16 of the 32 is the position halfway between two pixels, so its weights are
        // symmetric.
        EXPECT_EQ(Row(kernel.weights + 16 * kernel.taps, kernel.weights + 17 * kernel.taps), halfway);
    }
}

TEST(Resample, MatchesPlainCodeWithAnyTilesAndWorkers) {
    const Rect bounds{-5, 7, 295, 407}, inner{10, 30, 280, 390}, column{0, 50, 200, 51};
    const std::pair<Rect, Point> cases[] = {
        {bounds, {270, 360}}, {bounds, {450, 290}}, {bounds, {170, 610}}, {bounds, {90, 120}},
        {bounds, {300, 33}},  {bounds, {7, 400}},   {bounds, {11, 13}},   {bounds, {1, 1}},
        {inner, {400, 380}},  {inner, {200, 500}},  {inner, {270, 360}},  {inner, {10, 350}},
        {column, {150, 20}},
    };
    // The preference is shared by the whole program and must be put back even when an assertion
    // leaves early.
    const OnExit restore([] { Preferences().interpolation = kBicubic; });
    for (const auto& [budget, workers] : {std::pair(1 << 20, 8), std::pair(64 << 20, 1)}) {
        const TestTileStore store(budget, workers);
        const Owned<TVMArray> source = NewNoiseArray(bounds, 8, 1);
        const PlainImage image = PlainImage::Of(*source);
        for (const int method : {kNearestNeighbor, kBilinear, kBicubic}) {
            Preferences().interpolation = method;
            for (const auto& [rect, size] : cases) {
                const Rect place = Rect::At({-3, 21}, size);
                // The array is two pixels larger than the target on every side, so the target's
                // edges are not the array's.
                const Owned<TVMArray> result = NewVMArray(place.Inset(-2), 8);
                ResampleArrayRect(*source, *result, rect, place);
                // Moves the target to the origin, where the expected image lies.
                result->OffsetBy(-place.TopLeft());
                const PlainImage expected = Resize(image, rect, size, method);
                EXPECT_EQ(PlainImage::Of(*result, expected.bounds), expected) << "method " << method;
            }
        }
    }
}

// The interpolation preference is left alone here, and bits must still come out as with the
// nearest neighbour.
TEST(Resample, BitsAreAlwaysPicked) {
    const TestTileStore store(1 << 20, 8);
    const Owned<TVMArray> source = NewNoiseArray({0, 0, 500, 1203}, 1, 2);
    for (const Point size : {Point{700, 1500}, Point{61, 37}, Point{500, 555}}) {
        const Owned<TVMArray> result = NewVMArray(Rect::At({}, size), 1);
        ResampleArrayRect(*source, *result, source->Bounds(), result->Bounds());
        EXPECT_EQ(PlainImage::Of(*result),
                  Resize(PlainImage::Of(*source), source->Bounds(), size, kNearestNeighbor));
    }
}

TEST(Flip, MovesEveryPixelAtBothDepths) {
    const TestTileStore store(1 << 20, 8);
    // At 401 by 523 pixels, rows of single bits end inside a byte, turned or not.
    const Rect bounds{3, -9, 404, 514};
    for (const int depth : {1, 8}) {
        const Owned<TVMArray> source = NewNoiseArray(bounds, depth, 3);
        const PlainImage image = PlainImage::Of(*source);
        for (int bits = 0; bits < 8; ++bits) {
            const Flips flips{bool(bits & 1), bool(bits & 2), bool(bits & 4)};
            const Rect to =
                Rect::At({20, 5}, flips.transpose ? Point{bounds.Width(), bounds.Height()} : bounds.Size());
            const Owned<TVMArray> result = NewVMArray(to, depth);
            FlipOrTurnArray(*source, *result, flips);
            // Works backwards from the target: the swap is undone first, then the mirroring, which
            // is in source coordinates. The other order would exchange the two flips whenever the
            // image is transposed.
            const PlainImage expected(to, [&](Point p) {
                p -= to.TopLeft();
                if (flips.transpose) std::swap(p.v, p.h);
                return image({flips.vertical ? bounds.bottom - 1 - p.v : bounds.top + p.v,
                              flips.horizontal ? bounds.right - 1 - p.h : bounds.left + p.h});
            });
            EXPECT_EQ(PlainImage::Of(*result), expected) << "depth " << depth << ", flips " << bits;
        }
    }
    // Turned clockwise, the top left pixel of an area 3 high and 2 wide becomes the top right one
    // of an area 2 high and 3 wide.
    EXPECT_EQ(FlipRect({0, 0, 1, 1}, {0, 0, 3, 2}, {0, 0, 2, 3}, kTurnClockwise), (Rect{0, 2, 1, 3}));
}

}  // namespace
}  // namespace kv
