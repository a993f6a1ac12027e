// Puts planes onto other planes through masks, an opacity, blend-if ranges and a blend mode. It serves
// floats, and any command that has pixels to blend in: nothing here is owned, so no layer need be made for
// the purpose.
//
//     CompositeFloatOverLayer(BorrowPlanes(document.layer->planes), area,
//                             {.document = document, .planes = BorrowPlanes(paint), .mask = dab.get()});
#pragma once

#include "document/Layer.h"
#include "platform/base/Bytes.h"

namespace kv {

struct FloatSource {
    const TImageDocument& document;  // its mode gives the channels their roles
    PlaneRefs planes{};              // all with one bounds and depth; a constant array is a flat colour
    const TVMArray* mask = nullptr;
    bool maskInverted = false;
    const TVMArray* clipMask = nullptr;
    PasteControls controls{};
    // Image pixels to a pixel of the planes, for a dissolve to take the pattern of the places they stand for.
    int sampling = 1;
};

// Changes the part of the area that lies inside the planes of both sides and inside both masks, in the
// channels that both sides have. It does not poll for a cancel, and a failure leaves the area partly done.
void CompositeFloatOverLayer(const PlaneRefs& destination, const VRect& area, const FloatSource& source);

// The weight that a blend-if range gives each level.
LookUpTable BuildRangeTable(const BlendRange& range);

}  // namespace kv
