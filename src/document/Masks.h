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
};

}  // namespace kv
