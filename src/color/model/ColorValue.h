// The one record for a colour. It keeps the colour in the space in which it was given, and converts it on
// demand through the monitor, ink and separation set-ups.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/SettingsFields.h"
#include "platform/base/Errors.h"
#include "platform/base/RGBColor.h"

namespace kv {

class TReadStream;
class TWriteStream;

// By the numbers that files know. 3 to 6, 10 and 11 are the spaces of colour books.
enum ColorSpace : int16_t {
    kSpaceUndefined = -1,
    kSpaceRGB = 0,          // unsigned, 0 to 65535
    kSpaceHSB = 1,          // unsigned; a hue of 65536 would be the full circle
    kSpaceCMYK = 2,         // unsigned; 65535 is no ink
    kSpaceLab = 7,          // hundredths
    kSpaceGray = 8,         // hundredths of a percent of black
    kSpaceCMYKPercent = 9,  // hundredths of a percent, for inks outside 0 to 100 %
};

struct ColorValue {
    ColorSpace space = kSpaceUndefined;
    std::array<int16_t, 4> components{};  // 0 where the space has no use for one

    // The same colour in two spaces is not equal.
    bool operator==(const ColorValue&) const = default;
};

constexpr ColorValue RGBColorValue(uint8_t red, uint8_t green, uint8_t blue) {
    return {kSpaceRGB, {int16_t(red * 257), int16_t(green * 257), int16_t(blue * 257), 0}};
}

constexpr bool IsColorValueUndefined(const ColorValue& color) {
    return color.space == kSpaceUndefined;
}

constexpr bool IsBookColorSpace(const ColorValue& color) {
    const int space = color.space;
    return (space >= 3 && space <= 6) || space == 10 || space == 11;
}

// Bytes are levels as channels store them: 255 is white or no ink, and a and b of Lab have 128 added.
using ColorBytes = std::array<uint8_t, 3>;
using ColorTriple = std::array<int, 3>;

template <class Amount>
struct InkAmounts {
    std::array<Amount, 4> inks{};
    bool printable = true;  // with the present inks and separation set-up
};

// Hue, saturation, brightness and lightness run from 0 to 65535. Whole values are those of the dialogs:
// degrees, percent, and the units of Lab.
void SetColorValueRGBBytes(ColorValue& color, uint8_t red, uint8_t green, uint8_t blue);
void SetColorValueScreenRGB16(ColorValue& color, const RGBColor& shown);
void SetColorValueHSB(ColorValue& color, const ColorTriple& hsb);
void SetColorValueHSBWhole(ColorValue& color, const ColorTriple& hsb);
void SetColorValueHSL(ColorValue& color, const ColorTriple& hsl);
void SetColorValueGrayByte(ColorValue& color, uint8_t level);
void SetColorValueGrayPercent(ColorValue& color, int percent);
void SetColorValueGrayHundredths(ColorValue& color, int hundredths);
void SetColorValueCMYKBytes(ColorValue& color, const std::array<uint8_t, 4>& levels);
void SetColorValueCMYKPercent(ColorValue& color, std::array<int, 4> percent);
void SetColorValueCMYKHundredths(ColorValue& color, const std::array<int, 4>& hundredths);
void SetColorValueLabBytes(ColorValue& color, uint8_t lightness, uint8_t a, uint8_t b);
void SetColorValueLabWhole(ColorValue& color, const ColorTriple& lab);
void SetColorValueLabHundredths(ColorValue& color, int lightness, int a, int b);
void SetColorValueFromModel(ColorValue& color, const ColorTriple& model);  // see ColorModel.h

ColorBytes GetColorValueRGBBytes(const ColorValue& color);
RGBColor GetColorValueScreenRGB16(const ColorValue& color);  // for drawing
ColorTriple GetColorValueHSB(const ColorValue& color);
ColorTriple GetColorValueHSBWhole(const ColorValue& color);
ColorTriple GetColorValueHSL(const ColorValue& color);
uint8_t GetColorValueGrayByte(const ColorValue& color);
int GetColorValueGrayHundredths(const ColorValue& color);
int GetColorValueGrayPercent(const ColorValue& color);
InkAmounts<uint8_t> GetColorValueCMYKBytes(const ColorValue& color);
InkAmounts<int> GetColorValueCMYKHundredths(const ColorValue& color);
InkAmounts<int> GetColorValueCMYKPercent(const ColorValue& color);
ColorBytes GetColorValueLabBytes(const ColorValue& color);
ColorTriple GetColorValueLabHundredths(const ColorValue& color);
ColorTriple GetColorValueLabWhole(const ColorValue& color);
ColorTriple ColorValueToModel(const ColorValue& color);  // an undefined colour is white
std::string GetColorValueName(const ColorValue& color);  // empty unless it is from a colour book

constexpr int kColorValueStreamSize = 10;

ErrorCode CheckColorValue(const ColorValue& color);
ColorValue ReadColorValue(TReadStream& stream);                      // raises what CheckColorValue finds
std::optional<ColorValue> ReadKnownColorValue(TReadStream& stream);  // or passes over the colour
void WriteColorValue(TWriteStream& stream, const ColorValue& color);

// A colour as a field of a settings record.
inline void ColorSetting(SettingsFields& fields, ColorValue& field, const ColorValue& standard) {
    fields.Part([&](TReadStream* stream) { field = stream ? ReadColorValue(*stream) : standard; },
                [&](TWriteStream& stream) { WriteColorValue(stream, field); });
}

constexpr uint8_t RGBLuminance(uint8_t red, uint8_t green, uint8_t blue) {
    return uint8_t((30 * red + 59 * green + 11 * blue + 50) / 100);
}

// Only no ink at all gives 0, and only full ink 100.
int RoundHundredthsToPercent(int hundredths);

}  // namespace kv
