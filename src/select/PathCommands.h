// Commands on the paths of a document.
#pragma once

#include "document/ImageCommand.h"
#include "engine/geometry/Transform.h"

namespace kv {

// For a command that moves all pixels to chain, so that the paths follow them. It is not posted.
Owned<TImageCommand> NewTransformPathListCommand(int number, TImageView& view,
                                                 const AffineTransform& transform,
                                                 const VRect& newImageBounds);

}  // namespace kv
