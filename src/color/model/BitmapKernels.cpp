/*
 * Gray levels or colour planes go through here tile by tile on the workers, or band by band where
 * error diffusion needs the rows in order. For bitmaps, a picker first samples and maps the gray
 * levels of an area, then a screen cell, a pattern, diffusion or a plain threshold turns them into
 * bits. Indexed conversion loads three planes into band memory, diffuses them against the palette
 * and stores the indexes. In both diffusing conversions one set of errors lives across all the
 * bands, so these must be taken in order.
 */
#include "color/model/BitmapKernels.h"

#include <cstring>

#include "engine/ArrayOperations.h"
#include "engine/ForkJoin.h"
#include "engine/TileIterator.h"
#include "engine/VMArray.h"
#include "engine/suites/ConversionSuite.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/ResampleSuite.h"
#include "framework/core/Progress.h"

namespace kv {
namespace {

// The source pixel nearest to the centre of each destination pixel, along one axis. The centre is placed in
// 1/32 pixel first, as in every nearest-neighbour resize, so that a centre just short of a half takes the
// pixel beyond it as they do.
std::vector<int> NearestSources(int first, int sourceCount, int destinationCount) {
    // The entries never fall from one index to the next, which Reach relies on. With 3 source
    // pixels and 2 destination pixels from first = 0, the quotients are 49 / 64 and 145 / 64, so
    // the table is 0, 2.
    std::vector<int> sources(static_cast<size_t>(destinationCount));
    for (int index = 0; index < destinationCount; ++index) {
        const int64_t nearest = (16 * int64_t{sourceCount} * (2 * index + 1) + destinationCount / 2) /
                                (32 * int64_t{destinationCount});
        // The rounding can step past the end in a large magnification: 1 source pixel over 64
        // gives 2064 / 2048 = 1 for the last index, which is brought back to 0.
        sources[size_t(index)] = first + int(std::min<int64_t>(nearest, sourceCount - 1));
    }
    return sources;
}

// Picks the gray levels of the destination pixels from the source, and maps them.
class GrayPicker {
public:
    GrayPicker(const Rect& sourceRect, const Rect& destination, const LookUpTable* levelMap)
        : destination(destination),
          rows(NearestSources(sourceRect.top, sourceRect.Height(), destination.Height())),
          columns(NearestSources(sourceRect.left, sourceRect.Width(), destination.Width())),
          levelMap(levelMap) {}

    // The source pixels that a destination area samples.
    Rect Reach(const Rect& area) const {
        // Since both tables rise or stay level, the first and last entries of the area bound all
        // that lie between. The 1 added makes the bottom and right exclusive. The area must not be
        // empty, or the last entry would be looked up before the first.
        const int top = area.top - destination.top, left = area.left - destination.left;
        return {rows[size_t(top)], columns[size_t(left)], rows[size_t(top + area.Height() - 1)] + 1,
                columns[size_t(left + area.Width() - 1)] + 1};
    }

    // The job's first use is the source.
    void Pick(AreaJob& job, Block levels) const {
        // The tables are indexed from the destination's corner but hold source positions in the
        // array's own coordinates, so the top-left of the loaded reach goes along to relate them
        // to the loaded block.
        ResampleSuite::PickByTables(job.Load(0), job.Reach(0).TopLeft(), levels,
                                    &rows[size_t(job.area.top - destination.top)],
                                    &columns[size_t(job.area.left - destination.left)]);
        if (levelMap) MemorySuite::MapBlock(levels, levels, *levelMap);
    }

    // For methods that need no neighbouring tiles: the levels go to a block of the job's own and
    // not to memory shared by a band.
    Block Levels(AreaJob& job) const {
        const Block levels = job.NewBlock(job.area.Size());
        Pick(job, levels);
        return levels;
    }

private:
    Rect destination;
    std::vector<int> rows;
    std::vector<int> columns;
    const LookUpTable* levelMap;
};

// A cell is small, so the workers read it from memory of its own.
struct CellCopy {
    explicit CellCopy(const TVMArray& cell) : size(cell.Bounds().Size()), levels(size_t(size.v) * size.h) {
        LoadBlock(cell, cell.Bounds(), PackedBlock(levels.data(), size));
    }

    ConstBlock Cell() const { return PackedBlock(levels.data(), size); }

