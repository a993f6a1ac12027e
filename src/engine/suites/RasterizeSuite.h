// The program's side of a PostScript rasterizer: it paints the rasterizer's spans into a buffer of samples,
// and reduces the samples to pixels and their coverage.
//
// A sample is one byte, or four in a block of depth 32. It is unpainted while all its bytes are 255.
#pragma once

#include <array>
#include <span>

#include "engine/suites/Suite.h"

namespace kv {

// A byte of a sample becomes (byte & keep) | value.
struct SpanPaint {
    std::array<uint8_t, 4> value{};
    std::array<uint8_t, 4> keep{};
};

struct PaintedSpan {
    int16_t start = 0;
    int16_t end = 0;
};

namespace RasterizeSuite {

// Each pixel comes from a square of samples, with a side of at most 15.
using Reduce = void(ConstBlock samples, Block pixels, Block coverage, int side);

KV_SUITE("rast"_cc, 6);

KV_SLOT(0, CellsToCoverage, Reduce);
KV_SLOT(1, CellsToCoverage4, Reduce);

// These are for the main thread. What falls outside the target is left out.
KV_SLOT(2, SetSpanPaint, void(SpanPaint paint));
KV_SLOT(3, SetSpanTarget, void(Block samples));
KV_SLOT(4, PaintSpans, void(int firstRow, int rows, int columnOffset, std::span<const PaintedSpan> spans));
KV_SLOT(5, EndSpans, void());

}  // namespace RasterizeSuite
}  // namespace kv
