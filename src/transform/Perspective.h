// Tilting a channel away from the viewer about a vertical or a horizontal axis: one edge shrinks toward its
// centre and the pixels between are spaced as a projection spaces them.
#pragma once

namespace kv {

class TVMArray;

// The source position of destination pixel i, in 1/32 source pixel from the centre of the first, for
// leading and trailing edges of relative sizes a and b.
int PerspectivePosition(double a, double b, int index, int fromCount, int toCount);

// Fills the destination's bounds. Horizontal: a and b are the heights of the left and right edges relative to
// the destination's height; vertical: the widths of the top and bottom edges relative to its width. What
// lies beyond the tilted picture shows `outside` (kRepeatEdges or a byte). 8 bits. Interpolates as the
// preferences say unless told to pick; reports progress, and can be cancelled.
void PerspectiveHorizontal(const TVMArray& source, TVMArray& destination, double a, double b,
                           bool forceNearest, int outside);
void PerspectiveVertical(const TVMArray& source, TVMArray& destination, double a, double b, bool forceNearest,
                         int outside);

}  // namespace kv
