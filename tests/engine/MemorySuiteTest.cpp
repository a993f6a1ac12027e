/*
 * Checks the memory routines against small buffers worked out by hand and against simple rules
 * applied one byte or one bit at a time. Several tests give their blocks a stride wider than a row
 * and then compare the whole buffer, so a write into a gap shows up just as a wrong pixel does.
 * The tests share no mutable state, but within a test many steps work on what the step before left
 * in the buffer, so their order matters.
 */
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
    // The destination now lies two bytes ahead of the source, so the copy reads bytes it has just
    // written and repeats the pair 2, 3 up to index 8. A copy that keeps overlapping data intact,
    // as memmove does, would give 2, 3, 2, 3, 4, 5, 6, 7, 8, 10 and fail here.
    MemorySuite::CopyBytes(&bytes[0], &bytes[2], 7);
    EXPECT_EQ(bytes, (Bytes{2, 3, 2, 3, 2, 3, 2, 3, 2, 10}));
}

// Blocks of 3 rows of 5 bytes, 7 apart, whose gaps must stay as they are.
TEST(MemorySuite, ByteRoutinesAgreeWithTheirRulesAndSpareTheGaps) {
    // kCount is 2 * 7 + 5 = 19: the buffer ends with the last pixel of the last row, with no gap
    // after it.
    constexpr int kRows = 3, kWidth = 5, kStride = 7, kCount = (kRows - 1) * kStride + kWidth;
    const Bytes first = RandomBytes(kCount, 1), second = RandomBytes(kCount, 2);
    const auto inBlock = [](int i) { return i % kStride < kWidth; };
    LookUpTable table;
    // As 13 is odd, the 256 entries differ from each other modulo 256, so a lookup at a wrong
    // index cannot give the right value by chance.
    for (int i = 0; i < 256; ++i) table[i] = uint8_t(i * 13 + 5);
    const struct {
        const char* name;
        // Plain function pointers take only lambdas without captures, so the table travels as an
        // argument.
        void (*routine)(Block a, Block b, const LookUpTable& table);
        int (*rule)(int a, int b, const LookUpTable& table);  // the new a
    } cases[] = {
        {"fill", [](Block a, Block, const LookUpTable&) { MemorySuite::FillBlock(a, 0x1C3); },
         [](int, int, const LookUpTable&) { return 0xC3; }},
        {"invert", [](Block a, Block, const LookUpTable&) { MemorySuite::InvertBlock(a); },
         [](int a, int, const LookUpTable&) { return 255 - a; }},
        {"copy", [](Block a, Block b, const LookUpTable&) { MemorySuite::CopyBlock(b, a); },
         [](int, int b, const LookUpTable&) { return b; }},
        {"swap", [](Block a, Block b, const LookUpTable&) { MemorySuite::SwapBlock(a, b); },
         [](int, int b, const LookUpTable&) { return b; }},
        {"map", [](Block a, Block b, const LookUpTable& t) { MemorySuite::MapBlock(b, a, t); },
         [](int, int b, const LookUpTable& t) { return int(t[b]); }},
        {"map in place", [](Block a, Block, const LookUpTable& t) { MemorySuite::MapBlock(a, a, t); },
         [](int a, int, const LookUpTable& t) { return int(t[a]); }},
    };
    for (const auto& [name, routine, rule] : cases) {
        // Each case starts from fresh copies, and the expected values come from the untouched
        // originals, so routines that work in place are judged by the old bytes.
        Bytes a = first, b = second;
        routine({a.data(), kRows, kWidth, kStride}, {b.data(), kRows, kWidth, kStride}, table);
        for (int i = 0; i < kCount; ++i) {
            ASSERT_EQ(a[i], inBlock(i) ? rule(first[i], second[i], table) : first[i]) << name << " at " << i;
            // The rule describes the new a alone; a swap must also leave the old a in b.
            if (std::string_view(name) == "swap") {
                ASSERT_EQ(b[i], inBlock(i) ? first[i] : second[i]) << i;
            }
        }
    }

    // Every third byte of the block, and columns of a step of 2.
    Bytes a = first;
    MemorySuite::FillStridedBlock({a.data(), kRows, 2, kStride}, 3, 9);
    // The source steps by 2 and the destination by 3, so columns 1 and 3 of second land in columns
    // 1 and 4 of a.
    MemorySuite::CopyStridedBlock({second.data() + 1, kRows, 2, kStride}, {a.data() + 1, kRows, 2, kStride},
                                  2, 3);
    for (int i = 0; i < kCount; ++i) {
        const int column = i % kStride;
        // For column 4, (4 - 1) / 3 is 1, which points one byte back to source column 3; for
        // column 1 it is 0. Columns 2, 5 and 6 keep their first bytes.
        ASSERT_EQ(a[i], column == 0 || column == 3   ? 9
                        : column == 1 || column == 4 ? second[i - (column - 1) / 3]
                                                     : first[i])
            << i;
    }
    Bytes cells(10, 0);
    // The count is in groups of four bytes, so 2 fills eight cells and leaves the last two zero
    // for the swap below.
    MemorySuite::FillLongs(cells.data(), 2, {1, 2, 3, 4});
    EXPECT_EQ(cells, (Bytes{1, 2, 3, 4, 1, 2, 3, 4, 0, 0}));
    MemorySuite::InvertBytes(cells.data() + 1, 2);
    MemorySuite::SwapBytes(cells.data(), cells.data() + 8, 2);
    EXPECT_EQ(cells, (Bytes{0, 0, 252, 4, 1, 2, 3, 4, 1, 253}));
    // Only the low byte of the value counts, here 7. Cell 3 is the last one written, and cell 4
    // shows that the fill stops there.
    MemorySuite::FillBytes(cells.data() + 1, 3, 0x107);
    EXPECT_EQ(cells[3], 7);
    EXPECT_EQ(cells[4], 1);

    int64_t mapped = 0;
    for (int i = 0; i < kCount; ++i) mapped += inBlock(i) ? table[first[i]] : 0;
    EXPECT_EQ(MemorySuite::SumBlockThroughTable({first.data(), kRows, kWidth, kStride}, table), mapped);
    EXPECT_EQ(MemorySuite::SumBlockThroughTable({first.data(), 0, kWidth, kStride}, table), 0);
    // A row longer than a 32-bit sum can hold.
    const Bytes white(17'000'000, 255);
    // The sum is 17,000,000 * 255 = 4,335,000,000, above the 4,294,967,295 that an unsigned 32-bit
    // integer holds.
    const int wide = int(white.size());
    EXPECT_EQ(MemorySuite::SumBlock({white.data(), 1, wide, wide}), 255 * int64_t{wide});
    EXPECT_EQ(MemorySuite::SumBlockThroughTable({white.data(), 1, wide, wide}, IdentityByteTable),
              255 * int64_t{wide});
}

