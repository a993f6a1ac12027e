// Flip and Rotate: of the whole image, or of the selection when there is one.
#pragma once

#include "document/ImageCommand.h"
#include "transform/Rotate.h"

namespace kv {

class TImageView;

// Horizontal, vertical or both; titled as a half turn when both.
Owned<TImageCommand> MakeFlipCommand(TImageView& view, bool horizontal, bool vertical);
// Any angle; a half turn is a flip both ways.
Owned<TImageCommand> MakeRotateCommand(TImageView& view, Angle angle);

}  // namespace kv
