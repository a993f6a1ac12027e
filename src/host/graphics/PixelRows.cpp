/*
 * Converts rows between the packed forms of a DIB and opaque 32-bit pixels, and combines such rows
 * by raster op. DIBRowReader resolves the colour table against the target palette once, when it is
 * built, so rows of up to 8 bits need only a lookup, while deeper rows are snapped pixel by pixel
 * after reading. The combining functions that report changes append runs to a list the caller
 * shares between rows. WriteDIBRow goes the other way, matching pixels to the DIB's own colour
 * table where the depth calls for indices.
 */
#include "host/graphics/PixelRows.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace host {
namespace {

constexpr int kPlanes = 4;

// The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1, shifted right by 5.
int BitAt(const uint8_t* row, int x) {
    return row[x >> 3] >> (7 - (x & 7)) & 1;
}

// Rewrites one bit and keeps the other seven, so a row can be written from any column without
// harming its neighbours.
void SetBitAt(uint8_t* row, int x, bool set) {
    const int mask = 0x80 >> (x & 7);
    row[x >> 3] = uint8_t(set ? row[x >> 3] | mask : row[x >> 3] & ~mask);
}

// Between a word's value and its bytes in memory, high one first.
constexpr uint32_t BigEndian(uint32_t word) {
    return std::endian::native == std::endian::big ? word : __builtin_bswap32(word);
}

// Adds a run of changed pixels of a row to those before it, joined to the last of them where it begins fewer
// than `joined` pixels after that one ends.
auto RunNoter(std::vector<std::pair<int, int>>& changed, int joined) {
    // `first` is the list's size when the row begins, so a run is never joined to one of an
    // earlier row, whose columns have nothing to do with it. With `joined` 9, a run ending at 10
    // takes in one that starts at 18, but not one that starts at 19.
    return [&changed, joined, first = changed.size()](int start, int end) {
        if (changed.size() > first && start - changed.back().second < joined)
            changed.back().second = end;
        else
            changed.emplace_back(start, end);
    };
}

// Remembers the last answer, because pixels come in runs.
class NearestIndex {
public:
    explicit NearestIndex(std::span<const COLORREF> palette) : palette(palette) {}

    int operator()(Pixel pixel) {
        // An index of -1 means that nothing has been looked up yet; without it a first pixel of 0
        // would match the initial `last`.
        if (index < 0 || pixel != last) index = GetNearestPaletteIndex(palette, ToColorRef(pixel));
        last = pixel;
        return index;
    }

private:
    std::span<const COLORREF> palette;
    Pixel last = 0;
    int index = -1;
};

// The four planes of a row lie one after another, `planeBytes` apart, and plane 0 gives the lowest
// bit of the index. Bits 1, 0, 1, 0 from planes 0 to 3 make index 5.
void ReadPlanarRow(const uint8_t* row, int planeBytes, int left, int count, const Pixel* colors, Pixel* out) {
    for (int i = 0; i < count; ++i) {
        int index = 0;
        for (int plane = 0; plane < kPlanes; ++plane)
            index |= BitAt(row + plane * planeBytes, left + i) << plane;
        out[i] = colors[index];
    }
}

void ReadWordRow(const uint8_t* from, int count, Pixel* out) {
    // Spreads 0..31 over 0..255, so that full intensity stays full: 31 gives 255 and 16 gives 131.
    // The mask also drops the neighbouring fields that the shifts below leave in place.
    const auto widen = [](unsigned level) { return (level & 31) * 255 / 31; };
    for (int i = 0; i < count; ++i) {
        uint16_t word;
        std::memcpy(&word, from + 2 * i, 2);
        out[i] = kOpaque | widen(word >> 10) << 16 | widen(word >> 5) << 8 | widen(word);
    }
}

void ReadDirectRow(const uint8_t* from, int count, Pixel* out) {
    for (int i = 0; i < count; ++i) {
        uint32_t word;
        std::memcpy(&word, from + 4 * i, 4);
        // The bytes in memory are an unused one, then red, green and blue: 00 12 34 56 becomes
        // 0xFF123456 on a machine of either byte order.
        out[i] = kOpaque | BigEndian(word);
    }
}

void WriteWordRow(uint8_t* to, int count, const Pixel* pixels) {
    for (int i = 0; i < count; ++i) {
        // Keeps the top five bits of each channel. This undoes the widening in ReadWordRow
        // exactly: level 16 was read as 131, and 131 >> 3 is 16 again.
        const auto word =
            uint16_t((pixels[i] >> 9 & 0x7C00) | (pixels[i] >> 6 & 0x3E0) | (pixels[i] >> 3 & 31));
        std::memcpy(to + 2 * i, &word, 2);
    }
}

void WriteDirectRow(uint8_t* to, int count, const Pixel* pixels) {
    for (int i = 0; i < count; ++i) {
        const uint32_t word = BigEndian(pixels[i] & ~kOpaque);
        std::memcpy(to + 4 * i, &word, 4);
    }
}

}  // namespace

