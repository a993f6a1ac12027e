// A lock keeps one tile in memory for as long as it lives. Main thread only.
//
//     for (const Rect& piece : Tiles(mask, area)) {
//         const WriteLock lock = LockTileForWrite(mask, piece);
//         MemorySuite::InvertBlock(lock.Pixels());
//     }
//
// Make all the locks of a step before asking for the first pixels: their pages then come in together.
// Work on more than a few tiles belongs in ForkJoin.h.
#pragma once

#include <memory>

#include "engine/Block.h"

namespace kv {

class Page;
class TPageList;
class TVMArray;

enum class Access {
    kRead,
    kWrite,
    kOverwrite,  // every pixel will be written: the old ones are neither fetched nor defined
};

class [[nodiscard]] TileLock {
public:
    TileLock() = default;  // locks nothing, and has null pixels
    // The piece lies inside one tile, or kErrGeneral is raised.
    TileLock(const TVMArray& array, const Rect& piece, Access access);
    // All that is in use of a page, as bytes.
    TileLock(const TPageList& list, int index, Access access);
    TileLock(TileLock&& other) noexcept = default;
    TileLock& operator=(TileLock&& other) noexcept;
    ~TileLock() { Release(); }

    int RowBytes() const { return block.rowBytes; }
    void Release() noexcept;

protected:
    Block Address() const;

private:
    void Pin(const TPageList& list, int index);

    std::shared_ptr<Page> page;
    Access access = Access::kRead;
    int offset = 0;       // of the first pixel in the page
    mutable Block block;  // its data is null until it is asked for
};

class [[nodiscard]] ReadLock : public TileLock {
public:
    using TileLock::TileLock;
    ConstBlock Pixels() const { return Address(); }
    const uint8_t* Pointer() const { return Address().data; }
};

class [[nodiscard]] WriteLock : public TileLock {
public:
    using TileLock::TileLock;
    Block Pixels() const { return Address(); }
    uint8_t* Pointer() const { return Address().data; }
};

ReadLock LockTileForRead(const TVMArray& array, const Rect& piece);
WriteLock LockTileForWrite(TVMArray& array, const Rect& piece);
// For a caller that writes every pixel of the piece. The rest of the tile is kept.
WriteLock LockTileForOverwrite(TVMArray& array, const Rect& piece);

// The piece from the point to the end of its tile.
ReadLock LockTileForRead(const TVMArray& array, Point p);
WriteLock LockTileForWrite(TVMArray& array, Point p);

ReadLock LockPageForRead(const TPageList& list, int index);
WriteLock LockPageForWrite(TPageList& list, int index);

}  // namespace kv
