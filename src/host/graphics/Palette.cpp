/*
 * Keeps the simulated screen depth with its colours and finds the palette entry closest to a
 * colour. SimulateScreenDepth sets the depth and refills the 256-entry system palette;
 * RealizePalette then overwrites entries from the front. PaletteOfDepth returns views, so at depth
 * 8 a holder sees later changes to the shared array. Depths other than 1, 4 and 8 give an empty
 * palette, which callers can take as no limit on colours.
 */
#include <algorithm>
#include <climits>

#include "host/graphics/DeviceContext.h"

namespace host {
namespace {

constexpr COLORREF kBlackAndWhite[] = {RGB(0, 0, 0), RGB(255, 255, 255)};

constexpr COLORREF kPlanarColors[] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

constexpr COLORREF kStaticColors[] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
    RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
    RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
    RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};

int screenDepth = 32;
std::array<COLORREF, 256> systemPalette{};

}  // namespace

void SimulateScreenDepth(int bitsPerPixel) {
    screenDepth = bitsPerPixel;
    systemPalette = {};
    // The static colours go to indices 0 to 9 and 246 to 255; the 236 entries between stay black
    // until a palette is realized.
    std::copy_n(kStaticColors, 10, systemPalette.begin());
    std::copy_n(kStaticColors + 10, 10, systemPalette.end() - 10);
}

int ScreenBitsPerPixel() {
    return screenDepth;
}

std::span<const COLORREF> PaletteOfDepth(int depth) {
    switch (depth) {
        case 1: return kBlackAndWhite;
        case 4: return kPlanarColors;
        case 8: return systemPalette;
        default: return {};
    }
}

std::span<const COLORREF> GetSystemPaletteEntries() {
    return screenDepth > 8 ? kStaticColors : PaletteOfDepth(screenDepth);
}

std::span<const COLORREF, 20> StaticColors() {
    return kStaticColors;
}

std::span<const COLORREF> PlanarColors() {
    return kPlanarColors;
}

void RealizePalette(std::span<const COLORREF> palette) {
    // A shorter palette leaves the tail as it was; entries past 256 are dropped.
    std::copy_n(palette.begin(), std::min(palette.size(), systemPalette.size()), systemPalette.begin());
}

// Squared distances reach at most 3 * 255 * 255 = 195075, so int holds them. The lowest index wins
// a tie, an exact match ends the search, and an empty palette gives 0.
int GetNearestPaletteIndex(std::span<const COLORREF> palette, COLORREF color) {
    int nearest = 0;
    int least = INT_MAX;
    for (size_t i = 0; i < palette.size() && least > 0; ++i) {
        const int red = GetRValue(palette[i]) - GetRValue(color);
        const int green = GetGValue(palette[i]) - GetGValue(color);
        const int blue = GetBValue(palette[i]) - GetBValue(color);
        const int distance = red * red + green * green + blue * blue;
        if (distance < least) {
            least = distance;
            nearest = int(i);
        }
    }
    return nearest;
}

}  // namespace host
