// Rows of pixels, between the forms of a DIB and that of every raster target: opaque 0xFFRRGGBB words.
#pragma once

#include <utility>
#include <vector>

#include "host/Graphics.h"

namespace host {

using Pixel = uint32_t;
constexpr Pixel kOpaque = 0xFF000000;

constexpr Pixel ToPixel(COLORREF color) {
    return kOpaque | GetRValue(color) << 16 | GetGValue(color) << 8 | GetBValue(color);
}
constexpr COLORREF ToColorRef(Pixel pixel) {
    return RGB(int(pixel >> 16), int(pixel >> 8), int(pixel));
}

// Changes the pixels to their nearest colours. An empty palette leaves them.
void SnapToPalette(std::span<Pixel> pixels, std::span<const COLORREF> palette);
void CombineRow(Pixel* destination, const Pixel* source, int count, RasterOp op);
// The same, adding the start and the end of each run of pixels that it changed; runs fewer than `joined`
// unchanged pixels apart, which is at least 8, are given as one.
void CombineRow(Pixel* destination, const Pixel* source, int count, RasterOp op,
                std::vector<std::pair<int, int>>& changed, int joined);

// Gives the rows of a DIB in the colours of a palette, or in their own when that is empty.
class DIBRowReader {
public:
    DIBRowReader(const DIB& dib, std::span<const COLORREF> palette);
    void Read(int y, int left, int count, Pixel* out) const;
    // Whether the op, with a bitmap of black and one other colour as a selection's outline is, changes only
    // the pixels under the bits that are set, of a target whose pixels are opaque.
    bool ChangesOnlyWhereSet(RasterOp op) const;
    // Then Read and CombineRow with the runs in one, a byte of the bitmap at a time: a byte of no set bits
    // passes over eight pixels.
    void CombineWhereSet(int y, int left, int count, Pixel* destination,
                         std::vector<std::pair<int, int>>& changed, int joined) const;

private:
    DIB dib;
    std::span<const COLORREF> palette;
    std::array<Pixel, 256> colors;
};

void WriteDIBRow(const DIB& dib, int y, int left, int count, const Pixel* pixels);

}  // namespace host
