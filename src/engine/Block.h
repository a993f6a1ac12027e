// A rectangle of one plane in memory, as pixel routines take it. A block owns nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/base/Geometry.h"

namespace kv {

constexpr int BytesForPixels(int count, int depth) {
    return int((int64_t{count} * depth + 7) / 8);
}

// 16-bit samples have their high byte first. 1-bit pixels start at the top bit of a byte, and a set bit
// is black.
template <class Byte>
struct BasicBlock {
    Byte* data = nullptr;  // the byte that holds the top-left pixel
    int rows = 0;
    int columns = 0;    // pixels
    int rowBytes = 0;   // from one row to the next; may be 0 or negative
    int depth = 8;      // bits a pixel: 1, 8, 16, or 24 and 32 for interleaved colours
    int bitOffset = 0;  // of the first pixel from the top bit of *data

    constexpr operator BasicBlock<const Byte>() const requires(!std::is_const_v<Byte>) {
        return {data, rows, columns, rowBytes, depth, bitOffset};
    }

    constexpr bool IsEmpty() const { return rows <= 0 || columns <= 0; }
    constexpr Point Size() const { return {rows, columns}; }
    // The bytes of a row that hold its pixels.
    constexpr int WidthBytes() const { return int((bitOffset + int64_t{columns} * depth + 7) >> 3); }

    constexpr Byte* Row(int row) const { return data + ptrdiff_t{row} * rowBytes; }
    constexpr Byte* At(Point p) const { return Row(p.v) + (BitOfColumn(p.h) >> 3); }

    // The rectangle counts from the top-left pixel, and may reach into margins that lie around the block.
    constexpr BasicBlock Part(const Rect& r) const {
        return {At(r.TopLeft()), r.Height(), r.Width(), rowBytes, depth, int(BitOfColumn(r.left) & 7)};
    }
    constexpr BasicBlock Rows(int first, int count) const { return Part({first, 0, first + count, columns}); }
    constexpr BasicBlock Columns(int first, int count) const { return Part({0, first, rows, first + count}); }
    // The same memory as 8-bit pixels.
    constexpr BasicBlock AsBytes() const { return {data, rows, WidthBytes(), rowBytes}; }

private:
    constexpr int64_t BitOfColumn(int column) const { return bitOffset + int64_t{column} * depth; }
};

using Block = BasicBlock<uint8_t>;
using ConstBlock = BasicBlock<const uint8_t>;

// A block whose rows follow each other without gaps.
template <class Byte>
constexpr BasicBlock<Byte> PackedBlock(Byte* data, Point size, int depth = 8) {
    return {data, size.v, size.h, BytesForPixels(size.h, depth), depth};
}

constexpr bool TestBit(const uint8_t* bits, int index) {
    return bits[index >> 3] & 0x80 >> (index & 7);
}

constexpr void SetBit(uint8_t* bits, int index, bool value = true) {
    const int mask = 0x80 >> (index & 7);
    bits[index >> 3] = uint8_t(value ? bits[index >> 3] | mask : bits[index >> 3] & ~mask);
}

}  // namespace kv
