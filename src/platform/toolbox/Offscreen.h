// Ports that draw into a bitmap of their own. The bitmap can be mirrored by pixel memory, for code that
// reads or writes the pixels itself.
#pragma once

#include "platform/toolbox/DrawPort.h"

namespace kv {

// All black, with its origin at the rectangle's top-left. Raises kErrMemoryFull.
OwnedPort CreateOffscreenDrawPort(int depth, const Rect& bounds, ColorTableRef table = nullptr);

// Sets pixelMap.pixels. From then on a transfer out of the port reads that memory, and one into the port
// keeps it up to date; shapes and text reach it through PullPixelsFromBitmap.
void AllocPortPixelMemory(DrawPort& port);

// These do nothing for a port without pixel memory.
void PushPixelsToBitmap(DrawPort& port);
void PullPixelsFromBitmap(DrawPort& port);

}  // namespace kv
