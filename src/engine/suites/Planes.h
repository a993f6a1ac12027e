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

constexpr uint8_t ClampLevel(int value) {
    return uint8_t(std::clamp(value, 0, 255));
}

}  // namespace kv
