// What the adjustments need of the feature folders above them, by the folder that defines it.
#pragma once

#include "framework/core/Object.h"

namespace kv {

class TImageView;
class TVMArray;

// Defined in select/

// Posts the command that makes the mask, of the image's bounds, the selection: undoable as selecting is.
// A mask of nothing but 0 deselects.
void PostCalculatedSelection(TImageView& view, Owned<TVMArray> mask);

}  // namespace kv
