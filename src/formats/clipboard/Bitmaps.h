// Packed device-independent bitmaps, the form in which pictures pass between programs.
#pragma once

#include "formats/clipboard/ClipboardImage.h"

namespace kv {

// Of 1, 4, 8 or 24 bits, without compression. A picture that turns out gray, or black and white, gets that
// mode.
ClipboardImage ConvertClipboardBitmap(ByteSpan bitmap);

// Of 24 bits, laid over white through its mask.
Bytes MakeClipboardBitmap(const ClipboardImage& image);

}  // namespace kv
