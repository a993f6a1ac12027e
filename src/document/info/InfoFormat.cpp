/*
 * Turns an info record into labelled lines of text, group by group. FormatInfoDisplay settles
 * which readouts to show, ColorGroup and AddGeometry work out the values, and MakeGroup pairs them
 * with their labels. Lengths travel in tenths of a sub-pixel, 320 to the pixel, until
 * FormatLengthScaled rounds them for the chosen unit. Nothing is kept between calls; labels, signs
 * and marks come from the string resources.
 */
#include <cmath>
#include <numbers>

#include "dialogs/Fields.h"
#include "document/info/InfoRecord.h"
#include "engine/geometry/SubPixel.h"
#include "framework/application/Preferences.h"
#include "platform/base/Resources.h"
#include "resources/document.h"

namespace kv {
namespace {

// Each is the first of the labels of its group.

constexpr size_t kLongestValue = 9;

using Texts = std::vector<std::string>;

InfoGroup MakeGroup(InfoGroup::Kind kind, IndexedString label, Texts values) {
    InfoGroup group{kind, {}};
    for (std::string& value : values) {
        group.lines.push_back({GetIndexedString(label), std::move(value)});
        // The labels of a group lie one after another in the resource, so the caller names the
        // first, and the values must come in the same order.
        ++label.index;
    }
    return group;
}

IndexedString LabelsOf(ReadoutMode mode) {
    switch (mode) {
        case kReadoutHSB: return kStrHSBLabels;
        case kReadoutCMYK: return kStrCMYKLabels;
        case kReadoutInks: return kStrInkLabels;
        case kReadoutLab: return kStrLabLabels;
        case kReadoutGray: return kStrGrayLabel;
        default: return kStrRGBLabels;
    }
}

template <class Numbers>
Texts WithSuffix(const Numbers& numbers, const std::string& suffix) {
    Texts texts;
    for (const int number : numbers) texts.push_back(std::to_string(number) + suffix);
    return texts;
}

Texts ComponentTexts(const InfoColor& color, ReadoutMode mode, const InfoRecord& record) {
    const std::string percent = GetIndexedString(kStrPercentSign);
    switch (mode) {
        case kReadoutHSB: {
            const ColorTriple hsb = GetColorValueHSBWhole(color.value);
            Texts texts = WithSuffix(hsb, percent);
            texts[0] = std::to_string(hsb[0]) + GetIndexedString(kStrDegreeSign);
            return texts;
        }
        case kReadoutCMYK: {
            // Outside the composite the colour is read as one gray value, which goes to the last
            // of the four inks alone.
            if (!record.composite)
                return WithSuffix(std::array{0, 0, 0, GetColorValueGrayPercent(color.value)}, percent);
            const InkAmounts<int> amounts = GetColorValueCMYKPercent(color.value);
            return WithSuffix(amounts.inks, amounts.printable ? percent : GetIndexedString(kStrGamutMark));
        }
        case kReadoutInks: {
            std::vector<int> amounts;
            // A level runs against its ink, 255 being none, and the 127 rounds to the nearest
            // percent: level 255 gives 127 / 255 = 0, level 128 gives 12827 / 255 = 50, level 0
            // gives 25627 / 255 = 100.
            for (int ink = 0; ink < record.inkCount; ++ink)
                amounts.push_back(((255 - color.inkLevels[ink]) * 100 + 127) / 255);
            return WithSuffix(amounts, percent);
        }
        case kReadoutLab: return WithSuffix(GetColorValueLabWhole(color.value), "");
        case kReadoutGray: return WithSuffix(std::array{GetColorValueGrayPercent(color.value)}, percent);
        default: return WithSuffix(GetColorValueRGBBytes(color.value), "");
    }
}

// What the inks cannot print gives up its percent or degree sign for the mark, whatever the readout.
void MarkUnprintable(Texts& texts) {
    for (std::string& text : texts) {
        for (const IndexedString sign : {kStrPercentSign, kStrDegreeSign}) {
            const std::string suffix = GetIndexedString(sign);
            if (!text.ends_with(suffix)) continue;
            text.replace(text.size() - suffix.size(), suffix.size(), GetIndexedString(kStrGamutMark));
            break;
        }
    }
}

InfoGroup ColorGroup(InfoGroup::Kind kind, ReadoutMode mode, const InfoRecord& record) {
    const int count = mode == kReadoutInks   ? record.inkCount
                      : mode == kReadoutGray ? 1
                      : mode == kReadoutCMYK ? 4
                                             : 3;
    // Without a colour the labels stay, beside empty values; count says how many.
    Texts values = record.color ? ComponentTexts(*record.color, mode, record) : Texts(count);
    if (record.color && record.adjustedColor) {
        Texts adjusted = ComponentTexts(*record.adjustedColor, mode, record);
        if (!GetColorValueCMYKPercent(record.adjustedColor->value).printable) MarkUnprintable(adjusted);
        for (int i = 0; i < count; ++i) values[i] += GetIndexedString(kStrPairSeparator) + adjusted[i];
    }
    return MakeGroup(kind, LabelsOf(mode), std::move(values));
}

Texts LengthTexts(VPoint lengths, int unit, bool wholePixels, Fixed resolution) {
    return {FormatLengthScaled(int64_t{lengths.h} * 10, unit, wholePixels, resolution),
            FormatLengthScaled(int64_t{lengths.v} * 10, unit, wholePixels, resolution)};
}

std::string PercentageText(int tenths) {
    return DecimalToText(std::min(tenths, 999999), 1) + GetIndexedString(kStrPercentSign);
}

void AddGeometry(InfoDisplay& display, const InfoRecord& record, int unit) {
    const auto lengths = [&](VPoint point) {
        return LengthTexts(point, unit, !record.finePixels, record.resolution);
    };
    const auto add = [&](InfoGroup::Kind kind, IndexedString labels, Texts values) {
        display.push_back(MakeGroup(kind, labels, std::move(values)));
    };

    // In whole pixels a position names the pixel that holds it, left of or above the origin too.
    const auto position = [&](VPoint point) {
        // One sub-pixel left of the origin is floored to pixel -1 and shown as -1. Left alone, it
        // would be cut towards zero in FormatLengthScaled and shown as 0.
        if (unit == kRulerPixels && !record.finePixels) point = PixelToSubPixel(SubPixelToPixelFloor(point));
        return lengths(point);
    };
    add(InfoGroup::position, kStrPositionLabels, record.position ? position(*record.position) : Texts(2));
    if (record.anchor) add(InfoGroup::anchor, kStrPositionLabels, lengths(*record.anchor));
    if (const std::optional<VPoint>& offset = record.offset) {
        // Vertical offsets grow downwards, hence the minus: 10 right and 10 up is h 10, v -10 and
        // gives 450 tenths, or 45 degrees counterclockwise.
        const int angle = int(std::lround(std::atan2(-offset->v, offset->h) * 1800 / std::numbers::pi));
        const int64_t distance = std::llround(std::hypot(offset->v, offset->h) * 10);
        add(InfoGroup::offset, kStrOffsetLabels, lengths(*offset));
        add(InfoGroup::angle, kStrAngleLabels,
            {FormatAngle(angle), FormatLengthScaled(distance, unit, false, record.resolution)});
    }
    if (record.angle) add(InfoGroup::angle, kStrAngleLabels, {FormatAngle(*record.angle)});
    // A size has its own resolution, and in pixels it is shown whole even when positions are fine.
    if (record.size)
        add(InfoGroup::size, kStrSizeLabels, LengthTexts(*record.size, unit, true, record.sizeResolution));
    if (record.percentages)
        add(InfoGroup::percentages, kStrPercentageLabels,
            {PercentageText(record.percentages->h), PercentageText(record.percentages->v)});
}

}  // namespace

InfoDisplay FormatInfoDisplay(const InfoRecord& record, const InfoOptions& options) {
    std::array<ReadoutMode, 2> modes = options.modes;
    // Has to come before the comparison below: with RGB first and kReadoutActual second on an RGB
    // image, both become RGB and the second group is dropped. A second readout shown without the
    // first stays.
    std::ranges::replace(modes, kReadoutActual, record.actualMode);

    InfoDisplay display;
    if (options.showReadout[0]) display.push_back(ColorGroup(InfoGroup::firstReadout, modes[0], record));
    if (options.showReadout[1] && !(options.showReadout[0] && modes[0] == modes[1]))
        display.push_back(ColorGroup(InfoGroup::secondReadout, modes[1], record));
    if (options.showPosition) AddGeometry(display, record, options.unit);
    return display;
}

std::string FormatLengthScaled(int64_t length, int unit, bool wholePixels, Fixed resolution) {
    int decimals = 2;
    // Hundredths of a pixel, rounded: 320 gives 3216 >> 5 = 100. In whole pixels the division then
    // cuts the fraction, so 1.9 shows as 1.
    int64_t value = (length * 10 + 16) >> 5;
    if (unit == kRulerPixels && wholePixels) return std::to_string(value / 100);

    if (unit != kRulerPixels) {
        double shown = double(length) / 10 / FIX2X(resolution);
        switch (unit) {
            case kRulerCentimeters: shown *= 2.54; break;
            case kRulerPoints: shown *= PointsPerInch(); break;
            case kRulerPicas: shown = shown * PointsPerInch() / 12; break;
        }
        decimals = unit == kRulerInches ? 3 : unit == kRulerPoints ? 1 : 2;
        for (int place = 0; place < decimals; ++place) shown *= 10;
        // Still counted in 32nds of the unit, hence the same shift. At 72 pixels per inch, 72
        // pixels come in as 23040, which gives 2304 / 72 = 32, then 32000 for three decimals, and
        // 32016 >> 5 = 1000 thousandths, one inch.
        value = (int64_t(shown) + 16) >> 5;
    }

    // Gives up decimals until the text fits: 1234567.89 has ten characters and becomes 1234567.8,
    // cut and not rounded. A number that is too long even without decimals is left whole.
    for (; decimals > 0 && DecimalToText(value, decimals).size() > kLongestValue; --decimals) value /= 10;
    return DecimalToText(value, decimals);
}

std::string FormatAngle(int tenthsOfDegree) {
    // Both name the same direction. An offset of h -10000, v 1 rounds to -1800 and is shown as 180
    // degrees, not -180.
    return DecimalToText(tenthsOfDegree == -1800 ? 1800 : tenthsOfDegree, 1) +
           GetIndexedString(kStrDegreeSign);
}

}  // namespace kv
