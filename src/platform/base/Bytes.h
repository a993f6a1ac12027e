// Plain memory. Blocks are standard containers; whoever holds one owns it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kv {

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

// Maps one 8-bit level to another.
using LookUpTable = std::array<uint8_t, 256>;

constexpr uint16_t LoadBigEndian16(const uint8_t* at) {
    return uint16_t(at[0] << 8 | at[1]);
}

constexpr uint32_t LoadBigEndian32(const uint8_t* at) {
    return uint32_t{LoadBigEndian16(at)} << 16 | LoadBigEndian16(at + 2);
}

constexpr void StoreBigEndian16(uint8_t* at, unsigned value) {
    at[0] = uint8_t(value >> 8);
    at[1] = uint8_t(value);
}

constexpr void StoreBigEndian32(uint8_t* at, uint32_t value) {
    StoreBigEndian16(at, value >> 16);
    StoreBigEndian16(at + 2, value);
}

}  // namespace kv
