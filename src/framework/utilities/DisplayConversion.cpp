/*
 * Turns image pixels into pixel maps at the screen's depth, and traces mask edges as 1-bit maps.
 * ConvertPixelsForDisplay settles the depth and row size, brings colours to corrected RGB in the
 * source's own memory, and hands them to ShowGray, ShowColorAsGray or ShowColor, which pick a
 * routine by destination depth. DitherForScreen uses the last two for pixels that are already RGB.
 * RenderMaskOutline works band by band: SampleMask gathers mask levels from the tiles, and the
 * outline is drawn from them.
 */
#include "framework/utilities/DisplayConversion.h"

#include <algorithm>
#include <cstring>
#include <ranges>

#include "engine/TileIterator.h"
#include "engine/TileLock.h"
#include "engine/suites/ConversionSuite.h"
#include "engine/suites/DisplaySuite.h"
#include "engine/suites/SelectionSuite.h"
#include "framework/application/Application.h"
#include "framework/application/Preferences.h"
#include "framework/utilities/Magnification.h"
#include "host/Windows.h"
#include "platform/shell/InfoBox.h"
#include "platform/toolbox/Upcalls.h"

namespace kv {
namespace {

constexpr int kOutlineBandBytes = 256 * 1024;

Block BlockOf(const PixelMap& map) {
    return {map.pixels, map.bounds.Height(), map.bounds.Width(), map.rowBytes, map.depth};
}

// True when at least one screen table differs from the identity 0, 1, ... 255. Otherwise mapping
// through the tables would change nothing and is skipped.
bool DisplayIsCorrected() {
    const auto isIdentity = [](const LookUpTable& table) {
        return std::ranges::equal(table, std::views::iota(0, 256));
    };
    return !std::ranges::all_of(SharedDisplayLookUps().screen, isIdentity);
}

bool IsDisplayableMode(ImageMode mode) {
    return mode == kModeGrayscale || mode == kModeRGB || mode == kModeCMYK || mode == kModeHSL ||
           mode == kModeHSB || mode == kModeLab;
}

bool IsDisplayDepth(int depth) {
    return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 32;
}

// Rewrites 4-byte pixels in place. The screen tables come last, because they apply to the RGB
// values that the switch leaves.
void ConvertToScreenRGB(uint8_t* pixels, int64_t count, ImageMode mode) {
    switch (mode) {
        case kModeCMYK: ConversionSuite::CMYKPixelsToRGB(pixels, count); break;
        case kModeHSL: ConversionSuite::HSLPixelsToRGB(pixels, count); break;
        case kModeHSB: ConversionSuite::HSBPixelsToRGB(pixels, count); break;
        case kModeLab: ConversionSuite::MapPixelsThroughGrid(pixels, count); break;
        default: break;
    }
    if (DisplayIsCorrected()) ConversionSuite::MapPixelsThroughTables(pixels, count);
}

void DitherGray(ConstBlock gray, Block destination, Point phase = {}) {
    if (destination.depth == 1)
        DisplaySuite::DitherGrayToBits(gray, destination, {phase});
    else
        DisplaySuite::DitherGrayToPlanes(gray, destination, {phase});
}

// At depths below 8 the gray block itself is overwritten with its display levels before it is
// dithered, so the caller must be free to lose it.
void ShowGray(Block gray, Block destination) {
    if (destination.depth == 8) return DisplaySuite::MapGrayForDisplay(gray, destination, 1);
    DisplaySuite::MapGrayForDisplay2(gray, gray, 1);
    DitherGray(gray, destination);
}

// Below 8 bits the colours are first reduced to a temporary block of one byte per pixel. That step
// gets only a pointer and a count, so the pixels must have no gaps between rows.
void ShowColorAsGray(Block pixels, Block destination, Point phase = {}) {
    if (destination.depth == 8) return DisplaySuite::RGBPixelsToGrayDisplay(pixels, destination);
    Bytes gray(size_t(pixels.rows) * pixels.columns);
    ConversionSuite::RGBPixelsToGray(pixels.data, gray.data(), std::ssize(gray));
    DitherGray(PackedBlock(gray.data(), pixels.Size()), destination, phase);
}

void ShowColor(ConstBlock pixels, Block destination, bool diffuse, Point phase = {}) {
    switch (destination.depth) {
        case 4: return DisplaySuite::DitherRGBToPlanes(pixels, destination, {phase});
        case 8:
            return diffuse ? DisplaySuite::DiffuseRGBToIndexes(pixels, destination, {phase})
                           : DisplaySuite::DitherToColorCube(pixels, destination, {phase});
        case 16: return DisplaySuite::DitherTo15Bit(pixels, destination, {phase});
        default:
            // 32-bit pixels go row by row, because the two blocks may have different row bytes.
            for (int row = 0; row < pixels.rows; ++row)
                std::memcpy(destination.Row(row), pixels.Row(row), pixels.WidthBytes());
    }
}

// Fills the part of the block that shows `area` of the view. The block's top-left pixel lies at `origin`.
void SampleMask(const TVMArray& mask, const VRect& area, int magnification, Block block, VPoint origin) {
    std::vector<int> columns;
    for (const Rect& piece : TilePieces(mask, ViewToImageRect(area, magnification))) {
        // Both edges round up, so neighbouring pieces meet without gap or overlap. At
        // magnification -2, image columns 0 to 4 and 5 to 7 give view columns 0 to 2 and 3; view
        // column 2 samples image column 4, and 3 samples 6.
        const VRect shown = Overlap(ImageToViewRect(piece, magnification), area);
        // A reduced view can skip a piece altogether: at -4, image columns 1 and 2 hold no sampled
        // pixel.
        if (shown.IsEmpty()) continue;
        const auto inPiece = [&](VPoint point) {
            return ViewToImagePoint(point, magnification) - piece.TopLeft();
        };
        columns.clear();
        // The column offsets are the same for each row of the piece, so they are worked out once.
        for (int h = shown.left; h < shown.right; ++h) columns.push_back(inPiece({0, h}).h);

        const ReadLock lock = LockTileForRead(mask, piece);
        const ConstBlock tile = lock.Pixels();
        for (int v = shown.top; v < shown.bottom; ++v)
            std::ranges::transform(columns, block.At(VPoint{v, shown.left} - origin),
                                   [row = tile.Row(inPiece({v, 0}).v)](int column) { return row[column]; });
    }
}

}  // namespace

// Gray never needs more than 8 bits: a grayscale image on a 32-bit screen gets {8, true}. A 1-bit
// screen stays at 1 bit even with `deep`.
OffscreenDepth ChooseOffscreenDepth(ImageMode mode, bool deep, OffscreenDepth screen) {
    const bool gray = screen.gray || mode == kModeGrayscale || screen.depth < 4;
    if (deep && screen.depth != 1) return {gray ? 8 : 32, gray};
    return {gray ? std::min(screen.depth, 8) : screen.depth, gray};
}

void ConvertPixelsForDisplay(PixelMap& map, uint8_t* source, ImageMode mode, int depth, bool gray,
                             ErrorCode error, bool allowDiffusion) {
    const bool inPlace = map.pixels == source;
    if (depth == 24) depth = 32;
    if (!IsDisplayableMode(mode) || !IsDisplayDepth(depth) || (inPlace && map.rowBytes != 0))
        FailOnError(error);
    if (!IsDisplayableMode(mode)) mode = kModeRGB;
    // When `error` let a bad depth through, 8 takes its place.
    const OffscreenDepth shown = ChooseOffscreenDepth(mode, false, {IsDisplayDepth(depth) ? depth : 8, gray});

    const int width = map.bounds.Width();
    Block pixels = PackedBlock(source, map.bounds.Size(), mode == kModeGrayscale ? 8 : 32);
    const int rowBytes = map.rowBytes != 0 && !inPlace ? map.rowBytes : PixelMapRowBytes(width, shown.depth);
    // Depth 4 is sized as four 1-bit planes per row, not as packed 4-bit pixels.
    const int needed = shown.depth == 4 ? 4 * BytesForPixels(width, 1) : BytesForPixels(width, shown.depth);
    // In place, output rows wider than the source's rows would run past the end of the source's
    // memory.
    if (rowBytes < needed || (inPlace && rowBytes > pixels.rowBytes)) RaiseFailure(error);

    // The dithers clear their rows first, so they cannot read from the memory they write.
    Bytes copy;
    // `copy` is declared outside this block because `pixels` points into it until the last call
    // below.
    if (inPlace) {
        copy.assign(source, source + size_t(pixels.rows) * pixels.rowBytes);
        pixels.data = copy.data();
    }
    // The map is filled in only after the checks, so a failure they raise leaves it as it came.
    map.rowBytes = rowBytes;
    map.depth = shown.depth;
    map.colorTable = shown.depth == 1 ? nullptr : GetColorTableForDepth(shown.depth, shown.gray);

    // Grayscale skips the RGB conversion and its tables, since ShowGray maps the levels for
    // display itself.
    if (mode == kModeGrayscale) return ShowGray(pixels, BlockOf(map));
    ConvertToScreenRGB(pixels.data, map.bounds.Area(), mode);
    if (shown.gray) return ShowColorAsGray(pixels, BlockOf(map));
    // The diffusion setting matters only at depth 8; ShowColor ignores it at the others.
    ShowColor(pixels, BlockOf(map), allowDiffusion && Preferences().diffusionDither);
}

void RenderMaskOutline(const PixelMap& destination, VPoint position, const TVMArray& mask, bool faint,
                       const VRect& maskBounds, int magnification) {
    const VRect whole = destination.bounds + position;
    if (whole.IsEmpty()) return;
    const VRect maskInView = ImageToViewRect(maskBounds, magnification);
    // Each band, with its border of one pixel, stays within kOutlineBandBytes: a width of 1022
    // gives 262144 / 1024 - 2 = 254 rows. The minimum of 1 keeps the loop advancing for very wide
    // maps.
    const int bandRows = std::max(kOutlineBandBytes / (whole.Width() + 2) - 2, 1);

    Bytes buffer;
    for (int top = whole.top; top < whole.bottom; top += bandRows) {
        const VRect band{top, whole.left, std::min(top + bandRows, whole.bottom), whole.right};
        // The border gives pixels at the band's rim their true neighbours, so that no false edge
        // appears where two bands meet.
        const VRect bordered = band.Inset(-1);
        // Zeroing for each band removes the previous band's levels, and makes everything outside
        // the mask read as 0.
        buffer.assign(bordered.Area(), 0);
        const Block levels = PackedBlock(buffer.data(), bordered.Size());
        if (const VRect area = Overlap(bordered, maskInView); !area.IsEmpty())
            SampleMask(mask, area, magnification, levels, bordered.TopLeft());
        // The part passed starts at (1, 1) of the buffer, so the border lies around it in memory.
        // The destination rows count from the top of the map.
        SelectionSuite::OutlineBits(levels.Part(band - bordered.TopLeft()),
                                    BlockOf(destination).Rows(top - whole.top, band.Height()), faint);
    }
}

// For the toolbox

PixelMap DitherForScreen(const PixelMap& source, int depth, Point phase, Bytes& buffer) {
    // Set bits are white, as the image shows them on such a screen.
    PixelMap dithered{nullptr, PixelMapRowBytes(source.bounds.Width(), depth), source.bounds, depth,
                      depth == 1 ? nullptr : GetColorTableForDepth(depth, false)};
    // The returned map points into the caller's buffer, which must outlive it and not be resized
    // meanwhile.
    buffer.resize(size_t(dithered.rowBytes) * source.bounds.Height());
    dithered.pixels = buffer.data();
    // The source must hold gapless 4-byte RGB pixels. Diffusion is on here whatever the preference
    // says.
    if (depth == 1)
        ShowColorAsGray(BlockOf(source), BlockOf(dithered), phase);
    else
        ShowColor(BlockOf(source), BlockOf(dithered), true, phase);
    return dithered;
}

void TransferThroughDisplaySuite(const PixelMap& source, const PixelMap& destination, const Rect& sourceRect,
                                 const Rect& destinationRect, int mode) {
    DisplaySuite::TransferBitmap(source, destination, sourceRect, destinationRect, mode, nullptr);
}

void ScreenPaletteChanged() {
    // The info box is no document window, and it is up before the screen has its first colours.
    if (const host::HWND box = InfoBoxWindow(); box != host::HWND{})
        host::InvalidateRect(box, nullptr, false);
    // The palette can change before there is an application, and then there are no windows to
    // redraw.
    if (ApplicationExists()) RedrawAllWindows();
}

}  // namespace kv
