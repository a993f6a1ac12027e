#include "engine/suites/MemorySuite.h"

#include <gtest/gtest.h>

#include "engine/suites/SharedTables.h"
#include "support/TileStore.h"

namespace kv {
namespace {

TEST(MemorySuite, CopiesForward) {
    Bytes bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    MemorySuite::CopyBytes(&bytes[1], &bytes[0], 9);
    EXPECT_EQ(bytes, (Bytes{2, 3, 4, 5, 6, 7, 8, 9, 10, 10}));
    MemorySuite::CopyBytes(&bytes[0], &bytes[2], 7);
    EXPECT_EQ(bytes, (Bytes{2, 3, 2, 3, 2, 3, 2, 3, 2, 10}));
}

// The blocks fill their memory exactly, so that the sanitizers see a byte too many.
struct Bits {
    Bits(Point size, int offset, unsigned seed)
        : bytes(RandomBytes(size.v * BytesForPixels(offset + size.h, 1), seed)),
          block{bytes.data(), size.v, size.h, BytesForPixels(offset + size.h, 1), 1, offset} {}

    bool operator()(int v, int h) const { return TestBit(block.Row(v), block.bitOffset + h); }

    Bytes bytes;
    Block block;
};

TEST(MemorySuite, BitRoutinesAgreeWithBitByBitAndSpareTheirNeighbours) {
    for (const int width : {1, 3, 8, 13, 41}) {
        for (int offsets = 0; offsets < 64; ++offsets) {
            const Point size{5, width};
            const Bits source(size, offsets / 8, 1);
            const Bits turned({width, 5}, offsets / 8, 2);
            const Bits old(size, offsets % 8, 3);
            const auto check = [&](const char* name, auto routine, auto rule) {
                const Bits actual(size, offsets % 8, 3);
                const Bits expected(size, offsets % 8, 3);
                routine(actual.block);
                for (int v = 0; v < size.v; ++v)
                    for (int h = 0; h < width; ++h) SetBit(expected.block.Row(v), offsets % 8 + h, rule(v, h));
                EXPECT_EQ(actual.bytes, expected.bytes) << name << ", width " << width << ", offsets " << offsets;
            };
            const auto fromSource = [&](int v, int h) { return source(v, h); };
            check("copy", [&](Block to) { MemorySuite::CopyBitBlock(source.block, to); }, fromSource);
            check("clear", MemorySuite::ClearBitBlock, [](int, int) { return false; });
            check("invert", MemorySuite::InvertBitBlock, [&](int v, int h) { return !old(v, h); });
            check("mirror", MemorySuite::MirrorBitRows, [&](int v, int h) { return old(v, width - 1 - h); });
            check("flip", MemorySuite::FlipBitBlock, [&](int v, int h) { return old(4 - v, h); });
            check("transpose", [&](Block to) { MemorySuite::TransposeBitBlock(turned.block, to); }, [&](int v, int h) { return turned(h, v); });
            check("tile", [](Block to) { MemorySuite::TileBitPattern(to, {2, 3}); }, [&](int v, int h) { return old(v % 2, h % 3); });

            Bytes levels(5 * width);
            const Block gray = PackedBlock(levels.data(), size);
            MemorySuite::BitsToBytes(source.block, gray);
            check("bytes", [&](Block to) { MemorySuite::BytesToBits(gray, to); }, fromSource);
            EXPECT_EQ(MemorySuite::SumBitBlock(source.block), MemorySuite::SumBlock(gray));
        }
    }
}

TEST(MemorySuite, FindsBits) {
    const Bytes bits{0xFF, 0x04, 0x00};
    EXPECT_EQ(MemorySuite::FindFirstSetBit(bits.data(), 10, 14), 3);
    EXPECT_EQ(MemorySuite::FindFirstSetBit(bits.data(), 10, 3), -1);
    EXPECT_EQ(MemorySuite::FindFirstClearBit(bits.data(), 1, 20), 7);
}

TEST(MemorySuite, Gradients) {
    GradientTable table;
    for (int i = 0; i <= kGradientSteps; ++i) table[i] = i / 32;
    Bytes row(7);
    MemorySuite::LinearGradientBlock({row.data(), 1, 7}, {0, 1}, {0, 5}, table);
    EXPECT_EQ(row, (Bytes{0, 0, 32, 64, 96, 128, 128}));
    MemorySuite::RadialGradientBlock({row.data(), 1, 7}, {3, 0}, 25, table);
    EXPECT_EQ(row, (Bytes{76, 80, 92, 108, 128, 128, 128}));
}

TEST(MemorySuite, TilingStaysInsideItsBlock) {
    Bytes bytes{1, 2, 0, 9, 3, 4, 0, 8, 0, 0, 0, 7};
    MemorySuite::TileBytePattern({bytes.data(), 3, 3, 4}, {2, 2});
    EXPECT_EQ(bytes, (Bytes{1, 2, 1, 9, 3, 4, 3, 8, 1, 2, 1, 7}));
    MemorySuite::TileBytePattern({bytes.data(), 1, 1, 4}, {2, 2});
    EXPECT_EQ(MemorySuite::SumStridedBlock({bytes.data(), 3, 2, 4}, 3), 29);
}

TEST(MemorySuite, MapsSixteenBitsBetweenEntries) {
    Bytes samples{0x00, 0x00, 0xFF, 0xFF, 0x01, 0x05};
    LookUpTable table = InvertingByteTable;
    table[1] = 10;
    table[2] = 7;
    const Block block = PackedBlock(samples.data(), {1, 3}, 16);
    MemorySuite::MapBlock16(block, block, table);
    EXPECT_EQ(samples, (Bytes{0xFF, 0xFF, 0x00, 0x00, 0x09, 0xFE}));  // 10 * 257 - 3 * 4
}

}  // namespace
}  // namespace kv
