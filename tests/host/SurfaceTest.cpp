// The pixels that a window keeps, and what of them goes to the screen.
#include <gtest/gtest.h>

#include <cmath>

#include "host/qt/Surface.h"

namespace host {
namespace {

// The pixels of a slanted line, one mark each, as an inverting line or an oval is drawn; and then those of
// another that crosses it, as a line is drawn again elsewhere while the mouse moves.
int64_t WorkOfMarkingCrossingLines(int length, QRegion& marked) {
    Surface surface;
    for (int x = 0; x < length; ++x) surface.MarkChanged(QRect(x, x / 2, 1, 1));
    for (int x = 0; x < length; ++x) surface.MarkChanged(QRect(x, length / 2 - x / 3, 1, 1));
    const int64_t work = surface.drawn.PiecesMerged();
    marked = surface.drawn.Take();
    EXPECT_TRUE(surface.drawn.IsEmpty());
    return work;
}

TEST(Surface, MarkingEachPixelOfALineCostsAboutAsMuchAsItHasPixels) {
    QRegion marked;
    const int64_t shorter = WorkOfMarkingCrossingLines(500, marked);
    const int64_t longer = WorkOfMarkingCrossingLines(2000, marked);
    QRegion expected;
    for (int x = 0; x < 2000; ++x) expected += QRect(x, x / 2, 1, 1);
    for (int x = 0; x < 2000; ++x) expected += QRect(x, 1000 - x / 3, 1, 1);
    EXPECT_EQ(marked, expected);
    EXPECT_LT(longer, 4000 * 30);
    EXPECT_LT(longer, 6 * shorter) << shorter;
}

}  // namespace
}  // namespace host
