#pragma once

#include <memory>

#include "engine/Block.h"

namespace kv {

// A routine's intermediate image. It starts with no particular contents.
class ScratchBlock {
public:
    // The margin lies around the pixels.
    explicit ScratchBlock(Point size, Point margin = {})
        : memory(new uint8_t[size_t(size.v + 2 * margin.v) * (size.h + 2 * margin.h)]),
          pixels(PackedBlock(memory.get(), size + margin + margin).Part(Rect::At(margin, size))) {}

    Block Pixels() const { return pixels; }

private:
    std::unique_ptr<uint8_t[]> memory;
    Block pixels;
};

// The block with so much of what lies around it.
template <class Byte>
constexpr BasicBlock<Byte> Grown(BasicBlock<Byte> block, Point margin) {
    return block.Part(Rect::At({}, block.Size()).Inset(-margin));
}

}  // namespace kv
