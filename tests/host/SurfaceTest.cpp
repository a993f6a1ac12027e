// The pixels that a window keeps, and what of them goes to the screen.
#include <gtest/gtest.h>

#include "host/qt/Surface.h"

namespace host {
namespace {

// Two changed areas of the shapes that an image's window met after Invert: the second ends in the band where
// the first begins, to its left. The union that the screen was sent had lost the first area's lowest band and
// held pieces that overlapped, so that a band of the window kept its old pixels.
TEST(Surface, TheChangedAreaIsTheUnionOfWhatWasMarked) {
    QRegion first, second;
    for (const QRect& piece : {QRect(360, 137, 240, 136), QRect(0, 273, 600, 137), QRect(0, 410, 120, 40)})
        first += piece;
    for (const QRect& piece : {QRect(0, 0, 600, 137), QRect(0, 137, 360, 136)}) second += piece;

    Surface surface;
    surface.MarkChanged(first);
    surface.MarkChanged(second);

    const QRegion whole = QRegion(0, 0, 600, 410) + QRect(0, 410, 120, 40);
    EXPECT_TRUE((surface.drawn ^ whole).isEmpty());
    int64_t area = 0;
    for (const QRect& piece : surface.drawn) area += int64_t{piece.width()} * piece.height();
    EXPECT_EQ(area, 600 * 410 + 120 * 40) << "pieces overlap";
}

}  // namespace
}  // namespace host
