/*
 * Pins the page behind a tile, or a page of a plain list, and turns a piece of it into an address,
 * row bytes and a bit offset. A constructor works out the place in the page and calls Pin, which
 * has an undefined page filled in before the page cache pins it. The address is fetched when it is
 * first asked for, and Release gives the page back.
 */
#include "engine/TileLock.h"

#include "engine/VMArray.h"
#include "engine/Workers.h"
#include "engine/store/PageCache.h"
#include "platform/base/ScopeGuard.h"

namespace kv {
namespace {

// Any point of a single-page array will do, even one outside it.
Rect RestOfTile(const TVMArray& array, Point p) {
    if (array.IsSinglePage() && !array.ArrayContainsPoint(p)) p = array.Bounds().TopLeft();
    if (!array.ArrayContainsPoint(p)) RaiseFailure(kErrGeneral);
    const Rect tile = array.TileRectOfPoint(p);
    return {p.v, p.h, tile.bottom, tile.right};
}

}  // namespace

TileLock::TileLock(const TVMArray& array, const Rect& piece, Access wanted) : access(wanted) {
    const Rect tile = array.TileRectOfPoint(piece.TopLeft());
    if (!array.ArrayContainsPoint(piece.TopLeft()) || !piece.IsValid() || !tile.Contains(piece))
        RaiseFailure(kErrGeneral);
    // No caller writes the bits that pad a row to whole bytes, and they must not be left to chance.
    if (access == Access::kOverwrite && (piece != tile || tile.Width() * array.Depth() % 8 != 0))
        access = Access::kWrite;

    const Point inTile = piece.TopLeft() - tile.TopLeft();
    // In a 1-bit array with 128 bytes to a row, a piece 3 rows down and 13 pixels across starts at
    // byte 3 * 128 + 1 = 385, bit 5.
    const int bit = inTile.h * array.Depth();
    offset = inTile.v * array.RowBytes() + bit / 8;
    block = {nullptr, piece.Height(), piece.Width(), array.RowBytes(), array.Depth(), bit % 8};
    // Pin reads `access`, so it must follow the change from overwrite to write above; otherwise
    // the rest of the tile would not be defined.
    Pin(array, array.TileIndexOfPoint(piece.TopLeft()));
}

TileLock::TileLock(const TPageList& list, int index, Access wanted) : access(wanted) {
    // The shape is read from the page that Pin stores, so Pin comes first.
    Pin(list, index);
    block = {nullptr, page->shape.rows, page->shape.usedBytes, page->shape.rowBytes};
}

void TileLock::Pin(const TPageList& list, int index) {
    if (OnWorker()) RaiseFailure(kErrGeneral);
    // The lock shares ownership of the record, which therefore outlives an ExchangePage or the end
    // of its list.
    std::shared_ptr<Page> wanted = list.pages.at(index);
    // While the definer runs, `beingDefined` keeps a lock that it takes on this same page from
    // starting it again.
    if (wanted->kind == PageKind::kUndefined && access != Access::kOverwrite && !wanted->beingDefined) {
        const ScopedValue defining(wanted->beingDefined, true);
        // To a reader the tile has had these pixels all along.
        const_cast<TPageList&>(list).PreparePage(index);
    }
    ThePageCache().Pin(*wanted, access);
    page = std::move(wanted);
}

// The page held so far is unpinned first. The other lock is left with a null page, so its
// destructor unpins nothing.
TileLock& TileLock::operator=(TileLock&& other) noexcept {
    Release();
    page = std::move(other.page);
    access = other.access;
    offset = other.offset;
    block = other.block;
    return *this;
}

Block TileLock::Address() const {
    if (page && !block.data) block.data = ThePageCache().Address(*page, access) + offset;
    return block;
}

void TileLock::Release() noexcept {
    // The page is reported as written only if the lock may write and its address was asked for.
    if (page) ThePageCache().Unpin(*page, access != Access::kRead && block.data);
    page.reset();
    block = {};
}

ReadLock LockTileForRead(const TVMArray& array, const Rect& piece) {
    return {array, piece, Access::kRead};
}

WriteLock LockTileForWrite(TVMArray& array, const Rect& piece) {
    return {array, piece, Access::kWrite};
}

WriteLock LockTileForOverwrite(TVMArray& array, const Rect& piece) {
    return {array, piece, Access::kOverwrite};
}

ReadLock LockTileForRead(const TVMArray& array, Point p) {
    return LockTileForRead(array, RestOfTile(array, p));
}

WriteLock LockTileForWrite(TVMArray& array, Point p) {
    return LockTileForWrite(array, RestOfTile(array, p));
}

ReadLock LockPageForRead(const TPageList& list, int index) {
    return {list, index, Access::kRead};
}

WriteLock LockPageForWrite(TPageList& list, int index) {
    return {list, index, Access::kWrite};
}

}  // namespace kv
