/*
 * Converts a colour record between the spaces it can be held in. Setters store the colour in the
 * space they are given, except that HSL is kept as HSB and a model colour as Lab. Getters answer
 * directly for the space the record holds, take a short cut for some near spaces, and otherwise go
 * through ColorValueToModel. That function in turn calls the getter of the record's own space, so
 * each getter must answer for its own space without the model, or the two would call each other
 * for ever.
 */
#include "color/model/ColorValue.h"

#include <algorithm>

#include "color/model/ByteRange.h"
#include "color/model/ColorBooks.h"
#include "color/model/Monitor.h"
#include "color/model/Separation.h"
#include "framework/core/Streams.h"
#include "platform/toolbox/ColorModels.h"

namespace kv {
namespace {

constexpr int kFullInk = 10000;  // also the lightness of white
constexpr int kFullScale = 65535;
// Hundredths of -128 and 127, the ends of what a byte with 128 added can hold.
constexpr int kLowestChroma = -12800;
constexpr int kHighestChroma = 12700;

// The narrowing wraps, so an unsigned 65535 is stored as -1 and comes back through Unsigned. The
// fourth component is set to 0, so that leftovers cannot make equal colours differ under
// operator==.
ColorValue MakeColor(ColorSpace space, int first, int second = 0, int third = 0) {
    return {space, {int16_t(first), int16_t(second), int16_t(third), 0}};
}

uint16_t Unsigned(const ColorValue& color, int component) {
    return uint16_t(color.components[component]);
}

bool HoldsInks(const ColorValue& color) {
    return color.space == kSpaceCMYK || color.space == kSpaceCMYKPercent;
}

// 255 * 257 is 65535 and 128 * 257 is 0x8080, so HighBytes gives back the same level.
RGBColor Widened(const ColorBytes& rgb) {
    return {uint16_t(rgb[0] * 257), uint16_t(rgb[1] * 257), uint16_t(rgb[2] * 257)};
}

ColorBytes HighBytes(const RGBColor& rgb) {
    return {uint8_t(rgb.red >> 8), uint8_t(rgb.green >> 8), uint8_t(rgb.blue >> 8)};
}

ColorBytes MapThrough(const DisplayColorTable& tables, const ColorBytes& rgb) {
    return {tables.red[rgb[0]], tables.green[rgb[1]], tables.blue[rgb[2]]};
}

RGBColor RGBOfHSB(const ColorTriple& hsb) {
    return HSBToRGB({uint16_t(hsb[0]), uint16_t(hsb[1]), uint16_t(hsb[2])});
}

int HundredthsOfFullScale(int value) {
    return (value * kFullInk + kFullScale / 2) / kFullScale;
}

// Halves go up.
int RoundToWhole(int hundredths) {
    // Division drops the fraction towards zero, hence 49 below zero: 150 gives 2, -150 gives -1
    // and -151 gives -2.
    return (hundredths + (hundredths < 0 ? -49 : 50)) / 100;
}

// Takes the whole record off the stream before its space is judged, so a refused colour leaves the
// stream at whatever follows it.
ColorValue ReadUnchecked(TReadStream& stream) {
    ColorValue color;
    color.space = ColorSpace(stream.ReadShort());
    stream.ReadShorts(color.components);
    return color;
}

}  // namespace

// Setters

void SetColorValueRGBBytes(ColorValue& color, uint8_t red, uint8_t green, uint8_t blue) {
    color = RGBColorValue(red, green, blue);
}

// Undoes the screen tables, so the record holds the RGB from before them and
// GetColorValueScreenRGB16 can apply them again. The low bytes are dropped.
void SetColorValueScreenRGB16(ColorValue& color, const RGBColor& shown) {
    const auto [red, green, blue] = MapThrough(InverseScreenTables(), HighBytes(shown));
    color = RGBColorValue(red, green, blue);
}

void SetColorValueHSB(ColorValue& color, const ColorTriple& hsb) {
    color = MakeColor(kSpaceHSB, hsb[0], hsb[1], hsb[2]);
}

void SetColorValueHSBWhole(ColorValue& color, const ColorTriple& hsb) {
    const auto ofPercent = [](int percent) { return (percent * kFullScale + 50) / 100; };
    // A hue of 360 becomes 65536, which 16 bits store as 0, the same angle; 180 becomes 32768.
    SetColorValueHSB(color, {(hsb[0] * 65536 + 180) / 360, ofPercent(hsb[1]), ofPercent(hsb[2])});
}

void SetColorValueHSL(ColorValue& color, const ColorTriple& hsl) {
    const HSBColor hsb = RGBToHSB(HSLToRGB({uint16_t(hsl[0]), uint16_t(hsl[1]), uint16_t(hsl[2])}));
    // The hue is the one given, since a gray would lose it on the way through RGB.
    SetColorValueHSB(color, {hsl[0], hsb.saturation, hsb.brightness});
}

void SetColorValueGrayByte(ColorValue& color, uint8_t level) {
    SetColorValueGrayHundredths(color, ScaleByteToHundredths(level));
}

void SetColorValueGrayPercent(ColorValue& color, int percent) {
    SetColorValueGrayHundredths(color, percent * 100);
}

void SetColorValueGrayHundredths(ColorValue& color, int hundredths) {
    color = MakeColor(kSpaceGray, hundredths);
}

void SetColorValueCMYKBytes(ColorValue& color, const std::array<uint8_t, 4>& levels) {
    std::array<int, 4> hundredths;
    std::ranges::transform(levels, hundredths.begin(),
                           [](int level) { return ScaleByteToHundredths(level); });
    SetColorValueCMYKHundredths(color, hundredths);
}

void SetColorValueCMYKPercent(ColorValue& color, std::array<int, 4> percent) {
    for (int& ink : percent) ink *= 100;
    SetColorValueCMYKHundredths(color, percent);
}

void SetColorValueCMYKHundredths(ColorValue& color, const std::array<int, 4>& hundredths) {
    // One ink out of range moves all four to the plain form, because kSpaceCMYK has no room for
    // 120 % or -5 %.
    const bool inRange = std::ranges::all_of(hundredths, [](int ink) { return ink >= 0 && ink <= kFullInk; });
    color.space = inRange ? kSpaceCMYK : kSpaceCMYKPercent;
    // In kSpaceCMYK ink is stored inverted: none gives 65535, full ink gives 0, and 2500 gives
    // 49151, which reads back as 2500.
    std::ranges::transform(hundredths, color.components.begin(), [&](int ink) {
        return int16_t(inRange ? ((kFullInk - ink) * kFullScale + kFullInk / 2) / kFullInk : ink);
    });
}

void SetColorValueLabBytes(ColorValue& color, uint8_t lightness, uint8_t a, uint8_t b) {
    // Lightness is scaled and rounded, so 128 gives 5020. From a and b the added 128 is taken off,
    // so a byte of 128 is neutral.
    SetColorValueLabHundredths(color, (lightness * kFullInk + 127) / 255, (a - 128) * 100, (b - 128) * 100);
}

void SetColorValueLabWhole(ColorValue& color, const ColorTriple& lab) {
    SetColorValueLabHundredths(color, lab[0] * 100, lab[1] * 100, lab[2] * 100);
}

void SetColorValueLabHundredths(ColorValue& color, int lightness, int a, int b) {
    color = MakeColor(kSpaceLab, lightness, a, b);
}

void SetColorValueFromModel(ColorValue& color, const ModelTriple& model) {
    const Lab12 lab = ModelToLab(model);
    // Lab12 counts a and b in sixteenths, so 8 is the half that makes the shift round: 16 gives
    // 100 and -24 gives -150.
    SetColorValueLabHundredths(color, (lab.lightness * kFullInk + Lab12::kWhite / 2) / Lab12::kWhite,
                               (lab.a * 100 + 8) >> 4, (lab.b * 100 + 8) >> 4);
}

// Getters. Between spaces that have no nearer way, colours go through the colour model.

ColorBytes GetColorValueRGBBytes(const ColorValue& color) {
    switch (color.space) {
        case kSpaceRGB: return HighBytes({Unsigned(color, 0), Unsigned(color, 1), Unsigned(color, 2)});
        case kSpaceHSB: return HighBytes(RGBOfHSB(GetColorValueHSB(color)));
        // Gray has its own table to the monitor and skips the model.
        case kSpaceGray: {
            const uint8_t level = GrayToScreenTable()[GetColorValueGrayByte(color)];
            return {level, level, level};
        }
        default: return ModelToRGBBytes(ColorValueToModel(color));
    }
}

RGBColor GetColorValueScreenRGB16(const ColorValue& color) {
    return Widened(MapThrough(ScreenTables(), GetColorValueRGBBytes(color)));
}

ColorTriple GetColorValueHSB(const ColorValue& color) {
    if (color.space == kSpaceHSB) return {Unsigned(color, 0), Unsigned(color, 1), Unsigned(color, 2)};
    const HSBColor hsb = RGBToHSB(Widened(GetColorValueRGBBytes(color)));
    return {hsb.hue, hsb.saturation, hsb.brightness};
}

ColorTriple GetColorValueHSBWhole(const ColorValue& color) {
    const auto [hue, saturation, brightness] = GetColorValueHSB(color);
    // The remainder turns a hue that rounds up to 360, such as 65535, into 0.
    return {((hue * 360 + 32768) >> 16) % 360, RoundHundredthsToPercent(HundredthsOfFullScale(saturation)),
            RoundHundredthsToPercent(HundredthsOfFullScale(brightness))};
}

ColorTriple GetColorValueHSL(const ColorValue& color) {
    const ColorTriple hsb = GetColorValueHSB(color);
    const HSLColor hsl = RGBToHSL(RGBOfHSB(hsb));
    return {hsb[0], hsl.saturation, hsl.lightness};
}

uint8_t GetColorValueGrayByte(const ColorValue& color) {
    switch (color.space) {
        case kSpaceGray: return ScaleHundredthsToByte(GetColorValueGrayHundredths(color));
        case kSpaceRGB:
        case kSpaceHSB: return ScreenToGrayTable()[RGBBytesToGrayByte(GetColorValueRGBBytes(color))];
        // The second model component is the luminance, and gray needs no more than that.
        default: return GrayByteFromValue(ColorValueToModel(color)[1]);
    }
}

int GetColorValueGrayHundredths(const ColorValue& color) {
    // A stored gray is clamped on reading, since neither the setters nor the stream check its
    // range.
    if (color.space == kSpaceGray)
        return std::clamp<int>(color.components[0], kMinHundredths, kMaxHundredths);
    return ScaleByteToHundredths(GetColorValueGrayByte(color));
}

int GetColorValueGrayPercent(const ColorValue& color) {
    return RoundHundredthsToPercent(GetColorValueGrayHundredths(color));
}

InkAmounts<uint8_t> GetColorValueCMYKBytes(const ColorValue& color) {
    // Book colours bring their own inks and leave printable at true; here it is the separation
    // that can say otherwise.
    if (IsBookColorSpace(color)) return {GetBookColorCMYKBytes(color)};
    if (!HoldsInks(color)) return SeparateModelColor(ColorValueToModel(color));
    InkAmounts<uint8_t> levels;
    std::ranges::transform(GetColorValueCMYKHundredths(color).inks, levels.inks.begin(),
                           [](int ink) { return ScaleHundredthsToByte(ink); });
    return levels;
}

InkAmounts<int> GetColorValueCMYKHundredths(const ColorValue& color) {
    InkAmounts<int> amounts;
    // This and GetColorValueCMYKBytes call each other, and HoldsInks decides where the work is
    // done: stored inks are read here, other colours get their levels there. Both have to use the
    // same test, or the calls would not end.
    if (HoldsInks(color)) {
        std::ranges::transform(color.components, amounts.inks.begin(), [&](int16_t stored) {
            return color.space == kSpaceCMYK ? kFullInk - HundredthsOfFullScale(uint16_t(stored))
                                             : std::clamp<int>(stored, kMinHundredths, kMaxHundredths);
        });
    } else {
        const auto [levels, printable] = GetColorValueCMYKBytes(color);
        std::ranges::transform(levels, amounts.inks.begin(),
                               [](int level) { return ScaleByteToHundredths(level); });
        amounts.printable = printable;
    }
    return amounts;
}

InkAmounts<int> GetColorValueCMYKPercent(const ColorValue& color) {
    InkAmounts<int> amounts = GetColorValueCMYKHundredths(color);
    for (int& ink : amounts.inks) ink = RoundHundredthsToPercent(ink);
    return amounts;
}

ColorBytes GetColorValueLabBytes(const ColorValue& color) {
    if (IsBookColorSpace(color)) return GetBookColorLabBytes(color);
    if (color.space != kSpaceLab) return LabToBytes(ModelToLab(ColorValueToModel(color)));
    const auto [lightness, a, b] = GetColorValueLabHundredths(color);
    // The getter has clamped a and b to -12800 to 12700, which lands on 0 to 255, so the casts
    // lose nothing.
    return {uint8_t((lightness * 255 + kFullInk / 2) / kFullInk), uint8_t(RoundToWhole(a) + 128),
            uint8_t(RoundToWhole(b) + 128)};
}

ColorTriple GetColorValueLabHundredths(const ColorValue& color) {
    ColorValue lab = color;
    if (color.space != kSpaceLab) {
        // Other spaces pass through bytes, so their a and b come out as whole units, multiples of
        // 100.
        const auto [lightness, a, b] = GetColorValueLabBytes(color);
        SetColorValueLabBytes(lab, lightness, a, b);
    }
    return {std::clamp<int>(lab.components[0], 0, kFullInk),
            std::clamp<int>(lab.components[1], kLowestChroma, kHighestChroma),
            std::clamp<int>(lab.components[2], kLowestChroma, kHighestChroma)};
}

ColorTriple GetColorValueLabWhole(const ColorValue& color) {
    const auto [lightness, a, b] = GetColorValueLabHundredths(color);
    return {RoundHundredthsToPercent(lightness), RoundToWhole(a), RoundToWhole(b)};
}

ModelTriple ColorValueToModel(const ColorValue& color) {
    switch (color.space) {
        case kSpaceUndefined: return kModelWhite;
        case kSpaceRGB:
        case kSpaceHSB: return RGBBytesToModel(GetColorValueRGBBytes(color));
        case kSpaceCMYK:
        case kSpaceCMYKPercent: return CMYKBytesToModelForDisplay(GetColorValueCMYKBytes(color).inks);
        case kSpaceLab: return LabToModel(BytesToLab(GetColorValueLabBytes(color)));
        case kSpaceGray: {
            const int luminance = GrayValueFromByte(GetColorValueGrayByte(color));
            return {luminance, luminance, luminance};
        }
        // What is left is a book space, provided that CheckColorValue has accepted the record.
        default: return LabToModel(BytesToLab(GetBookColorLabBytes(color)));
    }
}

std::string GetColorValueName(const ColorValue& color) {
    return IsBookColorSpace(color) ? GetBookColorName(color) : std::string();
}

// Streams

ErrorCode CheckColorValue(const ColorValue& color) {
    // Books are tested first, because their spaces 3 to 6 lie inside the range below and 10 and 11
    // outside it. For the other spaces the components are not checked; getters clamp the gray,
    // percentage and Lab ones when they read them.
    if (IsBookColorSpace(color)) return CheckBookColor(color);
    return color.space >= kSpaceUndefined && color.space <= kSpaceCMYKPercent ? kNoError : kErrBadColorSpace;
}

ColorValue ReadColorValue(TReadStream& stream) {
    const ColorValue color = ReadUnchecked(stream);
    FailOnError(CheckColorValue(color));
    return color;
}

std::optional<ColorValue> ReadKnownColorValue(TReadStream& stream) {
    const ColorValue color = ReadUnchecked(stream);
    return CheckColorValue(color) == kNoError ? std::optional(color) : std::nullopt;
}

void WriteColorValue(TWriteStream& stream, const ColorValue& color) {
    stream.WriteShort(color.space);
    stream.WriteShorts(color.components);
}

int RoundHundredthsToPercent(int hundredths) {
    const int percent = RoundToWhole(hundredths);
    // -30 rounds to 0 and is pushed to -1, and 10020 rounds to 100 and is pushed to 101, so an ink
    // out of range still shows as such.
    if (hundredths < 0) return std::min(percent, -1);
    if (hundredths > kFullInk) return std::max(percent, 101);
    // Likewise 40 becomes 1 and 9970 becomes 99, while the exact ends stay 0 and 100.
    return hundredths == 0 || hundredths == kFullInk ? percent : std::clamp(percent, 1, 99);
}

}  // namespace kv
