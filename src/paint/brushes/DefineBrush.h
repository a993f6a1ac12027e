// A sampled tip made from the selected part of an image.
#pragma once

#include "paint/brushes/Brush.h"

namespace kv {

class TImageView;

// Raises kErrBrushTooLarge when what paints is larger than a tip may be, and kErrNothingToSample when
// nothing of the selection would paint.
Owned<TBrush> SampleBrushFromSelection(TImageView& view);

}  // namespace kv
