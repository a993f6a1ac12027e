// The methods that change the pixels under the tip, in place of laying paint on them.
#pragma once

#include "paint/stroke/PaintMethod.h"

namespace kv {

// Bits and indexes cannot be retouched.
void RejectBitmapOrIndexed(const TImageView& view);

Owned<TPaintMethod> NewBlurMethod(const MethodSetup& setup);
Owned<TPaintMethod> NewSharpenMethod(const MethodSetup& setup);
// Finger painting starts each stroke with the foreground colour. Alt at the press gives the opposite.
Owned<TPaintMethod> NewSmudgeMethod(const MethodSetup& setup, bool fingerPainting);
// Dodging and burning, which the tool's paint mode does.
Owned<TPaintMethod> NewToningMethod(const MethodSetup& setup);

}  // namespace kv