void SnapToPalette(std::span<Pixel> pixels, std::span<const COLORREF> palette) {
    if (palette.empty()) return;
    NearestIndex nearest(palette);
    for (Pixel& pixel : pixels) pixel = ToPixel(palette[nearest(pixel)]);
}

void CombineRow(Pixel* destination, const Pixel* source, int count, RasterOp op) {
    const auto apply = [&](auto combine) {
        // The top byte has to be set again, since XOR of two opaque pixels, or AND with an
        // inverted one, clears it.
        for (int i = 0; i < count; ++i) destination[i] = kOpaque | combine(destination[i], source[i]);
    };
    switch (op) {
        case SRCCOPY: std::copy_n(source, count, destination); break;
        case SRCPAINT: apply([](Pixel old, Pixel given) { return old | given; }); break;
        case SRCINVERT: apply([](Pixel old, Pixel given) { return old ^ given; }); break;
        case SRCAND: apply([](Pixel old, Pixel given) { return old & given; }); break;
        case SRCCLEAR: apply([](Pixel old, Pixel given) { return old & ~given; }); break;
    }
}

void CombineRow(Pixel* destination, const Pixel* source, int count, RasterOp op,
                std::vector<std::pair<int, int>>& changed, int joined) {
    const auto note = RunNoter(changed, joined);
    // A few pixels at a time, without a branch: those that changed among them are given as one run, as the
    // joining would give them anyway.
    constexpr int kStep = 8;
    const auto apply = [&](auto combine) {
        int i = 0;
        for (; i + kStep <= count; i += kStep) {
            uint32_t mask = 0;
            for (int k = 0; k < kStep; ++k) {
                const Pixel now = kOpaque | combine(destination[i + k], source[i + k]);
                // Bit k stands for pixel i + k. A mask of 00100100 has its lowest bit at 2 and a
                // width of 6, so the run is i + 2 to i + 6. At most six unchanged pixels can lie
                // inside such a run, fewer than the least `joined`.
                mask |= uint32_t{now != destination[i + k]} << k;
                destination[i + k] = now;
            }
            if (mask != 0) note(i + std::countr_zero(mask), i + std::bit_width(mask));
        }
        for (; i < count; ++i) {
            const Pixel now = kOpaque | combine(destination[i], source[i]);
            if (now != destination[i]) note(i, i + 1);
            destination[i] = now;
        }
    };
    switch (op) {
        case SRCCOPY: apply([](Pixel, Pixel given) { return given; }); break;
        case SRCPAINT: apply([](Pixel old, Pixel given) { return old | given; }); break;
        case SRCINVERT: apply([](Pixel old, Pixel given) { return old ^ given; }); break;
        case SRCAND: apply([](Pixel old, Pixel given) { return old & given; }); break;
        case SRCCLEAR: apply([](Pixel old, Pixel given) { return old & ~given; }); break;
    }
}

DIBRowReader::DIBRowReader(const DIB& dib, std::span<const COLORREF> palette) : dib(dib), palette(palette) {
    // The table stays unfilled for deeper bitmaps, so nothing may read `colors` before the depth
    // is known to be 8 or less.
    if (dib.depth > 8) return;
    // Indices beyond the end of a short colour table then read as black.
    colors.fill(kOpaque);
    const auto given = dib.colors.first(std::min(dib.colors.size(), colors.size()));
    std::ranges::transform(given, colors.begin(), ToPixel);
    // All ones stays so, whatever the palette: the logical operations depend on it.
    for (Pixel& color : colors)
        if (color != kOpaque && color != ~Pixel{0}) SnapToPalette({&color, 1}, palette);
}

