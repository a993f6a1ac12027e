// The erasers wipe a square of a fixed size on the screen, whatever the magnification.
#pragma once

#include "paint/stroke/PaintMethod.h"

namespace kv {

// To the background colour.
Owned<TPaintMethod> NewEraserMethod(const MethodSetup& setup);
// To the saved version, which the document must hold.
Owned<TPaintMethod> NewMagicEraserMethod(const MethodSetup& setup);

}  // namespace kv
