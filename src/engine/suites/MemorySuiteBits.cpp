// The memory suite's routines for 1-bit pixels.
#include <algorithm>
#include <bit>

#include "engine/suites/MemorySuite.h"
#include "engine/suites/PixelLoop.h"

namespace kv {

namespace builtin = MemorySuite::builtin;

namespace {

// A mask of the highest `count` bits, for counts from 0 to 8: 3 gives 0xFF00 >> 3 = 0x1FE0, whose
// low byte is 0xE0.
constexpr uint8_t TopBits(int count) {
    return uint8_t(0xFF00 >> count);
}

// Up to 8 bits from any position, in the top of a byte. No byte is read that holds none of them.
inline uint8_t ReadBits(const uint8_t* row, int first, int count) {
    const uint8_t* const at = row + (first >> 3);
    const int shift = first & 7;
    const int following = shift + count > 8 ? at[1] : 0;
    // The two bytes are joined into 16 bits and moved so that the first wanted bit becomes the top
    // one. Six bits from position 5 of 0x05, 0xC0 give 0x05C0 >> 3 = 0xB8, the bits 101110
    // followed by zeros. Callers rely on those zeros below the count.
    return uint8_t((at[0] << 8 | following) >> (8 - shift)) & TopBits(count);
}

// Fills a row from bitsAt(column, count), which answers in the top of a byte, and is asked a byte of the
// row at a time.
template <class BitsAt>
inline void WriteRow(uint8_t* row, int first, int width, BitsAt bitsAt) {
    uint8_t* at = row + (first >> 3);
    int column = 0;
    // Writes part of a byte. The mask marks the bits that belong to the row: 2 bits at shift 3
    // give 0xC0 >> 3 = 0x18. The rest of the byte is put back as it was, and surplus bits in the
    // answer are dropped.
    const auto writePart = [&](int shift, int count) {
        const int mask = TopBits(count) >> shift;
        *at = uint8_t((*at & ~mask) | (bitsAt(column, count) >> shift & mask));
        ++at;
        column += count;
    };
    // A row that starts inside a byte first fills up that byte, or less if the row is narrower.
    // From position 5 a width of 20 is written as 3 bits, two whole bytes and 1 bit, with bitsAt
    // asked at columns 0, 3, 11 and 19.
    if (const int shift = first & 7) writePart(shift, std::min(8 - shift, width));
    // The answer is computed before its byte is stored, so a bitsAt that reads the very pixels
    // being written, as in InvertBitBlock, still sees the old ones.
    for (; column + 8 <= width; column += 8) *at++ = uint8_t(bitsAt(column, 8));
    if (column < width) writePart(0, width - column);
}

// bitsAt(row, column, count)
template <class BitsAt>
inline void WriteBlock(const Block bits, BitsAt bitsAt) {
    CoreSuite::LoopHook();
    // WriteRow takes a width of at least 1 for granted, as its partial writes would turn a
    // negative one into a bad mask.
    if (bits.IsEmpty()) return;
    for (int row = 0; row < bits.rows; ++row)
        WriteRow(bits.Row(row), bits.bitOffset, bits.columns,
                 [=](int column, int count) { return bitsAt(row, column, count); });
}

// Columns count from the block's left edge, so the block's bit offset is added here and not by the
// callers.
inline uint8_t ReadBits(const ConstBlock& bits, int row, int column, int count) {
    return ReadBits(bits.Row(row), bits.bitOffset + column, count);
}

// Reverses the order of the bits by swapping halves, then pairs, then neighbours: 11010000 becomes
// 00001101, 00000111 and at last 00001011.
constexpr uint8_t Reversed(uint8_t byte) {
    byte = uint8_t(byte << 4 | byte >> 4);
    byte = uint8_t((byte & 0x33) << 2 | (byte >> 2 & 0x33));
    return uint8_t((byte & 0x55) << 1 | (byte >> 1 & 0x55));
}

// A row's bytes, for a routine that overwrites what it has still to read.
Bytes CopyOfRow(const Block& bits, int row) {
    // The copy starts at the row's first byte and includes the bits before the offset, so
    // positions in it are the same as in the row.
    return {bits.Row(row), bits.Row(row) + BytesForPixels(bits.bitOffset + bits.columns, 1)};
}

int FindFirst(const uint8_t* bits, int start, int count, uint8_t unwanted) {
    CoreSuite::LoopHook();
    for (int offset = 0; offset < count; offset += 8) {
        const int width = std::min(8, count - offset);
        // After the exclusive or, a set bit marks a match whether set or clear bits are sought.
        // The mask is needed for the short last part: three set bits read as 0xE0 and turn into
        // 0x1F when a clear one is sought, and without it the padding would pass for a match.
        const uint8_t wanted = (ReadBits(bits, start + offset, width) ^ unwanted) & TopBits(width);
        if (wanted) return offset + std::countl_zero(wanted);
    }
    return -1;
}

}  // namespace

void builtin::CopyBitBlock(ConstBlock source, Block destination) {
    // A negative width would otherwise reach the bits before the block, through the part after whole bytes.
    if (destination.IsEmpty()) return;
    // CopyBlock works out its width from the depth, so both must say 1 bit before it is called.
    source.depth = destination.depth = 1;
    int copied = 0;
    // When both rows start on a byte, whole bytes go through the faster byte copy. Of 21 columns
    // it takes 16, and WriteBlock does the remaining 5. Otherwise `copied` stays 0 and WriteBlock
    // does the whole width.
    if (source.bitOffset == 0 && destination.bitOffset == 0) {
        copied = destination.columns & ~7;
        MemorySuite::CopyBlock(source, destination.Columns(0, copied));
    }
    WriteBlock(destination.Columns(copied, destination.columns - copied),
               [=](int row, int column, int count) { return ReadBits(source, row, copied + column, count); });
}

void builtin::ClearBitBlock(Block destination) {
    WriteBlock(destination, [](int, int, int) { return 0; });
}

void builtin::InvertBitBlock(Block destination) {
    // The complement also sets the bits below the count, which WriteRow cuts off.
    WriteBlock(destination,
               [=](int row, int column, int count) { return ~ReadBits(destination, row, column, count); });
}

void builtin::TransposeBitBlock(ConstBlock source, Block destination) {
    WriteBlock(destination, [=](int row, int column, int count) {
        int byte = 0;
        // Collects one bit from each of up to eight successive source rows, the first in the top
        // bit. The source therefore needs as many rows as the destination has columns.
        for (int i = 0; i < count; ++i)
            byte |= TestBit(source.Row(column + i), source.bitOffset + row) << (7 - i);
        return byte;
    });
}

void builtin::BitsToBytes(ConstBlock bits, Block destination) {
    // The eight levels for each possible byte, so that the loop below expands eight pixels with
    // one copy. The byte 0xA0 gives 0, 255, 0 and then five times 255.
    static constexpr auto kPixelsOfByte = [] {
        std::array<std::array<uint8_t, 8>, 256> pixels{};
        for (int byte = 0; byte < 256; ++byte)
            for (int i = 0; i < 8; ++i) pixels[byte][i] = byte & 0x80 >> i ? 0 : 255;
        return pixels;
    }();
    ForEachRow(
        [=](uint8_t* to, const uint8_t* from) {
            int column = 0;
            // ReadBits shifts the pixels into place, so the table serves any bit offset. The last
            // one to seven columns go singly, because a copy of eight would write past the row.
            for (; column + 8 <= destination.columns; column += 8)
                std::memcpy(to + column, &kPixelsOfByte[ReadBits(from, bits.bitOffset + column, 8)], 8);
            for (; column < destination.columns; ++column)
                to[column] = TestBit(from, bits.bitOffset + column) ? 0 : 255;
        },
        destination, bits);
}

void builtin::BytesToBits(ConstBlock source, Block bits) {
    WriteBlock(bits, [=](int row, int column, int count) {
        const uint8_t* const from = source.Row(row) + column;
        int byte = 0;
        // The top bit of a byte is clear just below 128, so inverting it gives the wanted bit: 127
        // sets it and 128 clears it.
        for (int i = 0; i < count; ++i) byte |= (~from[i] & 0x80) >> i;
        return byte;
    });
}

void builtin::MirrorBitRows(Block bits) {
    CoreSuite::LoopHook();
    if (bits.columns < 2) return;
    const int end = bits.bitOffset + bits.columns;
    for (int row = 0; row < bits.rows; ++row) {
        // The right half of the result comes from the left half of the row, which has been
        // overwritten by then, so the old bytes are read from a copy.
        const Bytes old = CopyOfRow(bits, row);
        WriteRow(bits.Row(row), bits.bitOffset, bits.columns, [&](int column, int count) {
            // Takes the bits that lie as far from the right end as the written ones do from the
            // left. Reversing leaves them at the bottom of the byte, so a short part is moved up.
            // In 10 columns, column 0 reads bits 2 to 9 and column 8 reads bits 0 and 1, which
            // then move up by 6.
            return Reversed(ReadBits(old.data(), end - column - count, count)) << (8 - count);
        });
    }
}

void builtin::FlipBitBlock(Block bits) {
    if (bits.IsEmpty()) return;
    bits.depth = 1;
    // Swaps the rows in pairs from the outside in; the middle row of an odd number stays as it is.
    for (int upper = 0, lower = bits.rows - 1; upper < lower; ++upper, --lower) {
        const Bytes old = CopyOfRow(bits, upper);
        MemorySuite::CopyBitBlock(bits.Rows(lower, 1), bits.Rows(upper, 1));
        // The saved bytes keep the row's bit offset, so the same offset finds the pixels in the
        // copy.
        MemorySuite::CopyBitBlock({old.data(), 1, bits.columns, 0, 1, bits.bitOffset}, bits.Rows(lower, 1));
    }
}

bool builtin::TestAndClearBit(uint8_t* bits, int index) {
    const bool wasSet = TestBit(bits, index);
    SetBit(bits, index, false);
    return wasSet;
}

// The last argument is the byte made up of unwanted bits: 0 here, 0xFF when a clear bit is sought.
int builtin::FindFirstSetBit(const uint8_t* bits, int start, int count) {
    return FindFirst(bits, start, count, 0);
}

int builtin::FindFirstClearBit(const uint8_t* bits, int start, int count) {
    return FindFirst(bits, start, count, 0xFF);
}

void builtin::TileBitPattern(Block bits, Point cellSize) {
    if (bits.IsEmpty() || cellSize.v <= 0 || cellSize.h <= 0) return;
    bits.depth = 1;
    const Block top = bits.Rows(0, std::min(cellSize.v, bits.rows));
    // Doubles the filled width with each copy. A cell 3 wide in 20 columns grows to 6, 12 and then
    // 20. The source always starts at column 0 and `filled` is a multiple of the cell's width, so
    // the pattern stays in step.
    for (int filled = cellSize.h; filled < bits.columns; filled *= 2)
        MemorySuite::CopyBitBlock(top, top.Columns(filled, std::min(filled, bits.columns - filled)));
    // Doubles the filled rows in the same way. It must come second, because it copies rows at full
    // width.
    for (int filled = cellSize.v; filled < bits.rows; filled *= 2)
        MemorySuite::CopyBitBlock(bits, bits.Rows(filled, std::min(filled, bits.rows - filled)));
}

KV_PIXEL_LOOP int64_t builtin::SumBitBlock(ConstBlock bits) {
    int64_t clear = 0;
    ForEachRow(
        [&](const uint8_t* row) {
            for (int column = 0; column < bits.columns; column += 8) {
                const int count = std::min(8, bits.columns - column);
                // ReadBits leaves zeros below the count, so the set bits counted are just those of
                // the block. Ten columns with three set bits add 7, which is 1785 in the sum.
                clear += count - std::popcount(ReadBits(row, bits.bitOffset + column, count));
            }
        },
        bits);
    return 255 * clear;
}

}  // namespace kv
