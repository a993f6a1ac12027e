// The filter suite: noise, mosaic and trapping.
#include <cstdlib>
#include <functional>

#include "engine/suites/FilterSuite.h"
#include "engine/suites/LowLevelTable.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/PixelLoop.h"

namespace kv::FilterSuite {
namespace {

// For each pixel, the first of the `width` after it that satisfies found(that, own), or else the last of
// them; with `width` entries before and after that repeat the ends.
template <class Found>
void LookAhead(std::span<const uint8_t> row, int width, Found found, Bytes& ahead) {
    const int count = int(row.size()) - width;
    ahead.resize(row.size() + width);
    for (int x = 0; x < count; ++x) {
        int distance = 1;
        while (distance < width && !found(row[x + distance], row[x])) ++distance;
        ahead[width + x] = row[x + distance];
    }
    std::fill_n(ahead.begin(), width, +ahead[width]);
    std::fill(ahead.end() - width, ahead.end(), +ahead[width + count - 1]);
}

}  // namespace

void builtin::RandomNeighbourIndexes(std::span<uint8_t> indexes) {
    for (uint8_t& index : indexes) {
        index = NextRandom() & 7;
        if (index == 4) index = 8;  // never the centre
    }
}

void builtin::RandomRowOffsets(std::span<int16_t> offsets, int mask, int leastStep) {
    for (int previous = 0; int16_t & offset : offsets) {
        do {
            offset = int16_t(NextRandom() & mask);
        } while (std::abs(offset - previous) < leastStep);
        previous = offset;
    }
}

void builtin::UniformNoise(std::span<int16_t> noise, int amount) {
    for (int16_t& value : noise) value = int16_t(uint16_t(NextRandom()) % (2 * amount + 1) - amount);
}

void builtin::GaussianNoise(std::span<int16_t> noise, int amount) {
    for (int16_t& value : noise) {
        int sum = 0;
        for (int draw = 0; draw < 6; ++draw) sum += int16_t(NextRandom()) >> 4;
        value = int16_t((((sum * 23170 + 8192) >> 14) * amount + 2048) >> 12);
    }
}

void builtin::GatherRows(const uint8_t* bytes, const int16_t* rowOffsets, Block destination) {
    ForEachRow([&](uint8_t* to) { std::copy_n(bytes + *rowOffsets++, destination.columns, to); },
               destination);
}

KV_PIXEL_LOOP void builtin::AddNoiseRows(ConstBlock source, Block destination, const int16_t* noise,
                                         const int16_t* rowOffsets) {
    ForEachRow(
        [&, columns = destination.columns](uint8_t* to, const uint8_t* from) {
            const int16_t* values = noise + *rowOffsets++;
            for (int x = 0; x < columns; ++x) to[x] = ClampLevel(from[x] + values[x]);
        },
        destination, source);
}

void builtin::MosaicCells(ConstBlock source, Block destination, Point cell) {
    const int64_t area = int64_t{cell.v} * cell.h;
    for (Point at; at.v < destination.rows; at.v += cell.v) {
        for (at.h = 0; at.h < destination.columns; at.h += cell.h) {
            const int64_t total = area / 2 + MemorySuite::SumBlock(source.Part(Rect::At(at, cell)));
            MemorySuite::FillBlock(destination.Part(Rect::At(at, cell)),
                                   int(total * ((int64_t{1} << 32) / area) >> 32));
        }
    }
}

void builtin::Mosaic(ConstBlock source, Block destination, int cellSize) {
    const Point size = destination.Size();
    const Point whole{size.v - size.v % cellSize, size.h - size.h % cellSize};
    for (const Rect& part : {Rect{0, 0, whole.v, whole.h}, Rect{0, whole.h, whole.v, size.h},
                             Rect{whole.v, 0, size.v, whole.h}, Rect{whole.v, whole.h, size.v, size.h}}) {
        const Point cell{std::min(cellSize, part.Height()), std::min(cellSize, part.Width())};
        if (!part.IsEmpty()) FilterSuite::MosaicCells(source.Part(part), destination.Part(part), cell);
    }
}

void builtin::SpreadCompare(ConstBlock falling, ConstBlock rising, Block spread, int width) {
    if (spread.columns <= width) return;
    const size_t columns = spread.columns;
    Bytes lower, higher;
    ForEachRow(
        [&](uint8_t* most, const uint8_t* first, const uint8_t* second) {
            LookAhead({first, columns}, width, std::less(), lower);
            LookAhead({second, columns}, width, std::greater_equal(), higher);
            for (size_t x = 0; x < columns; ++x) {
                for (size_t at : {x, x + width}) {
                    const uint8_t change =
                        std::max(uint8_t(lower[at] - first[x]), uint8_t(higher[at] - second[x]));
                    if (int8_t(change) > int8_t(most[x])) most[x] = change;
                }
            }
        },
        spread, falling, rising);
}

}  // namespace kv::FilterSuite
