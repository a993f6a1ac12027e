#include "transform/Perspective.h"

#include <gtest/gtest.h>

#include "engine/AreaBuffer.h"
#include "support/PlainImage.h"
#include "support/TileStore.h"

namespace kv {
namespace {

TEST(Perspective, NoTiltReproducesTheImageWhateverTheWorkers) {
    for (const auto& [budget, workers] : {std::pair(64 << 20, 1), std::pair(1 << 20, 8)}) {
        const TestTileStore store(budget, workers);
        const Owned<TVMArray> source = NewNoiseArray({0, 0, 150, 230}, 8, 5);
        for (const auto tilt : {PerspectiveHorizontal, PerspectiveVertical}) {
            const Owned<TVMArray> result = NewVMArray(source->Bounds(), 8);
            tilt(*source, *result, 1, 1, false, 0);
            EXPECT_EQ(PlainImage::Of(*result), PlainImage::Of(*source));
        }
    }
}

// The left edge of a tilted white page is half as high as the right one, and centred; beyond it lies the
// fill.
TEST(Perspective, TheShorterEdgeIsCentred) {
    const TestTileStore store(1 << 20, 8);
    const Owned<TVMArray> page = NewConstantVMArray({0, 0, 200, 200}, 8, 255);
    const Owned<TVMArray> result = NewVMArray({0, 0, 200, 200}, 8);
    PerspectiveHorizontal(*page, *result, 0.5, 1, true, 0);
    const PlainImage tilted = PlainImage::Of(*result);
    const auto whiteRows = [&](int column) {
        int count = 0, first = -1;
        for (int row = 0; row < 200; ++row)
            if (tilted({row, column}) == 255 && (++count, first < 0)) first = row;
        return std::pair(first, count);
    };
    EXPECT_NEAR(whiteRows(0).second, 100, 2);
    EXPECT_NEAR(whiteRows(0).first, 50, 2);
    EXPECT_EQ(whiteRows(199), std::pair(0, 200));
    // The source advances by about 2 pixels an output pixel at the short edge, by about a half at the long
    // one.
    EXPECT_NEAR(PerspectivePosition(0.5, 1, 1, 200, 200) - PerspectivePosition(0.5, 1, 0, 200, 200), 64, 2);
    EXPECT_NEAR(PerspectivePosition(0.5, 1, 199, 200, 200) - PerspectivePosition(0.5, 1, 198, 200, 200), 16,
                2);
}

}  // namespace
}  // namespace kv
