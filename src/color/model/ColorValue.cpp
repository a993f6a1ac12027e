#include "color/model/ColorValue.h"

#include <algorithm>

#include "color/model/ByteRange.h"
#include "framework/core/Streams.h"

namespace kv {
namespace {

constexpr int kFullInk = 10000;

ColorValue MakeColor(ColorSpace space, int first, int second = 0, int third = 0, int fourth = 0) {
    return {space, {int16_t(first), int16_t(second), int16_t(third), int16_t(fourth)}};
}

}  // namespace

void SetColorValueRGBBytes(ColorValue& color, uint8_t red, uint8_t green, uint8_t blue) {
    color = RGBColorValue(red, green, blue);
}

void SetColorValueGrayByte(ColorValue& color, uint8_t level) {
    SetColorValueGrayHundredths(color, ScaleByteToHundredths(level));
}

void SetColorValueGrayHundredths(ColorValue& color, int hundredths) {
    color = MakeColor(kSpaceGray, hundredths);
}

void SetColorValueCMYKBytes(ColorValue& color, const std::array<uint8_t, 4>& levels) {
    std::array<int, 4> hundredths;
    std::ranges::transform(levels, hundredths.begin(), [](int level) { return ScaleByteToHundredths(level); });
    SetColorValueCMYKHundredths(color, hundredths);
}

void SetColorValueCMYKHundredths(ColorValue& color, const std::array<int, 4>& hundredths) {
    const bool inRange = std::ranges::all_of(hundredths, [](int ink) { return ink >= 0 && ink <= kFullInk; });
    color.space = inRange ? kSpaceCMYK : kSpaceCMYKPercent;
    std::ranges::transform(hundredths, color.components.begin(), [&](int ink) {
        return int16_t(inRange ? ((kFullInk - ink) * 65535 + kFullInk / 2) / kFullInk : ink);
    });
}

void SetColorValueLabBytes(ColorValue& color, uint8_t lightness, uint8_t a, uint8_t b) {
    SetColorValueLabHundredths(color, (lightness * 10000 + 127) / 255, (a - 128) * 100, (b - 128) * 100);
}

void SetColorValueLabHundredths(ColorValue& color, int lightness, int a, int b) {
    color = MakeColor(kSpaceLab, lightness, a, b);
}

int GetColorValueGrayPercent(const ColorValue& color) {
    return RoundHundredthsToPercent(GetColorValueGrayHundredths(color));
}

InkAmounts<int> GetColorValueCMYKPercent(const ColorValue& color) {
    InkAmounts<int> amounts = GetColorValueCMYKHundredths(color);
    for (int& ink : amounts.inks) ink = RoundHundredthsToPercent(ink);
    return amounts;
}

ColorValue ReadColorValue(TReadStream& stream) {
    ColorValue color;
    color.space = ColorSpace(stream.ReadShort());
    for (int16_t& component : color.components) component = stream.ReadShort();
    FailOnError(CheckColorValue(color));
    return color;
}

void WriteColorValue(TWriteStream& stream, const ColorValue& color) {
    stream.WriteShort(color.space);
    for (const int16_t component : color.components) stream.WriteShort(component);
}

int RoundHundredthsToPercent(int hundredths) {
    const int percent = (hundredths + (hundredths < 0 ? -49 : 50)) / 100;
    if (hundredths < 0) return std::min(percent, -1);
    if (hundredths > kFullInk) return std::max(percent, 101);
    return hundredths == 0 || hundredths == kFullInk ? percent : std::clamp(percent, 1, 99);
}

}  // namespace kv
