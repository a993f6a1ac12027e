/*
 * Turns the hue, saturation and lightness settings into lookup tables and sends RGB, CMYK and Lab
 * pixels through them. BuildMaps fills one of three sets of tables, chosen by the mode and by
 * whether the image is colorized. The Map methods choose by the same tests, so BuildMaps has to
 * run after a change of settings and before any mapping. Colorizing looks up by lightness alone,
 * while the colour ranges need tables by hue. The settings can also be read from and written to a
 * file, where only the half in use, colorized or ranges, counts.
 */
#include "adjust/basic/HueSaturation.h"

#include "adjust/LevelTables.h"
#include "engine/suites/MemorySuite.h"
#include "framework/core/Streams.h"

namespace kv {
namespace {

constexpr int kFileVersion = 1;

// The steps from the middle of one colour range to the middle of the next.
constexpr int kHuesOfRange = 256;
constexpr int kLabHueSteps = kLabColorRanges * kHuesOfRange;
constexpr int kNeutralChroma = 128;
// Saturation factors are fixed-point numbers in which 256 leaves the saturation as it is.
constexpr int kSameSaturation = 256;
// The largest value that an int16_t entry of the tables can hold.
constexpr int kMostSaturation = 32767;
constexpr int kSameLightness = 8192;

using Ranges = decltype(HueSaturationSettings::ranges);

// The values in the order of the file.
template <class Visit>
void ForEachValue(HueSaturationSettings& settings, Visit visit) {
    // First the three colorized values, then the hues of all ranges, then their saturations, then
    // their lightnesses. Reading and writing both depend on this order, so changing it would make
    // existing files unreadable.
    constexpr std::array kQuantities{&HueSaturationValues::hue, &HueSaturationValues::saturation,
                                     &HueSaturationValues::lightness};
    for (const auto quantity : kQuantities) visit(settings.colorized.*quantity);
    for (const auto quantity : kQuantities)
        for (HueSaturationValues& range : settings.ranges) visit(range.*quantity);
}

// The half that is not in use stays as it was in the target.
void CopyHalfInUse(const HueSaturationSettings& from, HueSaturationSettings& to) {
    to.colorize = from.colorize;
    if (from.colorize)
        to.colorized = from.colorized;
    else
        to.ranges = from.ranges;
}

// Takes the levels up to `top` so many percent of the way to it, or to 0 when that is negative.
LookUpTable BuildFadingMap(int percent, int top) {
    // With 50 percent and a top of 255 the amount is 127, so level 0 goes to 127 and 255 stays.
    // With -50 percent 255 goes to 128 and 0 stays. At 0 percent each level maps to itself.
    // Entries above the top remain 0.
    const int amount = percent * top / 100, half = (top + 1) / 2;
    LookUpTable map{};
    for (int level = 0; level <= top; ++level)
        map[level] = uint8_t(amount > 0 ? top - ((top - level) * (top - amount) + half) / top
                                        : (level * (top + amount) + half) / top);
    return map;
}

LookUpTable BuildLightnessMap(int percent, bool forScreen) {
    LookUpTable map = BuildFadingMap(percent, 255);
    if (forScreen) WidenFlatTable(map);
    return map;
}

// Chroma is a distance from the neutral level 128, so 128 is the most it can be.
LookUpTable BuildChromaMap(int percent) {
    return BuildFadingMap(percent, kNeutralChroma);
}

// A slider's value on a scale that reaches so far to either side.
int ScaleSlider(int value, int reach) {
    // Adding 100 first keeps the dividend from going negative, so that the division rounds the
    // same way on both sides. With a reach of 60, -100 gives -60, 0 gives 0, 1 gives 1 and 100
    // gives 60.
    return ((value + 100) * 2 * reach + 99) / 200 - reach;
}

int SaturationFactor(int percent) {
    if (percent <= 0) return kSameSaturation + percent * kSameSaturation / 100;
    // Rises ever more steeply: 50 percent gives 255 * 256 / 128 = 510, nearly double. Multiplying
    // by 254 and not 255 leaves a divisor of 1 at 100 percent, where the result is capped.
    return std::min(255 * kSameSaturation / (255 - percent * 254 / 100), kMostSaturation);
}

// At the middle of a colour range its own quantity holds, and from there to the next they are blended.
template <class Quantity>
int BlendRanges(const Ranges& ranges, int count, int hue, Quantity quantityOf) {
    // Hue 320 is range 1 and 64 steps along, so ranges[2] weighs 192 and ranges[3] weighs 64. The
    // remainder by count lets the last range blend into the first. The rounding expects quantities
    // that are not negative, which is why the callers shift theirs.
    const int range = hue / kHuesOfRange, along = hue % kHuesOfRange;
    return ((kHuesOfRange - along) * quantityOf(ranges[1 + range]) +
            along * quantityOf(ranges[1 + (range + 1) % count]) + kHuesOfRange / 2) /
           kHuesOfRange;
}

HueTablesRGB BuildRGBTables(const Ranges& ranges, bool forScreen) {
    const HueSaturationValues& master = ranges[kMasterRange];
    // A range's own slider turns the hue by up to 256 steps, one whole range, and the master by up
    // to half the ring. The added kHueSteps is a full turn, which keeps the sum positive and drops
    // out in the remainder.
    const auto turn = [&](const HueSaturationValues& range) {
        return ScaleSlider(range.hue, 60) * kHuesOfRange / 60 + master.hue * (kHueSteps / 2) / 100 +
               kHueSteps;
    };
    // The product of two factors carries the scale of 256 twice, so one is divided out. Even two
    // capped factors multiply to less than an int can hold.
    const auto saturation = [&](const HueSaturationValues& range) {
        const int product = SaturationFactor(master.saturation) * SaturationFactor(range.saturation);
        return std::min((product + kSameSaturation / 2) / kSameSaturation, kMostSaturation);
    };
    // Shifted up by kSameLightness for the blending, which is taken off again below: a slider at 0
    // ends as 0, one at 50 as 4096 and one at -100 as -8192.
    const auto lightness = [](const HueSaturationValues& range) {
        return ((range.lightness + 100) * kSameLightness + 50) / 100;
    };

    HueTablesRGB tables{.value = BuildLightnessMap(master.lightness, forScreen)};
    for (int hue = 0; hue < kHueSteps; ++hue) {
        tables.hue[hue] = int16_t((hue + BlendRanges(ranges, kColorRanges, hue, turn)) % kHueSteps);
        tables.saturation[hue] = int16_t(BlendRanges(ranges, kColorRanges, hue, saturation));
        tables.lightness[hue] = int16_t(BlendRanges(ranges, kColorRanges, hue, lightness) - kSameLightness);
    }
    return tables;
}

HueTablesLab BuildLabTables(const Ranges& ranges, bool forScreen) {
    const HueSaturationValues& master = ranges[kMasterRange];
    const auto turn = [&](const HueSaturationValues& range) {
        return 4 * ScaleSlider(range.hue, 64) + master.hue * (kLabHueSteps / 2) / 100 + kLabHueSteps;
    };

    // The master's lightness and saturation act on every hue alike, so they get tables by level
    // and only its turn goes into the positions.
    HueTablesLab tables{.value = BuildLightnessMap(master.lightness, forScreen),
                        .radiusIndex = BuildChromaMap(master.saturation)};
    for (int hue = 0; hue < kLabHueSteps; ++hue) {
        // Positions count from a corner of the ring, and the ranges lie in the middles of its sides.
        const int position = (hue + kHuesOfRange / 2) % kLabHueSteps;
        tables.position[position] =
            int16_t((position + BlendRanges(ranges, kLabColorRanges, hue, turn)) % kLabHueSteps);
    }
    // The extra entry stands for the end of the ring, which is the same place as its start.
    tables.position[kLabHueSteps] = tables.position[0];
    // Each side has its own run of 256 levels. Unlike the turn, chroma and lightness are not
    // blended between neighbouring ranges.
    for (int side = 0; side < kLabColorRanges; ++side) {
        const HueSaturationValues& range = ranges[1 + side];
        std::ranges::copy(BuildChromaMap(range.saturation), &tables.chroma[side * 256]);
        std::ranges::copy(BuildLightnessMap(range.lightness, forScreen), &tables.lightness[side * 256]);
    }
    return tables;
}

// The hue runs round a square whose half side is the saturation, from the corner where a and b are highest.
std::array<LookUpTable, 4> BuildLabColorizeMaps(const HueSaturationValues& color,
                                                const LookUpTable& lightness) {
    const int position = ((color.hue < 0 ? color.hue + 360 : color.hue) * (kLabHueSteps - 1) + 180) / 360;
    // The place along the first side is worked out and then turned by a quarter for each further
    // side. With a saturation of 100, position 64 gives a = 50 and b = 100, and position 256 turns
    // the corner (100, 100) into (-100, 100).
    int a = (color.saturation * (128 - position % kHuesOfRange) + 64) / 128, b = color.saturation;
    for (int turns = position / kHuesOfRange; turns > 0; --turns) a = -std::exchange(b, a);

    std::array<LookUpTable, 4> maps{lightness};
    // These maps hold one value throughout, so all pixels get the same a and b and differ only in
    // lightness.
    maps[1].fill(ClampLevel(kNeutralChroma + a));
    maps[2].fill(ClampLevel(kNeutralChroma + b));
    return maps;
}

std::array<LookUpTable, 4> BuildRGBColorizeMaps(const HueSaturationValues& color,
                                                const LookUpTable& lightness) {
    std::array<LookUpTable, 4> maps{};
    for (int level = 0; level < 256; ++level) {
        // Degrees become a byte that goes once round the circle: 180 gives 128, and -90 gives -64,
        // which wraps to 192, the same hue as 270 degrees.
        Levels<4> pixel{0, uint8_t(color.hue * 128 / 180), uint8_t(color.saturation * 255 / 100),
                        lightness[level]};
        ConversionSuite::HSLPixelsToRGB(pixel.data(), 1);
        for (int gun = 0; gun < 3; ++gun) maps[gun][level] = pixel[1 + gun];
    }
    return maps;
}

// Black takes over all the darkness that the three have in common.
void ConvertMapsToInks(std::array<LookUpTable, 4>& maps) {
    constexpr int kDarkestFullColor = 64;
    for (int level = 0; level < 256; ++level) {
        // Levels run from 0 for full ink to 255 for none, so the highest of the three is the
        // darkness that they share. It moves to the black map and is taken out of the others.
        const int black = maps[3][level] = std::max({maps[0][level], maps[1][level], maps[2][level]});
        // Levels 200, 100 and 50 give black 200 and inks 255, 128 and 64. The divisor never falls
        // below 64, which avoids a division by zero and keeps the inks light in near-black
        // colours: with 20, 10 and 0 the last ink is 176, not 0.
        for (int ink = 0; ink < 3; ++ink)
            maps[ink][level] =
                uint8_t(255 + (maps[ink][level] - black) * 255 / std::max(black, kDarkestFullColor));
    }
}

void CopyPlanes(const ConstPlanes<3>& source, const Planes<3>& destination) {
    for (size_t plane = 0; plane < source.size(); ++plane)
        MemorySuite::CopyBlock(source[plane], destination[plane]);
}

}  // namespace

// The version is big-endian and the values are little-endian.
void ReadHueSaturationFile(TReadStream& stream, HueSaturationSettings& settings) {
    // The version is read before the byte order changes, and the stream stays little-endian
    // afterwards.
    if (stream.ReadShort() != kFileVersion) RaiseFailure(kErrBadData);
    stream.SetByteOrder(ByteOrder::littleEndian);
    HueSaturationSettings stored{.colorize = stream.ReadBoolean()};
    stream.Skip(1);
    ForEachValue(stored, [&](int& value) { value = stream.ReadShort(); });

    // The values are merged and checked in a copy, so a failure leaves the caller's settings
    // untouched. The half not in use keeps the caller's values and is checked along with the rest.
    HueSaturationSettings merged = settings;
    CopyHalfInUse(stored, merged);
    ForEachValue(merged, [](int value) {
        if (std::abs(value) > HueSaturationValues::kLimit) RaiseFailure(kErrValueOutOfRange);
    });
    settings = merged;
}

void WriteHueSaturationFile(TWriteStream& stream, const HueSaturationSettings& settings) {
    // The half not in use is written with its default values, so the file has the same length
    // either way.
    HueSaturationSettings stored;
    CopyHalfInUse(settings, stored);
    stream.WriteShort(kFileVersion);
    stream.SetByteOrder(ByteOrder::littleEndian);
    stream.WriteBoolean(stored.colorize);
    stream.WriteZeros(1);
    ForEachValue(stored, [&](int value) { stream.WriteShort(value); });
}

void THueSaturationCommand::BuildMaps(bool forScreen) {
    if (settings.colorize) {
        const auto build = Mode() == kModeLab ? BuildLabColorizeMaps : BuildRGBColorizeMaps;
        colorizeMaps = build(settings.colorized, BuildLightnessMap(settings.colorized.lightness, forScreen));
        // The colorizing maps come out as red, green and blue, and a CMYK image needs them as four
        // inks.
        if (Mode() == kModeCMYK) ConvertMapsToInks(colorizeMaps);
    } else if (Mode() == kModeLab) {
        labTables = BuildLabTables(settings.ranges, forScreen);
    } else {
        rgbTables = BuildRGBTables(settings.ranges, forScreen);
    }
}

void THueSaturationCommand::MapRGB(const ConstPlanes<3>& source, const Planes<3>& destination) const {
    if (settings.colorize)
        return ConversionSuite::RGBPlanesLightnessTables(source, destination,
                                                         std::span(colorizeMaps).first<3>());
    // The adjustment works in place, so the pixels are copied to the destination first.
    CopyPlanes(source, destination);
    ConversionSuite::AdjustHueSaturationRGB(destination, rgbTables);
}

// No ink is 255, so the levels of the three inks behave as red, green and blue do.
void THueSaturationCommand::MapCMYK(const ConstPlanes<4>& source, const Planes<4>& destination) const {
    if (settings.colorize)
        return ConversionSuite::FourPlanesLightnessTables(source, destination, colorizeMaps);
    // The black plane passes through unchanged here; only colorizing gives it new levels.
    MapRGB({source[0], source[1], source[2]}, {destination[0], destination[1], destination[2]});
    MemorySuite::CopyBlock(source[3], destination[3]);
}

void THueSaturationCommand::MapOtherThreeChannel(const ConstPlanes<3>& source,
                                                 const Planes<3>& destination) const {
    if (settings.colorize) {
        // All three planes are looked up from the source's lightness, and its a and b are ignored.
        for (const int plane : {0, 1, 2})
            MemorySuite::MapBlock(source[0], destination[plane], colorizeMaps[plane]);
        return;
    }
    CopyPlanes(source, destination);
    ConversionSuite::AdjustHueSaturationLab(destination, labTables);
}

}  // namespace kv
