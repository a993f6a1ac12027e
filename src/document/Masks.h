// Selection masks are 8-bit arrays in image coordinates, where 255 is fully selected.
#pragma once

#include "engine/VMArray.h"
#include "framework/core/Object.h"

namespace kv {

struct MaskContents {
    bool nothingSelected = true;
    bool faint = true;  // no level reaches 128
    bool allSelected = true;
};

// A null mask selects everything. All three hold for an empty area.
MaskContents ClassifyMaskArea(const TVMArray* mask, const VRect& area, bool reverse = false);

// Cuts the mask to what it selects: to null for nothing, to a constant array for a plain rectangle. Answers
// whether it is faint.
bool CompactMask(Owned<TVMArray>& mask);

// Computes the mask of a shape, a text or a range of colours.
class TMaskCalculator : public TObject {
public:
    virtual VRect GetBounds() = 0;
    // The mask has those bounds, and no contents yet.
    virtual void ComputeMask(TVMArray& mask) = 0;
    // Where the mask has to be computed for it to be right over the area: a mask is computed as though
    // nothing lay beyond its bounds, and a soft edge reads beyond them.
    virtual VRect AreaToCompute(const VRect& area) { return area; }
};

}  // namespace kv
