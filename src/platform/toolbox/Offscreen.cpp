/*
 * Builds a port around a bitmap, and copies pixels between that bitmap and memory the port may
 * hold. Creation settles depth, row size and colours before it makes the device.
 * AllocPortPixelMemory is a separate later step, and the two copying functions test for its
 * result.
 */
#include "platform/toolbox/Offscreen.h"

#include "platform/base/Failure.h"

namespace kv {
namespace {

// So that indexed pixel memory can hold all that the screen shows.
ColorTableRef ScreenColorTable() {
    if (!IsScreenEightBit()) return GetColorTableForDepth(8, false);
    auto table = std::make_shared<ColorTable>();
    for (host::COLORREF color : host::GetSystemPaletteEntries())
        table->entries.push_back(FromColorRef(color));
    return table;
}

}  // namespace

OwnedPort CreateOffscreenDrawPort(int depth, const Rect& bounds, ColorTableRef table) {
    OwnedPort port = NewDrawPortRecord(bounds, PortListing::unlisted);
    PixelMap& map = port->pixelMap;
    // Rounds up to a supported depth: 5 becomes 8, and 24 becomes 32.
    map.depth = depth <= 1 ? 1 : depth <= 4 ? 4 : depth <= 8 ? 8 : depth <= 16 ? 16 : 32;
    map.rowBytes = PixelMapRowBytes(bounds.Width(), map.depth);
    // Only an 8-bit map gets a default table; at other depths a null table stays null.
    map.colorTable = table || map.depth != 8 ? std::move(table) : ScreenColorTable();
    port->backColor = map.depth == 1 ? kWhiteColor : kFaceColor;
    try {
        port->device = host::CreateCompatibleDC(bounds.Width(), bounds.Height(), map.depth == 1);
    } catch (const std::bad_alloc&) {
        RaiseFailure(kErrMemoryFull);
    }
    ApplyPortClip(*port);
    return port;
}

void AllocPortPixelMemory(DrawPort& port) {
    // A negative height counts as zero, since as size_t it would ask for a huge block.
    port.pixelMemory.resize(size_t(port.pixelMap.rowBytes) * std::max(port.portRect.Height(), 0));
    port.pixelMap.pixels = port.pixelMemory.data();
    PullPixelsFromBitmap(port);
}

void PushPixelsToBitmap(DrawPort& port) {
    if (!port.pixelMap.pixels) return;
    const ScopedPort selected(&port);
    // Declared after the port is selected, so it is undone first, while that port is still
    // current.
    const ScopedClip clip;
    ClipDrawPortToRect(port.portRect);
    CopyPixelsToDevice(port.pixelMap, port.Device());
}

void PullPixelsFromBitmap(DrawPort& port) {
    if (port.pixelMap.pixels) CopyPixelsFromDevice(port.pixelMap, port.Device(), port.portRect);
}

}  // namespace kv
