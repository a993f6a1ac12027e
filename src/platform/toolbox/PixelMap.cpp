/*
 * Copies pixels between memory, ports and printers by turning each request into calls on a host
 * device. TransferBitmap chooses the path: a destination with a port is drawn on directly, and its
 * pixel memory is then refreshed from the device. A destination that is only memory is loaded into
 * a temporary bitmap, drawn on there and read back. MemoryImage does the conversion between a
 * map's coordinates and colours and those of the host.
 */
#include "platform/toolbox/PixelMap.h"

#include <algorithm>

#include "platform/base/Failure.h"
#include "platform/base/ScopeGuard.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Upcalls.h"

namespace kv {
namespace {

// Modes without a case of their own, such as kTransferWhite and kTransferDither, count as plain
// copies, so Transfer::IsLogical is false for them.
host::RasterOp RasterOpOf(int mode) {
    switch (mode) {
        case kTransferOr: return host::SRCPAINT;
        case kTransferXor: return host::SRCINVERT;
        case kTransferClear: return host::SRCCLEAR;
        case kTransferAnd: return host::SRCAND;
        default: return host::SRCCOPY;
    }
}

// A pixel map's memory as the host takes it. With rawBits, a set bit is white whatever the table says.
class MemoryImage {
public:
    explicit MemoryImage(const PixelMap& map, bool rawBits = false) : map(map) {
        // Deeper pixels hold their colours themselves, so the list stays empty.
        if (map.depth > 8) return;
        if (map.depth == 4)
            colors.assign(host::PlanarColors().begin(), host::PlanarColors().end());
        else if (map.colorTable && !(rawBits && map.depth == 1))
            TakeColors(*map.colorTable);
        else
            TakeColors(*GrayRamp());
    }

    host::DIB Dib() const {
        return {map.pixels, map.bounds.Width(), map.bounds.Height(), map.rowBytes, map.depth, colors};
    }

    // The host counts from the image's own corner, so the map's origin is taken off: with
    // bounds.top 10, a source row of 12 is row 2 of the image.
    void Put(host::HDC device, const Rect& from, const Rect& to, host::RasterOp op) const {
        host::StretchDIBits(device, ToHost(to), Dib(), ToHost(from - map.bounds.TopLeft()), op);
    }

    void Get(host::HDC device, const Rect& area) const {
        host::GetDIBits(device, ToHost(area), Dib(), ToHost(area.TopLeft() - map.bounds.TopLeft()));
    }

private:
    ColorTableRef GrayRamp() const {
        static const ColorTableRef blackAndWhite = MakeRampColorTable(2, kGrayRamp);
        return map.depth == 1 ? blackAndWhite : GetColorTableForDepth(8, true);
    }

    // Lines the colours up with the pixel values. Values below firstValue get zero entries, and
    // whatever exceeds the depth is cut off: at depth 8 no more than 256 colours remain.
    void TakeColors(const ColorTable& table) {
        colors.resize(table.firstValue);
        for (const RGBColor& color : table.entries) colors.push_back(ToColorRef(color));
        colors.resize(std::min(colors.size(), size_t{1} << map.depth));
    }

    // A reference, so the map must outlive this object.
    const PixelMap& map;
    std::vector<host::COLORREF> colors;
};

struct Transfer {
    const PixelMap& source;
    Rect from;
    Rect to;
    int mode;

