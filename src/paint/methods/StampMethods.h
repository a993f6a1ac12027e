// The rubber stamp's methods, which paint with pixels from somewhere else.
#pragma once

#include "paint/stroke/PaintMethod.h"

namespace kv {

// These two aim the next stroke, which starts at the pixel, and raise if their source does not suit the view.
// An aligned clone keeps the offset of its last stroke, if that was in this view.
void AimClone(TImageView& view, VPoint pixel, bool aligned);
// An aligned pattern starts at the image's corner; any other is centred on the pixel.
void AimPatternStamp(TImageView& view, VPoint pixel, bool aligned);

Owned<TPaintMethod> NewCloneMethod(const MethodSetup& setup);
Owned<TPaintMethod> NewPatternMethod(const MethodSetup& setup);
Owned<TPaintMethod> NewBufferMethod(const MethodSetup& setup);  // from the snapshot
// The document must hold its saved version for these two.
Owned<TPaintMethod> NewRevertMethod(const MethodSetup& setup);
Owned<TPaintMethod> NewImpressMethod(const MethodSetup& setup);

}  // namespace kv