    // This must stay declared before the levels, because members are initialised in that order and
    // the length of the levels is computed from the size.
    Point size;
    Bytes levels;
};

}  // namespace

void ConvertToBitmap(const TVMArray& gray, TVMArray& bits, const Rect& sourceRect, int method,
                     const TVMArray* cell, const LookUpTable* levelMap) {
    const Rect destination = bits.Bounds();
    if (destination.IsEmpty() || sourceRect.IsEmpty()) return;
    const GrayPicker picker(sourceRect, destination, levelMap);
    // The positions in this list are the numbers the jobs use: 0 is the gray source, of which each
    // tile loads just the part it samples, and 1 is the bitmap.
    const std::vector<ArrayUse> uses = {
        Reading(gray).Reaching([&](const Rect& area) { return picker.Reach(area); }), Overwriting(bits)};

    // A cell takes precedence over the method, so diffusion runs only without one.
    if (!cell && method == kBitmapByDiffusion) {
        // Only the diffusion runs in order: the workers pick the band's levels and pack its bits.
        std::vector<uint8_t> memory;
        // Declared outside the loop so that the errors below one band's last row pass into the
        // first row of the next. Inside it, every band would start afresh and a seam could show.
        DiffusionErrors errors;
        const std::vector<Rect> bands = BandPieces(bits, destination);
        for (size_t band = 0; band < bands.size(); ++band) {
            const ProgressPart part(int64_t(band), int64_t(bands.size()));
            const Rect& area = bands[band];
            memory.resize(size_t(area.Area()));
            // Taken anew for each band, after the resize, which may have moved the memory.
            const Block levels = PackedBlock(memory.data(), area.Size());
            // Turns a piece in the bitmap's coordinates into its place in the band's memory. The
            // pieces don't overlap, so the workers can fill the band together.
            const auto inBand = [&](const Rect& piece) { return levels.Part(piece - area.TopLeft()); };
            {
                const ProgressPart picking(0.33);
                ForEachArea(TilePieces(bits, area), {uses[0]},
                            [&](AreaJob& job) { picker.Pick(job, inBand(job.area)); });
            }
            {
                const ProgressPart diffusing(0.5);
                // Works in place, and gets the row counted from the top of the destination, not of
                // the band. Picking has finished for the whole band by now, and packing starts
                // only afterwards.
                ConversionSuite::DiffuseGrayToBinary(levels, levels, area.top - destination.top, errors);
            }
            ForEachArea(TilePieces(bits, area), {Overwriting(bits)}, [&](AreaJob& job) {
                MemorySuite::BytesToBits(inBand(job.area), job.Pixels(0, job.area));
            });
        }
        return;
    }

    const std::optional<CellCopy> cellCopy =
        cell ? std::optional<CellCopy>(std::in_place, *cell) : std::nullopt;
    ForEachArea(TilePieces(bits, destination), uses, [&](AreaJob& job) {
        const Block levels = picker.Levels(job);
        const Block out = job.Pixels(1, job.area);
        // Cell and pattern are laid from the destination's corner. Without this offset each tile
        // would start them again at its own corner and the repeat would break at tile edges.
        const Point phase = job.area.TopLeft() - destination.TopLeft();
        if (cellCopy)
            ConversionSuite::GrayToBitsByScreen(levels, cellCopy->Cell(), out, phase);
        else if (method == kBitmapByPattern)
            ConversionSuite::GrayToBitsByPattern(levels, out, phase);
        else
            MemorySuite::BytesToBits(levels, out);
    });
}

// Replaces each level in a copy of the pattern by its rank among the pattern's pixels, using a
// histogram and a running count. Higher levels never get lower thresholds.
Owned<TVMArray> MakePatternThresholdCell(const TVMArray& patternGray) {
    Owned<TVMArray> cell = DuplicateVMArray(patternGray);
    std::array<int64_t, 256> counts{};
    // The tiles are taken in order since they all add to the same counts, which have no lock.
    ForEachTile(cell->Bounds(), {Reading(*cell)},
                [&](const TileJob& job) {
                    const ConstBlock block = job[0];
                    for (int row = 0; row < block.rows; ++row)
                        for (const uint8_t level : std::span(block.Row(row), size_t(block.columns)))
                            ++counts[level];
                },
                {.inOrder = true});

    const double total = double(cell->Bounds().Area());
    LookUpTable thresholds{};
    int64_t below = 0;
    for (int level = 0; level < 256; ++level) {
        const double middle = double(below) + double(counts[size_t(level)]) / 2;
        // A flat pattern has its middle at half the total: int(127.5) + 1 = 128. A pattern half 0
        // and half 255 gives 64 and 192. The result stays within 1 to 255, so under the cell's
        // rule level 255 always turns white and level 0 always black.
        thresholds[size_t(level)] = uint8_t(std::min(int(255 * middle / total) + 1, 255));
        below += counts[size_t(level)];
    }
    MapChannelThroughTable(*cell, *cell, thresholds);
    return cell;
}

void ConvertBitmapToGray(const TVMArray& bits, TVMArray& gray, int factor) {
    const Rect destination = gray.Bounds();
    const Point origin = bits.Bounds().TopLeft();
    // The bits that a gray area covers. With factor 4, gray rows 2 to 5 (5 exclusive) need bit
    // rows 8 to 20 below the top of the bitmap, wherever either array starts.
    const auto bitsOf = [&](const Rect& area) {
        const Rect relative = area - destination.TopLeft();
        return Rect{relative.top * factor, relative.left * factor, relative.bottom * factor,
                    relative.right * factor} +
               origin;
    };
    ForEachArea(
        TilePieces(gray, destination), {Reading(bits).Reaching(bitsOf), Overwriting(gray)},
        [&](AreaJob& job) { ConversionSuite::BitmapToGray(job.Load(0), job.Pixels(1, job.area), factor); });
}

void ConvertToIndexed(const SourcePlanes<3>& rgb, TVMArray& indexes, const DisplayColorTable& palette) {
    const auto bytes = PaletteBytesOf(palette);
    // Built once from the same bytes that the diffusion gets, as the two must describe one
    // palette.
    InverseColorTable inverse;
    ConversionSuite::BuildInverseTable(bytes, inverse);
    const Rect bounds = indexes.Bounds();
    // Carried from band to band, as in ConvertToBitmap.
    DiffusionErrors errors;
    std::array<std::vector<uint8_t>, 4> memory;  // red, green, blue and the indexes of a band
    const std::vector<Rect> bands = BandPieces(indexes, bounds);
    for (size_t band = 0; band < bands.size(); ++band) {
        const ProgressPart part(int64_t(band), int64_t(bands.size()));
        const Rect& area = bands[band];
        std::array<Block, 4> blocks;
        for (size_t plane = 0; plane < 4; ++plane) {
            memory[plane].resize(size_t(area.Area()));
            blocks[plane] = PackedBlock(memory[plane].data(), area.Size());
        }
        const auto inBand = [&](size_t plane, const Rect& piece) {
            return blocks[plane].Part(piece - area.TopLeft());
        };
        {
            const ProgressPart loading(0.2);
            // No reach is given, so each plane is read at the very coordinates of the index tile.
            ForEachArea(TilePieces(indexes, area), {Reading(*rgb[0]), Reading(*rgb[1]), Reading(*rgb[2])},
                        [&](AreaJob& job) {
                            for (int plane = 0; plane < 3; ++plane)
                                job.Load(plane, job.area, inBand(size_t(plane), job.area));
                        });
        }
        {
            const ProgressPart diffusing(0.75);
            ConversionSuite::DiffuseToPalette({blocks[0], blocks[1], blocks[2]}, blocks[3],
                                              area.top - bounds.top, errors, bytes, inverse);
        }
        ForEachArea(TilePieces(indexes, area), {Overwriting(indexes)},
                    [&](AreaJob& job) { job.Store(0, job.area, inBand(3, job.area)); });
    }
}

// The components lie one after the other, not interleaved: entry 5 has its red at 5, green at 261
// and blue at 517. ColorTableOf undoes exactly this.
std::array<uint8_t, 768> PaletteBytesOf(const DisplayColorTable& table) {
    std::array<uint8_t, 768> bytes;
    std::ranges::copy(table.red, bytes.begin());
    std::ranges::copy(table.green, bytes.begin() + 256);
    std::ranges::copy(table.blue, bytes.begin() + 512);
    return bytes;
}

DisplayColorTable ColorTableOf(std::span<const uint8_t, 768> bytes) {
    DisplayColorTable table;
    std::copy_n(bytes.begin(), 256, table.red.begin());
    std::copy_n(bytes.begin() + 256, 256, table.green.begin());
    std::copy_n(bytes.begin() + 512, 256, table.blue.begin());
    return table;
}

}  // namespace kv