TEST(MemorySuite, UniformityAndEquality) {
    const Bytes bytes{7, 7, 7, 1, 7, 7, 7, 2, 7, 7, 8, 5};
    const ConstBlock block{bytes.data(), 3, 3, 4}, wider{bytes.data(), 3, 4, 4};
    EXPECT_TRUE(MemorySuite::BytesAllEqual(bytes.data(), 3, 0x107));
    EXPECT_FALSE(MemorySuite::BytesAllEqual(bytes.data(), 4, 7));
    // No bytes at all equal any value, while the uniform value of an empty run or block is 0 and
    // not kNotUniform.
    EXPECT_TRUE(MemorySuite::BytesAllEqual(bytes.data(), 0, 9));
    EXPECT_EQ(MemorySuite::UniformByteValue(bytes.data(), 3), 7);
    EXPECT_EQ(MemorySuite::UniformByteValue(bytes.data(), 4), kNotUniform);
    EXPECT_EQ(MemorySuite::UniformByteValue(bytes.data(), 0), 0);
    EXPECT_EQ(MemorySuite::UniformBlockValue({bytes.data(), 2, 3, 4}), 7);
    EXPECT_EQ(MemorySuite::UniformBlockValue(block), kNotUniform);  // the last row ends in 8
    EXPECT_EQ(MemorySuite::UniformBlockValue({bytes.data() + 3, 2, 1, 4}), kNotUniform);  // rows of 1 and 2
    EXPECT_EQ(MemorySuite::UniformBlockValue({bytes.data(), 0, 3, 4}), 0);
    EXPECT_TRUE(MemorySuite::BlockAllEqual({bytes.data(), 2, 3, 4}, 7));
    EXPECT_FALSE(MemorySuite::BlockAllEqual(block, 7));
    EXPECT_TRUE(MemorySuite::BlockAllEqual({bytes.data(), 0, 3, 4}, 9));

    Bytes copy = bytes;
    EXPECT_TRUE(MemorySuite::BlocksEqual(wider, {copy.data(), 3, 4, 4}));
    copy[3] = 0;  // in the block
    EXPECT_FALSE(MemorySuite::BlocksEqual(wider, {copy.data(), 3, 4, 4}));
    EXPECT_TRUE(MemorySuite::BlocksEqual(block, {copy.data(), 3, 3, 4}));  // in the gap

    uint8_t bits[] = {0x00, 0x21};
    // Bits count from the high end of each byte: bit 10 is 0x20 of the second byte and bit 15 is
    // its 0x01. The result is the bit's state before it was cleared.
    EXPECT_TRUE(MemorySuite::TestAndClearBit(bits, 10));
    EXPECT_FALSE(MemorySuite::TestAndClearBit(bits, 10));
    EXPECT_TRUE(MemorySuite::TestAndClearBit(bits, 15));
    EXPECT_EQ(bits[1], 0);
}

