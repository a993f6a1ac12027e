// The planes of a colour image as routines take them: one block each, all of one size.
#pragma once

#include <array>

#include "engine/Block.h"

namespace kv {

template <size_t count>
using Planes = std::array<Block, count>;

template <size_t count>
using ConstPlanes = std::array<ConstBlock, count>;

// One pixel of them.
template <size_t count>
using Levels = std::array<uint8_t, count>;

// Lets a routine work on a single pixel.
template <class Pixel>
auto PlanesOfPixel(Pixel& levels) {
    std::array<decltype(PackedBlock(levels.data(), {})), std::tuple_size_v<Pixel>> planes;
    for (size_t plane = 0; plane < planes.size(); ++plane)
        planes[plane] = PackedBlock(&levels[plane], {1, 1});
    return planes;
}

constexpr uint8_t ClampLevel(int value) {
    return uint8_t(std::clamp(value, 0, 255));
}

}  // namespace kv