void DIBRowReader::Read(int y, int left, int count, Pixel* out) const {
    // The offset is computed in 64 bits, as row times row size can exceed an int in a large
    // bitmap.
    const uint8_t* row = dib.bits + int64_t{y} * dib.rowBytes;
    switch (dib.depth) {
        case 1:
            for (int i = 0; i < count; ++i) out[i] = colors[BitAt(row, left + i)];
            return;
        case 4: ReadPlanarRow(row, dib.rowBytes / kPlanes, left, count, colors.data(), out); return;
        case 8:
            for (int i = 0; i < count; ++i) out[i] = colors[row[left + i]];
            return;
        case 16: ReadWordRow(row + 2 * left, count, out); break;
        default: ReadDirectRow(row + 4 * left, count, out); break;
    }
    // Only depths above 8 get here; the cases that return early use colours already snapped by the
    // constructor.
    SnapToPalette({out, size_t(count)}, palette);
}

bool DIBRowReader::ChangesOnlyWhereSet(RasterOp op) const {
    constexpr Pixel kColor = ~kOpaque;
    // XOR with black leaves a pixel alone, so clear bits change nothing, and XOR with any other
    // colour alters each pixel under a set bit. Testing the depth before the colours matters, as
    // the table is filled only for small depths.
    return op == SRCINVERT && dib.depth == 1 && (colors[0] & kColor) == 0 && (colors[1] & kColor) != 0;
}

// Valid only where ChangesOnlyWhereSet holds: set bits are noted as changes without comparing
// pixels. With left 13 and count 20, pixels 0 to 2 go singly up to a byte boundary, two whole
// bytes cover 3 to 18, and pixel 19 goes singly.
void DIBRowReader::CombineWhereSet(int y, int left, int count, Pixel* destination,
                                   std::vector<std::pair<int, int>>& changed, int joined) const {
    const uint8_t* row = dib.bits + int64_t{y} * dib.rowBytes;
    const auto note = RunNoter(changed, joined);
    const auto single = [&](int i) {
        if (BitAt(row, left + i) == 0) return;
        destination[i] = kOpaque | (destination[i] ^ colors[1]);
        note(i, i + 1);
    };
    int i = 0;
    for (; i < count && (left + i) % 8 != 0; ++i) single(i);
    for (; i + 8 <= count; i += 8) {
        const uint8_t byte = row[(left + i) >> 3];
        if (byte == 0) continue;
        for (int k = 0; k < 8; ++k)
            destination[i + k] = kOpaque | (destination[i + k] ^ colors[byte >> (7 - k) & 1]);
        // The zeros at either end of the byte trim the run: 00101100 has two at each end, giving i
        // + 2 to i + 6.
        note(i + std::countl_zero(byte), i + 8 - std::countr_zero(byte));
    }
    for (; i < count; ++i) single(i);
}

void WriteDIBRow(const DIB& dib, int y, int left, int count, const Pixel* pixels) {
    uint8_t* row = dib.bits + int64_t{y} * dib.rowBytes;
    // Depths of 16 and more never consult this. At smaller depths an empty colour table makes
    // every index 0.
    NearestIndex nearest(dib.colors);
    switch (dib.depth) {
        case 1:
            for (int i = 0; i < count; ++i) SetBitAt(row, left + i, nearest(pixels[i]) != 0);
            break;
        case 4:
            for (int i = 0; i < count; ++i)
                for (int plane = 0; plane < kPlanes; ++plane)
                    SetBitAt(row + plane * (dib.rowBytes / kPlanes), left + i,
                             nearest(pixels[i]) >> plane & 1);
            break;
        case 8:
            for (int i = 0; i < count; ++i) row[left + i] = uint8_t(nearest(pixels[i]));
            break;
        case 16: WriteWordRow(row + 2 * left, count, pixels); break;
        default: WriteDirectRow(row + 4 * left, count, pixels); break;
    }
}

}  // namespace host
