// The pixels that a window keeps, and what of them goes to the screen.
#include <gtest/gtest.h>

#include <random>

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
    const QRegion drawn = surface.TakeDrawn();
    EXPECT_TRUE((drawn ^ whole).isEmpty());
    int64_t area = 0;
    for (const QRect& piece : drawn) area += int64_t{piece.width()} * piece.height();
    EXPECT_EQ(area, 600 * 410 + 120 * 40) << "pieces overlap";
    EXPECT_TRUE(surface.TakeDrawn().isEmpty());
}

// Each pixel of what goes to the screen is one that was marked, once; and a region made of it works as any
// other, with Qt's own operations, which the pieces of its form must meet.
TEST(Surface, WhatGoesToTheScreenIsExactlyWhatWasMarked) {
    constexpr int kSize = 64;
    std::mt19937 random(73);
    std::uniform_int_distribution<int> at(0, kSize - 1);
    for (int trial = 0; trial < 300; ++trial) {
        Surface surface;
        std::vector<uint8_t> marked(kSize * kSize, 0);
        const int marks = std::uniform_int_distribution(0, trial % 3 == 0 ? 6000 : 40)(random);
        for (int i = 0; i < marks; ++i) {
            // Pixels mostly, as lines and ovals mark them, and rectangles of every size, empty ones too.
            std::uniform_int_distribution<int> extent(0, i % 4 == 0 ? kSize : 2);
            const QRect piece =
                QRect(at(random), at(random), extent(random), extent(random)) & QRect(0, 0, kSize, kSize);
            surface.MarkChanged(piece);
            for (int y = piece.top(); y <= piece.bottom(); ++y)
                for (int x = piece.left(); x <= piece.right(); ++x) marked[size_t(kSize * y + x)] = 1;
        }
        const QRegion drawn = surface.TakeDrawn();
        std::vector<uint8_t> shown(kSize * kSize, 0);
        for (const QRect& piece : drawn)
            for (int y = piece.top(); y <= piece.bottom(); ++y)
                for (int x = piece.left(); x <= piece.right(); ++x) ++shown[size_t(kSize * y + x)];
        ASSERT_EQ(shown, marked) << "trial " << trial;
        const QRect probe(at(random), at(random), 20, 20);
        QRegion rebuilt;
        for (const QRect& piece : drawn) rebuilt += piece;
        ASSERT_TRUE(((drawn - probe) ^ (rebuilt - probe)).isEmpty()) << "trial " << trial;
        ASSERT_EQ(drawn.boundingRect(), rebuilt.boundingRect()) << "trial " << trial;
    }
}

}  // namespace
}  // namespace host
