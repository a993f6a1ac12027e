// Lifting the selection into a float, and dropping it again. Other commands chain these.
#pragma once

#include "document/ImageCommand.h"

namespace kv {

// Floats the selected pixels of the view's target channels, after dropping a float of other channels.
//
// A copy leaves the image as it looks. Otherwise the background colour shows where the pixels were, and the
// float is not composited: the command that chains this one does so once it has moved or changed the float.
// Without a selection the command ends with the silent failure.
Owned<TImageCommand> MakeFloatCommand(TImageView& view, bool copy);

// The float's pixels stay in the image and its mask becomes the selection. Without a float it does nothing.
Owned<TImageCommand> MakeDefloatCommand(TImageView& view);

}  // namespace kv
