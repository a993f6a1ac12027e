// A rectangle of a channel in one piece of memory, with edges supplied where it runs past the channel.
// Main thread only; on workers, an AreaJob (ForkJoin.h) loads and stores in the same way.
#pragma once

#include <limits>
#include <span>

#include "engine/Block.h"
#include "engine/Buffer.h"

namespace kv {

class TVMArray;

// What a load puts outside the array: one of these, or a byte 0 to 255.
constexpr int kRepeatEdges = -1;
constexpr int kLeaveEdges = -2;

// How samples lie in memory, when it is not as in the array.
struct SampleLayout {
    int step = 1;            // in every step-th sample, so that channels can be interleaved
    int byteOffset = 0;      // added to every address: the channel's place in an interleaved pixel
    bool transpose = false;  // rows for columns; 8-bit samples only
    bool swapBytes = false;  // 16-bit samples low byte first
};

// Copy between an array and memory that holds `area`, which is in turned coordinates when the layout
// transposes. With a step, the block's depth is that of the whole pixel. An 8-bit block
// takes the high bytes of a 16-bit array. An area that misses the array still gets its nearest pixels.
void LoadBlock(const TVMArray& array, const Rect& area, Block memory, int edges = kRepeatEdges,
               const SampleLayout& layout = {});
void StoreBlock(TVMArray& array, const Rect& area, ConstBlock memory, const SampleLayout& layout = {});
// StoreBlock into each of the arrays from the same memory, with the layout of the same place: the channels
// of a band of interleaved pixels. Arrays of one size are stored in one walk, where each would wake the
// workers for a round of its own.
void StoreBlocks(std::span<TVMArray* const> arrays, const Rect& area, ConstBlock memory,
                 std::span<const SampleLayout> layouts);

class TAreaBuffer : public TBuffer {
public:
    static constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();

    // Row bytes of 0 pack the rows. More bytes than the limit raise kErrMemoryFull.
    void InitAreaBuffer(const Rect& rect, int bytesPerRow, int bitsPerPixel, uint8_t* memory = nullptr,
                        int64_t sizeLimit = kNoLimit);

    const Rect& Area() const { return area; }
    int Depth() const { return depth; }
    int RowBytes() const { return rowBytes; }
    // Keeps the row bytes and the memory, so the new area must fit in them.
    virtual void SetArea(const Rect& rect) { area = rect; }

    // Points and rectangles are in the channel's coordinates.
    Block Pixels() const { return {BufferPointer(), area.Height(), area.Width(), rowBytes, depth}; }
    Block Pixels(const Rect& part) const { return Pixels().Part(part - area.TopLeft()); }

    void LoadAreaBuffer(const TVMArray& array, int edges = kRepeatEdges, const SampleLayout& layout = {});
    // Writes what the rectangle, the area and the array have in common.
    void StoreAreaBuffer(TVMArray& array, const Rect& rect, const SampleLayout& layout = {}) const;
    virtual void StoreArea(TVMArray& array, const SampleLayout& layout = {}) const;

private:
    Block PixelsFor(const SampleLayout& layout) const;

    Rect area;
    int depth = 8;
    int rowBytes = 0;
};

// Its area is the rectangle it is given plus margins, which are loaded but never stored.
class TPaddedBuffer : public TAreaBuffer {
public:
    static constexpr int kSizeLimit = 65536;

    // Margins are added edge by edge, so top and left are usually negative.
    void InitPaddedBuffer(Point size, int bitsPerPixel, const Rect& around, uint8_t* memory = nullptr);

    const Rect& Margins() const { return margins; }
    void SetArea(const Rect& rect) override { TAreaBuffer::SetArea(rect + margins); }
    void StoreArea(TVMArray& array, const SampleLayout& layout = {}) const override;

private:
    Rect margins;
};

Owned<TAreaBuffer> NewAreaBuffer(const Rect& area, int rowBytes = 0, int depth = 8);
Owned<TAreaBuffer> NewAreaBufferOnMemory(const Rect& area, int rowBytes, int depth, uint8_t* memory);
Owned<TPaddedBuffer> NewPaddedBuffer(Point size, int depth, const Rect& margins, uint8_t* memory = nullptr);

// Over the top rows of the array: as many as memory allows when `share` more such buffers are to come, and
// at most a tile's. The height of its area is the band height to walk with.
Owned<TAreaBuffer> NewBandBuffer(const TVMArray& array, int rowBytes = 0, int share = 1,
                                 int64_t byteLimit = TAreaBuffer::kNoLimit);

}  // namespace kv
