/*
 * Translates colours into the component numbers of a model and back, in whole units for editing or
 * in bytes. The arrays have four slots whatever the model: three components leave the last at
 * zero, and gray fills only the first. A space without a case of its own is treated as RGB.
 */
#include "color/picker/ColorComponents.h"

namespace kv {
namespace {

template <class Result, class Triple>
Result Padded(const Triple& triple) {
    return {triple[0], triple[1], triple[2], 0};
}

}  // namespace

bool IsColorModel(ColorSpace space) {
    return space == kSpaceRGB || space == kSpaceHSB || space == kSpaceCMYK || space == kSpaceLab ||
           space == kSpaceGray;
}

WholeValues GetWholeValues(const ColorValue& color, ColorSpace model) {
    switch (model) {
        case kSpaceHSB: return Padded<WholeValues>(GetColorValueHSBWhole(color));
        case kSpaceCMYK: return GetColorValueCMYKPercent(color).inks;
        case kSpaceLab: return Padded<WholeValues>(GetColorValueLabWhole(color));
        case kSpaceGray: return {GetColorValueGrayPercent(color)};
        default: return Padded<WholeValues>(GetColorValueRGBBytes(color));
    }
}

// The components are read in the given model, one is replaced and a new colour is built from them
// all, so the others are rounded to whole units too. The component has to be from 0 to 3; one that
// the model lacks, such as 3 in RGB, changes no number that is used.
ColorValue WithWholeValue(const ColorValue& color, ColorSpace model, int component, int value) {
    WholeValues values = GetWholeValues(color, model);
    values[component] = value;
    ColorValue result;
    switch (model) {
        case kSpaceHSB: SetColorValueHSBWhole(result, {values[0], values[1], values[2]}); break;
        case kSpaceCMYK: SetColorValueCMYKPercent(result, values); break;
        case kSpaceLab: SetColorValueLabWhole(result, {values[0], values[1], values[2]}); break;
        case kSpaceGray: SetColorValueGrayPercent(result, values[0]); break;
        // The casts keep only the low eight bits, so 256 would become 0; the caller has to stay
        // within 0 to 255.
        default: result = RGBColorValue(uint8_t(values[0]), uint8_t(values[1]), uint8_t(values[2]));
    }
    return result;
}

std::array<uint8_t, 4> GetLevels(const ColorValue& color, ColorSpace model) {
    using Levels = std::array<uint8_t, 4>;
    switch (model) {
        case kSpaceHSB: {
            const auto [hue, saturation, brightness] = GetColorValueHSB(color);
            // Since 255 * 257 = 65535, full scale gives exactly 255, and any byte times 257 comes
            // back unchanged. Values in between are rounded down.
            return {uint8_t(hue / 257), uint8_t(saturation / 257), uint8_t(brightness / 257)};
        }
        case kSpaceCMYK: return GetColorValueCMYKBytes(color).inks;
        case kSpaceLab: return Padded<Levels>(GetColorValueLabBytes(color));
        case kSpaceGray: return {GetColorValueGrayByte(color)};
        default: return Padded<Levels>(GetColorValueRGBBytes(color));
    }
}

ColorValue PrintableColor(const ColorValue& color) {
    ColorValue printable;
    SetColorValueCMYKBytes(printable, GetColorValueCMYKBytes(color).inks);
    return printable;
}

}  // namespace kv
