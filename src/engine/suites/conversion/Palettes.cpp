// The conversion suite: making palettes and mapping colours to them.
#include <tuple>

#include "engine/suites/ConversionSuite.h"
#include "engine/suites/PixelLoop.h"
#include "platform/toolbox/ColorModels.h"

namespace kv::ConversionSuite {
namespace {

// Builds 256-entry palettes in two ways and maps picture planes to palette indexes. The exact way
// gathers distinct colours into a list sorted by descending key; a pixel's index is its colour's
// place in that list. The adaptive way counts pixels in a cube of 32 steps a side, cuts the cube
// into boxes and takes the boxes' medians as colours. A finished table can be turned into an
// inverse table, which names a near entry for each cube cell. Tables hold 256 reds, then the
// greens, then the blues.
constexpr int kEntries = 256;
constexpr int kCubeSide = 32;
constexpr int kCubeSteps[] = {kCubeSide * kCubeSide, kCubeSide, 1};

using Triple = std::array<int, 3>;

int32_t KeyOf(int red, int green, int blue) {
    return red << 16 | green << 8 | blue;
}

// Finds the first key that is not greater than `key`. Black, key 0, stays last in a palette begun
// by BeginExactPalette, so the result can be dereferenced.
ExactPalette::const_iterator FindKey(const ExactPalette& palette, int32_t key) {
    return std::lower_bound(palette.begin(), palette.end(), key, std::greater());
}

void SetEntry(PaletteBytes palette, int index, const Triple& color) {
    for (int gun = 0; gun < 3; ++gun) palette[gun * kEntries + index] = uint8_t(color[gun]);
}

// Hands each cell's entry on along a line, for as long as it is nearer than the next cell's own.
void CarryEntries(InverseColorTable& entries, InverseColorTable& distances, int cell, int step) {
    int entry = 0, distance = 255;
    for (int count = 0; count < kCubeSide; ++count, cell += step) {
        // The carried distance starts at 255, which is never below a stored one, so the initial
        // entry 0 is never written.
        distance = std::min(distance + 1, 255);
        if (distance < distances[cell]) {
            entries[cell] = uint8_t(entry);
            distances[cell] = uint8_t(distance);
        }
        entry = entries[cell];
        distance = distances[cell];
    }
}

struct CutBox : CubeBox {
    Triple median{};

    // Shrinks to the cells that hold pixels. False when there are none.
    bool Fit(const CubeCounts& counts) {
        const CubeMarginals marginals = ConversionSuite::CubeBoxMarginals(*this, counts);
        for (int axis = 0; axis < 3; ++axis) {
            const auto& sums = marginals[axis];
            int64_t total = 0;
            for (int64_t sum : sums) total += sum;
            // The loops below need an occupied cell to stop at. The axes share one total, so an
            // empty box returns here unchanged.
            if (total == 0) return false;
            while (sums[low[axis]] == 0) ++low[axis];
            while (sums[high[axis]] == 0) --high[axis];
            median[axis] = low[axis];
            // Sums of 3, 0 and 5 give a half of 4, so the median moves up two cells, where the
            // running sum reaches 8.
            for (int64_t running = sums[low[axis]]; running < (total + 1) / 2;)
                running += sums[++median[axis]];
        }
        return true;
    }

