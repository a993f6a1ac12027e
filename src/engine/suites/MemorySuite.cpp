// The routines for whole bytes. Those for bits are in MemorySuiteBits.cpp.
#include "engine/suites/MemorySuite.h"

#include <algorithm>
#include <cmath>

#include "engine/suites/LowLevelTable.h"
#include "engine/suites/PixelLoop.h"

namespace kv {

// The public block routines below mostly hand their rows to the byte routines through ForEachRun,
// so the rules for overlap and for empty counts are kept in the byte routines alone.
KV_SUITE_TABLE(MemorySuite);
namespace builtin = MemorySuite::builtin;

namespace {

// Calls work(count, run of the first block, runs of the others...) for each row, or just once when no block
// has gaps between its rows.
template <class Work, class First, class... Others>
void ForEachRun(Work work, const First& first, const Others&... others) {
    // Only the first block's size is used, so callers put the block that is written, or that sets
    // the size, first, and the others must be at least as large. An empty block makes no call at
    // all.
    if (first.IsEmpty()) return;
    const int width = first.WidthBytes();
    // One block with gaps is enough to force the row-by-row path, since a single run would then
    // also touch the bytes beside the pixels.
    if (first.rowBytes == width && ((others.rowBytes == width) && ...)) {
        // The product is taken in 64 bits: 50,000 rows of 50,000 bytes make 2.5 billion, more than
        // an int holds.
        work(int64_t{width} * first.rows, first.data, others.data...);
        return;
    }
    for (int row = 0; row < first.rows; ++row) work(width, first.Row(row), others.Row(row)...);
}

// With steps known at compile time, the common ones get vector code.
template <class SourceStep, class DestinationStep>
void CopyStrided(ConstBlock source, Block destination, SourceStep sourceStep,
                 DestinationStep destinationStep) {
    const ptrdiff_t columns = destination.columns;
    ForEachRow(
        [=](uint8_t* to, const uint8_t* from) {
            // A negative step reads or writes to the left of the row's first pointer, so the
            // caller points that block at the pixel that comes first in the walk, not at the
            // lowest address.
            for (ptrdiff_t i = 0; i < columns; ++i) to[i * destinationStep] = from[i * sourceStep];
        },
        destination, source);
}

// Carries a step in its type, so that CopyStrided is instantiated once for each of the listed
// pairs of steps.
template <int step>
constexpr std::integral_constant<int, step> kStep;

// Adds up term(row, column) over the block. The term receives the column rather than a byte, so
// that it can apply a table or a step of its own.
template <class Term>
int64_t SumOver(ConstBlock block, Term term) {
    int64_t total = 0;
    // 32 bits hold the sum of 2^24 bytes, and keep the loop quick.
    constexpr ptrdiff_t kPiece = ptrdiff_t{1} << 24;
    ForEachRow(
        [&](const uint8_t* row) {
            // A full piece of 2^24 bytes of 255 sums to 4,278,190,080, just below 2^32. A longer
            // row is therefore cut into pieces, and each piece is added to the 64-bit total before
            // the next one starts from zero.
            for (ptrdiff_t first = 0; first < block.columns; first += kPiece) {
                const ptrdiff_t end = std::min<ptrdiff_t>(block.columns, first + kPiece);
                uint32_t sum = 0;
                for (ptrdiff_t column = first; column < end; ++column) sum += term(row, column);
                total += sum;
            }
        },
        block);
    return total;
}

// The steps of a linear gradient along `span`, whose squared length is `length`, in numbers of type Wide.
// Below 2^49 a 64-bit step holds every product: a place is at most about 2^32 pixels from the start, and only
// those between the ends are scaled.
template <class Wide>
void FillLinearGradient(Block destination, Point start, std::array<int64_t, 2> span, Wide length,
                        const GradientTable& table) {
    const auto [spanV, spanH] = span;
    for (int row = 0; row < destination.rows; ++row) {
        uint8_t* const to = destination.Row(row);
        // The projection of the row's first pixel onto the span, scaled by the span's length:
        // (pixel - start) · span. One column to the right adds just spanH, so the inner loop needs
        // no multiplication for it.
        Wide along = Wide{row - int64_t{start.v}} * spanV - Wide{start.h} * spanH;
        for (int column = 0; column < destination.columns; ++column, along += spanH) {
            // When start and end coincide, the span and so `along` are zero for each pixel, and
            // this first test gives the front entry before anything is divided by a zero length.
            to[column] = along <= 0 ? table.front()
                         : along >= length
                             ? table.back()
                             : table[size_t((along * 2 * kGradientSteps + length) / (2 * length))];
        }
    }
}

}  // namespace

int builtin::ReadByte(const uint8_t* at) {
    return *at;
}

// Keeps the upward byte-by-byte result without copying single bytes. TileBytePattern depends on
// this to spread a cell along a row.
void builtin::CopyBytes(const uint8_t* source, uint8_t* destination, int64_t count) {
    CoreSuite::LoopHook();
    if (count <= 0) return;
    // The unsigned difference wraps to a huge number when the destination lies below the source,
    // so the one test that follows covers that case as well as blocks that are fully apart. In
    // both, memmove gives the same bytes as an upward copy.
    const uintptr_t lead = uintptr_t(destination) - uintptr_t(source);
    if (lead == 0 || lead >= uintptr_t(count)) {
        std::memmove(destination, source, count);
        return;
    }
    // The leading bytes repeat, and each copy doubles what there is to copy from.
    for (int64_t done = 0; done < count;) {
        // The source is read from its start up to exactly where writing begins, so memcpy meets no
        // overlap. With a lead of 3 and a count of 20 the copies are 3, 6 and 11 bytes long; lead
        // + done stays a multiple of the lead until the last copy, which keeps the pattern in
        // step.
        const int64_t length = std::min(int64_t(lead) + done, count - done);
        std::memcpy(destination + done, source, length);
        done += length;
    }
}

// The destination decides the size. Rows are copied from the top down, so a destination that
// overlaps lower rows of its source reads rows that have already been replaced.
void builtin::CopyBlock(ConstBlock source, Block destination) {
    ForEachRun(
        [](int64_t count, uint8_t* to, const uint8_t* from) { MemorySuite::CopyBytes(from, to, count); },
        destination, source);
}

KV_PIXEL_LOOP void builtin::SwapBytes(uint8_t* first, uint8_t* second, int64_t count) {
    CoreSuite::LoopHook();
    for (int64_t i = 0; i < count; ++i) std::swap(first[i], second[i]);
}

void builtin::SwapBlock(Block first, Block second) {
    ForEachRun([](int64_t count, uint8_t* b, uint8_t* a) { MemorySuite::SwapBytes(a, b, count); }, second,
               first);
}

void builtin::FillBytes(uint8_t* destination, int64_t count, int value) {
    CoreSuite::LoopHook();
    // memset takes an unsigned size, so a negative count must be stopped here or it would become
    // an enormous one.
    if (count > 0) std::memset(destination, value, count);
}

void builtin::FillBlock(Block destination, int value) {
    ForEachRun([=](int64_t count, uint8_t* to) { MemorySuite::FillBytes(to, count, value); }, destination);
}

// The count is in cells of four bytes, not in bytes. memcpy lets the destination start at any
// address, aligned or not.
KV_PIXEL_LOOP void builtin::FillLongs(uint8_t* destination, int64_t count, std::array<uint8_t, 4> cell) {
    CoreSuite::LoopHook();
    for (int64_t i = 0; i < count; ++i) std::memcpy(destination + 4 * i, cell.data(), 4);
}

KV_PIXEL_LOOP void builtin::InvertBytes(uint8_t* destination, int64_t count) {
    CoreSuite::LoopHook();
    for (int64_t i = 0; i < count; ++i) destination[i] ^= 0xFF;
}

void builtin::InvertBlock(Block destination) {
    ForEachRun([](int64_t count, uint8_t* to) { MemorySuite::InvertBytes(to, count); }, destination);
}

// Writes one byte for each column and leaves the bytes between the steps alone, so other channels
// interleaved with this one survive.
void builtin::FillStridedBlock(Block destination, int step, int value) {
    ForEachRow(
        [=](uint8_t* to) {
            for (ptrdiff_t i = 0; i < destination.columns; ++i) to[i * step] = uint8_t(value);
        },
        destination);
}

KV_PIXEL_LOOP void builtin::CopyStridedBlock(ConstBlock source, Block destination, int sourceStep,
                                             int destinationStep) {
    // Each column counts as one byte here, whatever depth the blocks came with. CopyBlock measures
    // its rows by depth, so a deeper block would otherwise be copied too wide when both steps are
    // 1.
    source.depth = destination.depth = 8;
    if (destinationStep == 1) {
        // Steps without a case leave the switch and reach the general loop at the end. Step 0
        // repeats the row's first byte across the destination.
        switch (sourceStep) {
            case -1: return CopyStrided(source, destination, kStep<-1>, kStep<1>);  // a mirror
            case 0: return CopyStrided(source, destination, kStep<0>, kStep<1>);
            case 1: return MemorySuite::CopyBlock(source, destination);
            case 2: return CopyStrided(source, destination, kStep<2>, kStep<1>);
            case 3: return CopyStrided(source, destination, kStep<3>, kStep<1>);
            case 4: return CopyStrided(source, destination, kStep<4>, kStep<1>);
        }
    }
    // Spreading one channel over interleaved pixels, as a file of them is written.
    if (sourceStep == 1) {
        switch (destinationStep) {
            case 2: return CopyStrided(source, destination, kStep<1>, kStep<2>);
            case 3: return CopyStrided(source, destination, kStep<1>, kStep<3>);
            case 4: return CopyStrided(source, destination, kStep<1>, kStep<4>);
        }
    }
    const ptrdiff_t columns = destination.columns;
    ForEachRow(
        [=](uint8_t* to, const uint8_t* from) {
#pragma GCC unroll 4
            // The same copy with steps known only at run time; it gives the same result as the
            // cases above for any pair of steps.
            for (ptrdiff_t i = 0; i < columns; ++i) to[i * destinationStep] = from[i * sourceStep];
        },
        destination, source);
}

void builtin::MapBytes(const uint8_t* source, uint8_t* destination, int64_t count, const LookUpTable& table) {
    CoreSuite::LoopHook();
    const uint8_t* const levels = table.data();
#pragma GCC unroll 8
    // Each byte is read before its own place is written, which is what allows source and
    // destination to be the same.
    for (int64_t i = 0; i < count; ++i) destination[i] = levels[source[i]];
}

void builtin::MapBlock(ConstBlock source, Block destination, const LookUpTable& table) {
    ForEachRun([&](int64_t count, uint8_t* to,
                   const uint8_t* from) { MemorySuite::MapBytes(from, to, count, table); },
               destination, source);
}

// The count handed on is in samples, not bytes, so this goes row by row instead of through
// ForEachRun, whose counts are bytes.
void builtin::MapBlock16(ConstBlock source, Block destination, const LookUpTable& table) {
    ForEachRow(
        [&](uint8_t* to, const uint8_t* from) {
            LowLevelTable::MapSamples16(from, to, destination.columns, table);
        },
        destination, source);
}

bool builtin::BytesAllEqual(const uint8_t* bytes, int64_t count, int value) {
    CoreSuite::LoopHook();
    // If the first byte has the value and the run equals itself moved by one byte, each byte
    // equals the one before it and so the value. A single byte compares zero bytes further and
    // passes. Only the low eight bits of the value count.
    return count <= 0 || (bytes[0] == uint8_t(value) && std::memcmp(bytes, bytes + 1, count - 1) == 0);
}

bool builtin::BlockAllEqual(ConstBlock block, int value) {
    bool equal = true;
    // ForEachRun can't be stopped early, but once a run differs the && skips the comparison of
    // later ones. A block without pixels leaves the answer true.
    ForEachRun([&](int64_t count,
                   const uint8_t* run) { equal = equal && MemorySuite::BytesAllEqual(run, count, value); },
               block);
    return equal;
}

int builtin::UniformByteValue(const uint8_t* bytes, int64_t count) {
    // This must come before *bytes is read, since a count of zero may come with a pointer to
    // nothing.
    if (count <= 0) return 0;
    return MemorySuite::BytesAllEqual(bytes, count, *bytes) ? *bytes : kNotUniform;
}

int builtin::UniformBlockValue(ConstBlock block) {
    if (block.IsEmpty()) return 0;
    return MemorySuite::BlockAllEqual(block, *block.data) ? *block.data : kNotUniform;
}

// Compares as many pixels as the second block has; that the sizes agree is left to the caller, and
// an empty second block counts as equal.
bool builtin::BlocksEqual(ConstBlock first, ConstBlock second) {
    bool equal = true;
    ForEachRun([&](int64_t count, const uint8_t* b,
                   const uint8_t* a) { equal = equal && LowLevelTable::BytesEqual(a, b, count); },
               second, first);
    return equal;
}

void builtin::LinearGradientBlock(Block destination, Point start, Point end, const GradientTable& table) {
    CoreSuite::LoopHook();
    // Points that lie more than about 2^25 pixels apart, as an extension may give, need more than 64 bits;
    // the choice is made once, since 128-bit steps cost every pixel of an ordinary gradient a third more.
    const int64_t spanV = int64_t{end.v} - start.v, spanH = int64_t{end.h} - start.h;
    const __int128 length = __int128{spanV} * spanV + __int128{spanH} * spanH;
    // Between the ends `along` is below the length, so the largest scaled product is under 2^49 *
    // 2^13 = 2^62, and adding one more length still stays below 2^63.
    if (length < int64_t{1} << 49)
        return FillLinearGradient<int64_t>(destination, start, {spanV, spanH}, int64_t(length), table);
    FillLinearGradient<__int128>(destination, start, {spanV, spanH}, length, table);
}

void builtin::RadialGradientBlock(Block destination, Point center, int64_t squaredRadius,
                                  const GradientTable& table) {
    CoreSuite::LoopHook();
    // Squares of distances past 2^31.5 pixels, and scaled ones past about 740,000, take more than 64 bits:
    // an extension may ask for such a centre or radius.
    constexpr __int128 kScalesIn64Bits = int64_t{1} << 39;
    for (int row = 0; row < destination.rows; ++row) {
        uint8_t* const to = destination.Row(row);
        const int64_t down = int64_t{center.v} - row;
        for (int column = 0; column < destination.columns; ++column) {
            const int64_t across = int64_t{center.h} - column;
            const __int128 squared = __int128{down} * down + __int128{across} * across;
            // Besides giving the last entry outside the circle, this keeps the division below from
            // a radius of zero: squared is never negative, so a squaredRadius of 0 or less always
            // ends here.
            if (squared >= squaredRadius) {
                to[column] = table.back();
                continue;
            }
            // A shift by 24 under the root is a factor of 4096 after it. At distance 50 of radius
            // 100, 2500 * 2^24 / 10,000 is 4,194,304, whose root is entry 2048. The quotient is
            // below 2^24, so the index stays below 4096.
            const int64_t scaled = squared < kScalesIn64Bits ? (int64_t(squared) << 24) / squaredRadius
                                                             : int64_t((squared << 24) / squaredRadius);
            to[column] = table[int(std::sqrt(double(scaled)))];
        }
    }
}

Rect builtin::FindContentBounds(ConstBlock block, bool whiteBackground) {
    const int background = whiteBackground ? 255 : 0;
    // Starts inside out, with top and left at their largest and bottom and right at 0, so the
    // first row with content sets each side. If no row has any, this same rectangle is the answer.
    Rect found{block.rows, block.columns, 0, 0};
    for (int row = 0; row < block.rows; ++row) {
        const uint8_t* const bytes = block.Row(row);
        if (MemorySuite::BytesAllEqual(bytes, block.columns, background)) continue;
        // The scans stop at the bounds found so far, since columns between them can't widen the
        // result. With found.left at 10, a row whose content starts at 4 moves it to 4, and one
        // that starts at 15 leaves it at 10.
        int left = 0;
        while (left < found.left && bytes[left] == background) ++left;
        int right = block.columns;
        while (right > found.right && bytes[right - 1] == background) --right;
        // Bottom and right lie one past the last content, so that bottom - top is the number of
        // rows.
        found = {std::min(found.top, row), left, row + 1, right};
    }
    return found;
}

void builtin::TileBytePattern(Block block, Point cellSize) {
    if (block.IsEmpty() || cellSize.v <= 0 || cellSize.h <= 0) return;
    const int cellBytes = BytesForPixels(cellSize.h, block.depth);
    const int width = block.WidthBytes();
    // Rows must be filled from the top down. Those of the first cell repeat their own leading
    // bytes across the width, and each later row copies the finished row one cell height above it.
    for (int row = 0; row < block.rows; ++row) {
        uint8_t* const bytes = block.Row(row);
        if (row >= cellSize.v)
            MemorySuite::CopyBytes(block.Row(row - cellSize.v), bytes, width);
        else if (cellBytes < width)
            MemorySuite::CopyBytes(bytes, bytes + cellBytes, width - cellBytes);
    }
}

KV_PIXEL_LOOP int64_t builtin::SumBlock(ConstBlock block) {
    return SumOver(block, [](const uint8_t* row, ptrdiff_t column) { return row[column]; });
}

// The table is applied while adding, so the block itself stays unchanged and no mapped copy is
// needed.
int64_t builtin::SumBlockThroughTable(ConstBlock block, const LookUpTable& table) {
    return SumOver(block, [&](const uint8_t* row, ptrdiff_t column) { return table[row[column]]; });
}

// The block's columns count the pixels of one channel, not the bytes they are spread over.
int64_t builtin::SumStridedBlock(ConstBlock block, int step) {
    return SumOver(block, [=](const uint8_t* row, ptrdiff_t column) { return row[column * step]; });
}

}  // namespace kv
