/*
 * Checks the routines that shift and scale each line of an image by amounts changing evenly from
 * the first line to the last. Expected pixels come from direct arithmetic, from the same work on a
 * transposed image, or from an earlier run with other memory and workers. The tests go through
 * Sheared, which allocates the result and picks the row or column routine. Each store is declared
 * before the arrays that use it and so is destroyed after them.
 */
#include "engine/geometry/Shear.h"

#include <gtest/gtest.h>

#include "support/PlainImage.h"
#include "support/TileStore.h"

namespace kv {
namespace {

constexpr int kBicubic = 2;

Owned<TVMArray> Sheared(const TVMArray& source, const Rect& from, const Rect& to, const LineMapping& mapping,
                        int method, int outside, bool columns) {
    Owned<TVMArray> result = NewVMArray(to, 8);
    (columns ? ShearScaleColumns : ShearScaleRows)(source, *result, from, to, mapping, method, outside);
    return result;
}

// Turning swaps the bounds along with the pixels, so doing it twice gives the first image back.
PlainImage Transposed(const PlainImage& image) {
    const Rect& b = image.bounds;
    return {Rect{b.left, b.top, b.right, b.bottom}, [&](Point p) { return image({p.h, p.v}); }};
}

TEST(Shear, WholeShiftsMoveRowsAndShowTheOutsideBeyondThem) {
    const TestTileStore store(1 << 20, 8);
    const Rect bounds{5, -7, 205, 293};
    const Owned<TVMArray> source = NewNoiseArray(bounds, 8, 1);
    const PlainImage image = PlainImage::Of(*source);
    const Rect to{0, 0, 200, 320};
    // The shift runs from -0.5 at the top edge to 199.5 at the bottom edge of 200 rows, so the
    // centre of row r gets -0.5 + (r + 0.5) = r. Whole shifts at scale 1 need no blending, which
    // is why the three methods must agree.
    for (const int method : {0, 1, kBicubic}) {
        // Row r moves by r pixels at its centre, and a fill stands beside it.
        const Owned<TVMArray> result = Sheared(*source, bounds, to, {-0.5, 199.5, 1, 1}, method, 7, false);
        const PlainImage expected(to, [&](Point p) {
            // The source is 300 pixels wide: row 0 shows it in columns 0 to 299 and the fill after
            // that, while row 199 has the fill in columns 0 to 198.
            const int h = p.h - p.v;
            return h < 0 || h >= bounds.Width() ? 7 : image({p.v + bounds.top, h + bounds.left});
        });
        EXPECT_EQ(PlainImage::Of(*result), expected) << "method " << method;
    }
}

TEST(Shear, ColumnsAreRowsTurnedAndResultsDoNotDependOnWorkersOrMemory) {
    const Rect bounds{0, 0, 301, 277};
    const Rect from{10, 20, 290, 250}, to{-4, 3, 260, 400};
    const LineMapping mappings[] = {{30.3, -12.7, 0.83, 1.41}, {0, 0, -1, -1}, {80, 2, 0.2, 2.9}};
    // Holds the 18 images of the run with one worker, which has to come first in the list for the
    // other run to have something to compare with.
    std::vector<PlainImage> firstRun;
    for (const auto& [budget, workers] : {std::pair(64 << 20, 1), std::pair(1 << 20, 8)}) {
        const TestTileStore store(budget, workers);
        const Owned<TVMArray> source = NewNoiseArray(bounds, 8, 2);
        const PlainImage image = PlainImage::Of(*source);
        const Owned<TVMArray> turned = NewVMArray(Transposed(image).bounds, 8);
        LoadBlock(*source, bounds, PackedBlock(const_cast<uint8_t*>(image.levels.data()), bounds.Size()));
        {
            const PlainImage t = Transposed(image);
            StoreBlock(*turned, t.bounds, PackedBlock(t.levels.data(), t.bounds.Size()));
        }
        // The areas are turned like the pixels, so that the column routine meets the same samples
        // in the same order as the row routine.
        const Rect turnedFrom{from.left, from.top, from.right, from.bottom};
        const Rect turnedTo{to.left, to.top, to.right, to.bottom};
        size_t index = 0;
        for (const int method : {0, 1, kBicubic}) {
            for (const LineMapping& mapping : mappings) {
                for (const int outside : {kRepeatEdges, 200}) {
                    const PlainImage rows =
                        PlainImage::Of(*Sheared(*source, from, to, mapping, method, outside, false));
                    const PlainImage columns = PlainImage::Of(
                        *Sheared(*turned, turnedFrom, turnedTo, mapping, method, outside, true));
                    EXPECT_EQ(Transposed(columns), rows) << "method " << method << ", mapping " << index;
                    if (workers == 1)
                        firstRun.push_back(rows);
                    else
                        EXPECT_EQ(rows, firstRun[index]) << "method " << method << ", mapping " << index;
                    // Counts methods, mappings and outsides together, in the same order in both
                    // runs: 7 is method 1 with the first mapping and the fill of 200.
                    ++index;
                }
            }
        }
    }
}

TEST(Shear, PickingKeepsSourceValuesOrTheFill) {
    const TestTileStore store(1 << 20, 8);
    const Owned<TVMArray> source = NewNoiseArray({0, 0, 100, 100}, 8, 3);
    const PlainImage image = PlainImage::Of(*source);
    const PlainImage result = PlainImage::Of(
        *Sheared(*source, source->Bounds(), {0, 0, 100, 180}, {40, 3, 0.6, 1.7}, 0, 255, false));
    // Rows move only sideways, so a picked level must occur in the source row of the same number.
    // Blending two neighbours would soon give a level that the row lacks.
    for (int v = 0; v < 100; ++v) {
        const auto row = image.levels.begin() + v * 100;
        for (int h = 0; h < 180; ++h) {
            const uint8_t level = result.levels[size_t(v) * 180 + h];
            ASSERT_TRUE(level == 255 || std::find(row, row + 100, level) != row + 100) << v << ", " << h;
        }
    }
}

}  // namespace
}  // namespace kv
