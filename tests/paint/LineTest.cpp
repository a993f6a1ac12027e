#include "paint/line/Line.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// In 1/32 pixel: a level line 10 pixels long from (0, 0).
constexpr VPoint kStart{0, 0}, kEnd{0, 320};

TEST(Line, ASquareEndHasItsCornersHalfTheWidthAcross) {
    const LineOutline outline = ComputeLineOutline({kStart, kEnd, 64, 64, 0, 64, 0, 0});
    EXPECT_EQ(outline[0], kStart);
    EXPECT_EQ(outline[1], (VPoint{32, 0}));
    EXPECT_EQ(outline[2], (VPoint{32, 0}));
    EXPECT_EQ(outline[3], (VPoint{32, 320}));
    EXPECT_EQ(outline[5], kEnd);
    EXPECT_EQ(outline[7], (VPoint{-32, 320}));
    EXPECT_EQ(outline[8], (VPoint{-32, 0}));
    EXPECT_EQ(outline[10], kStart);

    const LineOutline point = ComputeLineOutline({kStart, kStart, 64, 64, 0, 64, 0, 0});
    EXPECT_TRUE(std::ranges::all_of(point, [](VPoint p) { return p == kStart; }));
}

TEST(Line, ConcavityMovesTheBackOfTheArrowhead) {
    // An arrowhead of 10 pixels on a line of width 0: its back meets the axis d from the wings' line.
    const struct {
        int concavity;
        int body;  // along the line from the tip, where the body meets the back
    } cases[] = {{0, 320}, {50, 160}, {-50, 320 + 159}};
    for (const auto& [concavity, body] : cases) {
        const LineOutline outline = ComputeLineOutline({kStart, kEnd, 0, 32, 0, 160, 320, concavity});
        EXPECT_EQ(outline[4], (VPoint{80, 0})) << concavity;  // a wing tip, in the frame of the end
        EXPECT_EQ(outline[6], (VPoint{-80, 0})) << concavity;
        EXPECT_EQ(outline[3], (VPoint{0, 320 - body})) << concavity;
    }
    // Narrower than the line, the arrowhead leaves the body's corners beyond its wings.
    const LineOutline narrow = ComputeLineOutline({kStart, kEnd, 160, 160, 0, 64, 320, 50});
    EXPECT_GT(std::abs(narrow[3].v), std::abs(narrow[4].v));
}

TEST(Line, BoundsHoldTheWholeOutline) {
    TLine line({kStart, kEnd, 64, 64, 0, 160, 320, 0});
    EXPECT_EQ(line.GetBounds(), (VRect{-80, 0, 80, 320}));
    line.SetEnds({0, 0}, {320, 0});
    EXPECT_EQ(line.GetBounds(), (VRect{0, -80, 320, 80}));
    EXPECT_EQ(line.GetPaintedBounds(), line.GetBounds());

    // Of no width, the line paints its arrowheads alone, and they leave out the bare end.
    const TLine heads({kStart, kEnd, 0, 0, 0, 160, 64, 0});
    EXPECT_EQ(heads.GetBounds(), (VRect{-80, 0, 80, 320}));
    EXPECT_EQ(heads.GetPaintedBounds(), (VRect{-80, 256, 80, 320}));
    const TLine both({kStart, kEnd, 0, 160, 64, 160, 64, 0});
    EXPECT_EQ(both.GetPaintedBounds(), both.GetBounds());
    EXPECT_TRUE(TLine({kStart, kEnd, 0, 0, 0, 0, 0, 0}).GetPaintedBounds().IsEmpty());
}

}  // namespace
}  // namespace kv
