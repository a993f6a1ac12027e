// The two one-axis passes from which rotation, skew and perspective are built. Each line of a rectangle (a
// row, or a column) is shifted and scaled along itself, by amounts that change linearly from the first line
// to the last. Motion blur uses them too, to straighten a slanted direction and back.
#pragma once

#include "platform/base/Geometry.h"

namespace kv {

class TVMArray;

// Where the first and the last line land; the lines between are interpolated at their centres. An offset
// is where the mapped line starts, in destination pixels from the destination rectangle's leading edge (its
// left for rows, its top for columns). A scale multiplies the source line's length; a negative one mirrors.
struct LineMapping {
    double firstOffset = 0;
    double lastOffset = 0;
    double firstScale = 1;
    double lastScale = 1;
};

// Line r of the destination rectangle comes from line r of the source rectangle, counted from their tops
// (for columns, their lefts). The method is an interpolation: 0 picks, 1 is bilinear, 2 bicubic. Beyond its
// mapped line a destination line shows what lies beyond the source rectangle: the array's own pixels, and
// past the array `outside`: kRepeatEdges, or a byte (the caller's background). 8-bit arrays. Reports
// progress, and can be cancelled; the result is the same with any number of workers.
void ShearScaleRows(const TVMArray& source, TVMArray& destination, const Rect& sourceRect,
                    const Rect& destinationRect, const LineMapping& mapping, int method, int outside);
void ShearScaleColumns(const TVMArray& source, TVMArray& destination, const Rect& sourceRect,
                       const Rect& destinationRect, const LineMapping& mapping, int method, int outside);

}  // namespace kv
