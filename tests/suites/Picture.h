#pragma once

#include <random>

#include "engine/Block.h"
#include "platform/base/Bytes.h"

namespace kv {

// An 8-bit block with memory of its own.
struct Picture {
    // Noise, with a margin of exactly this much around it, so that a routine that reads further is caught.
    Picture(Point size, unsigned seed, int margin = 0)
        : size(size), margin(margin), bytes((size.v + 2 * margin) * (size.h + 2 * margin)) {
        std::mt19937 random(seed);
        for (uint8_t& byte : bytes) byte = uint8_t(random());
    }
    // Rows of the width.
    Picture(std::same_as<Bytes> auto levels, int width)
        : size{int(levels.size()) / width, width}, bytes(std::move(levels)) {}
    Picture(std::initializer_list<uint8_t> row) : Picture(Bytes(row), int(row.size())) {}

    operator Block() {
        return PackedBlock(bytes.data(), size + Point{2 * margin, 2 * margin})
            .Part(Rect::At({margin, margin}, size));
    }
    operator ConstBlock() { return Block(*this); }
    int operator()(int v, int h) const { return bytes[(v + margin) * (size.h + 2 * margin) + h + margin]; }

    Point size;
    int margin = 0;
    Bytes bytes;
};

// The picture whose pixels the rule gives.
template <class Rule>
Bytes ByRule(Point size, Rule rule) {
    Bytes levels;
    for (int v = 0; v < size.v; ++v)
        for (int h = 0; h < size.h; ++h) levels.push_back(uint8_t(rule(v, h)));
    return levels;
}

}  // namespace kv
