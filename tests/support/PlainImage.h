// One 8-bit channel in plain memory, for reference code that is written for clarity alone.
#pragma once

#include <algorithm>
#include <ostream>

#include "engine/AreaBuffer.h"
#include "engine/VMArray.h"

namespace kv {

struct PlainImage {
    // The level of each pixel is levelAt(point).
    template <class Function>
    PlainImage(const Rect& bounds, Function levelAt) : bounds(bounds) {
        for (int v = bounds.top; v < bounds.bottom; ++v)
            for (int h = bounds.left; h < bounds.right; ++h) levels.push_back(uint8_t(levelAt(Point{v, h})));
    }

    // Bits become 0 for black and 255 for white.
    static PlainImage Of(const TVMArray& array, const Rect& area, int edges = kRepeatEdges) {
        PlainImage image(area, [](Point) { return 0; });
        LoadBlock(array, area, PackedBlock(image.levels.data(), area.Size()), edges);
        return image;
    }
    static PlainImage Of(const TVMArray& array) { return Of(array, array.Bounds()); }

    // Outside, the nearest pixel.
    int operator()(Point p) const {
        const int row = std::clamp(p.v - bounds.top, 0, bounds.Height() - 1);
        return levels[size_t(row) * bounds.Width() + std::clamp(p.h - bounds.left, 0, bounds.Width() - 1)];
    }

    bool operator==(const PlainImage&) const = default;

    friend void PrintTo(const PlainImage& image, std::ostream* out) {
        *out << image.bounds.Width() << " x " << image.bounds.Height() << ", starting";
        for (size_t i = 0; i < std::min<size_t>(image.levels.size(), 12); ++i)
            *out << ' ' << int(image.levels[i]);
    }

    Rect bounds;
    Bytes levels;
};

}  // namespace kv
