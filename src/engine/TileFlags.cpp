/*
 * Remembers which tiles of an array are marked, by page index, so that tiles can be marked by
 * point or rectangle and later fetched one by one. InitTileFlags must come first: it binds the
 * array and sizes the flags that the other methods index.
 */
#include "engine/TileFlags.h"

#include <algorithm>

#include "engine/TileIterator.h"

namespace kv {

void TTileFlags::InitTileFlags(const TVMArray& tiled) {
    array = &tiled;
    flags.assign(tiled.PageCount(), false);
}

void TTileFlags::SetAllTileFlags() {
    std::ranges::fill(flags, true);
}

void TTileFlags::ClearAllTileFlags() {
    std::ranges::fill(flags, false);
}

void TTileFlags::SetTileFlagsInRect(const Rect& area) {
    // A piece never leaves its tile, so its top left corner is enough to name the tile.
    for (const Rect& piece : TilePieces(*array, area)) FlagTileAtPoint(piece.TopLeft());
}

void TTileFlags::FlagTileAtPoint(Point p) {
    if (array->ArrayContainsPoint(p)) flags[array->TileIndexOfPoint(p)] = true;
}

bool TTileFlags::AllTileFlagsSet() const {
    return std::ranges::all_of(flags, std::identity());
}

bool TTileFlags::AllTileFlagsClear() const {
    return std::ranges::none_of(flags, std::identity());
}

std::optional<Rect> TTileFlags::NextFlaggedTile() {
    // Looks from the cursor to the end, then once more from the start. With flags 0 and 2 set and
    // the cursor at 1, the calls answer tile 2, then tile 0, then nothing.
    auto found = std::find(flags.begin() + cursor, flags.end(), true);
    if (found == flags.end()) found = std::ranges::find(flags, true);
    if (found == flags.end()) return std::nullopt;
    *found = false;
    const int index = int(found - flags.begin());
    cursor = index + 1;
    return array->TileRectOfIndex(index);
}

Owned<TTileFlags> NewTileFlags(const TVMArray& array) {
    Owned<TTileFlags> flags = New<TTileFlags>();
    flags->InitTileFlags(array);
    return flags;
}

}  // namespace kv
