// Cuts an area along the tiles of an array. Pieces come left to right, then top to bottom.
#pragma once

#include <vector>

#include "platform/base/Geometry.h"

namespace kv {

class TVMArray;

// Each inside one tile. What lies outside the array is left out.
std::vector<Rect> TilePieces(const TVMArray& array, const Rect& area);
// The area's full width, at most `rows` high (0: a tile), and never across two rows of tiles.
std::vector<Rect> BandPieces(const TVMArray& array, const Rect& area, int rows = 0);
// The same for columns.
std::vector<Rect> StripPieces(const TVMArray& array, const Rect& area, int columns = 0);
// Each of at most `tiles` tiles down and across: for work whose margins would outweigh a single tile.
std::vector<Rect> BlockPieces(const TVMArray& array, const Rect& area, Point tiles);

// For one pass of a range-for. While a progress report runs, the loop's body is a progress part as large
// as its piece. It does not poll.
class [[nodiscard]] TileIterator {
public:
    struct End {};
    struct Position {
        TileIterator& walk;

        const Rect& operator*() const { return walk.pieces[walk.next]; }
        void operator++() { walk.Advance(); }
        bool operator==(End) const { return walk.next == walk.pieces.size(); }
    };

    explicit TileIterator(std::vector<Rect> pieces);
    TileIterator(const TileIterator&) = delete;
    ~TileIterator() { EndPart(); }

    Position begin();
    End end() const { return {}; }

private:
    void Advance();
    void BeginPart();
    void EndPart() noexcept;

    std::vector<Rect> pieces;
    size_t next = 0;
    int64_t remainingArea = 0;
    bool showsProgress = false;
    bool partOpen = false;
};

inline TileIterator Tiles(const TVMArray& array, const Rect& area) {
    return TileIterator(TilePieces(array, area));
}
inline TileIterator Bands(const TVMArray& array, const Rect& area, int rows = 0) {
    return TileIterator(BandPieces(array, area, rows));
}
inline TileIterator Strips(const TVMArray& array, const Rect& area, int columns = 0) {
    return TileIterator(StripPieces(array, area, columns));
}

}  // namespace kv
