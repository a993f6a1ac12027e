/*
 * Checks the arithmetic and the pixel work of rotation directly on arrays, without a document or a
 * command. An angle is split into an exact turn and a small remainder, RotatedSize gives the
 * bounds that the result array needs, and RotateArray fills that array. Exact turns are compared
 * pixel by pixel with closed formulas. Other angles are compared with a smooth ramp whose level at
 * any point can be calculated, within a tolerance. Some tests vary the tile store's budget and
 * workers, which must not alter the outcome.
 */
#include "transform/Rotate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "framework/application/Preferences.h"
#include "platform/base/Errors.h"
#include "platform/base/ScopeGuard.h"
#include "support/PlainImage.h"
#include "support/TileStore.h"

namespace kv {
namespace {

TEST(Rotate, AnglesSplitIntoAnExactTurnAndARemainder) {
    // The remainder stays between -4500 and 4500. An angle of 4500 is still all remainder, but
    // 4501 takes the next quarter turn and goes back: 4501 - 9000 = -4499. In the same way 13501 -
    // 18000 = -4499.
    const std::tuple<Angle, Flips, Angle> cases[] = {
        {9000, kTurnClockwise, 0},
        {-9000, kTurnCounterClockwise, 0},
        {27000, kTurnCounterClockwise, 0},
        {18000, kHalfTurn, 0},
        {-18000, kHalfTurn, 0},
        {36000, {}, 0},
        {4500, {}, 4500},
        {-4500, {}, -4500},
        {4501, kTurnClockwise, -4499},
        {13500, kTurnClockwise, 4500},
        {13501, kHalfTurn, -4499},
        {-13501, kHalfTurn, 4499},
    };
    for (const auto& [angle, turn, remainder] : cases) {
        const SplitAngle split = SplitRotationAngle(angle);
        EXPECT_EQ(
            std::tuple(split.turn.horizontal, split.turn.vertical, split.turn.transpose, split.remainder),
            std::tuple(turn.horizontal, turn.vertical, turn.transpose, remainder))
            << angle;
    }
    // The width is 100 cos 30 + 50 sin 30 = 111.6 and the height 50 cos 30 + 100 sin 30 = 93.3.
    // Both end up at the next whole pixel, so that nothing is cut off.
    EXPECT_EQ(RotatedSize(100, 50, 3000), (Point{94, 112}));
    EXPECT_EQ(RotatedSize(100, 50, 9000), (Point{100, 50}));
    EXPECT_EQ(RotatedSize(100, 50, 18000), (Point{50, 100}));
    EXPECT_EQ(RotatedSize(30000, 1, 0), (Point{1, 30000}));
    try {
        // At 45 degrees each side would be 25000 x 1.414, about 35355, which is more than the
        // 30000 that an image side may have.
        RotatedSize(25000, 25000, 4500);
        // Reached only when nothing was thrown.
        ADD_FAILURE();
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code, kErrRotatedTooLarge);
    }
}

TEST(Rotate, ExactTurnsMoveEveryPixelUnchanged) {
    // Declared before the arrays, so it is destroyed after them.
    const TestTileStore store(1 << 20, 8);
    for (const int depth : {1, 8}) {
        // Neither 130 nor 211 is a multiple of 8, so rows of one-bit pixels end inside a byte both
        // before and after a quarter turn.
        const Owned<TVMArray> source = NewNoiseArray({0, 0, 130, 211}, depth, 4);
        const PlainImage image = PlainImage::Of(*source);
        for (const Angle angle : {9000, -9000, 18000, 27000, 36000}) {
            const Point size = RotatedSize(211, 130, angle);
            const Owned<TVMArray> result = NewVMArray(Rect::At({}, size), depth);
            RotateArray(*source, *result, angle, false, 0);
            const PlainImage expected(result->Bounds(), [&](Point p) {
                // The highest row is 129 and the highest column 210. The angles -9000 and 27000
                // are the same turn, and 36000 leaves every pixel in place.
                switch (angle) {
                    case 9000: return image({129 - p.h, p.v});
                    case -9000:
                    case 27000: return image({p.h, 210 - p.v});
                    case 18000: return image({129 - p.v, 210 - p.h});
                    default: return image(p);
                }
            });
            EXPECT_EQ(PlainImage::Of(*result), expected) << "depth " << depth << ", angle " << angle;
        }
    }
}

// A smooth ramp turned clockwise about the centres shows, inside, the levels of the points that turned there.
TEST(Rotate, AnyAngleTurnsAboutTheCentreAndFillsTheCorners) {
    // The preference is shared by the whole program, so it is put back even when an ASSERT leaves
    // the test early.
    const OnExit restore([] { Preferences().interpolation = kBicubic; });
    Preferences().interpolation = kBilinear;
    const Rect bounds{0, 0, 90, 140};
    // Over 90 x 140 pixels the ramp runs from 20 to 232, so it is not clipped at 255 and does not
    // reach the fill level of 250.
    const auto ramp = [](double v, double h) { return 20 + h + 0.8 * v; };
    // The ramp is sampled at pixel centres, half a pixel in from the corner.
    PlainImage image(bounds, [&](Point p) { return std::lround(ramp(p.v + 0.5, p.h + 0.5)); });
    for (const auto& [budget, workers] : {std::pair(64 << 20, 1), std::pair(1 << 20, 8)}) {
        const TestTileStore store(budget, workers);
        const Owned<TVMArray> source = NewVMArray(bounds, 8);
        StoreBlock(*source, bounds, PackedBlock(image.levels.data(), bounds.Size()));
        for (const Angle angle : {3000, -1250, 4500, 12000, -16000}) {
            const Point size = RotatedSize(140, 90, angle);
            const Owned<TVMArray> result = NewVMArray(Rect::At({}, size), 8);
            RotateArray(*source, *result, angle, false, 250);
            const PlainImage turned = PlainImage::Of(*result);
            const double t = angle * std::numbers::pi / 18000, c = std::cos(t), s = std::sin(t);
            int inside = 0, corners = 0;
            for (int v = 0; v < size.v; ++v) {
                for (int h = 0; h < size.h; ++h) {
                    const double x = h + 0.5 - size.h / 2.0, y = v + 0.5 - size.v / 2.0;
                    // Turns the point back about the centre and adds the centre of the source,
                    // (45, 70). For a quarter turn clockwise this gives sh = y + 70 and sv = 45 -
                    // x, so the top of the result comes from the left of the source.
                    const double sh = x * c + y * s + 70, sv = -x * s + y * c + 45;
                    const int level = turned({v, h});
                    // Pixels within 3 of the source's edge, on either side, are not checked,
                    // because there the ramp and the fill may be blended.
                    if (sh > 3 && sh < 137 && sv > 3 && sv < 87) {
                        ++inside;
                        ASSERT_NEAR(level, ramp(sv, sh), 2.5) << angle << " at " << v << ", " << h;
                    } else if (sh < -3 || sh > 143 || sv < -3 || sv > 93) {
                        ++corners;
                        ASSERT_EQ(level, 250) << angle << " at " << v << ", " << h;
                    }
                }
            }
            // Guards against a test that passes by checking nothing. The inner area is 134 x 84 =
            // 11256 pixels, so more than 9000 have to be met.
            EXPECT_GT(inside, 9000);
            EXPECT_GT(corners, 100);
        }
    }
}

}  // namespace
}  // namespace kv
