/*
 * Applies random unions, intersections and differences to a region and to a plain set of pixels
 * side by side, and after each step compares the two, then the region with one built pixel by
 * pixel, so equality may not depend on how a shape came about.
 */
#include "platform/toolbox/Region.h"

#include <gtest/gtest.h>

#include <bitset>
#include <random>

namespace kv {
namespace {

// Corners are drawn from 0 to 12, so a rectangle may be empty or touch the far edge but never
// reaches past the pixels compared.
constexpr int kSide = 12;
using Pixels = std::bitset<kSide * kSide>;

template <class Shape>
Pixels PixelsOf(const Shape& shape) {
    Pixels pixels;
    for (int i = 0; i < kSide * kSide; ++i) pixels[i] = shape.Contains(Point{i / kSide, i % kSide});
    return pixels;
}

TEST(Region, AgreesWithSetsOfPixelsAndHasOneForm) {
    std::mt19937 random(1);
    const auto anyRect = [&] {
        const auto anyPoint = [&] { return Point{int(random() % (kSide + 1)), int(random() % (kSide + 1))}; };
        return Rect::FromCorners(anyPoint(), anyPoint());
    };
    Region region;
    Pixels expected;
    for (int step = 0; step < 400; ++step) {
        const Rect a = anyRect(), b = anyRect();
        const Region other = Region(a) | b;
        const Pixels otherPixels = PixelsOf(a) | PixelsOf(b);
        switch (random() % 4) {
            case 0: region &= other, expected &= otherPixels; break;
            case 1: region -= other, expected &= ~otherPixels; break;
            default: region |= other, expected |= otherPixels; break;
        }
        ASSERT_EQ(PixelsOf(region), expected);

        Region pixelByPixel;
        Rect bounds;
        for (int i = 0; i < kSide * kSide; ++i) {
            if (!expected[i]) continue;
            const Rect pixel = Rect::At({i / kSide, i % kSide}, {1, 1});
            pixelByPixel |= pixel;
            bounds = CombineAreas(bounds, pixel);
        }
        ASSERT_EQ(region, pixelByPixel);
        ASSERT_EQ(region.Bounds(), bounds);
        // An empty region has no pixels and bounds without area, 0 == 0, so it must count as
        // rectangular.
        ASSERT_EQ(region.IsRectangular(), bounds.Area() == int64_t(expected.count()));
    }
}

}  // namespace
}  // namespace kv
