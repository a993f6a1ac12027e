// The selection that a channel calculation computes.
#pragma once

#include "framework/core/Object.h"

namespace kv {

class TImageView;
class TVMArray;

// Posts the command that makes the mask, of the image's bounds, the selection: undoable as selecting is.
// A mask of nothing but 0 deselects.
void PostCalculatedSelection(TImageView& view, Owned<TVMArray> mask);

}  // namespace kv
