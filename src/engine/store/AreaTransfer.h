// The pixel work of loading and storing an area: plain routines, which workers may run.
#pragma once

#include "engine/AreaBuffer.h"

namespace kv {

// The part of the bounds inside the area; along an axis where they do not meet, the nearest row or column.
Rect NearestPart(const Rect& area, const Rect& bounds);

// Between two blocks of one size and any depths, but for 1 and 16 bits. 16 bits narrow to their high byte.
void ConvertBlock(ConstBlock source, Block destination);

// Memory that holds an area of an array. Pieces are in the array's coordinates, and lie inside one tile.
class AreaTransfer {
public:
    AreaTransfer(const TVMArray& array, const Rect& area, ConstBlock memory, const SampleLayout& layout);

    const Rect& LoadedPart() const { return loaded; }
    Rect StoredPart() const { return Overlap(loaded, Turned(area)); }

    void LoadPiece(const Rect& piece, ConstBlock tile) const;
    void StorePiece(const Rect& piece, Block tile) const;
    // After the pieces.
    void SupplyEdges(int edges) const;

private:
    Rect Turned(const Rect& r) const { return layout.transpose ? Rect{r.left, r.top, r.right, r.bottom} : r; }
    bool IsPlain() const {
        return layout.step == 1 && !layout.transpose && !(layout.swapBytes && sampleBytes > 1);
    }
    Block Samples(const Rect& part, int byte) const;
    void SupplyEdge(const Rect& part, Point from, bool sideways, int edges) const;

    Rect area;
    SampleLayout layout;
    Block memory;     // from the byte offset on
    int sampleBytes;  // in the memory
    int pitch;        // bytes from one pixel to the next
    Rect loaded;      // of the array
    Rect target;      // where that lies in the memory
    Point shift;      // from the array, turned, to the memory
};

}  // namespace kv
