/*
 * Sorts masks by how much they select, tile by tile, and uses the answer to replace a mask with
 * the smallest equivalent.
 */
#include "document/Masks.h"

#include "engine/ArrayOperations.h"
#include "engine/TileIterator.h"
#include "engine/TileLock.h"
#include "engine/suites/SelectionSuite.h"
#include "framework/core/Progress.h"

namespace kv {

MaskContents ClassifyMaskArea(const TVMArray* mask, const VRect& area, bool reverse) {
    MaskContents result;
    if (area.IsEmpty()) return result;
    if (!mask) return {.nothingSelected = false, .faint = false};

    for (const Rect& piece : TilePieces(*mask, area)) {
        MaskClass tileClass = SelectionSuite::ClassifyMaskBlock(LockTileForRead(*mask, piece).Pixels());
        // Mirrors the class, so that full becomes empty, without touching pixels.
        if (reverse) tileClass = MaskClass(kMaskFull - tileClass);
        result.nothingSelected &= tileClass == kMaskEmpty;
        result.faint &= tileClass <= kMaskAllLow;
        result.allSelected &= tileClass == kMaskFull;
        // No later tile can change the answer: a tile that is not faint is not empty either, so
        // nothingSelected is already false.
        if (!result.faint && !result.allSelected) break;
    }
    return result;
}

bool CompactMask(Owned<TVMArray>& mask) {
    if (!mask) return false;
    PollAbort();
    const VRect used = ArrayBoundsOfNonBackground(*mask);
    PollAbort();
    const MaskContents contents = ClassifyMaskArea(mask.get(), used);
    // Tested first because a blank mask has empty used bounds, for which allSelected holds too.
    if (contents.nothingSelected)
        mask.reset();
    else if (contents.allSelected)
        mask = NewConstantVMArray(used, 8, 255);
    else if (used != mask->Bounds())
        mask = NewArrayFromRect(*mask, used);
    return contents.faint;
}

}  // namespace kv
