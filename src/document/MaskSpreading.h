// Spreading masks and colours outward, in passes along rows and columns that cost the same whatever the
// distance. The selection commands reshape masks with them, and pasting fills what a float's mask hides.
#pragma once

#include "document/Layer.h"

namespace kv {

// In place: each pixel becomes the largest of the mask's levels less `falloff` for every step (of a row or
// a column) between the two pixels, and never less than it was.
void SpreadMask(TVMArray& mask, int falloff);

// Carries colours from the pixels of greater weight over those of less, a step costing 1 of weight, along
// rows and then along columns. The area is that of the first plane. `destination` may be `source`; both
// hold the same channels, and the weights take the weights that won. Raises kErrNothingToDefringe when no
// weight is above 0.
void SpreadColours(TVMArray& weights, const PlaneRefs& source, const PlaneRefs& destination);

// Gives the pixels of the planes that the mask leaves out entirely the colours of the nearest ones it takes.
void FillOutsideMaskFromEdges(const TVMArray& mask, const PlaneRefs& planes);

}  // namespace kv