    host::RasterOp Op() const { return RasterOpOf(mode); }
    bool IsLogical() const { return Op() != host::SRCCOPY; }
};

void DrawOnDevice(const Transfer& transfer, host::HDC device) {
    const auto& [source, from, to, mode] = transfer;
    const int deviceDepth = host::GetDeviceCaps(device, host::BITSPIXEL);
    // Tested first because white needs nothing from the source, not even pixels.
    if (mode == kTransferWhite) {
        host::FillRect(device, ToHost(to), ToColorRef(kWhiteColor));
    } else if (!source.pixels) {
        // A source with neither pixels nor a port draws nothing.
        if (source.port)
            host::StretchBlt(device, ToHost(to), source.port->Device(), ToHost(from), transfer.Op());
    } else if (mode == kTransferDither && source.depth == 32 &&
               (deviceDepth == 1 || deviceDepth == 4 || deviceDepth == 8)) {
        Bytes buffer;
        // The remainders give the destination corner's place in an 8 x 8 tile, so a top of 13
        // gives row 5. The result points into the buffer, which has to last until Put is done.
        const PixelMap dithered = DitherForScreen(source, deviceDepth, {to.top & 7, to.left & 7}, buffer);
        MemoryImage(dithered).Put(device, from, to, host::SRCCOPY);
    } else {
        MemoryImage(source, transfer.IsLogical()).Put(device, from, to, transfer.Op());
    }
}

// The transfer's mode is not consulted here: the printer gets a plain copy, with set bits of a
// 1-bit source in white.
void TransferToPrinter(const Transfer& transfer, const DrawPort& printer) {
    if (PollPrintingAbort()) return;
    MemoryImage(transfer.source, true).Put(printer.Device(), transfer.from, transfer.to, host::SRCCOPY);
}

void TransferToPort(const Transfer& transfer, DrawPort& port, const Region* mask) {
    if (!port.Device()) return;
    if (mask) ApplyPortClip(port, mask);
    // Puts the port's own clip back on every way out, including the printer's return and an
    // exception.
    const OnExit unmask([&] {
        if (mask) ApplyPortClip(port);
    });
    if (port.isPrinter) return TransferToPrinter(transfer, port);
    DrawOnDevice(transfer, port.Device());
    // Must follow the drawing, because it takes the finished pixels, already clipped and combined,
    // from the device.
    if (port.pixelMap.pixels) CopyPixelsFromDevice(port.pixelMap, port.Device(), transfer.to);
}

// By way of a bitmap that holds the area for the length of the call.
void TransferToMemory(const Transfer& transfer, const PixelMap& destination, const Region* mask) {
    if (!destination.pixels) RaiseNotImplemented();
    const Rect area = Overlap(transfer.to, destination.bounds);
    if (area.IsEmpty()) return;
    const host::OwnedDC bitmap =
        host::CreateCompatibleDC(area.Width(), area.Height(), destination.depth == 1);
    // Lets the small bitmap be addressed in the destination's coordinates.
    host::SetWindowOrg(bitmap, ToHost(area.TopLeft()));

    // The same image loads and reads back the bitmap, so both directions use the same colours.
    const MemoryImage memory(destination, transfer.IsLogical());
    // The old pixels go in first, because the logical modes combine with them.
    memory.Put(bitmap, area, area, host::SRCCOPY);
    // Passes the full destination rectangle, not the overlap, so that a stretched picture keeps
    // its scale; the bitmap cuts off the rest.
    DrawOnDevice(transfer, bitmap);
    // Only the pieces inside the mask are read back, which leaves the other pixels in memory
    // untouched.
    for (const Rect& piece : (mask ? *mask & area : Region(area)).Rects()) memory.Get(bitmap, piece);
}

// A copy of part of a map, at 32 bits.
PixelMap DirectCopy(const PixelMap& source, const Rect& area, Bytes& buffer) {
    // The returned map points into the caller's buffer, which must live as long as the map and not
    // be resized meanwhile.
    buffer.resize(4 * area.Area());
    // Keeps the area as its bounds, so source coordinates remain valid on the copy.
    const PixelMap copy{buffer.data(), 4 * area.Width(), area};
    TransferBitmap(source, copy, area, area);
    return copy;
}

void AppendLittleEndian(Bytes& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(uint8_t(value >> 8 * i));
}

}  // namespace

int PixelMapRowBytes(int width, int depth) {
    // Four planes of whole 16-bit words: a width of 17 needs two words a plane, 16 bytes in all.
    if (depth == 4) return (width + 15) / 16 * 8;
    // Rounds up to 32 bits: 5 pixels at 24 bits are 120 bits, so 16 bytes. The 64-bit product
    // keeps a large width from overflowing.
    return int((int64_t{width} * depth + 31) / 32 * 4);
}

PixelMap InitBitMapRecord(const Rect& bounds, uint8_t* pixels) {
    return {pixels, PixelMapRowBytes(bounds.Width(), 1), bounds, 1, MonochromeColorTable()};
}

void AttachCubeColorTable(PixelMap& map) {
    if (!IsScreenEightBit() || ScreenHasDefaultPalette()) return;
    // Built once, on first use, and shared by all maps that get it, so a change to the table would
    // show in each of them.
    static const ColorTableRef cube = [] {
        ColorTableRef table = BuildColorCubeTable(6, true);
        PrepareColorTableForDisplay(DisplayKind::mapped, *table);
        return table;
    }();
    map.colorTable = cube;
}

void CopyPixelsToDevice(const PixelMap& map, host::HDC device) {
    MemoryImage(map).Put(device, map.bounds, map.bounds, host::SRCCOPY);
}

void CopyPixelsFromDevice(const PixelMap& map, host::HDC device, const Rect& area) {
    MemoryImage(map).Get(device, area);
}

void TransferBitmap(const PixelMap& source, const PixelMap& destination, const Rect& sourceRect,
                    const Rect& destinationRect, int mode, const Region* mask) {
    if (sourceRect.IsEmpty() || destinationRect.IsEmpty()) return;
    const Transfer transfer{source, sourceRect, destinationRect, mode};
    if (destination.port)
        TransferToPort(transfer, *destination.port, mask);
    else
        TransferToMemory(transfer, destination, mask);
}

// Where the mask is set, the copy keeps its pixel S and the destination turns to 0, so Or gives S.
// Where it is clear, the copy turns to 0 and the destination keeps D, so Or gives D. The Or must
// therefore come last.
void TransferMaskedBitmap(const PixelMap& source, const PixelMap& mask, const PixelMap& destination,
                          const Rect& sourceRect, const Rect& maskRect, const Rect& destinationRect) {
    Bytes buffer;
    const PixelMap masked = DirectCopy(source, sourceRect, buffer);
    TransferBitmap(mask, masked, maskRect, sourceRect, kTransferAnd);
    TransferBitmap(mask, destination, maskRect, destinationRect, kTransferClear);
    TransferThroughDisplaySuite(masked, destination, sourceRect, destinationRect, kTransferOr);
}

Bytes BitmapToDIB(const PixelMap& source) {
    constexpr int kHeaderSize = 40;
    constexpr int kDepth = 24;
    Bytes buffer;
    const PixelMap direct = DirectCopy(source, source.bounds, buffer);
    const auto [height, width] = source.bounds.Size();
    const int rowBytes = PixelMapRowBytes(width, kDepth);

    Bytes dib;
    for (int field : {kHeaderSize, width, height}) AppendLittleEndian(dib, field, 4);
    AppendLittleEndian(dib, 1, 2);  // planes
    AppendLittleEndian(dib, kDepth, 2);
    AppendLittleEndian(dib, 0, 4);  // not compressed
    AppendLittleEndian(dib, uint32_t(rowBytes) * height, 4);
    // The fields so far take 24 bytes; this adds the other 16 of the header and the room for the
    // pixels.
    dib.resize(kHeaderSize + size_t(rowBytes) * height);

    for (int v = 0; v < height; ++v) {
        // A positive height means that rows are stored bottom up: of 3 rows, the top one is
        // written as row 2.
        uint8_t* out = dib.data() + kHeaderSize + size_t(rowBytes) * (height - 1 - v);
        // Skips the unused byte and turns red, green, blue into the blue, green, red that the
        // format wants. Bytes that pad the row are not written.
        for (const uint8_t *pixel = direct.Row(v), *end = pixel + 4 * width; pixel < end; pixel += 4)
            out = std::reverse_copy(pixel + 1, pixel + 4, out);
    }
    return dib;
}

}  // namespace kv
