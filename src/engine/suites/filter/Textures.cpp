// The filter suite: noise, mosaic and trapping.
#include <cstdlib>
#include <functional>

#include "engine/suites/FilterSuite.h"
#include "engine/suites/LowLevelTable.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/PixelLoop.h"

namespace kv::FilterSuite {

// Makes noise, mosaics and trap amounts. The noise functions fill tables with random values, and
// the row functions read a table from a different offset for each row, so one short table can
// serve a whole picture. Mosaic splits the picture into parts that whole cells fill exactly and
// averages each cell. For trapping, SpreadCompare gathers amounts over one or more calls, and
// AddTrapAmounts then replaces them with the darkened ink.
void builtin::RandomNeighbourIndexes(std::span<uint8_t> indexes) {
    for (uint8_t& index : indexes) {
        index = NextRandom() & 7;
        if (index == 4) index = 8;  // never the centre
    }
}

// Offsets lie within 0 to `mask`, so a table read through them needs `mask` entries more than a
// row has columns. A redraw must be able to succeed from any previous offset: with a mask of 127,
// leastStep may be at most 64.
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
        // Six draws of -2048 to 2047 have a deviation near 2896; times 23170 / 16384, about 1.414,
        // that is 4096, so the last shift leaves a deviation of `amount`.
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
            // The product with 2^32 / area replaces a division for each cell.
            MemorySuite::FillBlock(destination.Part(Rect::At(at, cell)),
                                   int(total * ((int64_t{1} << 32) / area) >> 32));
        }
    }
}

void builtin::Mosaic(ConstBlock source, Block destination, int cellSize) {
    const Point size = destination.Size();
    const Point whole{size.v - size.v % cellSize, size.h - size.h % cellSize};
    // With 10 rows, 13 columns and cells of 4, the parts are 8 by 12, 8 by 1, 2 by 12 and 2 by 1,
    // and cells shrink to fit the narrow ones.
    for (const Rect& part : {Rect{0, 0, whole.v, whole.h}, Rect{0, whole.h, whole.v, size.h},
                             Rect{whole.v, 0, size.v, whole.h}, Rect{whole.v, whole.h, size.v, size.h}}) {
        const Point cell{std::min(cellSize, part.Height()), std::min(cellSize, part.Width())};
        if (!part.IsEmpty()) FilterSuite::MosaicCells(source.Part(part), destination.Part(part), cell);
    }
}

void builtin::SpreadCompare(ConstBlock dominant, ConstBlock spreading, Block amounts, Point reach) {
    const int width = std::max(reach.v, reach.h);
    const ptrdiff_t dominantStep = reach.v > 0 ? dominant.rowBytes : 1;
    const ptrdiff_t spreadingStep = reach.v > 0 ? spreading.rowBytes : 1;
    ForEachRow(
        [&](uint8_t* amount, const uint8_t* a, const uint8_t* b) {
            for (int x = 0; x < amounts.columns; ++x) {
                int lightest = a[x], heaviest = b[x];
                for (int j = -width; j <= width; ++j) {
                    lightest = std::max<int>(lightest, a[x + j * dominantStep]);
                    heaviest = std::min<int>(heaviest, b[x + j * spreadingStep]);
                }
                // Both inks must change nearby: differences of 160 and 120 give 120. Keeping the
                // larger amount lets calls for rows and columns add up, so the caller must
                // initialise `amounts`.
                amount[x] = uint8_t(std::max<int>(amount[x], std::min(lightest - a[x], b[x] - heaviest)));
            }
        },
        amounts, dominant, spreading);
}

KV_PIXEL_LOOP void builtin::AddTrapAmounts(ConstBlock ink, Block amounts, int base) {
    ForEachPixel(
        [base](uint8_t& amount, uint8_t level) { amount = ClampLevel(level - std::max(amount - base, 0)); },
        amounts, ink);
}

}  // namespace kv::FilterSuite
