/*
 * Keeps bytes and pixels in pages that the page cache can hold, drop or describe by a single
 * value. TPageList owns the page records and the operations on whole pages; TVMBytes lays a run of
 * bytes over them, and TVMArray a grid of tiles, one page to a tile. The layout must be set before
 * InitPageList, which asks DescribePage for the shape of every page. Pixels are reached through
 * the locks of TileLock, which call PreparePage for a page that has no data yet.
 */
#include "engine/VMArray.h"

#include <algorithm>
#include <limits>

#include "engine/TileLock.h"
#include "engine/VMemory.h"
#include "engine/Workers.h"
#include "engine/store/PageCache.h"
#include "engine/suites/CoreSuite.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/VMSuite.h"
#include "host/Memory.h"

namespace kv {
namespace {

// A byte store has no rows of its own, so its pages are described as rows of 1024 bytes.
constexpr int kByteStoreRow = 1024;

// Rounds up, for counts of 0 or more: 1000 by 256 is 1255 / 256 = 4.
constexpr int64_t DivideUp(int64_t count, int by) {
    return (count + by - 1) / by;
}

// Stays in 64 bits, so that InitPageList can refuse a count that an int would not hold.
int64_t TileCount(Point size, Point tile) {
    return DivideUp(size.v, tile.v) * DivideUp(size.h, tile.h);
}

// Calls transfer(page index, offset in the page, offset in the caller's memory, count) for each page.
template <class Transfer>
void ForEachStretch(const TVMBytes& store, int64_t offset, int64_t count, Transfer transfer) {
    // Compares by subtraction, since offset + count could overflow.
    if (offset < 0 || count > store.ByteCount() - offset) RaiseFailure(kErrGeneral);
    const int pageSize = TilePageSize();
    for (int64_t done = 0; done < count;) {
        // With pages of 65536 bytes, 2000 bytes from offset 65000 come as 536 at the end of page 0
        // and 1464 at the start of page 1.
        const int inPage = int((offset + done) % pageSize);
        const int64_t length = std::min<int64_t>(pageSize - inPage, count - done);
        transfer(int((offset + done) / pageSize), inPage, done, length);
        done += length;
    }
}

}  // namespace

void TPageList::InitPageList(int64_t pageCount, int interleave, bool single) {
    if (pageCount > std::numeric_limits<int>::max()) RaiseFailure(kErrMemoryFull);
    singlePage = single;
    // Room is asked for before any record is made, and for `interleave` times the pages; a factor
    // below 1 counts as 1.
    ThePageCache().ReservePages(pageCount * std::max(interleave, 1));
    pages.reserve(pageCount);
    for (int index = 0; index < pageCount; ++index)
        pages.push_back(std::make_shared<Page>(DescribePage(index)));
}

void TPageList::Destroy() {
    // The records are small blocks among others in the heap, which keeps their memory unless told.
    constexpr size_t kManyRecords = 4096;
    // Has to be noted before the list is emptied.
    const bool many = pages.size() >= kManyRecords;
    pages = {};
    if (many) host::ReturnFreedHeap();
    TObject::Destroy();
}

PageShape TPageList::DescribePage(int /*index*/) const {
    return {TilePageSize() / kByteStoreRow, kByteStoreRow, kByteStoreRow};
}

bool TPageList::PageHasData(int index) const {
    return pages.at(index)->kind != PageKind::kUndefined;
}

int TPageList::PageConstantValue(int index) const {
    return ThePageCache().Classify(*pages.at(index));
}

void TPageList::SetPageConstant(int index, int value) {
    ThePageCache().MakeUniform(*pages.at(index), PageKind::kConstant, value);
}

void TPageList::DiscardPage(int index) {
    // The next read or write lock finds the page undefined and calls PreparePage for it again.
    ThePageCache().MakeUniform(*pages.at(index), PageKind::kUndefined, 0);
}

void TPageList::DiscardAllPages() {
    for (int index = 0; index < PageCount(); ++index) DiscardPage(index);
}

void TPageList::FillPagesWithValue(int value) {
    for (int index = 0; index < PageCount(); ++index) SetPageConstant(index, value);
}

void TPageList::MapPagesThroughTable(const LookUpTable& table) {
    TransformPages([&](Block bytes) { MemorySuite::MapBlock(bytes, bytes, table); });
}

void TPageList::InvertPages() {
    TransformPages(MemorySuite::InvertBlock);
}

// Applies a change to every page in the cheapest way. A uniform page has its single value changed
// and stays uniform, an undefined page is left alone, and the others are locked in batches and
// changed on the workers. The change must treat each byte by itself, whatever its position,
// because a uniform page reaches it as a block of one byte.
void TPageList::TransformPages(const std::function<void(Block bytes)>& change) {
    for (int index = 0; index < PageCount();) {
        // Polled between batches, when the locks of the last one are gone and no page is pinned by
        // this loop.
        if (index > 0) CoreSuite::PollFromLoop();
        std::vector<WriteLock> locks;
        // Only locked pages count towards the limit, so one batch can pass over a long run of
        // uniform or undefined pages.
        for (; index < PageCount() && std::ssize(locks) < ThePageCache().BatchLimit(); ++index) {
            if (const int constant = PageConstantValue(index); constant != kNotUniform) {
                auto byte = uint8_t(constant);
                change({&byte, 1, 1, 1});
                SetPageConstant(index, byte);
            } else if (PageHasData(index)) {
                locks.push_back(LockPageForWrite(*this, index));
            }
        }
        std::vector<Block> blocks;
        // The addresses are taken here on the main thread, after the whole batch is locked. The
        // workers get plain blocks, since a lock made on a worker raises a failure.
        for (const WriteLock& lock : locks) blocks.push_back(lock.Pixels());
        RunOnWorkers(int(blocks.size()), [&](int i) { change(blocks[i]); });
    }
}

void TPageList::ExchangePage(int index, TPageList& other, int otherIndex) {
    // Swaps the records and copies no pixels. Each record keeps its own shape, so the two pages
    // should have the same one.
    std::swap(pages.at(index), other.pages.at(otherIndex));
}

void TVMBytes::InitVMBytes(int64_t count) {
    byteCount = count;
    // An empty store still gets one page. With pages of 65536 bytes, 131073 bytes take three.
    InitPageList(std::max<int64_t>(DivideUp(count, TilePageSize()), 1), 1, false);
}

Owned<TVMBytes> NewVMBytes(int64_t count) {
    Owned<TVMBytes> store = New<TVMBytes>();
    store->InitVMBytes(count);
    return store;
}

void ReadVMBytes(const TVMBytes& store, int64_t offset, std::span<uint8_t> destination) {
    ForEachStretch(store, offset, std::ssize(destination),
                   [&](int page, int inPage, int64_t done, int64_t count) {
                       // The lock is a temporary that lives to the end of the statement, so the
                       // page stays pinned during the copy.
                       MemorySuite::CopyBytes(LockPageForRead(store, page).Pointer() + inPage,
                                              &destination[done], count);
                   });
}

void WriteVMBytes(TVMBytes& store, int64_t offset, ByteSpan source) {
    ForEachStretch(store, offset, std::ssize(source), [&](int page, int inPage, int64_t done, int64_t count) {
        // A write lock and not an overwrite, because a stretch may cover part of a page and the
        // rest must survive.
        MemorySuite::CopyBytes(&source[done], LockPageForWrite(store, page).Pointer() + inPage, count);
    });
}

void TVMArray::InitVMArray(const Rect& area, int bitsPerPixel, int interleave, bool single) {
    if (area.IsEmpty() || (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 16))
        RaiseFailure(kErrGeneral);
    InitTiles(area, bitsPerPixel, VMSuite::TileGeometry(area.Size(), bitsPerPixel, TilePageSize()),
              interleave, single);
}

void TVMArray::InitVMArrayLike(const Rect& area, const TVMArray& model, int interleave) {
    if (area.IsEmpty()) RaiseFailure(kErrGeneral);
    // The layout is taken from the model and not computed anew, so that tiles of the two arrays
    // match in size. The widening below can only concern 1-bit arrays, as 8 and 16 bits always
    // fill whole bytes: a tile 13 pixels wide with rows of 16 bytes becomes 128 wide.
    TileLayout layout = model.tile;
    // A model narrower than its one tile may end inside a byte, where no second tile could begin.
    if (area.Width() > layout.size.h && layout.size.h * model.depth % 8 != 0)
        layout.size.h = layout.rowBytes * 8;
    InitTiles(area, model.depth, layout, interleave, false);
}

// Every field is set before InitPageList, whose calls to DescribePage read them through
// TileRectOfIndex.
void TVMArray::InitTiles(const Rect& area, int bitsPerPixel, TileLayout layout, int interleave, bool single) {
    bounds = area;
    depth = bitsPerPixel;
    tile = layout;
    tileColumns = int(DivideUp(bounds.Width(), tile.size.h));
    // A single page stands for all the tiles, which is why TileIndexOfPoint answers 0 for any
    // point of such an array.
    InitPageList(single ? 1 : TileCount(bounds.Size(), tile.size), interleave, single);
}

void TVMArray::Destroy() {
    definer.reset();
    TPageList::Destroy();
}

bool TVMArray::HasSameTiles(const TVMArray& other) const {
    return bounds == other.bounds && depth == other.depth && tile == other.tile &&
           IsSinglePage() == other.IsSinglePage();
}

// The point must lie inside the array; nothing here checks it. With tiles of 256 x 256 and bounds
// 1000 wide from 0, there are 4 columns, and the point at row 300, column 520 is in tile 1 * 4 + 2
// = 6.
int TVMArray::TileIndexOfPoint(Point p) const {
    if (IsSinglePage()) return 0;
    return (p.v - bounds.top) / tile.size.v * tileColumns + (p.h - bounds.left) / tile.size.h;
}

// The reverse of TileIndexOfPoint: with 4 columns, index 6 is row 1, column 2, so a tile of 256 x
// 256 starts at row 256, column 512.
Rect TVMArray::TileRectOfIndex(int index) const {
    return TileRectOfPoint(bounds.TopLeft() +
                           Point{index / tileColumns * tile.size.v, index % tileColumns * tile.size.h});
}

Rect TVMArray::TileRectOfPoint(Point p) const {
    const Point inTile{(p.v - bounds.top) % tile.size.v, (p.h - bounds.left) % tile.size.h};
    // Tiles at the right and bottom are cut to the bounds: in a width of 1000, the fourth tile of
    // 256 runs from 768 to 1000.
    return Overlap(Rect::At(p - inTile, tile.size), bounds);
}

Rect TVMArray::ExpandRectToTiles(const Rect& area) const {
    const Rect inside = Overlap(area, bounds);
    if (inside.IsEmpty()) return inside;
    // The bottom right corner lies just outside the area, so the last pixel is one up and left of
    // it. An area that ends at 512 then stops with the tile that ends there and does not take in
    // the next.
    return ComputeRectUnion(TileRectOfPoint(inside.TopLeft()),
                            TileRectOfPoint(inside.BottomRight() - Point{1, 1}));
}

bool TVMArray::ArrayIsConstant(int value, bool checkAll) const {
    // Without `checkAll`, an array of several pages answers false without a look at its pages,
    // even if they are all alike.
    if (!checkAll && !IsSinglePage()) return false;
    for (int index = 0; index < PageCount(); ++index)
        if (PageConstantValue(index) != value) return false;
    return true;
}

int TVMArray::GetArrayPixel(Point p) const {
    // The locked piece begins at the point itself, so the first pixel of the block is the one
    // asked for.
    const ReadLock lock = LockTileForRead(*this, p);
    const ConstBlock pixel = lock.Pixels();
    if (depth == 1) return TestBit(pixel.data, pixel.bitOffset) ? 255 : 0;
    return *pixel.data;
}

// Reached from TileLock before a page without data is read or partly written. Without a definer
// the page is left as it is.
void TVMArray::PreparePage(int index) {
    if (definer) definer->DefineTile(TileRectOfIndex(index));
}

PageShape TVMArray::DescribePage(int index) const {
    const Rect rect = TileRectOfIndex(index);
    // The used bytes follow the clipped width, while rows stay as far apart as in a full tile, so
    // one row stride serves the whole array.
    return {rect.Height(), BytesForPixels(rect.Width(), depth), tile.rowBytes};
}

Owned<TVMArray> NewVMArray(const Rect& bounds, int depth, int interleave) {
    Owned<TVMArray> array = New<TVMArray>();
    array->InitVMArray(bounds, depth, interleave);
    return array;
}

Owned<TVMArray> NewVMArrayLike(const Rect& bounds, const TVMArray& model, int interleave) {
    Owned<TVMArray> array = New<TVMArray>();
    array->InitVMArrayLike(bounds, model, interleave);
    return array;
}

Owned<TVMArray> NewConstantVMArray(const Rect& bounds, int depth, int value) {
    Owned<TVMArray> array = New<TVMArray>();
    // One page with one value covers the whole area, so the cost does not grow with the bounds.
    array->InitVMArray(bounds, depth, 1, true);
    array->FillPagesWithValue(value);
    return array;
}

}  // namespace kv
