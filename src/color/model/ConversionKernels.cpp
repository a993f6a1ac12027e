/*
 * Converts whole images between modes, tile by tile on the workers. A source of one plane needs no
 * arithmetic for each pixel: its 256 possible levels get look-up tables, mostly by way of colour
 * records and their getters, and the tiles are mapped through them. Sources of several planes go
 * to kernels of the conversion suite, with Lab as the step between RGB and inks. Where those
 * kernels involve inks, a grid and a level map are prepared before the tiles start. The code
 * allows for results that are themselves sources, and some orders of steps depend on that.
 */
#include "color/model/ConversionKernels.h"

#include "color/model/ColorGrids.h"
#include "color/model/Duotone.h"
#include "color/model/InkModel.h"
#include "engine/ForkJoin.h"
#include "engine/VMArray.h"
#include "engine/suites/ConversionSuite.h"
#include "engine/suites/MemorySuite.h"

namespace kv {
namespace {

constexpr uint8_t kNeutral = 128;  // of a and b

template <size_t count>
ConstPlanes<count> ForReading(const Planes<count>& planes) {
    ConstPlanes<count> result;
    std::ranges::copy(planes, result.begin());
    return result;
}

// Calls convert(sources, results) for the tiles, on the workers.
template <size_t sourceCount, size_t resultCount, class Convert>
void ConvertTiles(const SourcePlanes<sourceCount>& sources, const ResultPlanes<resultCount>& results,
                  Convert convert) {
    std::vector<ArrayUse> uses;
    // Sources come first and results after them, the order in which the blocks are taken from the
    // job below. A result that is also a source still has levels to be read, so it is declared
    // Writing and not Overwriting.
    for (const TVMArray* source : sources) uses.push_back(Reading(source));
    for (TVMArray* result : results)
        uses.push_back(std::ranges::count(sources, result) > 0 ? Writing(*result) : Overwriting(*result));

    // The first source sets the tiles, so the other arrays have to share its bounds.
    ForEachTile(sources[0]->Bounds(), uses, [&](const TileJob& job) {
        ConstPlanes<sourceCount> from;
        Planes<resultCount> to;
        std::copy_n(job.blocks.begin(), sourceCount, from.begin());
        std::copy_n(job.blocks.begin() + sourceCount, resultCount, to.begin());
        convert(from, to);
    });
}

// Table kernels

using LevelColors = std::array<ColorValue, 256>;

template <size_t count>
void MapThroughTables(const TVMArray& source, const ResultPlanes<count>& results,
                      const std::array<LookUpTable, count>& tables) {
    // A result that is the source itself has to come last.
    const size_t last = std::ranges::find(results, &source) - results.begin();
    ConvertTiles(SourcePlanes<1>{&source}, results, [&](const ConstPlanes<1>& from, const Planes<count>& to) {
        // Starts just after the shared plane and ends on it: with three results and the source in
        // plane 1, the order is 2, 0, 1. Without a shared plane last equals count, and the order
        // is 1, 2, 0.
        for (size_t step = 1; step <= count; ++step) {
            const size_t plane = (last + step) % count;
            MemorySuite::MapBlock(from[0], to[plane], tables[plane]);
        }
    });
}

// One table for each level that `levelsOf` answers for a colour.
template <size_t count, class LevelsOf>
std::array<LookUpTable, count> TablesOf(const LevelColors& colors, LevelsOf levelsOf) {
    std::array<LookUpTable, count> tables;
    for (int entry = 0; entry < 256; ++entry) {
        const auto levels = levelsOf(colors[entry]);
        // Takes the first count levels of the answer, so a getter of three levels can fill a
        // single table, as ConvertGrayToLab does for lightness.
        for (size_t plane = 0; plane < count; ++plane) tables[plane][entry] = levels[plane];
    }
    return tables;
}

LookUpTable GrayTableOf(const LevelColors& colors) {
    return TablesOf<1>(colors,
                       [](const ColorValue& color) { return Levels<1>{GetColorValueGrayByte(color)}; })[0];
}

void MapToLab(const TVMArray& source, const ResultPlanes<3>& lab, const LevelColors& colors) {
    MapThroughTables(source, lab, TablesOf<3>(colors, GetColorValueLabBytes));
}

void MapToCMYK(const TVMArray& source, const ResultPlanes<4>& cmyk, const LevelColors& colors,
               ByteRange range) {
    // Goes by hundredths rather than GetColorValueCMYKBytes, because the levels have to be scaled
    // to the range asked for.
    const auto inksOf = [&](const ColorValue& color) {
        CMYKBytes levels;
        std::ranges::transform(GetColorValueCMYKHundredths(color).inks, levels.begin(),
                               [&](int hundredths) { return ScaleHundredthsToByte(hundredths, range); });
        return levels;
    };
    MapThroughTables(source, cmyk, TablesOf<4>(colors, inksOf));
}

LevelColors GrayColors() {
    LevelColors colors;
    for (int level = 0; level < 256; ++level) SetColorValueGrayByte(colors[level], uint8_t(level));
    return colors;
}

// With a and b neutral, the index is the level of a Lab lightness channel. The gray conversions
// from Lab and CMYK build their table from these.
LevelColors LightnessColors() {
    LevelColors colors;
    for (int level = 0; level < 256; ++level)
        SetColorValueLabBytes(colors[level], uint8_t(level), kNeutral, kNeutral);
    return colors;
}

LevelColors PaletteColors(const DisplayColorTable& palette) {
    LevelColors colors;
    for (int i = 0; i < 256; ++i)
        colors[i] = RGBColorValue(palette.red[i], palette.green[i], palette.blue[i]);
    return colors;
}

// Inks

// The grids are in the default range. These two answer whether the suite has to map the levels.
bool InstallInkMap(ByteRange from, ByteRange to) {
    // Static, so that the address given to the suite stays valid after the return, while the tiles
    // are converted. Each call overwrites it, so conversions with different ranges must not
    // overlap.
    static LookUpTable map;
    map = BuildByteRangeMap(from, to);
    ConversionSuite::SetInkValueTable(map.data());
    return from != to;
}

// The grid yields default levels, so the map goes from the default to the wanted range.
// PrepareFromInks has the ranges the other way round, because there the image's levels have to
// suit the grid.
bool PrepareToInks(ByteRange range) {
    EnsureSeparationGrid();
    return InstallInkMap(kDefaultByteRange, range);
}

bool PrepareFromInks(ByteRange range) {
    EnsureCMYKToLabGrid();
    return InstallInkMap(range, kDefaultByteRange);
}

}  // namespace

void MapChannelThroughTable(const TVMArray& source, TVMArray& destination, const LookUpTable& table) {
    MapThroughTables<1>(source, {&destination}, {table});
}

void ConvertGrayToRGB(const TVMArray& gray, const ResultPlanes<3>& rgb) {
    MapThroughTables(gray, rgb, {GrayToScreenTable(), GrayToScreenTable(), GrayToScreenTable()});
}

void ConvertGrayToLab(const TVMArray& gray, const ResultPlanes<3>& lab) {
    MapChannelThroughTable(gray, *lab[0], TablesOf<1>(GrayColors(), GetColorValueLabBytes)[0]);
    // Filled after the lightness has been mapped, so the gray array may itself be one of these
    // two.
    lab[1]->FillPagesWithValue(kNeutral);
    lab[2]->FillPagesWithValue(kNeutral);
}

void ConvertGrayToCMYK(const TVMArray& gray, const ResultPlanes<4>& cmyk, ByteRange range) {
    MapToCMYK(gray, cmyk, GrayColors(), range);
}

// The gray level picks one of 256 computed duotone colours, so the duotone is worked out once and
// not for each pixel.
void ConvertDuotoneToLab(const TVMArray& gray, const ResultPlanes<3>& lab, const DuotoneRecord& duotone) {
    MapToLab(gray, lab, ComputeDuotoneColors(duotone));
}

void ConvertDuotoneToCMYK(const TVMArray& gray, const ResultPlanes<4>& cmyk, const DuotoneRecord& duotone,
                          ByteRange range) {
    MapToCMYK(gray, cmyk, ComputeDuotoneColors(duotone), range);
}

void ConvertIndexedToGray(const TVMArray& indexes, TVMArray& gray, const DisplayColorTable& palette) {
    MapChannelThroughTable(indexes, gray, GrayTableOf(PaletteColors(palette)));
}

void ConvertIndexedToRGB(const TVMArray& indexes, const ResultPlanes<3>& rgb,
                         const DisplayColorTable& palette) {
    // The palette's three columns already are tables from index to level, so no colour records are
    // needed.
    MapThroughTables(indexes, rgb, {palette.red, palette.green, palette.blue});
}

void ConvertIndexedToLab(const TVMArray& indexes, const ResultPlanes<3>& lab,
                         const DisplayColorTable& palette) {
    MapToLab(indexes, lab, PaletteColors(palette));
}

void ConvertIndexedToCMYK(const TVMArray& indexes, const ResultPlanes<4>& cmyk,
                          const DisplayColorTable& palette, ByteRange range) {
    MapToCMYK(indexes, cmyk, PaletteColors(palette), range);
}

void ConvertRGBToGray(const SourcePlanes<3>& rgb, TVMArray& gray) {
    ConvertTiles(rgb, ResultPlanes<1>{&gray},
                 [](const auto& from, const auto& to) { ConversionSuite::RGBPlanesToGray(from, to[0]); });
}

void ConvertRGBToLab(const SourcePlanes<3>& rgb, const ResultPlanes<3>& lab) {
    ConvertTiles(rgb, lab,
                 [](const auto& from, const auto& to) { ConversionSuite::RGBPlanesToLab(from, to); });
}

void ConvertRGBToCMYK(const SourcePlanes<3>& rgb, const ResultPlanes<4>& cmyk, ByteRange range) {
    const bool mapInks = PrepareToInks(range);
    ConvertTiles(rgb, cmyk, [&](const auto& from, const auto& to) {
        // Three of the four result blocks hold the Lab levels in between, which saves a buffer.
        // The grid step then reads and writes the same blocks, so it has to come after the Lab
        // step has finished the tile.
        const Planes<3> lab{to[0], to[1], to[2]};
        ConversionSuite::RGBPlanesToLab(from, lab);
        ConversionSuite::PlanesThroughGrid33(ForReading(lab), to, mapInks);
    });
}

void ConvertLabToGray(const TVMArray& lightness, TVMArray& gray) {
    // Lightness is enough, since luminance in Lab follows from it alone, whatever a and b are.
    MapChannelThroughTable(lightness, gray, GrayTableOf(LightnessColors()));
}

void ConvertLabToRGB(const SourcePlanes<3>& lab, const ResultPlanes<3>& rgb) {
    ConvertTiles(lab, rgb,
                 [](const auto& from, const auto& to) { ConversionSuite::LabPlanesToRGB(from, to); });
}

void ConvertLabToCMYK(const SourcePlanes<3>& lab, const ResultPlanes<4>& cmyk, ByteRange range) {
    const bool mapInks = PrepareToInks(range);
    ConvertTiles(lab, cmyk, [&](const auto& from, const auto& to) {
        ConversionSuite::PlanesThroughGrid33(from, to, mapInks);
    });
}

void ConvertCMYKToGray(const SourcePlanes<4>& cmyk, TVMArray& gray, ByteRange range) {
    const bool mapInks = PrepareFromInks(range);
    const LookUpTable grays = GrayTableOf(LightnessColors());
    ConvertTiles(cmyk, ResultPlanes<1>{&gray}, [&](const auto& from, const auto& to) {
        ConversionSuite::CMYKPlanesToLightness(from, to[0], mapInks);
        // The result block holds lightness up to here and is then mapped onto itself.
        MemorySuite::MapBlock(to[0], to[0], grays);
    });
}

void ConvertCMYKToRGB(const SourcePlanes<4>& cmyk, const ResultPlanes<3>& rgb, ByteRange range) {
    const bool mapInks = PrepareFromInks(range);
    ConvertTiles(cmyk, rgb, [&](const auto& from, const auto& to) {
        ConversionSuite::CMYKPlanesToLab(from, to, mapInks);
        // The Lab levels stand in the RGB blocks, so this step overwrites its own source.
        ConversionSuite::LabPlanesToRGB(ForReading(to), to);
    });
}

void ConvertCMYKToLab(const SourcePlanes<4>& cmyk, const ResultPlanes<3>& lab, ByteRange range) {
    // Needed even when the ranges agree, because it also provides the grid; mapInks tells just
    // whether the levels have to be mapped.
    const bool mapInks = PrepareFromInks(range);
    ConvertTiles(cmyk, lab, [&](const auto& from, const auto& to) {
        ConversionSuite::CMYKPlanesToLab(from, to, mapInks);
    });
}

}  // namespace kv
