// Channels, masks and large tables, as lists of pages in the tile store. Pixels are reached through
// TileLock.h or ForkJoin.h; ArrayOperations.h works on whole areas. Main thread only, but for the geometry.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Block.h"
#include "framework/core/Object.h"
#include "platform/base/Bytes.h"

namespace kv {

class Page;
class TVMArray;

// The part of a page that is in use.
struct PageShape {
    int rows = 0;
    int usedBytes = 0;  // of each row
    int rowBytes = 0;
};

// A page starts without contents, and then reads as zeros. Constant pages take no memory.
class TPageList : public TObject {
public:
    int PageCount() const { return int(pages.size()); }
    // One page stands for every tile.
    bool IsSinglePage() const { return singlePage; }

    bool PageHasData(int index) const;
    // The byte that fills the page, or a negative number when it is mixed or has no contents.
    int PageConstantValue(int index) const;
    void SetPageConstant(int index, int value);
    void DiscardPage(int index);

    void DiscardAllPages();
    void FillPagesWithValue(int value);
    // Byte by byte, whatever the depth. Pages without contents stay so.
    void MapPagesThroughTable(const LookUpTable& table);
    void InvertPages();

    // No bytes move. The two pages must have one shape.
    void ExchangePage(int index, TPageList& other, int otherIndex);

    // Gives a page without contents its contents, if the list knows how.
    virtual void PreparePage(int /*index*/) {}
    virtual PageShape DescribePage(int index) const;

protected:
    // Makes sure of scratch space for `interleave` such lists, so that whoever makes k lists in a row, and
    // passes k, k - 1 ... 1, learns of a full disk at the first.
    void InitPageList(int64_t pageCount, int interleave, bool single);
    void Destroy() override;

private:
    friend class TileLock;

    // Changes every page that has contents, a constant one through its one byte.
    void TransformPages(const std::function<void(Block bytes)>& change);

    std::vector<std::shared_ptr<Page>> pages;  // a lock keeps its page alive
    bool singlePage = false;
};

// A large table of bytes.
class TVMBytes : public TPageList {
public:
    void InitVMBytes(int64_t count);
    int64_t ByteCount() const { return byteCount; }

private:
    int64_t byteCount = 0;
};

Owned<TVMBytes> NewVMBytes(int64_t count);
void ReadVMBytes(const TVMBytes& store, int64_t offset, std::span<uint8_t> destination);
void WriteVMBytes(TVMBytes& store, int64_t offset, ByteSpan source);

// Computes the tiles of an array when they are first locked.
class TTileDefiner : public TObject {
public:
    void InitTileDefiner(TVMArray& defined) { array = &defined; }
    virtual void DefineTile(const Rect& /*tile*/) {}

protected:
    TVMArray* array = nullptr;  // its owner
};

struct TileLayout {
    Point size;  // pixels
    int rowBytes = 0;

    bool operator==(const TileLayout&) const = default;
};

// One plane of 1, 8 or 16 bits a pixel, cut into tiles of one page each, numbered row by row.
class TVMArray : public TPageList {
public:
    void InitVMArray(const Rect& bounds, int depth, int interleave = 1, bool single = false);
    void InitVMArrayLike(const Rect& bounds, const TVMArray& model, int interleave = 1);

    const Rect& Bounds() const { return bounds; }
    int Depth() const { return depth; }
    Point TileSize() const { return tile.size; }
    int TileHeight() const { return tile.size.v; }
    int TileWidth() const { return tile.size.h; }
    int RowBytes() const { return tile.rowBytes; }  // of a tile
    // Page k holds the same pixels in the same bytes in both.
    bool HasSameTiles(const TVMArray& other) const;

    // Moves the bounds, and the pixels with them.
    void OffsetBy(Point by) { bounds += by; }

    bool ArrayContainsPoint(Point p) const { return bounds.Contains(p); }
    int TileIndexOfPoint(Point p) const;
    // Clipped to the bounds.
    Rect TileRectOfIndex(int index) const;
    Rect TileRectOfPoint(Point p) const;
    Rect ExpandRectToTiles(const Rect& area) const;
    // Where a column starts in its byte, counted from the top bit.
    int ColumnBitOffset(int h) const { return (h - bounds.left) * depth & 7; }

    bool TileHasData(Point p) const { return PageHasData(TileIndexOfPoint(p)); }
    int PageConstantAtPoint(Point p) const { return PageConstantValue(TileIndexOfPoint(p)); }
    // Without checkAll, only a single-page array can answer true.
    bool ArrayIsConstant(int value, bool checkAll) const;
    // 255 for a set bit; the high byte of a 16-bit sample.
    int GetArrayPixel(Point p) const;

    void SetTileDefiner(Owned<TTileDefiner> newDefiner) { definer = std::move(newDefiner); }

    void PreparePage(int index) override;
    PageShape DescribePage(int index) const override;

protected:
    void Destroy() override;

private:
    void InitTiles(const Rect& area, int bitsPerPixel, TileLayout layout, int interleave, bool single);

    Rect bounds;
    int depth = 8;
    TileLayout tile;
    int tileColumns = 0;
    Owned<TTileDefiner> definer;
};

// Empty bounds raise kErrGeneral; a full scratch disk is found here, and not when the pixels are written.
Owned<TVMArray> NewVMArray(const Rect& bounds, int depth, int interleave = 1);
// With the depth and the tile size of the model.
Owned<TVMArray> NewVMArrayLike(const Rect& bounds, const TVMArray& model, int interleave = 1);
// A single-page array, for reading. The value is the byte that fills it.
Owned<TVMArray> NewConstantVMArray(const Rect& bounds, int depth, int value);

}  // namespace kv
