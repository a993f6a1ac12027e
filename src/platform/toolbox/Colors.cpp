/*
 * Keeps the current port's colours and the screen's palette, and maps colours to what a screen or
 * port can show. Palette records of 16-bit colours become device palettes, which on an 8-bit
 * screen leave the first and last ten entries to the static colours. One shared state remembers
 * the default palette and the one in use. InitScreenPalette fills it and has to run before a
 * window's port sets a palette on such a screen.
 */
#include "platform/toolbox/Colors.h"

#include <algorithm>

#include "host/CommonDialogs.h"
#include "platform/base/Failure.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Upcalls.h"

namespace kv {
namespace {

using Palette = std::vector<host::COLORREF>;

constexpr int kStaticsAtEachEnd = 10;
constexpr int kFreeEntries = 256 - 2 * kStaticsAtEachEnd;
// Level 196 still becomes black, and 197 is the first to become white.
constexpr int kLightestBlack = 196;  // of gray levels, on a port of one bit

// Both are empty unless the screen has 8 bits.
struct ScreenPalettes {
    Palette standard;
    Palette current;
    bool gray = false;
};

ScreenPalettes& Palettes() {
    static ScreenPalettes palettes;
    return palettes;
}

int GrayLevel(host::COLORREF color) {
    // The weights add up to 128, so a gray keeps its level, and 64 rounds to the nearest. They
    // differ from those of ColorLuminance: pure red gives 76 here and 77 there.
    return (38 * host::GetRValue(color) + 76 * host::GetGValue(color) + 14 * host::GetBValue(color) + 64) /
           128;
}

host::COLORREF GrayOfLevel(int level) {
    return host::RGB(level, level, level);
}

void PlaceStaticColors(Palette& palette) {
    std::ranges::copy(host::StaticColors().first<kStaticsAtEachEnd>(), palette.begin());
    std::ranges::copy(host::StaticColors().last<kStaticsAtEachEnd>(), palette.end() - kStaticsAtEachEnd);
}

void SelectScreenPalette(const Palette& palette) {
    ScreenPalettes& palettes = Palettes();
    // Realized even when the palette is the current one; only the bookkeeping and the notice are
    // kept for a real change.
    host::RealizePalette(palette);
    if (palette == palettes.current) return;
    palettes.current = palette;
    palettes.gray = std::ranges::all_of(
        palette, [](host::COLORREF color) { return color == GrayOfLevel(host::GetRValue(color)); });
    // Comes last, so that whoever is told finds the new palette and its gray flag in place.
    ScreenPaletteChanged();
}

}  // namespace

void SetPortForeColor(const RGBColor& color) {
    GetCurrentDrawPort().foreColor = color;
}

void SetPortBackColor(const RGBColor& color) {
    GetCurrentDrawPort().backColor = color;
}

RGBColor GetPortForeColor() {
    return GetCurrentDrawPort().foreColor;
}

RGBColor GetPortBackColor() {
    return GetCurrentDrawPort().backColor;
}

host::COLORREF MapColorToDevice(host::COLORREF color) {
    if (ScreenDepth() > 8) return color;
    const std::span<const host::COLORREF> palette = host::GetSystemPaletteEntries();
    // On a gray screen the colour is first turned into its gray, so that the match goes by
    // brightness and not by hue.
    return palette[host::GetNearestPaletteIndex(palette,
                                                ScreenIsGray() ? GrayOfLevel(GrayLevel(color)) : color)];
}

host::COLORREF MapColorToPort(const DrawPort& port, const RGBColor& color) {
    const host::COLORREF wanted = ToColorRef(color);
    // Tested before the printer, so a one-bit printer port gets black or white too.
    if (port.Depth() == 1) return GrayOfLevel(GrayLevel(wanted) > kLightestBlack ? 255 : 0);
    return port.isPrinter ? wanted : MapColorToDevice(wanted);
}

std::optional<RGBColor> PickColorWithSystemDialog(const RGBColor& initial) {
    // Static, so the same array serves every call while the program runs.
    static std::array<host::COLORREF, 16> customColors{};
    host::COLORREF color = ToColorRef(initial);
    if (!host::ChooseColor(color, customColors)) return std::nullopt;
    // Only 8 bits of each gun survive the trip: a level of 0x1234 comes back as 0x1212.
    return FromColorRef(color);
}

PaletteRecord BuildPaletteRecord(int count, const ColorTable* table) {
    // Without a table the record is all black.
    if (!table) return PaletteRecord(count);
    const int given = table->Count();
    if (table->displayKind != DisplayKind::mapped)
        return {table->entries.begin(), table->entries.begin() + std::min(count, given)};

    // Mapped tables disregard the count and are thinned evenly to what fits between the static
    // colours. Of 256 entries, place 12 takes entry 13 and the last place, 235, takes entry 254.
    // Up to 236 entries are taken over one for one.
    PaletteRecord record(std::min(kFreeEntries, given));
    for (size_t i = 0; i < record.size(); ++i) record[i] = table->entries[i * given / record.size()];
    return record;
}

PaletteRecord MakePaletteRecordById(int id) {
    switch (id) {
        case kTwoColorPalette: return {kBlackColor, {0x8000, 0x8000, 0x8000}};
        case kStandardPalette: return GetColorTableForDepth(8, false)->entries;
        case kSmallDialogPalette: return GetColorTableForDepth(4, true)->entries;
        case kLargeDialogPalette: return BuildColorCubeTable(6, true)->entries;
        default: RaiseNotImplemented();
    }
}

Palette MakeGdiPalette(const PaletteRecord& record) {
    const bool betweenStatics = IsScreenEightBit() && record.size() <= kFreeEntries;
    // Starting from the default palette lets the entries beyond a short record keep their default
    // colours. A longer record, such as the large dialog's 256 colours, is used as it stands.
    Palette palette = betweenStatics ? Palettes().standard : Palette(record.size());
    if (betweenStatics) {
        // Takes effect only while the default palette is still empty, that is, when it is itself
        // being made. Its 234 colours then leave this red in entries 244 and 245.
        palette.resize(256, host::RGB(0xFD, 0, 0));
        PlaceStaticColors(palette);
    }
    std::ranges::transform(record, palette.begin() + (betweenStatics ? kStaticsAtEachEnd : 0), ToColorRef);
    return palette;
}

void SetPortPaletteRecord(DrawPort* port, const PaletteRecord* record) {
    if (!port) return;
    const bool isWindow = port->window != host::HWND{};
    // Leaves before the record is stored, so a window's port keeps its former palette on such a
    // screen.
    if (isWindow && ScreenDepth() <= 4) return;
    port->palette = record ? std::optional(*record) : std::nullopt;
    if (isWindow && IsScreenEightBit())
        SelectScreenPalette(port->palette ? MakeGdiPalette(*port->palette) : Palettes().standard);
}

void InitScreenPalette() {
    ScreenPalettes& palettes = Palettes();
    palettes = {};
    if (!IsScreenEightBit()) return;
    // The palette must be stored before it is realized, since the next call reads the current one.
    palettes.current = palettes.standard = MakeGdiPalette(MakePaletteRecordById(kStandardPalette));
    RealizeScreenPaletteFull();
    ScreenPaletteChanged();
}

void RealizeScreenPaletteFull() {
    host::RealizePalette(Palettes().current);
}

bool ScreenHasDefaultPalette() {
    return Palettes().current == Palettes().standard;
}

bool ScreenIsGray() {
    // A screen of 1 bit has no palette here that could tell, so its depth decides.
    return ScreenDepth() == 1 || Palettes().gray;
}

bool IsScreenEightBit() {
    return ScreenDepth() == 8;
}

void ReadSystemPaletteToPlanes(ColorRamps& planes) {
    // Clears the levels beyond the end of a palette with fewer than 256 entries.
    planes = {};
    const std::span<const host::COLORREF> palette = host::GetSystemPaletteEntries();
    for (size_t i = 0; i < palette.size(); ++i) {
        const RGBColor color = FromColorRef(palette[i]);
        planes[0][i] = color.red;
        planes[1][i] = color.green;
        planes[2][i] = color.blue;
    }
}

void SetScreenPaletteFromPlanes(const ColorRamps& planes) {
    Palette palette(256);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = ToColorRef({planes[0][i], planes[1][i], planes[2][i]});
    PlaceStaticColors(palette);
    // The remembered palette is left alone, so RealizeScreenPaletteFull can bring it back, and
    // ScreenHasDefaultPalette does not notice this change.
    host::RealizePalette(palette);
}

}  // namespace kv
