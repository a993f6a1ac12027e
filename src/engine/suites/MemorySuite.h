// Moves, fills, maps and measures bytes, blocks and bits.
//
// The copy, swap, fill, invert and equality routines for blocks take any depth of whole bytes. Those with
// Bit in their name take 1-bit blocks, and leave the bits beside the block alone. A strided block is 8-bit
// pixels that lie a step apart, which may be 0 or negative. Tables are arguments, not state of the suite,
// so that each worker can use its own.
#pragma once

#include "engine/suites/Suite.h"
#include "platform/base/Bytes.h"

namespace kv {

constexpr int kGradientSteps = 4096;
using GradientTable = std::array<uint8_t, kGradientSteps + 1>;

constexpr int kNotUniform = -1;

namespace MemorySuite {

KV_SUITE("memo"_cc, 42);

KV_SLOT(0, ReadByte, int(const uint8_t* at));
// As if byte by byte, upwards: a destination that starts inside the source repeats its leading bytes.
KV_SLOT(1, CopyBytes, void(const uint8_t* source, uint8_t* destination, int64_t count));
KV_SLOT(2, CopyBlock, void(ConstBlock source, Block destination));
KV_SLOT(3, CopyBitBlock, void(ConstBlock source, Block destination));
KV_SLOT(4, SwapBytes, void(uint8_t* first, uint8_t* second, int64_t count));
KV_SLOT(5, SwapBlock, void(Block first, Block second));

KV_SLOT(6, FillBytes, void(uint8_t* destination, int64_t count, int value));
KV_SLOT(7, FillBlock, void(Block destination, int value));
KV_SLOT(8, FillLongs, void(uint8_t* destination, int64_t count, std::array<uint8_t, 4> cell));
KV_SLOT(9, ClearBitBlock, void(Block destination));
KV_SLOT(10, InvertBytes, void(uint8_t* destination, int64_t count));
KV_SLOT(11, InvertBlock, void(Block destination));
KV_SLOT(12, InvertBitBlock, void(Block destination));

KV_SLOT(13, FillStridedBlock, void(Block destination, int step, int value));
KV_SLOT(14, CopyStridedBlock,
        void(ConstBlock source, Block destination, int sourceStep, int destinationStep));
// Row r of the destination is column r of the source.
KV_SLOT(15, TransposeBitBlock, void(ConstBlock source, Block destination));
// A set bit gives 0, a clear one 255.
KV_SLOT(16, BitsToBytes, void(ConstBlock bits, Block destination));
// A byte below 128 gives a set bit.
KV_SLOT(17, BytesToBits, void(ConstBlock source, Block bits));

// The maps may work in place.
KV_SLOT(19, MapBytes,
        void(const uint8_t* source, uint8_t* destination, int64_t count, const LookUpTable& table));
KV_SLOT(20, MapBlock, void(ConstBlock source, Block destination, const LookUpTable& table));
// 16-bit samples, interpolating between the table's entries.
KV_SLOT(40, MapBlock16, void(ConstBlock source, Block destination, const LookUpTable& table));

KV_SLOT(21, BytesAllEqual, bool(const uint8_t* bytes, int64_t count, int value));
KV_SLOT(22, BlockAllEqual, bool(ConstBlock block, int value));
// The value that all bytes have (0 when there are none), or kNotUniform.
KV_SLOT(23, UniformByteValue, int(const uint8_t* bytes, int64_t count));
KV_SLOT(24, UniformBlockValue, int(ConstBlock block));
KV_SLOT(25, BlocksEqual, bool(ConstBlock first, ConstBlock second));

// Left for right, and top for bottom.
KV_SLOT(26, MirrorBitRows, void(Block bits));
KV_SLOT(27, FlipBitBlock, void(Block bits));
KV_SLOT(28, TestAndClearBit, bool(uint8_t* bits, int index));
// The distance from `start` to the first such bit among `count`, or -1.
KV_SLOT(29, FindFirstSetBit, int(const uint8_t* bits, int start, int count));
KV_SLOT(30, FindFirstClearBit, int(const uint8_t* bits, int start, int count));

// The points count from the block's top-left pixel.
KV_SLOT(32, LinearGradientBlock, void(Block destination, Point start, Point end, const GradientTable& table));
KV_SLOT(33, RadialGradientBlock,
        void(Block destination, Point center, int64_t squaredRadius, const GradientTable& table));

// Around the bytes that are not 0 (not 255 on a white background); {rows, columns, 0, 0} if there are none.
KV_SLOT(34, FindContentBounds, Rect(ConstBlock block, bool whiteBackground));
// Repeat the cell in the block's top-left corner over the block.
KV_SLOT(35, TileBytePattern, void(Block block, Point cellSize));
KV_SLOT(36, TileBitPattern, void(Block bits, Point cellSize));

KV_SLOT(37, SumBlock, int64_t(ConstBlock block));
// 255 for each clear bit.
KV_SLOT(38, SumBitBlock, int64_t(ConstBlock bits));
KV_SLOT(39, SumBlockThroughTable, int64_t(ConstBlock block, const LookUpTable& table));
KV_SLOT(41, SumStridedBlock, int64_t(ConstBlock block, int step));

}  // namespace MemorySuite
}  // namespace kv