TEST(MemorySuite, FindsTheBoundsOfContent) {
    Bytes bytes(16, 0);
    bytes[2 * 4 + 1] = 9;
    // With false, any byte other than 0 is content. The rectangle is top, left, bottom, right with
    // the last two exclusive, so the single byte at row 2, column 1 gives 2, 1, 3, 2.
    EXPECT_EQ(MemorySuite::FindContentBounds({bytes.data(), 4, 4, 4}, false), (Rect{2, 1, 3, 2}));
    bytes[3 * 4 + 3] = 255;
    EXPECT_EQ(MemorySuite::FindContentBounds({bytes.data(), 4, 4, 4}, false), (Rect{2, 1, 4, 4}));
    // Without content, top and left stay at the block's rows and columns, and bottom and right at
    // 0.
    EXPECT_EQ(MemorySuite::FindContentBounds({bytes.data(), 2, 4, 4}, false), (Rect{2, 4, 0, 0}));
    // With true, 255 is the background and zeros are content. The 255 in the corner does not
    // shrink the bounds, because its row and column hold zeros too.
    EXPECT_EQ(MemorySuite::FindContentBounds({bytes.data(), 4, 4, 4}, true), (Rect{0, 0, 4, 4}));
    EXPECT_EQ(MemorySuite::FindContentBounds({bytes.data() + 15, 1, 1, 1}, true), (Rect{1, 1, 0, 0}));
}

// The blocks fill their memory exactly, so that the sanitizers see a byte too many.
struct Bits {
    Bits(Point size, int offset, unsigned seed)
        : bytes(RandomBytes(size.v * BytesForPixels(offset + size.h, 1), seed)),
          block{bytes.data(), size.v, size.h, BytesForPixels(offset + size.h, 1), 1, offset} {}

    // Takes a row and column within the block and adds the bit offset itself.
    bool operator()(int v, int h) const { return TestBit(block.Row(v), block.bitOffset + h); }

    // Must be declared before block, whose initializer takes a pointer into these bytes; members
    // are initialized in the order of their declaration. A copied Bits would still have its block
    // pointing into the original's bytes.
    Bytes bytes;
    Block block;
};

