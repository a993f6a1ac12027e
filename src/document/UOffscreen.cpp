/*
 * Keeps an off-screen port that is drawn into or edited as raw pixels, then copied to the current
 * port. InitOffscreen must come first, since copying and both scoped helpers dereference the port.
 */
#include "document/Offscreen.h"
#include "engine/suites/DisplaySuite.h"
#include "platform/toolbox/Offscreen.h"

namespace kv {

void TOffscreen::InitOffscreen(const VRect& area, int depth, ColorTableRef table) {
    // Zero means the screen's depth; settle it here, as both the reservation and the port use it.
    if (depth == 0) depth = ScreenDepth();
    bounds = area;
    // Each row counts 4 bytes extra, and the product is 64-bit so large areas don't overflow int.
    reservation.Resize(int64_t{BytesForPixels(area.Width(), depth) + 4} * area.Height());
    port = CreateOffscreenDrawPort(depth, area, std::move(table));
}

void TOffscreen::CopyToPort(const Rect& destination, int mode) const {
    DisplaySuite::TransferBitmap(port->pixelMap, GetCurrentDrawPort().pixelMap, bounds, destination, mode,
                                 nullptr);
}

void TOffscreen::Destroy() {
    port.reset();
    reservation = {};
    TObject::Destroy();
}

Owned<TOffscreen> MakeOffscreen(const VRect& bounds, int depth, ColorTableRef table) {
    Owned<TOffscreen> offscreen = New<TOffscreen>();
    offscreen->InitOffscreen(bounds, depth, std::move(table));
    return offscreen;
}

OffscreenDrawing::OffscreenDrawing(TOffscreen& offscreen) : port(*offscreen.port), current(&port) {}

// Brings what was drawn back into the pixel map, which CopyToPort reads.
OffscreenDrawing::~OffscreenDrawing() {
    PullPixelsFromBitmap(port);
}

OffscreenPixels::OffscreenPixels(TOffscreen& offscreen) : port(*offscreen.port) {
    if (!port.pixelMap.pixels) AllocPortPixelMemory(port);
    PullPixelsFromBitmap(port);
}

// Edits reach the bitmap only here, when the scope ends.
OffscreenPixels::~OffscreenPixels() {
    PushPixelsToBitmap(port);
}

Block OffscreenPixels::Pixels() const {
    const PixelMap& map = port.pixelMap;
    return {map.pixels, map.bounds.Height(), map.bounds.Width(), map.rowBytes, map.depth};
}

}  // namespace kv
