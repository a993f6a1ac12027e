/*
 * Cuts a rectangle at grid lines that start from the array's top left corner, and walks the pieces
 * while progress advances by their share of the pixels. The functions that return pieces differ in
 * the Cuts they give for the two axes, and Cut does the work for them. TileIterator takes a
 * finished list, opens a progress part at begin, and at each step closes that part before it opens
 * the next.
 */
#include "engine/TileIterator.h"

#include "engine/VMArray.h"
#include "framework/core/Progress.h"

namespace kv {
namespace {

// How an area is cut along one axis: at every line of a grid, and after `step` pixels if that comes sooner.
struct Cuts {
    int origin = 0;
    int spacing = 0;  // 0: not at all
    int step = 0;

    // The next cut after `position`, never past `end`. With origin 0, spacing 64, step 50 and end
    // 200, position 70 gives 120, because the line at 128 is 58 away; from 120 the line comes
    // first and gives 128.
    int After(int position, int end) const {
        if (spacing == 0) return end;
        // The second remainder keeps the result right for a position before the origin: -10 with
        // spacing 64 becomes 54, so the line is 10 away. The distance is at least 1, without which
        // the loops in Cut would not advance.
        const int toLine = spacing - ((position - origin) % spacing + spacing) % spacing;
        return position + std::min(step > 0 ? std::min(step, toLine) : toLine, end - position);
    }
};

std::vector<Rect> Cut(const Rect& area, Cuts down, Cuts across) {
    std::vector<Rect> pieces;
    if (area.IsEmpty()) return pieces;
    for (int top = area.top, bottom; top < area.bottom; top = bottom) {
        bottom = down.After(top, area.bottom);
        for (int left = area.left, right; left < area.right; left = right) {
            right = across.After(left, area.right);
            pieces.push_back({top, left, bottom, right});
        }
    }
    return pieces;
}

}  // namespace

std::vector<Rect> TilePieces(const TVMArray& array, const Rect& area) {
    return BlockPieces(array, area, {1, 1});
}

std::vector<Rect> BandPieces(const TVMArray& array, const Rect& area, int rows) {
    // The empty Cuts leaves the width whole. The area is not clipped to the array here, as it is
    // in BlockPieces.
    return Cut(area, {array.Bounds().top, array.TileHeight(), rows}, {});
}

std::vector<Rect> StripPieces(const TVMArray& array, const Rect& area, int columns) {
    return Cut(area, {}, {array.Bounds().left, array.TileWidth(), columns});
}

std::vector<Rect> BlockPieces(const TVMArray& array, const Rect& area, Point tiles) {
    const Rect& bounds = array.Bounds();
    return Cut(Overlap(area, bounds), {bounds.top, tiles.v * array.TileHeight()},
               {bounds.left, tiles.h * array.TileWidth()});
}

TileIterator::TileIterator(std::vector<Rect> all)
    : pieces(std::move(all)), showsProgress(IsProgressActive()) {
    for (const Rect& piece : pieces) remainingArea += piece.Area();
}

TileIterator::Position TileIterator::begin() {
    BeginPart();
    return {*this};
}

void TileIterator::Advance() {
    EndPart();
    ++next;
    BeginPart();
}

void TileIterator::BeginPart() {
    if (!showsProgress || next == pieces.size()) return;
    const int64_t area = pieces[next].Area();
    // The share is of what is left, not of the whole: pieces of 100, 100 and 200 pixels give 1/4,
    // 1/3 and 1.
    BeginProgressPart(area < remainingArea ? double(area) / double(remainingArea) : 1.0);
    partOpen = true;
    remainingArea -= area;
}

void TileIterator::EndPart() noexcept {
    // Clearing the flag first makes a second call harmless. The destructor relies on this call to
    // close the part of a loop that was left early.
    if (std::exchange(partOpen, false)) EndProgressPart();
}

}  // namespace kv
