// Runs a kernel that computes each pixel from those around it over one 8-bit channel, on all workers, with
// progress and Escape.
#pragma once

#include <functional>

#include "engine/AreaBuffer.h"

namespace kv {

// The source block lies over the destination, and has the reach as a margin around it. A kernel runs on the
// workers, and its result must not depend on how the area is cut into blocks.
using NeighbourhoodKernel = std::function<void(ConstBlock source, Block destination)>;

// For a kernel that must know where its piece lies, such as one that reads a table of noise by position:
// the piece is the destination's rectangle in the arrays' coordinates.
using PlacedKernel = std::function<void(ConstBlock source, Block destination, const Rect& piece)>;

// The two arrays are not the same. `edges` stands for the pixels outside the source, as in LoadBlock.
void RunNeighbourhoodKernel(const TVMArray& source, TVMArray& destination, const Rect& area,
                            const NeighbourhoodKernel& kernel, Point reach, int edges = kRepeatEdges);

void RunPlacedKernel(const TVMArray& source, TVMArray& destination, const Rect& area,
                     const PlacedKernel& kernel, Point reach, int edges = kRepeatEdges);

inline void RunNeighbourhoodFilter(const TVMArray& source, TVMArray& destination, const Rect& area,
                                   const NeighbourhoodKernel& kernel, int radius, int edges = kRepeatEdges) {
    RunNeighbourhoodKernel(source, destination, area, kernel, {radius, radius}, edges);
}

}  // namespace kv
