// A work path that follows the outline of the selection.
#pragma once

#include "document/ImageCommand.h"

namespace kv {

// Replaces what the view's work path holds by closed subpaths along the selection's edges, fitted within the
// tolerance in tenths of a pixel. A plain rectangle becomes its four corners. The selection is dropped.
Owned<TImageCommand> MakePathFromSelection(TImageView& view, int tolerance);

}  // namespace kv
