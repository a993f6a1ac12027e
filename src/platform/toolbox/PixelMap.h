// Pixels in memory or behind a port, and copying between them.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/toolbox/ColorTable.h"

namespace kv {

class Region;
struct DrawPort;

// Describes pixels that someone else owns. Rectangles are in the coordinates of `bounds`, or for a port's
// pixel map in the port's.
//   depth 1   the high bit is leftmost; without a table a set bit is white
//   depth 4   each row is four planes of rowBytes / 4 bytes, in the fixed colours of a 16-colour screen
//   depth 8   indexes into the table; without one, gray levels
//   depth 16  native words of 5 bits a colour
//   depth 32  an unused byte, red, green, blue
struct PixelMap {
    uint8_t* pixels = nullptr;  // null for a window's port, and for an off-screen one without pixel memory
    int rowBytes = 0;
    Rect bounds = {};
    int depth = 32;
    ColorTableRef colorTable = nullptr;
    DrawPort* port = nullptr;  // whose pixel map this is

    uint8_t* Row(int fromTop) const { return pixels + int64_t{fromTop} * rowBytes; }
};

// Whole 32-bit words, and at depth 4 whole 16-bit words for each plane.
int PixelMapRowBytes(int width, int depth);

// One bit a pixel in rows of whole 32-bit words; a set bit is black.
PixelMap InitBitMapRecord(const Rect& bounds, uint8_t* pixels);

// On an 8-bit screen that does not have the default palette, gives the map the shared cube table.
void AttachCubeColorTable(PixelMap& map);

// In the logical modes a set bit of a 1-bit source counts as all ones, whatever its table says.
enum TransferMode : int {
    kTransferCopy = 0,
    kTransferOr = 1,
    kTransferXor = 2,
    kTransferClear = 3,  // black where the source is set
    kTransferAnd = 7,
    kTransferWhite = 27,
    kTransferDither = 64,  // copy; 32-bit pixels are dithered for a screen of 1, 4 or 8 bits
};

// Stretches when the rectangles differ in size. The mask is in the destination's coordinates, and a port's
// clip holds too.
void TransferBitmap(const PixelMap& source, const PixelMap& destination, const Rect& sourceRect,
                    const Rect& destinationRect, int mode = kTransferCopy, const Region* mask = nullptr);

// Copies where the 1-bit mask is set. The source is left as it was.
void TransferMaskedBitmap(const PixelMap& source, const PixelMap& mask, const PixelMap& destination,
                          const Rect& sourceRect, const Rect& maskRect, const Rect& destinationRect);

// Between a device and a map's memory. The map's bounds are the device's drawing coordinates.
void CopyPixelsToDevice(const PixelMap& map, host::HDC device);
void CopyPixelsFromDevice(const PixelMap& map, host::HDC device, const Rect& area);

// A packed 24-bit device-independent bitmap, as the clipboard takes it.
Bytes BitmapToDIB(const PixelMap& source);

}  // namespace kv