    // Keeps the lower half and answers the upper one.
    CutBox Split(int axis, const CubeCounts& counts) {
        CutBox upper = *this;
        // For cells 4 to 9 with median 8, above the middle 6, the halves are 4 to 7 and 8 to 9;
        // with median 5 they are 4 to 5 and 6 to 9. Both keep an occupied end cell, provided the
        // fitted box is longer than one cell on this axis.
        high[axis] = median[axis] - (median[axis] > (low[axis] + high[axis]) / 2);
        upper.low[axis] = high[axis] + 1;
        Fit(counts);
        upper.Fit(counts);
        return upper;
    }
};

std::vector<CutBox> CutCube(const CubeCounts& counts, int boxCount) {
    std::vector<CutBox> boxes(1);
    if (!boxes.front().Fit(counts)) return {};
    while (std::ssize(boxes) < boxCount) {
        CutBox* longest = nullptr;
        int longestAxis = 0, extent = 0;
        for (CutBox& box : boxes)
            for (int axis = 0; axis < 3; ++axis)
                if (box.high[axis] - box.low[axis] > extent)
                    std::tie(longest, longestAxis, extent) =
                        std::tuple(&box, axis, box.high[axis] - box.low[axis]);
        // Only single-cell boxes remain, so there are fewer boxes than asked for.
        if (!longest) break;
        // Split returns before push_back can move the boxes that `longest` points into.
        boxes.push_back(longest->Split(longestAxis, counts));
    }
    return boxes;
}

Triple PlaceInRainbow(const Triple& color) {
    const HSBColor hsb =
        RGBToHSB({uint16_t(color[0] * 257), uint16_t(color[1] * 257), uint16_t(color[2] * 257)});
    return {hsb.hue >> 8, hsb.saturation >> 8, -(hsb.brightness >> 8)};
}

}  // namespace

void builtin::BeginExactPalette(ExactPalette& palette) {
    palette = {KeyOf(255, 255, 255), KeyOf(0, 0, 0)};
}

int builtin::CollectExactColors(const ConstPlanes<3>& source, ExactPalette& palette) {
    bool overflow = false;
    ForEachPixel(
        [&](uint8_t red, uint8_t green, uint8_t blue) {
            if (overflow) return;
            const int32_t key = KeyOf(red, green, blue);
            const auto place = FindKey(palette, key);
            if (*place == key) return;
            // The 257th distinct colour is refused, and the remaining pixels are then skipped.
            overflow = palette.size() == kEntries;
            if (!overflow) palette.insert(place, key);
        },
        source[0], source[1], source[2]);
    return overflow ? -1 : int(palette.size());
}

void builtin::ExactPaletteToTable(const ExactPalette& palette, PaletteBytes entries) {
    std::ranges::fill(entries, 0);
    for (int index = 0; int32_t key : palette) SetEntry(entries, index++, {key >> 16, key >> 8, key});
}

// The palette must hold every colour of the source: a missing one would get the index of the next
// smaller key.
void builtin::MapToExactPalette(const ConstPlanes<3>& source, Block indexes, const ExactPalette& palette) {
    ForEachPixel(
        [&](uint8_t& index, uint8_t red, uint8_t green, uint8_t blue) {
            index = uint8_t(FindKey(palette, KeyOf(red, green, blue)) - palette.begin());
        },
        indexes, source[0], source[1], source[2]);
}

void builtin::BuildInverseTable(ConstPaletteBytes palette, InverseColorTable& entries) {
    InverseColorTable distances;
    distances.fill(255);
    // Counting down lets the lowest index win where entries share a cell.
    for (int index = kEntries - 1; index >= 0; --index) {
        const int cell = CubeCellOf(palette[index], palette[kEntries + index], palette[2 * kEntries + index]);
        entries[cell] = uint8_t(index);
        distances[cell] = 0;
    }
    // The first axis fills lines, the second planes, the third the whole cube. No distance passes
    // 3 * 31 = 93, so 255 can mark a cell not yet reached.
    for (int step : {kCubeSteps[1], kCubeSteps[0], kCubeSteps[2]}) {
        for (int cell = 0; cell < kCubeCells; ++cell) {
            if (cell / step % kCubeSide != 0) continue;
            CarryEntries(entries, distances, cell, step);
            CarryEntries(entries, distances, cell + (kCubeSide - 1) * step, -step);
        }
    }
}

void builtin::MapToInverseTable(const ConstPlanes<3>& source, Block indexes,
                                const InverseColorTable& entries) {
    ForEachPixel([&](uint8_t& index, uint8_t red, uint8_t green,
                     uint8_t blue) { index = entries[CubeCellOf(red, green, blue)]; },
                 indexes, source[0], source[1], source[2]);
}

void builtin::CountColorCube(const ConstPlanes<3>& source, ConstBlock mask, CubeCounts& counts, int weight) {
    // Without a mask the first plane stands in for it, and a threshold of 0 selects every pixel.
    const int threshold = mask.data ? 128 : 0;
    ForEachPixel(
        [&](uint8_t red, uint8_t green, uint8_t blue, uint8_t selected) {
            if (selected >= threshold) counts[CubeCellOf(red, green, blue)] += weight;
        },
        source[0], source[1], source[2], mask.data ? mask : source[0]);
}

CubeMarginals builtin::CubeBoxMarginals(const CubeBox& box, const CubeCounts& counts) {
    CubeMarginals marginals{};
    for (int red = box.low[0]; red <= box.high[0]; ++red) {
        for (int green = box.low[1]; green <= box.high[1]; ++green) {
            for (int blue = box.low[2]; blue <= box.high[2]; ++blue) {
                const int64_t count = counts[red * kCubeSteps[0] + green * kCubeSteps[1] + blue];
                marginals[0][red] += count;
                marginals[1][green] += count;
                marginals[2][blue] += count;
            }
        }
    }
    return marginals;
}

void builtin::BuildAdaptivePalette(PaletteBytes palette, int colorCount, CubeCounts& counts) {
    std::ranges::fill(palette, 0);
    SetEntry(palette, 0, {255, 255, 255});
    if (colorCount <= 2) return;

    // This changes the caller's counts: the two corner cells get no box, since white and black
    // have entries of their own.
    counts.front() = counts.back() = 0;
    std::vector<Triple> colors;
    // Widens 5 bits to 8, so 31 becomes 248 + 7 = 255. The two places held back are white at 0 and
    // a zeroed entry after the colours.
    for (const CutBox& box : CutCube(counts, std::min(colorCount, kEntries) - 2))
        for (int& level : colors.emplace_back(box.median)) level = level * 8 + level / 4;
    std::ranges::stable_sort(colors, {}, PlaceInRainbow);
    for (int index = 1; const Triple& color : colors) SetEntry(palette, index++, color);
}

}  // namespace kv::ConversionSuite