TEST(MemorySuite, BitRoutinesAgreeWithBitByBitAndSpareTheirNeighbours) {
    for (const int width : {1, 3, 8, 13, 41}) {
        // One counter covers the 64 pairs of offsets: offsets / 8 is the bit offset of the source
        // and offsets % 8 that of the destination.
        for (int offsets = 0; offsets < 64; ++offsets) {
            const Point size{5, width};
            const Bits source(size, offsets / 8, 1);
            const Bits turned({width, 5}, offsets / 8, 2);
            const Bits old(size, offsets % 8, 3);
            // Runs the routine on one buffer and sets the rule's bits one by one in another that
            // starts with the same bytes, as size and seed agree. Comparing whole buffers also
            // catches changed bits before and after the block. The rules read old, since actual is
            // overwritten as the routine runs.
            const auto check = [&](const char* name, auto routine, auto rule) {
                const Bits actual(size, offsets % 8, 3);
                const Bits expected(size, offsets % 8, 3);
                routine(actual.block);
                for (int v = 0; v < size.v; ++v)
                    for (int h = 0; h < width; ++h)
                        SetBit(expected.block.Row(v), offsets % 8 + h, rule(v, h));
                EXPECT_EQ(actual.bytes, expected.bytes)
                    << name << ", width " << width << ", offsets " << offsets;
            };
            const auto fromSource = [&](int v, int h) { return source(v, h); };
            check(
                "copy", [&](Block to) { MemorySuite::CopyBitBlock(source.block, to); }, fromSource);
            check("clear", MemorySuite::ClearBitBlock, [](int, int) { return false; });
            check("invert", MemorySuite::InvertBitBlock, [&](int v, int h) { return !old(v, h); });
            check("mirror", MemorySuite::MirrorBitRows, [&](int v, int h) { return old(v, width - 1 - h); });
            check("flip", MemorySuite::FlipBitBlock, [&](int v, int h) { return old(4 - v, h); });
            check(
                "transpose", [&](Block to) { MemorySuite::TransposeBitBlock(turned.block, to); },
                [&](int v, int h) { return turned(h, v); });
            check(
                "tile",
                [](Block to) {
                    // The top left 2 rows by 3 columns are the pattern. At width 1 the pattern is
                    // wider than the block, and h % 3 stays 0.
                    MemorySuite::TileBitPattern(to, {2, 3});
                },
                [&](int v, int h) { return old(v % 2, h % 3); });

            Bytes levels(5 * width);
            const Block gray = PackedBlock(levels.data(), size);
            MemorySuite::BitsToBytes(source.block, gray);
            check(
                "bytes", [&](Block to) { MemorySuite::BytesToBits(gray, to); }, fromSource);
            // The sum of a bit block is in byte levels, not a count of set bits: it must equal the
            // sum of the same pixels expanded to bytes.
            EXPECT_EQ(MemorySuite::SumBitBlock(source.block), MemorySuite::SumBlock(gray));
        }
    }
}

// A block whose rows or width are 0 or less is empty, as a part of an empty rectangle is.
TEST(MemorySuite, EmptyBitBlocksTouchNoBit) {
    const Bytes source(16, 0xFF);
    const struct {
        const char* name;
        void (*routine)(ConstBlock source, Block destination);
    } routines[] = {
        {"copy", [](ConstBlock from, Block to) { MemorySuite::CopyBitBlock(from, to); }},
        {"clear", [](ConstBlock, Block to) { MemorySuite::ClearBitBlock(to); }},
        {"invert", [](ConstBlock, Block to) { MemorySuite::InvertBitBlock(to); }},
        {"mirror", [](ConstBlock, Block to) { MemorySuite::MirrorBitRows(to); }},
        {"flip", [](ConstBlock, Block to) { MemorySuite::FlipBitBlock(to); }},
        {"transpose", [](ConstBlock from, Block to) { MemorySuite::TransposeBitBlock(from, to); }},
        {"from bytes", [](ConstBlock from, Block to) { MemorySuite::BytesToBits(from, to); }},
        {"tile",
         [](ConstBlock, Block to) {
             MemorySuite::TileBitPattern(to, {1, 1});
         }},
    };
    for (const auto& [name, routine] : routines) {
        // Both -5 and -12 are needed: divided by 8 they give 0 and -1, so a routine that works out
        // whole bytes from the width may go wrong for one and not the other.
        for (const Point size : {Point{2, -5}, Point{2, -12}, Point{2, 0}, Point{0, 5}, Point{-1, 5}}) {
            Bytes bytes(16, 0x5A);
            // The block starts four bytes into its buffer, so a write before its start is seen as
            // well as one after it.
            routine({source.data() + 4, 2, 9, 4, 1}, {bytes.data() + 4, size.v, size.h, 4, 1});
            EXPECT_EQ(bytes, Bytes(16, 0x5A)) << name << " of " << size.v << " x " << size.h;
        }
    }
}

