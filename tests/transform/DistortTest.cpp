#include "transform/Distort.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/geometry/SubPixel.h"

#include "framework/application/Preferences.h"
#include "platform/base/Failure.h"
#include "support/PlainImage.h"
#include "support/TileStore.h"

namespace kv {
namespace {

TEST(Distort, CornersOnTheSourcesOwnReproduceIt) {
    const TestTileStore store(1 << 20, 8);
    const Owned<TVMArray> source = NewNoiseArray({0, 0, 120, 170}, 8, 6);
    const Owned<TVMArray> result = NewVMArray(source->Bounds(), 8);
    DistortArray(*source, *result, {VPoint{0, 0}, VPoint{0, 170}, VPoint{120, 170}, VPoint{120, 0}}, false,
                 0);
    EXPECT_EQ(PlainImage::Of(*result), PlainImage::Of(*source));
}

// Whichever order of passes the quadrilateral takes, beyond it lies the fill, inside it the picture, and the
// bytes do not depend on the workers.
TEST(Distort, TheQuadrilateralHoldsThePictureAndTheFillLiesAround) {
    const std::array<VPoint, 4> quads[] = {
        {VPoint{10, 20}, VPoint{0, 180}, VPoint{140, 150}, VPoint{120, 5}},
        {VPoint{0, 60}, VPoint{30, 100}, VPoint{190, 70}, VPoint{150, 10}},
    };
    for (const auto& quad : quads) {
        std::vector<PlainImage> results;
        for (const auto& [budget, workers] : {std::pair(64 << 20, 1), std::pair(1 << 20, 8)}) {
            const TestTileStore store(budget, workers);
            const Owned<TVMArray> page = NewConstantVMArray({0, 0, 100, 100}, 8, 200);
            const Owned<TVMArray> result = NewVMArray({0, 0, 200, 200}, 8);
            DistortArray(*page, *result, quad, true, 9);
            results.push_back(PlainImage::Of(*result));
        }
        EXPECT_EQ(results[0], results[1]);
        const PlainImage& image = results[0];
        EXPECT_EQ(image({199, 199}), 9);
        const VPoint middle{(quad[0].v + quad[2].v) / 2, (quad[0].h + quad[2].h) / 2};
        EXPECT_EQ(image({middle.v, middle.h}), 200);
        int inside = 0;
        for (const uint8_t level : image.levels) inside += level == 200;
        EXPECT_NEAR(inside, QuadArea(quad), QuadArea(quad) * 0.03);
    }
}

// Whether the centre of the pixel lies inside every edge of the quadrilateral by the margin (outside for a
// negative one).
bool InsideBy(Point pixel, const std::array<VPoint, 4>& q, double margin) {
    for (int i = 0; i < 4; ++i) {
        const VPoint a = q[i], b = q[(i + 1) % 4];
        const double dv = b.v - a.v, dh = b.h - a.h;
        if ((dh * (pixel.v + 0.5 - a.v) - dv * (pixel.h + 0.5 - a.h)) / std::hypot(dv, dh) < margin)
            return false;
    }
    return true;
}

// Where the quadrilateral is turned far, the intermediate of one order squeezes the picture into a few
// columns, and the second pass then leaves holes inside it and strays beside it: several in a hundred of the
// pixels. Two passes leave a few at sharp corners whatever the order. A corner pulled up to the diagonal with
// the opposite one far out fans the rows wide apart whatever the order, which left half of it wrong.
TEST(Distort, AFarTurnedQuadrilateralHasNoHolesAndNoStrays) {
    const TestTileStore store(64 << 20, 1);
    const std::array<VPoint, 4> quads[] = {
        {VPoint{0, 115}, VPoint{93, 115}, VPoint{196, 12}, VPoint{79, 35}},
        {VPoint{113, -9}, VPoint{-5, 194}, VPoint{198, 220}, VPoint{128, 29}},
        {VPoint{25, 46}, VPoint{88, 161}, VPoint{120, 122}, VPoint{185, 36}},
        {VPoint{104, 104}, VPoint{60, 160}, VPoint{800, 900}, VPoint{140, 60}},
    };
    for (const auto& quad : quads) {
        VRect box = VRect::At(quad[0], {});
        for (const VPoint corner : quad) box = ExtendRectToPoint(box, corner);
        const Owned<TVMArray> page = NewConstantVMArray({0, 0, 100, 100}, 8, 200);
        const Owned<TVMArray> result = NewVMArray(box, 8);
        DistortArray(*page, *result, quad, true, 9);
        const PlainImage image = PlainImage::Of(*result);
        int wrong = 0;
        for (int v = box.top; v < box.bottom; ++v)
            for (int h = box.left; h < box.right; ++h)
                wrong += image({v, h}) == 200 ? !InsideBy({v, h}, quad, -1.5) : InsideBy({v, h}, quad, 1.5);
        EXPECT_LT(wrong, box.Area() / 200) << quad[0].v << "," << quad[0].h;
    }
}

TEST(Distort, ThreeCornersInALineRaiseCodeOne) {
    const TestTileStore store(1 << 20, 8);
    const Owned<TVMArray> page = NewConstantVMArray({0, 0, 10, 10}, 8, 200);
    const Owned<TVMArray> result = NewConstantVMArray({0, 0, 50, 50}, 8, 7);
    try {
        DistortArray(*page, *result, {VPoint{0, 0}, VPoint{0, 20}, VPoint{0, 40}, VPoint{30, 0}}, false, 0);
        ADD_FAILURE();
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code, 1);
    }
    EXPECT_TRUE(result->ArrayIsConstant(7, false));
}

}  // namespace
}  // namespace kv
