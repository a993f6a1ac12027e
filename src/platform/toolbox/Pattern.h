// Patterns of 8 x 8 bits: one byte a row, the high bit leftmost. A clear bit draws the port's foreground
// colour and a set bit its background colour.
#pragma once

#include <array>
#include <cstdint>

namespace kv {

using Pattern = std::array<uint8_t, 8>;

inline constexpr Pattern kForegroundPattern{};
inline constexpr Pattern kBackgroundPattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
inline constexpr Pattern kGrayPattern{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
inline constexpr Pattern kSparsePattern{0xA2, 0x2A, 0xA2, 0x2A, 0xA2, 0x2A, 0xA2, 0x2A};
inline constexpr Pattern kWovenPattern{0xCA, 0xAC, 0xCA, 0xAC, 0xCA, 0xAC, 0xCA, 0xAC};

}  // namespace kv
