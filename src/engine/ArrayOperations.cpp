/*
 * Copies, fills, maps, swaps and measures rectangles of tiled arrays. The area is first cut into
 * pieces that lie inside one tile each. A loop on the calling thread settles the pieces for which
 * a page constant, a discarded page or an exchange of pages is enough, and the pixels of the rest
 * go to the workers through ForEachPiece. Copying of pixels ends in CopyPieces, which relies on
 * pieces cut along the destination's tiles.
 */
#include "engine/ArrayOperations.h"

#include <algorithm>
#include <numeric>

#include "engine/ForkJoin.h"
#include "engine/store/AreaTransfer.h"
#include "engine/suites/MemorySuite.h"

namespace kv {
namespace {

// The page of a single-page array is every tile's, so no piece has it to itself.
bool IsWholeTile(const TVMArray& array, const Rect& piece) {
    return piece == (array.IsSinglePage() ? array.Bounds() : array.TileRectOfPoint(piece.TopLeft()));
}

// Runs the work on the pieces, which lie inside one tile each of the array that is written.
void ForEachPiece(const std::vector<Rect>& pieces, const std::vector<ArrayUse>& uses,
                  const std::function<void(AreaJob&)>& work) {
    ForEachArea(pieces, uses, work,
                UninterruptedWalk(std::accumulate(pieces.begin(), pieces.end(), Rect{}, CombineAreas)));
}

// The byte that the area would consist of at another depth, if constant tiles settle that.
int ConstantOfArea(const TVMArray& array, const Rect& area, int depth) {
    const int value = array.PageConstantAtPoint(area.TopLeft());
    if (value == kNotUniform) return kNotUniform;
    for (const Rect& piece : TilePieces(array, area))
        if (array.PageConstantAtPoint(piece.TopLeft()) != value) return kNotUniform;
    // A pattern of bits could be shifted on the way.
    if (array.Depth() == 1 && value != 0 && value != 255) return kNotUniform;
    // A set bit is black, so a change to or from 1 bit turns the byte over: 0 in a 1-bit array
    // becomes 255, and 200 in an 8-bit one becomes 0. Between 8 and 16 bits the byte stays.
    if ((array.Depth() == 1) != (depth == 1)) return value < 128 ? 255 : 0;
    return value;
}

void CopyPieces(TVMArray& destination, std::vector<Rect> pieces, bool invert, const TVMArray& source) {
    std::erase_if(pieces, [&](const Rect& piece) {
        // A page constant holds for a whole tile, so a piece that covers less must have its pixels
        // written, even when the source is uniform there.
        const int value = IsWholeTile(destination, piece) ? ConstantOfArea(source, piece, destination.Depth())
                                                          : kNotUniform;
        if (value == kNotUniform) return false;
        destination.SetPageConstant(destination.TileIndexOfPoint(piece.TopLeft()),
                                    invert ? 255 - value : value);
        return true;
    });
    ForEachPiece(pieces, {Reading(source), Overwriting(destination)}, [&](AreaJob& job) {
        const Block to = job.Pixels(1, job.area);
        // Bytes can be copied in one run only when both pages lie alike and the whole tile is
        // replaced; otherwise Load gathers the pixels across the source's tiles and converts the
        // depth.
        if (source.HasSameTiles(destination) && to.depth > 1 && IsWholeTile(destination, job.area)) {
            // One run, the gaps between the rows included.
            MemorySuite::CopyBytes(job.Pixels(0, job.area).data, to.data, to.rows * to.rowBytes);
        } else {
            job.Load(0, job.area, to);
        }
        if (invert) (to.depth == 1 ? MemorySuite::InvertBitBlock : MemorySuite::InvertBlock)(to);
    });
}

Rect CommonPart(const Rect& area, const TVMArray& a, const TVMArray& b) {
    return Overlap(area, Overlap(a.Bounds(), b.Bounds()));
}

// Whole tiles of the destination. Where the source's tile has no contents, neither has the copy.
void CopyTiles(TVMArray& destination, const std::vector<Rect>& tiles, bool invert, const TVMArray& source) {
    std::vector<Rect> pieces;
    for (const Rect& tile : tiles) {
        // An empty source tile can be matched to one destination page only when the tiles are the
        // same. With other tiles, the part inside the source is copied as pixels.
        if (source.HasSameTiles(destination) && !source.TileHasData(tile.TopLeft()))
            destination.DiscardPage(destination.TileIndexOfPoint(tile.TopLeft()));
        else if (const Rect piece = Overlap(tile, source.Bounds()); !piece.IsEmpty())
            pieces.push_back(piece);
    }
    CopyPieces(destination, std::move(pieces), invert, source);
}

void SwapPixels(AreaJob& job, Block a, Block b) {
    if (a.depth != 1) return MemorySuite::SwapBlock(a, b);
    // A 1-bit block may begin inside a byte whose other bits belong to neighbours, so it is
    // swapped by three bit copies. The scratch block must take b before a overwrites it.
    const Block held = job.NewBlock(a.Size(), 1);
    MemorySuite::CopyBitBlock(b, held);
    MemorySuite::CopyBitBlock(a, b);
    MemorySuite::CopyBitBlock(held, a);
}

}  // namespace

// Pixels of the destination outside the source keep their values, because the area is cut to the
// source before it is divided along the destination's tiles.
void CopyArrayRect(TVMArray& destination, const Rect& area, bool invert, const TVMArray& source) {
    CopyPieces(destination, TilePieces(destination, Overlap(area, source.Bounds())),
               invert && destination.Depth() != 1, source);
}

void CopyVMArray(TVMArray& destination, bool invert, const TVMArray& source) {
    // Equal depths go by way of CopyPages, which can keep empty pages empty and inverts bits too;
    // CopyArrayRect drops `invert` for a 1-bit destination.
    if (source.Depth() == destination.Depth())
        CopyPages(destination, invert, source);
    else
        CopyArrayRect(destination, source.Bounds(), invert, source);
}

void CopyPages(TVMArray& destination, bool invert, const TVMArray& source) {
    CopyTiles(destination, TilePieces(destination, destination.Bounds()), invert, source);
}

Owned<TVMArray> DuplicateVMArray(const TVMArray& source, bool invert, int interleave) {
    Owned<TVMArray> copy = NewVMArray(source.Bounds(), source.Depth(), interleave);
    CopyVMArray(*copy, invert, source);
    return copy;
}

Owned<TVMArray> NewArrayFromRect(const TVMArray& source, const Rect& area, bool invert, int interleave) {
    Owned<TVMArray> part = NewVMArray(area, source.Depth(), interleave);
    CopyArrayRect(*part, area, invert, source);
    return part;
}

Owned<TVMArray> CopyArrayPart(const TVMArray& source, const Rect& area, int interleave) {
    if (source.IsSinglePage() && source.PageConstantValue(0) != kNotUniform)
        return NewConstantVMArray(area, source.Depth(), source.PageConstantValue(0));
    return NewArrayFromRect(source, area, false, interleave);
}

Owned<TVMArray> CloneVMArray(const TVMArray& source, int interleave) {
    return CopyArrayPart(source, source.Bounds(), interleave);
}

void FillArrayRect(TVMArray& array, const Rect& area, int value) {
    if (area.Contains(array.Bounds()) && !area.IsEmpty()) return array.FillPagesWithValue(value);
    std::vector<Rect> pieces;
    for (const Rect& piece : TilePieces(array, area)) {
        if (IsWholeTile(array, piece))
            array.SetPageConstant(array.TileIndexOfPoint(piece.TopLeft()), value);
        else if (array.PageConstantAtPoint(piece.TopLeft()) != value)
            pieces.push_back(piece);
    }
    ForEachPiece(pieces, {Overwriting(array)}, [&](AreaJob& job) {
        const Block to = job.Pixels(0, job.area);
        if (to.depth != 1) return MemorySuite::FillBlock(to, value);
        // One row of the byte serves for all rows, since the block below steps 0 bytes from row to
        // row. It starts at the same bit as the destination: at offset 3, 10 pixels need 2 bytes.
        const Bytes row(to.WidthBytes(), uint8_t(value));
        MemorySuite::CopyBitBlock({row.data(), to.rows, to.columns, 0, 1, to.bitOffset}, to);
    });
}

void MapArrayRect(TVMArray& array, const Rect& area, const LookUpTable& table) {
    if (array.Depth() == 1) RaiseFailure(kErrGeneral);
    // A shared page must go through the table once, not once for each tile that shows it.
    if (array.IsSinglePage() && area.Contains(array.Bounds())) return array.MapPagesThroughTable(table);
    std::vector<Rect> pieces;
    for (const Rect& piece : TilePieces(array, area)) {
        const int value =
            IsWholeTile(array, piece) ? array.PageConstantAtPoint(piece.TopLeft()) : kNotUniform;
        // A uniform tile needs one look-up: with a table that inverts, 200 becomes 55 and the page
        // stays constant.
        if (value != kNotUniform)
            array.SetPageConstant(array.TileIndexOfPoint(piece.TopLeft()), table[value]);
        else
            pieces.push_back(piece);
    }
    ForEachPiece(pieces, {Writing(array)}, [&](AreaJob& job) {
        const Block pixels = job.Pixels(0, job.area);
        (pixels.depth == 16 ? MemorySuite::MapBlock16 : MemorySuite::MapBlock)(pixels, pixels, table);
    });
}

void FillMissingTiles(TVMArray& array, const Rect& area, const TVMArray& source) {
    std::vector<Rect> tiles = TilePieces(array, array.ExpandRectToTiles(area));
    // Tiles that have contents are left out, so a later call does not replace what was backed up
    // first.
    std::erase_if(tiles, [&](const Rect& tile) { return array.TileHasData(tile.TopLeft()); });
    CopyTiles(array, tiles, false, source);
}

void CopyTilesWithData(const TVMArray& source, const Rect& area, TVMArray& destination) {
    std::vector<Rect> pieces;
    for (const Rect& piece : TilePieces(source, area)) {
        if (!source.TileHasData(piece.TopLeft())) continue;
        // Cut a second time because CopyPieces needs pieces inside one tile of the destination,
        // while contents are known by the source's tiles.
        for (const Rect& part : TilePieces(destination, piece)) pieces.push_back(part);
    }
    CopyPieces(destination, std::move(pieces), false, source);
}

void SwapArrayRects(TVMArray& a, const Rect& area, TVMArray& b) {
    if (a.Depth() != b.Depth()) RaiseFailure(kErrGeneral);
    std::vector<Rect> whole;
    std::vector<Rect> partial;
    for (const Rect& piece : TilePieces(b, CommonPart(area, a, b))) {
        // Pages change owners as they are, so the tile must be whole in both arrays and its rows
        // equally far apart.
        const bool canExchange =
            IsWholeTile(a, piece) && IsWholeTile(b, piece) && a.RowBytes() == b.RowBytes();
        (canExchange ? whole : partial).push_back(piece);
    }
    ForEachPiece(partial, {Writing(a), Writing(b)}, [&](AreaJob& job) {
        // The job's area lies inside one tile of b but may cross tiles of a.
        for (const Rect& piece : TilePieces(a, job.area))
            SwapPixels(job, job.Pixels(0, piece), job.Pixels(1, piece));
    });
    for (const Rect& tile : whole)
        a.ExchangePage(a.TileIndexOfPoint(tile.TopLeft()), b, b.TileIndexOfPoint(tile.TopLeft()));
}

Rect BoundsOfNonBackground(const TVMArray& array, const Rect& area, bool whiteBackground) {
    if (array.Depth() != 8) RaiseFailure(kErrGeneral);
    Rect bounds;
    std::vector<Rect> mixed;
    for (const Rect& piece : TilePieces(array, area)) {
        const int value = array.PageConstantAtPoint(piece.TopLeft());
        if (value == kNotUniform)
            mixed.push_back(piece);
        else if (value != (whiteBackground ? 255 : 0))
            bounds = CombineAreas(bounds, piece);
    }
    // Each job writes the slot of its own index, so the workers need no lock.
    std::vector<Rect> found(mixed.size());
    ForEachPiece(mixed, {Reading(array)}, [&](AreaJob& job) {
        // Content at {2, 3, 5, 9} in a piece whose corner is row 100, column 200 becomes {102,
        // 203, 105, 209}.
        found[job.index] =
            MemorySuite::FindContentBounds(job.Pixels(0, job.area), whiteBackground) + job.area.TopLeft();
    });
    bounds = std::accumulate(found.begin(), found.end(), bounds, CombineAreas);
    return bounds.IsEmpty() ? Rect{} : bounds;
}

Rect ArrayBoundsOfNonBackground(const TVMArray& array, bool whiteBackground) {
    return BoundsOfNonBackground(array, array.Bounds(), whiteBackground);
}

}  // namespace kv
