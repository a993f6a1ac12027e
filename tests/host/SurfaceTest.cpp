// The pixels that a window keeps, and what of them goes to the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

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

// The union of many rectangles against a bitmap of it, and in the one form that Qt keeps a region in: bands
// from the top, each piece as tall as its band, in order from the left and none touching the next, and no
// band the same as the one that it touches above. Among them are tall pieces that overlap with different
// tops, as a long line of the gradient tool marks them, which a sweep that went through all that covered each
// band took time for that grew with the square of their number.
TEST(Surface, TheUnionOfManyRectanglesIsExactlyTheirPixels) {
    constexpr int kSize = 96, kOffset = 16;  // the pieces lie in [-16, 80) both ways
    std::mt19937 random(74);
    std::vector<std::pair<std::string, std::vector<QRect>>> cases;
    std::vector<QRect> staggered, edges, corners, odd, many;
    for (int i = 0; i < 60; ++i) staggered.emplace_back(i - kOffset, i - kOffset, 20, 30);
    for (int i = 0; i < 8; ++i)  // sharing edges: side by side, one above another, and the same twice
        for (int j = 0; j < 8; ++j) edges.emplace_back(10 * i - kOffset, 10 * j - kOffset, 10, 10);
    edges.emplace_back(0, 0, 10, 10);
    for (int i = 0; i < 9; ++i)
        corners.emplace_back(9 * i - kOffset, 9 * (i % 2 ? 8 - i : i) - kOffset, 9, 9);
    odd = {QRect(5, 5, 0, 10),  QRect(5, 5, 10, 0),    QRect(5, 5, -4, 10),
           QRect(5, 5, 10, -4), QRect(-16, -16, 1, 1), QRect(-3, -7, 12, 30),
           QRect(8, 22, 3, 3),  QRect(-3, 23, 12, 30), QRect(-3, 53, 12, 1)};
    std::uniform_int_distribution<int> at(-kOffset, kSize - kOffset - 1), extent(-2, 30);
    for (int i = 0; i < 20000; ++i) {  // well past the join at 4096 pieces, where the marks go on
        const int left = at(random), top = at(random);
        many.emplace_back(left, top, std::min(extent(random), kSize - kOffset - left),
                          std::min(i % 2 ? extent(random) : 60, kSize - kOffset - top));
    }
    cases = {{"staggered", staggered}, {"edges", edges}, {"corners", corners}, {"odd", odd}, {"many", many}};
    for (const auto& [name, pieces] : cases) {
        std::vector<uint8_t> marked(kSize * kSize, 0), shown(kSize * kSize, 0);
        for (const QRect& piece : pieces)
            for (int y = piece.top(); y <= piece.bottom(); ++y)
                for (int x = piece.left(); x <= piece.right(); ++x)
                    marked[size_t(kSize * (y + kOffset) + x + kOffset)] = 1;
        for (const bool throughSurface : {false, true}) {
            QRegion joined;
            if (throughSurface) {
                Surface surface;
                for (const QRect& piece : pieces) surface.MarkDrawn(piece);
                joined = surface.TakeDrawn();
            } else {
                int64_t worked = 0;
                joined = UnionOfRects(pieces, worked);
            }
            std::ranges::fill(shown, 0);
            std::vector<std::vector<QRect>> bands;
            for (const QRect& piece : joined) {
                for (int y = piece.top(); y <= piece.bottom(); ++y)
                    for (int x = piece.left(); x <= piece.right(); ++x)
                        ++shown[size_t(kSize * (y + kOffset) + x + kOffset)];
                if (bands.empty() || piece.top() != bands.back().front().top()) bands.emplace_back();
                bands.back().push_back(piece);
            }
            for (size_t i = 0; i < bands.size(); ++i) {
                for (size_t j = 1; j < bands[i].size(); ++j) {
                    ASSERT_EQ(bands[i][j].bottom(), bands[i][0].bottom()) << name;
                    ASSERT_GT(bands[i][j].left(), bands[i][j - 1].right() + 1) << name;
                }
                if (i == 0) continue;
                const int top = bands[i][0].top();
                ASSERT_GT(top, bands[i - 1][0].bottom()) << name;
                const auto across = [](const QRect& piece) { return std::pair{piece.left(), piece.right()}; };
                ASSERT_FALSE(top == bands[i - 1][0].bottom() + 1 &&
                             std::ranges::equal(bands[i], bands[i - 1], {}, across, across))
                    << name << ": the band at " << top << " repeats the one above";
            }
            ASSERT_EQ(shown, marked) << name << (throughSurface ? " through a surface" : "");
        }
    }
}

// The outline of a marquee is inverted a pixel at a time inside the image, where no lettering lies, while a
// document's window has some 300 pieces of it in its rulers; each inverted pixel made the regions of the
// lettering anew four times over, for nothing. Over the figures the lettering under the mark is still set
// aside, and given back once the mark is inverted away.
TEST(Surface, AnInvertedMarkLeavesTheLetteringAloneWhereItDoesNotMeetIt) {
    Surface surface;
    for (int i = 0; i < 150; ++i) {
        surface.lettering += QRect(20 + 4 * i, 2, 3, 8);  // the figures of the top ruler
        surface.lettering += QRect(2, 20 + 3 * i, 8, 2);  // and of the left one
    }
    const QRegion figures = surface.lettering;
    const auto outline = [&] {
        for (int x = 100; x < 400; ++x)
            for (const int y : {100, 299}) surface.MarkInverted({x, y, 1, 1});
        for (int y = 101; y < 299; ++y)
            for (const int x : {100, 399}) surface.MarkInverted({x, y, 1, 1});
    };
    outline();
    outline();
    EXPECT_EQ(surface.letteringWork, 0);
    EXPECT_TRUE((surface.lettering ^ figures).isEmpty());

    const QRect marker(30, 0, 1, 16);  // across a figure of the top ruler
    surface.MarkInverted(marker);
    EXPECT_TRUE((surface.lettering ^ (figures - marker)).isEmpty());
    EXPECT_TRUE((surface.invertedLettering ^ (figures & marker)).isEmpty());
    outline();
    surface.MarkInverted(marker);
    EXPECT_TRUE((surface.lettering ^ figures).isEmpty());
    EXPECT_TRUE(surface.invertedLettering.isEmpty());
    EXPECT_GT(surface.letteringWork, 0);
}

}  // namespace
}  // namespace host
