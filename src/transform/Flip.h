// Flips and quarter turns, which move pixels without changing them.
#pragma once

#include "platform/base/Geometry.h"

namespace kv {

class TVMArray;

// The mirrors come first, then the exchange of rows and columns.
struct Flips {
    bool horizontal = false;
    bool vertical = false;
    bool transpose = false;

    constexpr Flips Inverse() const { return transpose ? Flips{vertical, horizontal, true} : *this; }
};

constexpr Flips kHalfTurn{.horizontal = true, .vertical = true};
constexpr Flips kTurnClockwise{.vertical = true, .transpose = true};
constexpr Flips kTurnCounterClockwise{.horizontal = true, .transpose = true};

// Where a part of `from` lands in `to`.
Rect FlipRect(const Rect& rect, const Rect& from, const Rect& to, Flips flips);

// Fills the destination, which has the resulting size and may lie anywhere. 1 or 8 bits. Reports progress,
// and can be cancelled.
void FlipOrTurnArray(const TVMArray& source, TVMArray& destination, Flips flips);

}  // namespace kv