TEST(MemorySuite, FindsBits) {
    const Bytes bits{0xFF, 0x04, 0x00};
    // Results count from the starting bit: the set bit is number 13, and 13 - 10 is 3. A count of
    // 3 covers bits 10 to 12 and finds none.
    EXPECT_EQ(MemorySuite::FindFirstSetBit(bits.data(), 10, 14), 3);
    EXPECT_EQ(MemorySuite::FindFirstSetBit(bits.data(), 10, 3), -1);
    EXPECT_EQ(MemorySuite::FindFirstClearBit(bits.data(), 1, 20), 7);
}

TEST(MemorySuite, Gradients) {
    GradientTable table;
    for (int i = 0; i <= kGradientSteps; ++i) table[i] = i / 32;
    Bytes row(7);
    // The end points are row and column. Column 2 is a quarter of the way from 1 to 5, so it takes
    // entry 1024, which holds 32; columns outside the span take the nearest end.
    MemorySuite::LinearGradientBlock({row.data(), 1, 7}, {0, 1}, {0, 5}, table);
    EXPECT_EQ(row, (Bytes{0, 0, 32, 64, 96, 128, 128}));
    // The radius is passed squared, but the place follows the distance itself: column 0 is 3 away
    // from the centre, and 4096 * 3 / 5 is 2457, whose entry is 76. From column 4, at distance 5,
    // the last entry holds.
    MemorySuite::RadialGradientBlock({row.data(), 1, 7}, {3, 0}, 25, table);
    EXPECT_EQ(row, (Bytes{76, 80, 92, 108, 128, 128, 128}));

    // An extension may ask for points, a centre and a radius far beyond any image: 4096 x 10^6 / 2^25 is
    // 122.07.
    MemorySuite::LinearGradientBlock({row.data(), 1, 2}, {0, -(1 << 29)}, {0, 1 << 29}, table);
    EXPECT_EQ(row[0], 2048 / 32);
    EXPECT_EQ(row[1], 2048 / 32);
    // The squared length of this span is about 2^65, more than a 64-bit integer holds, yet the
    // pixel still has to come out halfway.
    MemorySuite::LinearGradientBlock({row.data(), 1, 1}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX},
                                     table);
    EXPECT_EQ(row[0], 2048 / 32);
    // The last pixel before the end of a span just shorter and just longer than 2^24.5 pixels, where the
    // product that scales a place is largest.
    for (const int half : {11863283, 11863284}) {
        // The exact place is about 4095.9998, and entry 4096 is expected: here the place is
        // rounded, not cut off.
        MemorySuite::LinearGradientBlock({row.data(), 1, 1}, {0, 1 - 2 * half}, {0, 1}, table);
        EXPECT_EQ(row[0], 4096 / 32) << half;
    }
    MemorySuite::RadialGradientBlock({row.data(), 1, 1}, {1000000, 0}, int64_t{1} << 50, table);
    EXPECT_EQ(row[0], 122 / 32);
    // The squared distance, 2 * (2^31 - 1)^2, is just below INT64_MAX, so the place falls short of
    // 4096 and is cut to 4095, unlike in the linear gradient above.
    MemorySuite::RadialGradientBlock({row.data(), 1, 2}, {INT32_MAX, INT32_MAX}, INT64_MAX, table);
    EXPECT_EQ(row[0], 4095 / 32);
    EXPECT_EQ(row[1], 4095 / 32);
}

TEST(MemorySuite, TilingStaysInsideItsBlock) {
    Bytes bytes{1, 2, 0, 9, 3, 4, 0, 8, 0, 0, 0, 7};
    MemorySuite::TileBytePattern({bytes.data(), 3, 3, 4}, {2, 2});
    EXPECT_EQ(bytes, (Bytes{1, 2, 1, 9, 3, 4, 3, 8, 1, 2, 1, 7}));
    // A block smaller than the pattern must not be widened to it.
    MemorySuite::TileBytePattern({bytes.data(), 1, 1, 4}, {2, 2});
    // A step of 3 takes columns 0 and 3, the gap bytes included: 1 + 9 + 3 + 8 + 1 + 7 = 29.
    EXPECT_EQ(MemorySuite::SumStridedBlock({bytes.data(), 3, 2, 4}, 3), 29);
}

TEST(MemorySuite, MapsSixteenBitsBetweenEntries) {
    // Samples have their high byte first, and entries lie 257 apart: 0xFFFF is 255 * 257 and falls
    // exactly on the last entry, while 0x0105 is 261, four steps past entry 1 on the way to entry
    // 2.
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
