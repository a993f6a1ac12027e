// The program's clipboard manager, and the view in which it holds an image.
#pragma once

#include "formats/clipboard/ClipboardImage.h"
#include "framework/views/View.h"

namespace kv {

Owned<TView> NewImageClipboardView(ClipboardImage image);

// What the clipboard holds now, whichever program put it there; null when that is no image.
const ClipboardImage* CurrentClipboardImage();

}  // namespace kv
