#include "transform/Distort.h"

#include <gtest/gtest.h>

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
